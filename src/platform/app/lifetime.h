#pragma once
#include <memory>

namespace zb {

// A weak handle to an owner: callbacks and async answers that can outlive the object that asked
// hold one and check it before they run.
class LifeHandle {
public:
    LifeHandle() = default;
    bool alive() const { return !flag_.expired(); }
    // A default handle belongs to no owner and is always alive.
    bool unbound() const { return !bound_; }
    bool ok() const { return !bound_ || alive(); }
private:
    friend class Lifetime;
    explicit LifeHandle(std::weak_ptr<char> f) : flag_(std::move(f)), bound_(true) {}
    std::weak_ptr<char> flag_;
    bool bound_ = false;
};

// Embed one in an object; its handles die with the object. Copying an owner gives the copy a
// fresh lifetime (handles keep following the original).
class Lifetime {
public:
    Lifetime() : flag_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) : Lifetime() {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    LifeHandle handle() const { return LifeHandle(flag_); }
    // Ends every handle given so far (an owner that resets itself).
    void renew() { flag_ = std::make_shared<char>(0); }
private:
    std::shared_ptr<char> flag_;
};

}  // namespace zb
