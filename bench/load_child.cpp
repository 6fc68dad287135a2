// One timed load in a fresh process: "load_<contender> PATH BITS [OPTION]".
// Prints "<nanoseconds> ok" or "<nanoseconds> wrong <why>"; the pixels are
// checked after the clock has stopped, and only a checked load counts.
#include "contender.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s PATH BITS [OPTION]\n", argv[0]);
        return 2;
    }
    const int bits = int(strtol(argv[2], nullptr, 10));
    PixelView view{};
    const int64_t start = nowNs();
    const bool loaded = loadPicture(argv[1], bits, argc > 3 ? argv[3] : nullptr, &view);
    const int64_t elapsed = nowNs() - start;

    std::string why = "the loader reported a failure";
    const bool right = loaded && checkPixels(view, &why);
    printf("%lld %s%s%s\n", static_cast<long long>(elapsed), right ? "ok" : "wrong",
           right ? "" : " ", right ? "" : why.c_str());
    return right ? 0 : 1;
}
