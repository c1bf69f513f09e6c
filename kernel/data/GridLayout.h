// A grid layout the user saved for a table view of one server, kept in the
// configuration document. The grid views own what the bytes mean; the document only
// stores them. The layout's form in the document is this program's own (a marker, a
// version and the bytes), under the class name the document format has always used,
// so the document keeps its structure; a layout written by another program cannot be
// read, and a document holding one is refused as a whole.
#pragma once

#include "platform/Archive.h"

#include <cstdint>
#include <vector>

class CGridLayout : public CObject {
public:
    static const CRuntimeClass kClass;
    static constexpr uint32_t kMarker = 0x4C475243; // "CRGL"
    static constexpr uint16_t kVersion = 1;
    static constexpr uint32_t kMaxBytes = 16u << 20;

    const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }
    bool Serialize(CArchive& ar) override;

    std::vector<uint8_t> bytes;
};
