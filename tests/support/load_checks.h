// The loader's tests' checks of one load, on every platform: the code, the
// record that code leaves, and a buffer that covers what drawing reads.
#ifndef RAVELINTH_LOAD_CHECKS_H
#define RAVELINTH_LOAD_CHECKS_H

#include "bitmap_image.h"
#include "drawn_bytes.h"
#include "load_outcome.h"
#include "platform_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// Touches every byte glDrawPixels would read from a loaded record, so that a
// buffer shorter than the drawing's view is an overread in the sanitizer
// build; the usable size (exact under ASan) must cover it everywhere.
inline void expectDrawable(const BitmapImage &r)
{
    const int64_t drawn = drawnBytes(r);
    if (drawn == 0)
        return;
    ASSERT_NE(r.pixels, nullptr);
    EXPECT_GE(int64_t(pixelsUsableSize(r.pixels)), drawn);
    volatile uint32_t sum = 0;
    for (int64_t i = 0; i < drawn; ++i)
        sum = sum + r.pixels[i];
}

// Loads path into a record of sentinel values: the code, the record that
// code leaves, and a buffer that covers what drawing reads.
inline void expectOutcome(const std::string &path, const LoadOutcome &want)
{
    BitmapImage record = sentinelRecord();
    EXPECT_EQ(loadBitmap(path.c_str(), &record), want.code);
    EXPECT_EQ(recordProblem(sentinelRecord(), want, record), "");
    expectDrawable(record);
    releaseBitmapPixels(&record);
}

#endif
