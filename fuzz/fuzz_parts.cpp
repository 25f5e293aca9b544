// A movie's parts, zipped here into a sound archive, so that mutations reach the manifest checks
// and the pictures rather than dying on the archive's checksums. The input is the manifest, then
// each entry after the separator "\n@@\n" as its name, a line break and its data.
#include "fuzz/movie_oracle.h"

#include <zip.h>

#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kSeparator = "\n@@\n";

struct Part {
    std::string name;
    std::string_view data;
};

std::vector<Part> split(std::string_view in) {
    std::vector<Part> parts;
    for (size_t i = 0;; ++i) {
        const size_t cut = in.find(kSeparator);
        std::string_view piece = in.substr(0, cut);
        if (i == 0) {
            parts.push_back({kMovieManifest, piece});
        } else {
            const size_t line = piece.find('\n');
            if (line == std::string_view::npos)
                parts.push_back({std::to_string(i) + ".png", piece});
            else
                parts.push_back({std::string(piece.substr(0, line)), piece.substr(line + 1)});
        }
        if (cut == std::string_view::npos || parts.size() > MovieLimits{}.entries) return parts;
        in.remove_prefix(cut + kSeparator.size());
    }
}

// The parts as a stored archive in memory, or empty when the archive library will not write it
// (a repeated or empty name).
std::string zipped(const std::vector<Part>& parts) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &err);
    std::string out;
    if (!buffer) return out;
    zip_source_keep(buffer);
    if (zip_t* z = zip_open_from_source(buffer, ZIP_TRUNCATE, &err)) {
        bool ok = true;
        for (const Part& p : parts) {
            zip_source_t* s = zip_source_buffer(z, p.data.data(), p.data.size(), 0);
            const zip_int64_t at = s ? zip_file_add(z, p.name.c_str(), s, ZIP_FL_ENC_RAW) : -1;
            if (at < 0) {
                zip_source_free(s);
                ok = false;
                break;
            }
            zip_set_file_compression(z, zip_uint64_t(at), ZIP_CM_STORE, 0);
        }
        if (!ok || zip_close(z) != 0)
            zip_discard(z);
        else if (zip_source_open(buffer) == 0) {
            zip_stat_t st;
            if (zip_source_stat(buffer, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
                out.resize(size_t(st.size));
                if (zip_source_read(buffer, out.data(), st.size) != zip_int64_t(st.size)) out.clear();
            }
            zip_source_close(buffer);
        }
    }
    zip_source_free(buffer);
    zip_error_fini(&err);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerFuzzMovieClass();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string archive = zipped(split(std::string_view(reinterpret_cast<const char*>(data), size)));
    if (archive.empty()) return 0;
    const MovieLimits limits;
    std::string error;
    auto movie = readMovieBytes(archive, error, limits);
    checkMovie(movie, error, limits);
    return 0;
}
