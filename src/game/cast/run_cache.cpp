/*
 * Keeps one process-wide list of caches, joined on construction and left on destruction, and
 * prunes them all against a shared run count.
 */
#include "game/cast/run_cache.h"

#include <algorithm>

namespace zb::run_cache {

namespace {
std::vector<Prunable*>& all() {
    // Built on first use, so static caches can register in any initialisation order.
    static std::vector<Prunable*> a;
    return a;
}
}  // namespace

Prunable::Prunable() { all().push_back(this); }

Prunable::~Prunable() {
    auto& a = all();
    a.erase(std::remove(a.begin(), a.end(), this), a.end());
}

uint32_t& generation() {
    static uint32_t g = 0;
    return g;
}

void begin_run() {
    ++generation();
    for (Prunable* p : all()) p->prune(2);
}

void settle() {
    for (Prunable* p : all()) p->prune(1);
}

void drop_unheld() {
    for (Prunable* p : all()) p->drop_unheld();
}

}  // namespace zb::run_cache
