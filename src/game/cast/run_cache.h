#pragma once
// Built meshes kept for the runs that use them. A model maker looks its meshes up here; an entry
// stays while the run now going or the one before it asked for it, and is let go at the start of
// the run after (a car that still shows it keeps it alive until the car goes). So a long session
// holds what its recent runs drew, not every model and paint it ever met.
//
//   static RunCache<MeshPtr> cache;
//   if (MeshPtr* m = cache.find(key)) return *m;
//   return cache.put(key, build());
//   ...
//   RunCache<MeshPtr>::begin_run();   // at every run reset
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zb {

namespace run_cache {
// Every cache, whatever it holds, as the run start sees it.
class Prunable {
public:
    Prunable();
    virtual ~Prunable();
    Prunable(const Prunable&) = delete;
    Prunable& operator=(const Prunable&) = delete;
    virtual void prune() = 0;
};
// The run count shared by all caches.
uint32_t& generation();
// Starts a run: every cache lets go of what the last two runs did not use.
void begin_run();
}  // namespace run_cache

template <class V>
class RunCache : public run_cache::Prunable {
public:
    RunCache() = default;

    V* find(std::string_view key) {
        auto it = m_.find(key);
        if (it == m_.end()) return nullptr;
        it->second.run = run_cache::generation();
        return &it->second.value;
    }
    V& put(std::string key, V value) {
        E& e = m_[std::move(key)];
        e.value = std::move(value);
        e.run = run_cache::generation();
        return e.value;
    }
    size_t size() const { return m_.size(); }

private:
    struct E {
        V value{};
        uint32_t run = 0;
    };
    void prune() override {
        const uint32_t now = run_cache::generation();
        for (auto it = m_.begin(); it != m_.end();) {
            if (now - it->second.run >= 2) it = m_.erase(it);
            else ++it;
        }
    }
    std::map<std::string, E, std::less<>> m_;
};

}  // namespace zb
