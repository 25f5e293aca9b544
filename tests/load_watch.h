// Watches the reads on the work pool, the loaders' and the thumbnails': what they read, in order,
// and how many reads of one owner ran at once; it can hold a read before one of its pictures until
// released.
#pragma once

#include "common/loader.h"
#include "common/stage.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Until at most `n` reads are under way or waiting, their results handed to the mailbox (at most
// 20 s: a bound for a stuck worker, not a measure).
inline bool waitForPending(const Stage::Mailbox& box, int n) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (box.pendingLoads > n && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return box.pendingLoads <= n;
}

// What the watch saw; shared with the watcher, so that a read still held or reporting when the
// watch goes finds it alive.
class WatchLog {
public:
    void holdAt(const std::string& url, std::size_t picture) {
        std::lock_guard<std::mutex> lock(mu_);
        holdUrl_ = url, holdPicture_ = picture;
    }
    bool waitUntilHeld() {
        std::unique_lock<std::mutex> lock(mu_);
        return cv_.wait_for(lock, std::chrono::seconds(20), [&] { return held_; });
    }
    void release() {
        std::lock_guard<std::mutex> lock(mu_);
        holdUrl_.clear();
        cv_.notify_all();
    }
    std::vector<std::string> log() {
        std::lock_guard<std::mutex> lock(mu_);
        return log_;
    }
    int mostReadsOfOneLoader() {
        std::lock_guard<std::mutex> lock(mu_);
        return most_;
    }

    void seen(const LoadEvent& e) {
        std::unique_lock<std::mutex> lock(mu_);
        switch (e.kind) {
            case LoadEvent::Kind::Start:
                log_.push_back("start " + e.url);
                most_ = std::max(most_, ++reading_[e.loader]);
                break;
            case LoadEvent::Kind::End:
                log_.push_back("end " + e.url);
                --reading_[e.loader];
                break;
            case LoadEvent::Kind::Picture:
                log_.push_back(e.url + " #" + std::to_string(e.picture));
                if (e.url == holdUrl_ && e.picture == holdPicture_) {
                    held_ = true;
                    cv_.notify_all();
                    cv_.wait(lock, [&] { return holdUrl_.empty(); });
                }
                break;
        }
    }

private:
    std::mutex mu_;
    std::condition_variable cv_;
    std::string holdUrl_;
    std::size_t holdPicture_ = 0;
    bool held_ = false;
    std::vector<std::string> log_;
    std::map<const void*, int> reading_;
    int most_ = 0;
};

class WorkerWatch {
public:
    WorkerWatch() {
        setLoadWatcher([log = log_](const LoadEvent& e) { log->seen(e); });
    }
    ~WorkerWatch() {
        setLoadWatcher(nullptr);
        log_->release();
    }
    void holdAt(const std::string& url, std::size_t picture) { log_->holdAt(url, picture); }
    bool waitUntilHeld() { return log_->waitUntilHeld(); }
    void release() { log_->release(); }
    std::vector<std::string> log() { return log_->log(); }
    int mostReadsOfOneLoader() { return log_->mostReadsOfOneLoader(); }

private:
    std::shared_ptr<WatchLog> log_ = std::make_shared<WatchLog>();
};
