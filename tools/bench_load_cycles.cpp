// Memory while a large movie is loaded and dropped in quick succession, as quick book/Home cycles
// do: the peak resident size above the start, for one whole load and for a run of cycles, each
// the median of several runs.
//   bench-load-cycles [RUNS]
#include "common/loader.h"
#include "common/movie_file.h"
#include "common/render.h"
#include "common/services.h"
#include "common/stage.h"

#include <malloc.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

long residentBytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Samples the resident size every millisecond until stopped; keeps the largest.
class PeakWatch {
public:
    PeakWatch()
        : thread_([this] {
              while (!stop_) {
                  peak_ = std::max(peak_.load(), residentBytes());
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          }) {}
    long stop() {
        stop_ = true;
        thread_.join();
        return peak_;
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<long> peak_{0};
    std::thread thread_;
};

std::vector<std::uint8_t> picture(Stage& stage, const fs::path& file) {
    writeStagePng(stage, file.string(), 1);
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void waitForReads(Stage& stage) {
    while (stage.pendingLoads() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stage.tick();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // Large blocks always mapped and given back on release, so that the resident size follows
    // what is alive.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    registerMovieClass("CycleMovie", [](const std::shared_ptr<const MovieAssets>&) { return create<Sprite>(); });
    const fs::path dir = fs::temp_directory_path() / ("load-cycles-" + std::to_string(getpid()));
    fs::create_directories(dir);
    Stage::setProgramDir(dir);
    RecordingPlatform platform;
    RecordingAudio audio;
    Stage stage(StageConfig{1280, 800, 24}, platform, audio);
    auto root = create<Sprite>();
    stage.setRoot(root);

    // 48 distinct pictures of the stage's size: 4 MB each decoded, close to 200 MB in all.
    auto art = create<Shape>();
    root->addChild(art);
    std::vector<MoviePicture> pictures;
    for (int i = 0; i < 48; ++i) {
        art->rect(i * 20, 0, 20, 800, {.fill = 0xFF000000u | std::uint32_t(i * 5000)});
        pictures.push_back({"p" + std::to_string(i), picture(stage, dir / "p.png")});
    }
    root->removeChild(art);
    if (!writeMovieFile(dir / "big.umv", "CycleMovie", 1280, 800, pictures)) return 1;

    std::vector<double> one, cycles;
    std::mt19937 rng(1);
    for (int run = 0; run < runs; ++run) {
        // One load, shown, then released.
        long base = residentBytes();
        PeakWatch a;
        auto started = Clock::now();
        auto l = create<Loader>();
        l->accept({"CycleMovie"});
        root->addChild(l);
        l->load(URLRequest("big.umv"));
        waitForReads(stage);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
        root->removeChild(l);
        one.push_back(double(a.stop() - base) / (1 << 20));

        // Twenty visits, each left after up to one and a half times a whole load: a new loader
        // every time, the old one leaving the stage with its read under way or its movie shown.
        base = residentBytes();
        PeakWatch b;
        for (int i = 0; i < 20; ++i) {
            auto c = create<Loader>();
            c->accept({"CycleMovie"});
            c->load(URLRequest("big.umv"));
            root->addChild(c);
            auto until = Clock::now() + std::chrono::milliseconds(rng() % (took * 3 / 2 + 1));
            while (Clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                stage.tick();
            }
            root->removeChild(c);
        }
        waitForReads(stage);
        cycles.push_back(double(b.stop() - base) / (1 << 20));
    }
    std::printf("one load: peak %.0f MiB above the start (median of %d)\n", median(one), runs);
    std::printf("20 quick cycles: peak %.0f MiB above the start (median of %d), %.2f times one load\n", median(cycles),
                runs, median(cycles) / median(one));
    fs::remove_all(dir);
    return 0;
}
