#include "platform/core/memory.h"

#include <cstdlib>  // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zb {

void tune_allocator() {
#if defined(__GLIBC__)
    static bool done = false;
    if (done) return;
    done = true;
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // blocks below 32 MB come from the heap
    mallopt(M_TRIM_THRESHOLD, 64 << 20);  // give memory back only when 64 MB lie free at its top
#endif
}

double heap_in_use_bytes() {
#if defined(__GLIBC__)
    const struct mallinfo2 mi = mallinfo2();
    return static_cast<double>(mi.uordblks + mi.hblkhd);
#else
    return 0.0;
#endif
}

}  // namespace zb
