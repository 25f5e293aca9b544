/*
 * Queues jobs with the lane generation they were submitted under and runs them on detached threads
 * started on demand. submit, cancel and the worker loop share one State under its mutex: best
 * removes stale jobs and picks one that may start, and wakeOrStart finds it a thread. The
 * `dropped` callbacks gather in a local `gone` vector and run once the mutex is released, so they
 * may call the pool again. The load watcher has its own mutex and takes no part in scheduling.
 */
#include "common/work_pool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Awaited jobs may add threads up to this many in all; past it they wait like the others.
int maxThreads() { return 2 * WorkPool::coreThreads() + 16; }

}  // namespace

struct WorkPool::State {
    struct Job {
        std::shared_ptr<WorkLane> lane;
        std::uint64_t generation = 0;
        std::function<void(const WorkTicket&)> run;
        std::function<void()> dropped;
    };
    // The raw lane pointer stays valid because the worker's own job holds the lane until this
    // entry is erased.
    struct Running {
        const WorkLane* lane;
        std::uint64_t generation;
        bool background;
        bool live() const { return lane->generation() == generation; }
    };
    std::mutex mu;
    std::condition_variable cv;
    std::deque<Job> queue;
    std::vector<Running> running;
    // `woken` counts idle threads notified but not yet back from their wait, so that two jobs in
    // quick succession do not both count on one thread.
    int threads = 0, idle = 0, woken = 0;

    bool startable(const Job& j) const {
        int ofLane = 0, liveBackground = 0;
        for (const Running& r : running) {
            if (r.lane == j.lane.get()) {
                if (r.live()) return false;
                ++ofLane;
            }
            liveBackground += r.background && r.live();
        }
        // One cancelled job still stopping beside the next: quick cycling piles up no more.
        if (ofLane >= 2) return false;
        return j.lane->urgency() == WorkUrgency::Awaited || liveBackground < coreThreads();
    }
    // Drops the cancelled jobs (their `dropped` go to `gone`, to run outside the lock) and finds
    // the most urgent job that may start now, the oldest first.
    std::deque<Job>::iterator best(std::vector<std::function<void()>>& gone) {
        for (auto it = queue.begin(); it != queue.end();) {
            if (it->lane->generation() != it->generation) {
                if (it->dropped) gone.push_back(std::move(it->dropped));
                it = queue.erase(it);
            } else {
                ++it;
            }
        }
        auto pick = queue.end();
        // The strict comparison keeps the oldest among equals: of Later, Soon, Soon, all
        // startable, the first Soon wins.
        for (auto it = queue.begin(); it != queue.end(); ++it)
            if ((pick == queue.end() || it->lane->urgency() < pick->lane->urgency()) && startable(*it)) pick = it;
        return pick;
    }
    // A free thread for a job that may start: one that waits, else a new one.
    void wakeOrStart(WorkPool* pool) {
        // With idle 2 and woken 1, one waiter is still unclaimed. At the thread limit nothing
        // happens here: a busy worker looks at the queue again when its job ends.
        if (idle > woken) {
            ++woken;
            cv.notify_one();
        } else if (threads < maxThreads()) {
            ++threads;
            std::thread([pool] { pool->run(); }).detach();
        }
    }
};

WorkPool::WorkPool() : s_(std::make_unique<State>()) {}

WorkPool& WorkPool::shared() {
    static auto* p = new WorkPool;
    return *p;
}

int WorkPool::coreThreads() {
    // An unknown core count is reported as 0 and becomes 2; 16 becomes 8, which makes the thread
    // limit 2 * 8 + 16 = 32.
    static const int n = int(std::clamp(std::thread::hardware_concurrency(), 2u, 8u));
    return n;
}

int WorkPool::threads() {
    std::lock_guard<std::mutex> lock(s_->mu);
    return s_->threads;
}

void WorkPool::submit(const std::shared_ptr<WorkLane>& lane, std::function<void(const WorkTicket&)> job,
                      std::function<void()> dropped) {
    if (!lane || !job) return;
    std::vector<std::function<void()>> gone;
    {
        std::lock_guard<std::mutex> lock(s_->mu);
        s_->queue.push_back({lane, lane->generation(), std::move(job), std::move(dropped)});
        if (s_->best(gone) != s_->queue.end()) s_->wakeOrStart(this);
    }
    for (auto& d : gone) d();
}

void WorkPool::cancel(const std::shared_ptr<WorkLane>& lane) {
    if (!lane) return;
    // The new generation must come first, or best would still find the lane's queued jobs current
    // and its running job live.
    lane->cancel();
    std::vector<std::function<void()>> gone;
    {
        std::lock_guard<std::mutex> lock(s_->mu);
        if (s_->best(gone) != s_->queue.end()) s_->wakeOrStart(this);
    }
    for (auto& d : gone) d();
}

void WorkPool::run() {
    State& s = *s_;
    std::unique_lock<std::mutex> lock(s.mu);
    std::vector<std::function<void()>> gone;
    while (true) {
        auto pick = s.best(gone);
        if (!gone.empty()) {
            lock.unlock();
            for (auto& d : gone) d();
            gone.clear();
            lock.lock();
            // The queue may have changed while unlocked, so `pick` is no longer usable and the
            // search starts over.
            continue;
        }
        if (pick == s.queue.end()) {
            ++s.idle;
            s.cv.wait(lock);
            --s.idle;
            // A spurious wake-up can come with `woken` at zero, which must not go negative.
            if (s.woken > 0) --s.woken;
            continue;
        }
        State::Job job = std::move(*pick);
        s.queue.erase(pick);
        const bool background = job.lane->urgency() != WorkUrgency::Awaited;
        s.running.push_back({job.lane.get(), job.generation, background});
        // Another job may be able to start beside this one.
        if (s.best(gone) != s.queue.end()) s.wakeOrStart(this);
        lock.unlock();
        for (auto& d : gone) d();
        gone.clear();
        job.run(WorkTicket(*job.lane, job.generation));
        // Captured objects are destroyed while unlocked, since their destructors may call the
        // pool.
        job.run = nullptr;
        job.dropped = nullptr;
        lock.lock();
        for (auto it = s.running.begin(); it != s.running.end(); ++it)
            if (it->lane == job.lane.get() && it->generation == job.generation) {
                s.running.erase(it);
                break;
            }
        job.lane.reset();
    }
}

namespace {

std::mutex watchMu;
std::shared_ptr<const std::function<void(const LoadEvent&)>> watcher;

}  // namespace

void setLoadWatcher(std::function<void(const LoadEvent&)> watch) {
    std::lock_guard<std::mutex> lock(watchMu);
    watcher = watch ? std::make_shared<const std::function<void(const LoadEvent&)>>(std::move(watch)) : nullptr;
}

void reportLoad(const LoadEvent& e) {
    std::shared_ptr<const std::function<void(const LoadEvent&)>> w;
    {
        std::lock_guard<std::mutex> lock(watchMu);
        // The copied pointer keeps the watcher alive through the call even if it is replaced
        // meanwhile, and the call itself runs unlocked.
        w = watcher;
    }
    if (w) (*w)(e);
}
