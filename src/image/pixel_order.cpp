#include "pixel_order.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define RAVELINTH_SHUFFLE_SWAP 1
#endif

void swapRedBlueScalar(uint8_t *p, int64_t count)
{
    for (int64_t i = 0; i < count; ++i, p += 3) {
        const uint8_t blue = p[0];
        p[0] = p[2];
        p[2] = blue;
    }
}

#ifdef RAVELINTH_SHUFFLE_SWAP

// 16 pixels at a time, in three 16-byte registers a, b, c. A pixel that
// straddles two registers takes its outer byte from the neighbour: output
// byte 15 is input byte 17 (b[1]), 17 is 15 (a[15]), 30 is 32 (c[0]) and 32
// is 30 (b[14]). A mask byte of -1 yields zero, so the parts are or-ed.
__attribute__((target("ssse3"))) void swapRedBlueShuffle(uint8_t *p, int64_t count)
{
    const __m128i aToOut0 = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, -1);
    const __m128i bToOut0 =
        _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1);
    const __m128i aToOut1 =
        _mm_setr_epi8(-1, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i bToOut1 = _mm_setr_epi8(0, -1, 4, 3, 2, 7, 6, 5, 10, 9, 8, 13, 12, 11, -1, 15);
    const __m128i cToOut1 =
        _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, -1);
    const __m128i bToOut2 =
        _mm_setr_epi8(14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i cToOut2 = _mm_setr_epi8(-1, 3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13);

    int64_t done = 0;
    for (; count - done >= 16; done += 16, p += 48) {
        __m128i *block = reinterpret_cast<__m128i *>(p);
        const __m128i a = _mm_loadu_si128(block);
        const __m128i b = _mm_loadu_si128(block + 1);
        const __m128i c = _mm_loadu_si128(block + 2);
        const __m128i out0 =
            _mm_or_si128(_mm_shuffle_epi8(a, aToOut0), _mm_shuffle_epi8(b, bToOut0));
        const __m128i out1 =
            _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, aToOut1), _mm_shuffle_epi8(b, bToOut1)),
                         _mm_shuffle_epi8(c, cToOut1));
        const __m128i out2 =
            _mm_or_si128(_mm_shuffle_epi8(b, bToOut2), _mm_shuffle_epi8(c, cToOut2));
        _mm_storeu_si128(block, out0);
        _mm_storeu_si128(block + 1, out1);
        _mm_storeu_si128(block + 2, out2);
    }
    swapRedBlueScalar(p, count - done);
}

bool hasShuffleSwap()
{
    return __builtin_cpu_supports("ssse3");
}

#else

void swapRedBlueShuffle(uint8_t *p, int64_t count)
{
    swapRedBlueScalar(p, count);
}

bool hasShuffleSwap()
{
    return false;
}

#endif

void swapRedBlue(uint8_t *p, int64_t count)
{
    // Checked once: the answer cannot change while the process runs.
    static const bool shuffle = hasShuffleSwap();
    if (shuffle)
        swapRedBlueShuffle(p, count);
    else
        swapRedBlueScalar(p, count);
}

void exchangeMirroredRows(uint8_t *p, int64_t stride, int64_t count, int64_t first, int64_t end)
{
    // Exchanged through a piece on the stack, as memcpy moves whole vectors
    // where a byte-by-byte swap does not: several times faster on a large
    // picture.
    uint8_t piece[4096];
    for (int64_t low = first; low < end && low < count - 1 - low; ++low) {
        uint8_t *a = p + low * stride;
        uint8_t *b = p + (count - 1 - low) * stride;
        for (int64_t at = 0; at < stride; at += int64_t(sizeof piece)) {
            const size_t n = size_t(std::min(int64_t(sizeof piece), stride - at));
            memcpy(piece, a + at, n);
            memcpy(a + at, b + at, n);
            memcpy(b + at, piece, n);
        }
    }
}
