// The software rasteriser keeps a few blocks from the first frames that draw
// textured triangles, allocated from code it has already unloaded when the
// leak check runs: no stack names the library, so no suppression can. The
// leak checker ignores what this thread allocates while one of these lives;
// tests hold one around their first textured frames only.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
#else
    DriverAllocations() {}
    ~DriverAllocations() {}
#endif
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};
