#include "server/fiber.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define ZB_ASAN_FIBERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZB_ASAN_FIBERS 1
#endif
#endif
#ifdef ZB_ASAN_FIBERS
#include <sanitizer/common_interface_defs.h>
#endif

namespace zb::server::fibers {

namespace {

// AddressSanitizer follows a switch of stacks only when told of it, before and after.
void switch_begin(void** fake_stack, const void* bottom, size_t size) {
#ifdef ZB_ASAN_FIBERS
    __sanitizer_start_switch_fiber(fake_stack, bottom, size);
#else
    (void)fake_stack;
    (void)bottom;
    (void)size;
#endif
}
void switch_end(void* fake_stack, const void** bottom, size_t* size) {
#ifdef ZB_ASAN_FIBERS
    __sanitizer_finish_switch_fiber(fake_stack, bottom, size);
#else
    (void)fake_stack;
    (void)bottom;
    (void)size;
#endif
}

thread_local Fiber* running = nullptr;

// The thread's own variable is read and written only through these, never inlined: a fiber that
// goes on on another thread must not use the address the compiler found on the first.
[[gnu::noinline]] void set_running(Fiber* f) { running = f; }

void trampoline(unsigned lo, unsigned hi) {
    Fiber* f = reinterpret_cast<Fiber*>((static_cast<uintptr_t>(hi) << 32) | static_cast<uintptr_t>(lo));
    switch_end(nullptr, &f->host_bottom, &f->host_size);
    f->body(*f);
    f->finished = true;
    leave(*f);  // never comes back: the fiber is reset before it runs again
}

size_t page_size() {
    const long p = ::sysconf(_SC_PAGESIZE);
    return p > 0 ? static_cast<size_t>(p) : 4096;
}

}  // namespace

[[gnu::noinline]] Fiber* current() { return running; }

bool make_stack(Fiber& f, size_t bytes) {
    const size_t page = page_size();
    const size_t size = (bytes + page - 1) / page * page + page;
    void* m = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (m == MAP_FAILED) return false;
    if (::mprotect(m, page, PROT_NONE) != 0) {
        ::munmap(m, size);
        return false;
    }
    f.stack = m;
    f.mapped = size;
    return true;
}

void free_stack(Fiber& f) {
    if (f.stack) ::munmap(f.stack, f.mapped);
    f.stack = nullptr;
    f.mapped = 0;
}

void reset(Fiber& f, void (*body)(Fiber&)) {
    const size_t page = page_size();
    ::getcontext(&f.ctx);
    f.ctx.uc_stack.ss_sp = static_cast<char*>(f.stack) + page;
    f.ctx.uc_stack.ss_size = f.mapped - page;
    f.ctx.uc_link = nullptr;
    const uintptr_t p = reinterpret_cast<uintptr_t>(&f);
    ::makecontext(&f.ctx, reinterpret_cast<void (*)()>(trampoline), 2, static_cast<unsigned>(p & 0xffffffffu),
                  static_cast<unsigned>(p >> 32));
    f.body = body;
    f.finished = false;
    f.waiting_at = nullptr;
}

void run(Fiber& f) {
    ucontext_t here;
    f.host = &here;
    set_running(&f);
    void* fake_stack = nullptr;
    switch_begin(&fake_stack, f.ctx.uc_stack.ss_sp, f.ctx.uc_stack.ss_size);
    ::swapcontext(&here, &f.ctx);
    switch_end(fake_stack, nullptr, nullptr);
    set_running(nullptr);
}

void leave(Fiber& f) {
    // A finished fiber is never switched back to: its sanitizer state may go.
    switch_begin(f.finished ? nullptr : &f.asan_fake_stack, f.host_bottom, f.host_size);
    ::swapcontext(&f.ctx, f.host);
    switch_end(f.asan_fake_stack, &f.host_bottom, &f.host_size);
}

}  // namespace zb::server::fibers
