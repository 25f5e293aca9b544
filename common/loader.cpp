#include "loader.h"

#include "movie_file.h"
#include "stage.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// Never destroyed: a worker may still ask about a class while the program exits.
struct Registry {
    std::mutex mu;
    std::map<std::string, MovieFactory> classes;
};
Registry& registry() {
    static auto* r = new Registry;
    return *r;
}

MovieFactory factoryFor(const std::string& name) {
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mu);
    auto it = r.classes.find(name);
    return it == r.classes.end() ? MovieFactory() : it->second;
}

// Watcher for tests and benchmarks; copied under the lock, called outside it.
std::mutex watchMu;
std::shared_ptr<const std::function<void(const LoadEvent&)>> watcher;

std::shared_ptr<const std::function<void(const LoadEvent&)>> currentWatcher() {
    std::lock_guard<std::mutex> lock(watchMu);
    return watcher;
}

}  // namespace

struct LoadLane {
    std::atomic<std::uint64_t> current{0};  // the generation the loader still wants
    bool reading = false;                   // guarded by the workers' lock
};

namespace {

// What a worker needs: no display object, only a weak handle that it never locks.
struct LoadJob {
    std::filesystem::path file;
    std::string url;
    std::uint64_t generation = 0;
    std::shared_ptr<LoadLane> lane;
    std::shared_ptr<Stage::Mailbox> mailbox;
    // Runs on the main thread; holds the loader weakly.
    std::function<void(std::shared_ptr<const MovieAssets>, std::string)> deliver;
    bool wanted() const { return lane->current.load() == generation; }
};

// A few threads shared by every loader, so that many requests at once (thumbnails, quick page
// turns) do not decode all at the same time. A job that was cancelled before its turn is dropped,
// and a loader's next job waits until its read under way has stopped, so that quick cycling never
// piles up reads of one loader.
class LoadWorkers {
public:
    void submit(LoadJob job) {
        std::lock_guard<std::mutex> lock(mu_);
        jobs_.push_back(std::move(job));
        if (idle_ == 0 && threads_ < maxThreads()) {
            ++threads_;
            std::thread([this] { run(); }).detach();
        } else {
            cv_.notify_all();
        }
    }

private:
    static int maxThreads() {
        unsigned n = std::thread::hardware_concurrency();
        return int(std::clamp(n, 2u, 4u));
    }

    // Drops cancelled jobs and finds the first one whose loader is not reading; under the lock.
    bool takeJob(LoadJob& out) {
        for (auto it = jobs_.begin(); it != jobs_.end();) {
            if (!it->wanted()) {
                auto box = it->mailbox;
                it = jobs_.erase(it);
                box->pendingLoads.fetch_sub(1);
                continue;
            }
            if (!it->lane->reading) {
                out = std::move(*it);
                jobs_.erase(it);
                out.lane->reading = true;
                return true;
            }
            ++it;
        }
        return false;
    }

    void run() {
        std::unique_lock<std::mutex> lock(mu_);
        while (true) {
            LoadJob job;
            ++idle_;
            cv_.wait(lock, [&] { return takeJob(job); });
            --idle_;
            auto lane = job.lane;
            lock.unlock();
            work(std::move(job));
            lock.lock();
            lane->reading = false;
            if (!jobs_.empty()) cv_.notify_all();
        }
    }

    static void work(LoadJob job) {
        auto box = job.mailbox;
        auto watch = currentWatcher();
        auto tell = [&](LoadEvent::Kind kind, std::size_t picture) {
            if (watch) (*watch)(LoadEvent{kind, job.lane.get(), job.url, picture});
        };
        tell(LoadEvent::Kind::Start, 0);
        std::string error;
        auto keepGoing = [&](std::size_t picture) {
            if (!job.wanted()) return false;
            tell(LoadEvent::Kind::Picture, picture);
            return job.wanted();
        };
        auto read = readMovieFile(job.file, error, MovieLimits{}, keepGoing);
        tell(LoadEvent::Kind::End, 0);
        if (job.wanted()) {
            std::shared_ptr<const MovieAssets> assets;
            if (read) {
                auto named = std::make_shared<MovieAssets>(*read);
                named->path = job.url;
                assets = std::move(named);
            }
            read.reset();
            // Posted even when cancelled meanwhile: the main thread drops it, and stays the only
            // place that decides.
            box->post([deliver = std::move(job.deliver), assets = std::move(assets), error = std::move(error)] {
                deliver(assets, error);
            });
        }
        job = {};
        // After the post, so that a waiting driver sees either a load under way or one to attach.
        box->pendingLoads.fetch_sub(1);
    }

    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<LoadJob> jobs_;
    int threads_ = 0, idle_ = 0;
};

LoadWorkers& workers() {
    static auto* w = new LoadWorkers;  // never destroyed: its threads live until the process ends
    return *w;
}

// Why a path may not be loaded, or empty when it may.
std::string refusal(const std::string& url) {
    if (url.empty()) return "empty path";
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return "control character in path";
    if (url.find('\\') != std::string::npos) return "backslash in path";
    std::filesystem::path p(url);
    if (url.front() == '/' || p.is_absolute() || p.has_root_name()) return "absolute path";
    size_t start = 0;
    while (start <= url.size()) {
        size_t cut = url.find('/', start);
        if (cut == std::string::npos) cut = url.size();
        if (url.compare(start, cut - start, "..") == 0 && cut - start == 2) return "\"..\" in path";
        start = cut + 1;
    }
    return {};
}

}  // namespace

