/*
 * Holds the process-wide counters: begin_frame() zeroes the per-frame counts but leaves the held
 * byte totals running. Those totals are atomic, while the frame counts and the timing flag are
 * plain variables without locking.
 */
#include "platform/render/gpu_stats.h"

#include <atomic>
#include <ctime>

namespace zb::gpu {

namespace {
FrameCounts g_frame;
std::atomic<int64_t> g_held[3] = {0, 0, 0};
bool g_timing = false;
}  // namespace

FrameCounts& frame() { return g_frame; }
void begin_frame() { g_frame = FrameCounts{}; }

void hold(Held kind, int64_t bytes) { g_held[int(kind)] += bytes; }
int64_t held(Held kind) { return g_held[int(kind)].load(); }
int64_t held_total() { return held(Held::Buffers) + held(Held::Textures) + held(Held::Targets); }

void set_timing(bool on) { g_timing = on; }
bool timing() { return g_timing; }

int64_t thread_cpu_ns() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace zb::gpu
