#pragma once
// What the frame asks of the GPU, counted where the GL calls are made: draw calls, state changes,
// bytes uploaded, glyph page uploads, the bytes every GPU object holds (buffers, textures and
// render targets), and the thread time spent inside the driver, so that the game's own work of
// a frame can be told apart from the driver's.
//
//   gpu::begin_frame();                 // once per displayed frame, before anything draws
//   { gpu::Driver d; glDrawElements(...); }  gpu::count_draw();
//   gpu::hold(gpu::Held::Textures, +bytes);  ... gpu::hold(gpu::Held::Textures, -bytes);
//   const gpu::FrameCounts& c = gpu::frame();
#include <cstdint>

namespace zb::gpu {

struct FrameCounts {
    int64_t draws = 0;          // draw calls of every pass (scene, shadow, interface, copies)
    int64_t state_changes = 0;  // GL calls that change state: binds, enables, blend, uniforms, constant attributes
    int64_t upload_bytes = 0;   // bytes sent to the GPU: buffers, textures
    int64_t atlas_uploads = 0;  // glyph page uploads (whole or partial)
    int64_t driver_ns = 0;      // this thread's CPU time inside GL calls and the buffer swap (when timing is on)
};

// The counts since the last begin_frame().
FrameCounts& frame();
void begin_frame();

inline void count_draw() { ++frame().draws; }
inline void count_state(int64_t n = 1) { frame().state_changes += n; }
inline void count_upload(int64_t bytes) { frame().upload_bytes += bytes; }
inline void count_atlas_upload() { ++frame().atlas_uploads; }

// Bytes held on the GPU by kind (every renderer of the process).
enum class Held { Buffers, Textures, Targets };
void hold(Held kind, int64_t bytes);
int64_t held(Held kind);
int64_t held_total();

// Thread CPU time spent in the driver: a Driver value measures its own lifetime when timing is
// on (set_timing), and does nothing otherwise. One inside another counts once (the outer one).
void set_timing(bool on);
bool timing();
int64_t thread_cpu_ns();
class Driver {
public:
    Driver() {
        if (!timing()) return;
        on_ = true;
        if (depth()++ == 0) t0_ = thread_cpu_ns();
    }
    ~Driver() {
        if (on_ && --depth() == 0) frame().driver_ns += thread_cpu_ns() - t0_;
    }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

private:
    static int& depth() {
        thread_local int d = 0;
        return d;
    }
    int64_t t0_ = 0;
    bool on_ = false;
};

}  // namespace zb::gpu
