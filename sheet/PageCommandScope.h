// Whether a property page's control handler is running. A sheet refilled from inside one
// (a link that turns the sheet to another page or category) would free the page whose
// handler is still on the stack, so the refill waits until the handler is over.
#pragma once

class PageCommandScope {
public:
    PageCommandScope() { ++s_depth; }
    ~PageCommandScope() { --s_depth; }
    PageCommandScope(const PageCommandScope&) = delete;
    PageCommandScope& operator=(const PageCommandScope&) = delete;

    static bool Running() { return s_depth > 0; }

private:
    static inline int s_depth = 0; // the UI thread's only
};
