/*
 * A load goes from the caller to a pool worker and back through the mailbox: loadThumbnail() packs
 * a job and submits it, work() has one picture decoded, shrinkToFit() scales it with cairo, and a
 * posted call hands over the result. The job carries its own copies and only a weak hold on the
 * owner, so the owner may go while the job waits or runs. The mailbox's pendingLoads goes up once
 * per submitted job and must come down once, whether the job runs or is dropped.
 */
#include "common/thumbnail.h"

#include "common/loader.h"
#include "common/movie_file.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

struct Job {
    std::string source;
    std::filesystem::path file;  // resolved on the main thread, which owns the program's folder
    int maxW = 0, maxH = 0;
    std::weak_ptr<const void> owner;
    std::shared_ptr<Stage::Mailbox> mailbox;
    ThumbnailDone done;
};

void work(const Job& job, const WorkTicket& ticket, const void* lane) {
    std::shared_ptr<const Image> small;
    std::string error;
    auto tell = [&](LoadEvent::Kind kind, std::size_t picture) { reportLoad({kind, lane, job.source, picture}); };
    // The ticket is asked again after the report, so a cancel that lands in between still yields
    // false.
    auto keepGoing = [&](std::size_t picture) {
        if (!ticket.wanted() || job.owner.expired()) return false;
        tell(LoadEvent::Kind::Picture, picture);
        return ticket.wanted();
    };
    tell(LoadEvent::Kind::Start, 0);
    static const std::vector<std::string> preferred = {kThumbnailPicture, kThumbnailPagePicture};
    if (std::string why = moviePathRefusal(job.source); !why.empty()) {
        error = "refused: " + why;
    } else if (auto assets = readMoviePicture(job.file, preferred, error, MovieLimits{}, keepGoing)) {
        auto pic = assets->pictures.empty() ? nullptr : assets->pictures.begin()->second;
        if (!movieClassShowsPicturesOnly(assets->rootClass))
            error = "class " + assets->rootClass + " is not a movie of pictures";
        else if (!pic)
            error = "the movie holds no picture";
        else if (!(small = shrinkToFit(*pic, job.maxW, job.maxH)))
            error = "the picture cannot be shrunk";
        // The movie and its full-size picture go here, on this thread.
    }
    // Failed and cancelled jobs pass here too, so their Start is matched by an End.
    tell(LoadEvent::Kind::End, 0);
    if (!ticket.wanted()) return;
    // The owner is tested again inside the posted call, as it can expire between the post and the
    // frame that runs it.
    job.mailbox->post([owner = job.owner, done = job.done, small = std::move(small), error = std::move(error)] {
        if (!owner.expired()) done(small, error);
    });
}

}  // namespace

void loadThumbnail(const std::shared_ptr<WorkLane>& lane, const std::shared_ptr<Stage::Mailbox>& mailbox,
                   const std::string& source, int maxWidth, int maxHeight, std::weak_ptr<const void> owner,
                   ThumbnailDone done) {
    if (!lane || !mailbox || !done) return;
    // Counted before the submit, or a quick worker could subtract first and take the count below
    // its true value.
    mailbox->pendingLoads.fetch_add(1);
    Job job{source, Stage::programDir() / source, maxWidth, maxHeight, std::move(owner), mailbox, std::move(done)};
    WorkPool::shared().submit(
        lane,
        [job = std::move(job), id = lane.get()](const WorkTicket& ticket) {
            if (!job.owner.expired()) work(job, ticket, id);
            job.mailbox->pendingLoads.fetch_sub(1);
        },
        [mailbox] { mailbox->pendingLoads.fetch_sub(1); });
}

std::shared_ptr<Image> shrinkToFit(const Image& pic, int maxW, int maxH) {
    // Cairo reads the rows straight from this buffer, so one shorter than stride times height is
    // refused. The product is taken in size_t because it can exceed an int.
    if (pic.width <= 0 || pic.height <= 0 || pic.stride < pic.width * 4 || pic.stride % 4 != 0 ||
        pic.pixels.size() < size_t(pic.stride) * size_t(pic.height) || maxW <= 0 || maxH <= 0)
        return nullptr;
    double s = std::min({1.0, double(maxW) / pic.width, double(maxH) / pic.height});
    // 1000 by 500 into 120 by 160 gives s = 0.12 and a result of 120 by 60. The floor of 1 serves
    // extreme shapes: 2000 by 3 into 100 by 100 would round to a height of 0.
    int w = std::max(1, int(std::lround(pic.width * s))), h = std::max(1, int(std::lround(pic.height * s)));
    cairo_surface_t* from = cairo_image_surface_create_for_data(const_cast<uint8_t*>(pic.pixels.data()),
                                                                CAIRO_FORMAT_ARGB32, pic.width, pic.height, pic.stride);
    cairo_surface_t* to = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    std::shared_ptr<Image> out;
    if (cairo_surface_status(from) == CAIRO_STATUS_SUCCESS && cairo_surface_status(to) == CAIRO_STATUS_SUCCESS) {
        cairo_t* cr = cairo_create(to);
        // Scaled per axis from the rounded size, not by s, so the picture covers the target to its
        // last row and column.
        cairo_scale(cr, double(w) / pic.width, double(h) / pic.height);
        cairo_set_source_surface(cr, from, 0, 0);
        // GOOD averages over the whole source area when shrinking, so text stays legible.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        // Samples past the border repeat the edge pixels; blending with transparent ones would
        // fade the rim.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint(cr);
        bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        cairo_surface_flush(to);
        if (ok) {
            out = std::make_shared<Image>();
            out->width = w;
            out->height = h;
            out->stride = w * 4;
            out->pixels.resize(size_t(out->stride) * h);
            const uint8_t* data = cairo_image_surface_get_data(to);
            int stride = cairo_image_surface_get_stride(to);
            // Copied row by row because cairo chooses its own stride, while the result is packed
            // at w * 4.
            for (int row = 0; row < h; ++row)
                std::memcpy(out->pixels.data() + size_t(row) * out->stride, data + size_t(row) * stride, out->stride);
        }
    }
    cairo_surface_destroy(from);
    cairo_surface_destroy(to);
    return out;
}
