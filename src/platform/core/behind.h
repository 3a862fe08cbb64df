#pragma once
// File work done behind the game's frames: one thread runs what is posted, in the order it was
// posted, so a frame never waits for a disk (an fsync on a phone's flash can take many
// milliseconds). What a job writes is whole or not at all exactly as when written in place; a
// caller that needs it on the disk waits for it.
//
//   behind::post([text] { files::write_atomic(path, text); });
//   ...
//   behind::wait();   // everything posted so far has run
//
// The thread is started by the first post. It is not stopped at the end of the process: an owner
// of jobs waits for them before it goes (the profile does so when it is destroyed).
#include <cstdint>
#include <functional>

namespace zb::behind {

void post(std::function<void()> job);
// Starts the thread now (at the process start), so that the first post does not pay for it.
void start();
// Blocks until every job posted before the call has run (at once when none waits).
void wait();
// Jobs posted and not yet finished.
int64_t pending();

}  // namespace zb::behind
