// Any bytes as a movie archive in memory.
#include "fuzz/movie_oracle.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerFuzzMovieClass();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const MovieLimits limits;
    std::string error;
    auto movie = readMovieBytes(std::string_view(reinterpret_cast<const char*>(data), size), error, limits);
    // checkMovie aborts, which the fuzzer records as a crash, when a null movie has no reason or a
    // movie comes with one.
    checkMovie(movie, error, limits);
    return 0;
}
