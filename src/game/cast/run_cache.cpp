#include "game/cast/run_cache.h"

namespace zb::run_cache {

uint32_t& generation() {
    static uint32_t g = 0;
    return g;
}

std::vector<std::function<void()>>& pruners() {
    static std::vector<std::function<void()>> p;
    return p;
}

void begin_run() {
    ++generation();
    for (auto& p : pruners()) p();
}

}  // namespace zb::run_cache
