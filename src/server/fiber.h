#pragma once
// Fibers: a route runs on a small stack of its own, and when it has to wait (a write waits for its
// group's commit) it gives its thread back instead of sleeping on it. A few threads then carry
// hundreds of routes under way, and a request costs no thread wake-up and no task switch of the
// system's: waiting and going on are a switch of stacks in the process.
//
// A fiber runs on one thread at a time and may go on on another after a wait. Code that runs on
// one must not hold a lock across a wait, nor keep the address of a thread's own variable across
// one (the routes hold neither: their locks are short and never span a store call).
#include <ucontext.h>

#include <cstddef>

namespace zb::server {

class Gate;

struct Fiber {
    ucontext_t ctx{};
    ucontext_t* host = nullptr;  // the context of the thread running it, set each time it runs
    void* stack = nullptr;       // the mapping: a guard page below the stack
    size_t mapped = 0;
    void (*body)(Fiber&) = nullptr;
    // Makes the fiber runnable again; called by the thread that opens the gate it waits at.
    void (*ready)(Fiber&) = nullptr;
    Gate* waiting_at = nullptr;  // set when it leaves its thread to wait
    bool finished = false;
    // What AddressSanitizer is told of the switches (unused in other builds).
    void* asan_fake_stack = nullptr;
    const void* host_bottom = nullptr;
    size_t host_size = 0;
};

namespace fibers {

// Gives `f` a stack of `bytes` (and a guard page that stops an overflow). False when there is
// no memory for it.
bool make_stack(Fiber& f, size_t bytes);
void free_stack(Fiber& f);
// Makes `f` start `body` from the beginning the next time it runs.
void reset(Fiber& f, void (*body)(Fiber&));
// Runs `f` on this thread until its body returns (f.finished) or it waits at a gate
// (f.waiting_at). The caller then settles the wait: see Gate::hold.
void run(Fiber& f);
// The fiber this thread is running now, or nullptr on a plain thread.
Fiber* current();
// From a fiber: back to the thread that runs it.
void leave(Fiber& f);

}  // namespace fibers
}  // namespace zb::server
