#pragma once
// Built meshes kept for the run that uses them. A model maker looks its meshes up here. When a
// run is reset, its start (the player's car, the first police and traffic) still finds what the
// run before made; once that start is built, everything it did not ask for is let go (a car that
// still shows it keeps it alive until the car goes). So every run starts holding what its own
// start needs, whatever the run before met, and a long session never holds every model and
// paint it saw.
//
//   static RunCache<MeshPtr> cache;
//   if (MeshPtr* m = cache.find(key)) return *m;
//   return cache.put(key, build());
//   ...
//   run_cache::begin_run();   // at every run reset, before the start is built
//   run_cache::settle();      // once it is built
//   run_cache::drop_unheld(); // a run that has ended keeps only what its cars still show
#include <cstdint>
#include <map>
#include <memory>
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
    // Lets go of the entries last asked for `age` or more runs ago.
    virtual void prune(uint32_t age) = 0;
    // Lets go of the entries nobody but the cache holds.
    virtual void drop_unheld() = 0;
};
// The run count shared by all caches.
uint32_t& generation();
// Starts a run: what is asked for from now on counts as the new run's. Entries that neither this
// nor the last run asked for go at once.
void begin_run();
// The run's start is built: every cache lets go of what the new run has not asked for.
void settle();
// Every cache lets go of what no one else holds: once a run has ended, the bust scene that stands
// under its result meets one traffic model and paint after another, and holds what it shows
// rather than all it met.
void drop_unheld();

// Whether a value is held outside its cache; values that are not handles count as held.
template <class T>
bool held_elsewhere(const T&) {
    return true;
}
template <class T>
bool held_elsewhere(const std::shared_ptr<T>& p) {
    return p && p.use_count() > 1;
}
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
    void prune(uint32_t age) override {
        const uint32_t now = run_cache::generation();
        for (auto it = m_.begin(); it != m_.end();) {
            if (now - it->second.run >= age) it = m_.erase(it);
            else ++it;
        }
    }
    void drop_unheld() override {
        using run_cache::held_elsewhere;
        for (auto it = m_.begin(); it != m_.end();) {
            if (!held_elsewhere(it->second.value)) it = m_.erase(it);
            else ++it;
        }
    }
    std::map<std::string, E, std::less<>> m_;
};

}  // namespace zb
