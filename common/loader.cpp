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

// What a worker needs: no display object, only a weak handle that it never locks.
struct LoadJob {
    std::filesystem::path file;
    std::string url;
    std::uint64_t generation = 0;
    std::shared_ptr<const std::atomic<std::uint64_t>> current;
    std::shared_ptr<Stage::Mailbox> mailbox;
    // Runs on the main thread; holds the loader weakly.
    std::function<void(std::shared_ptr<const MovieAssets>, std::string)> deliver;
};

// A few threads shared by every loader, so that many requests at once (thumbnails, quick page
// turns) do not decode all at the same time; a job that was cancelled before its turn is skipped.
class LoadWorkers {
public:
    void submit(LoadJob job) {
        std::lock_guard<std::mutex> lock(mu_);
        jobs_.push_back(std::move(job));
        if (idle_ == 0 && threads_ < maxThreads()) {
            ++threads_;
            std::thread([this] { run(); }).detach();
        } else {
            cv_.notify_one();
        }
    }

private:
    static int maxThreads() {
        unsigned n = std::thread::hardware_concurrency();
        return int(std::clamp(n, 2u, 4u));
    }

    void run() {
        std::unique_lock<std::mutex> lock(mu_);
        while (true) {
            ++idle_;
            cv_.wait(lock, [this] { return !jobs_.empty(); });
            --idle_;
            LoadJob job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            work(std::move(job));
            lock.lock();
        }
    }

    static void work(LoadJob job) {
        auto box = job.mailbox;
        if (job.current->load() == job.generation) {
            std::string error;
            auto read = readMovieFile(job.file, error);
            std::shared_ptr<const MovieAssets> assets;
            if (read) {
                auto named = std::make_shared<MovieAssets>(*read);
                named->path = job.url;
                assets = std::move(named);
            }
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

Loader::~Loader() { sharedGeneration_->fetch_add(1); }

void Loader::cancel() {
    ++generation_;
    sharedGeneration_->store(generation_);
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
    job.current = sharedGeneration_;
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
