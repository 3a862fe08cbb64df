#pragma once

namespace zb {

// Keeps large freed blocks in the process heap instead of returning them to the system at once.
// Chunk and model builds allocate and free arrays of megabytes many times a second; with the C
// library's defaults every such array is a fresh mapping whose pages fault in one by one, which
// costs several times the build itself. Called once at start (App::init, the tools, benchmarks).
// Does nothing where the C library offers no such control.
void tune_allocator();

// Bytes of heap in use, as the C library's allocator counts them; 0 where it does not tell.
double heap_in_use_bytes();

}  // namespace zb
