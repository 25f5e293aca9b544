#include "common/loader.h"

#include "common/movie_file.h"
#include "common/stage.h"

#include <algorithm>

namespace {

// What a job needs: no display object, only a weak handle that it never locks.
struct LoadJob {
    std::filesystem::path file;
    std::string url;
    std::shared_ptr<Stage::Mailbox> mailbox;
    // Runs on the main thread; holds the loader weakly.
    std::function<void(std::shared_ptr<const MovieAssets>, std::string)> deliver;
};

void work(const LoadJob& job, const WorkTicket& ticket, const void* owner) {
    auto tell = [&](LoadEvent::Kind kind, std::size_t picture) { reportLoad({kind, owner, job.url, picture}); };
    tell(LoadEvent::Kind::Start, 0);
    std::string error;
    auto keepGoing = [&](std::size_t picture) {
        if (!ticket.wanted()) return false;
        tell(LoadEvent::Kind::Picture, picture);
        return ticket.wanted();
    };
    auto read = readMovieFile(job.file, error, MovieLimits{}, keepGoing);
    tell(LoadEvent::Kind::End, 0);
    if (ticket.wanted()) {
        std::shared_ptr<const MovieAssets> assets;
        if (read) {
            auto named = std::make_shared<MovieAssets>(*read);
            named->path = job.url;
            assets = std::move(named);
        }
        read.reset();
        // Posted even when cancelled meanwhile: the main thread drops it, and stays the only
        // place that decides.
        job.mailbox->post(
            [deliver = job.deliver, assets = std::move(assets), error = std::move(error)] { deliver(assets, error); });
    }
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

Loader::Loader() : lane_(std::make_shared<WorkLane>(WorkUrgency::Awaited)) {}

Loader::~Loader() { WorkPool::shared().cancel(lane_); }

void Loader::leftStage() {
    if (status_ == Status::Loading || status_ == Status::Loaded) unload();
}

void Loader::cancel() {
    ++generation_;
    WorkPool::shared().cancel(lane_);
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
    job.mailbox = box;
    job.deliver = [self, gen = generation_](std::shared_ptr<const MovieAssets> assets, std::string error) {
        if (auto strong = self.lock())
            static_cast<Loader*>(strong.get())->finish(gen, std::move(assets), std::move(error));
    };
    box->pendingLoads.fetch_add(1);
    // The count goes down after the post, so that a waiting driver sees either a load under way
    // or one to attach.
    WorkPool::shared().submit(
        lane_,
        [job, owner = lane_.get()](const WorkTicket& ticket) {
            work(job, ticket, owner);
            job.mailbox->pendingLoads.fetch_sub(1);
        },
        [box] { box->pendingLoads.fetch_sub(1); });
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
    if (std::find(accepted_.begin(), accepted_.end(), assets->rootClass) == accepted_.end()) {
        status_ = Status::Failed;
        trace("loader: refused \"" + url_ + "\": class " + assets->rootClass + " is not one this holder shows");
        return;
    }
    MovieFactory make = movieFactory(assets->rootClass);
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
