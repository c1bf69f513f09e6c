// The number of modal windows open (dialogs, sheets and message boxes run modally).
// The kernel link holds received messages back while it is above zero and delivers
// them when it falls back to zero; it learns of changes through a listener.
#pragma once

#include <cstdint>
#include <functional>

// Readable from any thread.
int32_t GetModalDepth();
// Called on the UI thread with the new depth after every change. Returns a token.
int32_t AddModalDepthListener(std::function<void(int32_t depth)> listener);
void RemoveModalDepthListener(int32_t token);

// Counts one modal window for its lifetime.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};
