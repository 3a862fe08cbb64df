/*
 * Runs posted jobs one at a time on a single background thread, in posting order. Two counters
 * under one mutex track progress: posted_ grows when a job is queued, done_ after it has run, and
 * waiting compares the two.
 */
#include "platform/core/behind.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace zb::behind {

namespace {

class Worker {
public:
    void post(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> lock(m_);
            jobs_.push_back(std::move(job));
            ++posted_;
            start_locked();
        }
        more_.notify_one();
    }
    void start() {
        std::lock_guard<std::mutex> lock(m_);
        start_locked();
    }
    void wait() {
        std::unique_lock<std::mutex> lock(m_);
        // The target is fixed at entry, so jobs posted later do not prolong the wait. A job must
        // not call this: its own completion is counted only after it returns.
        const int64_t upto = posted_;
        done_cv_.wait(lock, [&] { return done_ >= upto; });
    }
    int64_t pending() {
        std::lock_guard<std::mutex> lock(m_);
        return posted_ - done_;
    }

private:
    void start_locked() {
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    void run() {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            more_.wait(lock, [&] { return !jobs_.empty(); });
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            // The lock is released while the job runs, so others can post, and a job may post too.
            lock.unlock();
            job();
            lock.lock();
            ++done_;
            done_cv_.notify_all();
        }
    }
    std::mutex m_;
    std::condition_variable more_, done_cv_;
    std::deque<std::function<void()>> jobs_;
    int64_t posted_ = 0, done_ = 0;
    std::thread thread_;
};

// Never destroyed: whoever posted waits for its jobs, also from a static destructor at exit.
Worker& worker() {
    static Worker* w = new Worker;
    return *w;
}

}  // namespace

void post(std::function<void()> job) {
    // An empty function is dropped here; calling it on the worker would throw.
    if (job) worker().post(std::move(job));
}

void start() { worker().start(); }

void wait() { worker().wait(); }

int64_t pending() { return worker().pending(); }

}  // namespace zb::behind
