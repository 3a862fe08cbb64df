/*
 * Writes one comma-separated row of counters per row() call to a file. open() starts the file and
 * the frame count, and close() reports whether everything was written. The first failure closes
 * the file and is remembered, after which row() does nothing.
 */
#include "shell/frame_stats.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/render/gpu_stats.h"

namespace zb {

FrameStatsLog::~FrameStatsLog() {
    if (f_) std::fclose(f_);
}

void FrameStatsLog::fail(int err) {
    // Keeps the first error, the cause; later ones are often its consequences.
    if (error_.empty()) error_ = "cannot write " + path_ + ": " + std::strerror(err);
    if (f_) std::fclose(f_);
    f_ = nullptr;
}

bool FrameStatsLog::open(const std::string& path) {
    if (f_) std::fclose(f_);
    f_ = nullptr;
    path_ = path;
    error_.clear();
    f_ = std::fopen(path.c_str(), "w");
    if (!f_) {
        fail(errno);
        return false;
    }
    // Through to the file at once: a file that takes nothing (a full disk, /dev/full) is found
    // now, not at the end of the session.
    if (std::fprintf(f_, "%s\n", HEADER) < 0 || std::fflush(f_) != 0) {
        fail(errno);
        return false;
    }
    gpu::set_timing(true);
    frame_ = 0;
    return true;
}

void FrameStatsLog::row(double game_cpu_ms, int run, bool chase, bool retry) {
    if (!f_) return;
    const gpu::FrameCounts& c = gpu::frame();
    if (std::fprintf(f_, "%" PRId64 ",%" PRId64 ",%" PRId64 ",%" PRId64 ",%" PRId64 ",%.3f,%" PRId64 ",%" PRId64 ",%d,%d,%d\n",
                     frame_, c.draws, c.state_changes, c.upload_bytes, c.atlas_uploads, game_cpu_ms, gpu::held_total(),
                     heap_bytes(), run, chase ? 1 : 0, retry ? 1 : 0) < 0)
        fail(errno);
    ++frame_;
}

bool FrameStatsLog::close() {
    if (f_) {
        const bool flushed = std::fflush(f_) == 0;
        // Saved at once because fclose may overwrite errno before the failed flush is reported.
        const int err = errno;
        const bool closed = std::fclose(f_) == 0;
        // Cleared before fail(), which would otherwise close the file a second time.
        f_ = nullptr;
        if (!flushed || !closed) fail(flushed ? errno : err);
    }
    return error_.empty();
}

int64_t FrameStatsLog::heap_bytes() {
#if defined(__GLIBC__)
    const struct mallinfo2 mi = mallinfo2();
    // Blocks in use in the heap plus those glibc mapped separately for large requests, which the
    // first figure leaves out.
    return int64_t(mi.uordblks + mi.hblkhd);
#else
    return 0;
#endif
}

}  // namespace zb
