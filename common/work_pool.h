// One pool of background threads for every read of the program: the loaders' and the thumbnails'.
//
// Each owner (a loader, a thumbnail tile) has a lane. A lane's jobs start in order, one live job
// at a time; cancelling a lane drops its jobs not yet started, and a running one sees it between
// pictures and stops there. A cancelled job still running does not hold back the lane's next job
// (at most one such job beside it), so a slow read never delays the read that replaced it.
//
// Jobs start by urgency, then in order. Jobs a pupil waits for (the book, the page shown) go ahead
// of every other job and never queue behind a running job; the others run on at most as many
// threads as the machine has cores. A running job that has been cancelled counts for neither: when
// no thread is free, one more is started, up to a bound.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

enum class WorkUrgency {
    Awaited,  // a pupil waits for it
    Soon,     // shown now, but not what the pupil waits for (a thumbnail in view)
    Later,    // may be wanted soon (a thumbnail a screenful away)
};

class WorkLane {
public:
    explicit WorkLane(WorkUrgency u = WorkUrgency::Awaited) : urgency_(int(u)) {}
    WorkUrgency urgency() const { return WorkUrgency(urgency_.load()); }
    // Applies to the lane's jobs not yet started.
    void setUrgency(WorkUrgency u) { urgency_.store(int(u)); }
    // Cancels every job given to the lane so far (WorkPool::cancel also frees what they held).
    void cancel() { generation_.fetch_add(1); }
    std::uint64_t generation() const { return generation_.load(); }

private:
    std::atomic<int> urgency_;
    std::atomic<std::uint64_t> generation_{0};
};

// Handed to a running job: whether it is still wanted.
class WorkTicket {
public:
    WorkTicket(const WorkLane& lane, std::uint64_t generation) : lane_(lane), generation_(generation) {}
    bool wanted() const { return lane_.generation() == generation_; }

private:
    const WorkLane& lane_;
    std::uint64_t generation_;
};

class WorkPool {
public:
    // The program's pool; never destroyed, its threads live until the process ends.
    static WorkPool& shared();
    // Threads for jobs that are not awaited.
    static int coreThreads();

    // Runs `job` on a pool thread. When the lane is cancelled before the job starts, `dropped`
    // runs instead (on a pool thread or in this call).
    void submit(const std::shared_ptr<WorkLane>& lane, std::function<void(const WorkTicket&)> job,
                std::function<void()> dropped);

    // Cancels the lane's jobs: those not started are dropped now, and what a running one held back
    // may start.
    void cancel(const std::shared_ptr<WorkLane>& lane);

    // Threads started so far (for tests).
    int threads();

private:
    struct State;
    WorkPool();
    void run();
    std::unique_ptr<State> s_;
};

// What the readers do, for tests and benchmarks that watch a read's progress. Called on a pool
// thread; `loader` tells the owners apart and is never dereferenced.
struct LoadEvent {
    enum class Kind { Start, Picture, End } kind;
    const void* loader;
    std::string url;
    std::size_t picture;  // Picture: index of the picture about to be decoded
};
void setLoadWatcher(std::function<void(const LoadEvent&)> watch);
// Tells the watcher, if one is set.
void reportLoad(const LoadEvent& e);
