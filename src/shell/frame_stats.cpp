#include "shell/frame_stats.h"

#include <cinttypes>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/render/gpu_stats.h"

namespace zb {

FrameStatsLog::~FrameStatsLog() {
    if (f_) std::fclose(f_);
}

bool FrameStatsLog::open(const std::string& path) {
    if (f_) std::fclose(f_);
    f_ = std::fopen(path.c_str(), "w");
    if (!f_) return false;
    std::fprintf(f_, "%s\n", HEADER);
    gpu::set_timing(true);
    frame_ = 0;
    return true;
}

void FrameStatsLog::row(double game_cpu_ms, int run, bool chase, bool retry) {
    if (!f_) return;
    const gpu::FrameCounts& c = gpu::frame();
    std::fprintf(f_, "%" PRId64 ",%" PRId64 ",%" PRId64 ",%" PRId64 ",%" PRId64 ",%.3f,%" PRId64 ",%" PRId64 ",%d,%d,%d\n",
                 frame_, c.draws, c.state_changes, c.upload_bytes, c.atlas_uploads, game_cpu_ms, gpu::held_total(),
                 heap_bytes(), run, chase ? 1 : 0, retry ? 1 : 0);
    ++frame_;
}

int64_t FrameStatsLog::heap_bytes() {
#if defined(__GLIBC__)
    const struct mallinfo2 mi = mallinfo2();
    return int64_t(mi.uordblks + mi.hblkhd);
#else
    return 0;
#endif
}

}  // namespace zb
