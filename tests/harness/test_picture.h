// Test pictures, the frames they must give in a window, and the console text
// the viewer must print around them.
#ifndef RAVELINTH_TEST_PICTURE_H
#define RAVELINTH_TEST_PICTURE_H

#include "bmp_writer.h"
#include "x_harness.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// 0xRRGGBB pixels, bottom row first as BMP and OpenGL keep them. An 8-bit
// picture holds grey levels (its index bytes shown as grey).
struct TestPicture {
    int width = 0;
    int height = 0;
    int bits = 24;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int row) const { return rgb[size_t(row) * size_t(width) + size_t(x)]; }
};

// A pattern in which neighbouring pixels and the red and blue bytes all differ.
TestPicture patternPicture(int width, int height, int bits);
// How a picture's file stores its rows: bottom row first with biSizeImage
// given, as most writers do, or top row first (a negative height), with
// biSizeImage given or 0.
enum class Storage { BottomUp, TopDown, TopDownSizeComputed };

// The BMP file of a picture, and that file written to path.
std::vector<uint8_t> pictureFile(const TestPicture &picture, Storage storage = Storage::BottomUp);
bool writePicture(const std::string &path, const TestPicture &picture,
                  Storage storage = Storage::BottomUp);

// The same picture with each channel on the grid a visual of the given
// channel depths shows exactly (5, 6, 5 at depth 16).
TestPicture quantised(TestPicture picture, int redBits, int greenBits, int blueBits);
// A patternPicture in the colours a depth-16 (5, 6, 5) visual shows exactly.
TestPicture depth16Picture(int width, int height);

// The whole window: the picture's lower-left corner at the raster start
// (centred when -1), cut at the top and right when it does not fit, black
// around it. An empty picture gives a black window.
Frame expectedFrame(int width, int height, const TestPicture &picture, int rasterX = -1,
                    int rasterY = -1);

// The whole window with the picture's lower-left corner on the window pixel
// (left, bottom), counted from the window's bottom-left corner.
Frame framePlacedAt(int width, int height, const TestPicture &picture, int left, int bottom);

// Polls the window until it shows expectedFrame (or framePlacedAt), failing
// the test with the first differing pixel if it does not within a few
// seconds.
void expectFrameSoon(Display *display, Window window, const TestPicture &picture, int rasterX = -1,
                     int rasterY = -1);
void expectFramePlacedSoon(Display *display, Window window, const TestPicture &picture, int left,
                           int bottom);

// The three OpenGL lines, the key help, the error line when the load
// failed, and the farewell text; nothing else.
void expectConsole(const std::string &text, bool loadFailed);

// One row of a table of pictures to show: a name for the test, the size and
// the depth of a patternPicture, and how its file stores it.
struct ShownCase {
    const char *name;
    int width;
    int height;
    int bits;
    Storage storage = Storage::BottomUp;
};

inline void PrintTo(const ShownCase &c, std::ostream *out)
{
    *out << c.name;
}

#endif
