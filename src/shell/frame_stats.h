#pragma once
// The developer's frame statistics (--frame-stats FILE.csv): one row per displayed frame with
// what the frame asked of the GPU (counted where the GL calls are made), the game's own thread
// CPU time of the frame, the bytes held on the GPU and in the heap, the run's number, and whether
// the frame belongs to a chase (1 from the chase start to the run's end; 0 on the menu, the
// intro, the pause, the result and the frames of a reset), and whether it did a retry's work
// (letting the old run go, building the new one, sending it, starting it).
#include <cstdint>
#include <cstdio>
#include <string>

namespace zb {

class FrameStatsLog {
public:
    static constexpr const char* HEADER =
        "frame,draws,state_changes,upload_bytes,atlas_uploads,game_cpu_ms,gpu_bytes,heap_bytes,run,chase,retry";
    FrameStatsLog() = default;
    ~FrameStatsLog();
    FrameStatsLog(const FrameStatsLog&) = delete;
    FrameStatsLog& operator=(const FrameStatsLog&) = delete;
    // Opens (truncates) the file, writes the header through to it and turns the driver timing on.
    // False, with the reason in error(), when the file cannot be written (no folder, a full disk).
    bool open(const std::string& path);
    bool is_open() const { return f_ != nullptr; }
    // One row for the frame just displayed. A row that can't be written ends the log: error() says
    // why.
    void row(double game_cpu_ms, int run, bool chase, bool retry = false);
    // Writes out what is held and closes the file; false when that fails (error() says why), or
    // when a row failed before.
    bool close();
    // "cannot write FILE: reason", or "" while every row went out.
    const std::string& error() const { return error_; }

    // Heap bytes in use, as the allocator counts them.
    static int64_t heap_bytes();

private:
    void fail(int err);
    std::FILE* f_ = nullptr;
    std::string path_;
    std::string error_;
    int64_t frame_ = 0;
};

}  // namespace zb
