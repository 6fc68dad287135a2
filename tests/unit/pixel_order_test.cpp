// The red-blue exchange kernels against a reference, at every tail length
// and alignment the vectorised kernel can meet.
#include "pixel_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Kernel {
    const char *name;
    void (*swap)(uint8_t *, int64_t);
    bool available;
};

void PrintTo(const Kernel &k, std::ostream *out)
{
    *out << k.name;
}

class SwapKernel : public ::testing::TestWithParam<Kernel> {};

// Around the pixels: guard bytes the kernel must leave alone.
const size_t guard = 64;

TEST_P(SwapKernel, MatchesReferenceAtEveryTailAndAlignment)
{
    const Kernel &k = GetParam();
    if (!k.available)
        GTEST_SKIP() << "this processor has no SSSE3";
    // 16 pixels a block: counts 0 to 99 meet every tail length 0 to 15 after
    // zero to six whole blocks; the larger ones are common picture widths.
    std::vector<int64_t> counts;
    for (int64_t n = 0; n < 100; ++n)
        counts.push_back(n);
    for (int64_t n : {255, 256, 257, 640, 1001, 1920, 4099})
        counts.push_back(n);
    for (int64_t count : counts) {
        for (size_t align = 0; align < 16; ++align) {
            SCOPED_TRACE("count " + std::to_string(count) + ", offset " + std::to_string(align));
            const size_t bytes = size_t(count) * 3;
            std::vector<uint8_t> buffer(guard + align + bytes + guard);
            for (size_t i = 0; i < buffer.size(); ++i)
                buffer[i] = uint8_t(i * 131 + 17 + (i >> 8));
            std::vector<uint8_t> want = buffer;
            uint8_t *pixels = want.data() + guard + align;
            for (int64_t x = 0; x < count; ++x) {
                const uint8_t b = pixels[3 * x], g = pixels[3 * x + 1], r = pixels[3 * x + 2];
                pixels[3 * x] = r;
                pixels[3 * x + 1] = g;
                pixels[3 * x + 2] = b;
            }
            k.swap(buffer.data() + guard + align, count);
            ASSERT_EQ(buffer, want);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, SwapKernel,
                         ::testing::Values(Kernel{"scalar", swapRedBlueScalar, true},
                                           Kernel{"shuffle", swapRedBlueShuffle, hasShuffleSwap()},
                                           Kernel{"chosen", swapRedBlue, true}),
                         [](const ::testing::TestParamInfo<Kernel> &info) {
                             return std::string(info.param.name);
                         });

}  // namespace