std::string moviePathRefusal(const std::string& url) { return refusal(url); }

void registerMovieClass(const std::string& name, MovieFactory make) {
    if (!isMovieClassName(name) || !make) {
        trace("registerMovieClass: bad class name or factory \"" + name + "\"");
        return;
    }
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mu);
    r.classes[name] = std::move(make);
}

bool movieClassKnown(const std::string& name) {
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mu);
    return r.classes.count(name) != 0;
}

void setLoadWatcher(std::function<void(const LoadEvent&)> watch) {
    std::lock_guard<std::mutex> lock(watchMu);
    watcher = watch ? std::make_shared<const std::function<void(const LoadEvent&)>>(std::move(watch)) : nullptr;
}

Loader::Loader() : lane_(std::make_shared<LoadLane>()) {}

Loader::~Loader() { lane_->current.fetch_add(1); }

void Loader::leftStage() {
    if (status_ == Status::Loading || status_ == Status::Loaded) unload();
}

void Loader::cancel() {
    ++generation_;
    lane_->current.store(generation_);
    if (content_) {
        auto old = std::move(content_);
        content_.reset();
        removeChild(old);
    }
}

void Loader::load(const URLRequest& request) {
    cancel();
    url_ = request.url;
    status_ = Status::Failed;
    if (std::string why = refusal(url_); !why.empty()) {
        trace("loader: refused \"" + url_ + "\": " + why);
        return;
    }
    WeakPtr<DisplayObject> self = weak_from_this();
    if (self.expired()) {
        trace("loader: \"" + url_ + "\" not loaded: the loader is not held by a shared pointer");
        return;
    }
    // A loader that is not on a stage yet (made and loaded before it is added) delivers to the
    // stage alive now; the completion checks again that it is on a stage by then.
    Stage* s = stage();
    std::shared_ptr<Stage::Mailbox> box = s ? s->mailbox() : Stage::activeMailbox();
    if (!box) {
        trace("loader: \"" + url_ + "\" not loaded: there is no stage");
        return;
    }
    status_ = Status::Loading;
    LoadJob job;
    job.file = Stage::programDir() / url_;
    job.url = url_;
    job.generation = generation_;
    job.lane = lane_;
    job.mailbox = box;
    job.deliver = [self, gen = generation_](std::shared_ptr<const MovieAssets> assets, std::string error) {
        if (auto strong = self.lock()) static_cast<Loader*>(strong.get())->finish(gen, std::move(assets), std::move(error));
    };
    box->pendingLoads.fetch_add(1);
    workers().submit(std::move(job));
}

void Loader::unload() {
    cancel();
    url_.clear();
    status_ = Status::Empty;
}

void Loader::finish(uint64_t generation, std::shared_ptr<const MovieAssets> assets, std::string error) {
    if (generation != generation_ || status_ != Status::Loading) return;  // cancelled: silently dropped
    if (!stage()) {
        status_ = Status::Empty;
        trace("loader: \"" + url_ + "\" finished after the loader left the stage; not shown");
        return;
    }
    if (!assets) {
        status_ = Status::Failed;
        trace("loader: cannot load \"" + url_ + "\": " + error);
        return;
    }
    MovieFactory make = factoryFor(assets->rootClass);
    Ptr<DisplayObject> root = make ? make(assets) : nullptr;
    if (generation != generation_) return;  // the factory's code loaded or unloaded this loader
    if (!root) {
        status_ = Status::Failed;
        trace("loader: cannot load \"" + url_ + "\": class " + assets->rootClass + " made no object");
        return;
    }
    status_ = Status::Loaded;
    content_ = root;
    addChild(root);  // starts it: a clip shows its frame 1 now
}
