/*
 * Makes test pictures, stores them as BMP files and works out the frame a window should show for
 * them. One picture feeds both paths: its file goes to the viewer, while its colours are laid out
 * as an expected frame and compared with what is grabbed from the window, again and again until
 * they agree or time runs out. Picture rows count from the bottom and frame rows from the top, so
 * the layout step turns them over. Colours are 0xRRGGBB throughout. The viewer's console text is
 * checked here too.
 */
#include <gtest/gtest.h>  // before Xlib, whose None macro clashes with it

#include "landing_pixel.h"
#include "test_picture.h"

#include <functional>
#include <sstream>

// The steps differ by channel and by direction, so a shifted row, a slipped column or exchanged
// channels change the colours. At x 1, row 0, 24 bits give red 45, green 11 and blue 252, or
// 0x2d0bfc.
TestPicture patternPicture(int width, int height, int bits)
{
    TestPicture p;
    p.width = width;
    p.height = height;
    p.bits = bits;
    p.rgb.resize(size_t(width) * size_t(height));
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            uint32_t value;
            if (bits == 8) {
                const uint32_t level = uint32_t(x * 7 + row * 29 + 1) & 0xff;
                value = level * 0x010101u;
            } else {
                const uint32_t r = uint32_t(x * 5 + row * 3 + 40) & 0xff;
                const uint32_t g = uint32_t(x * 11 + row * 17) & 0xff;
                // Goes below zero for larger x and row; the unsigned conversion and the mask wrap
                // it modulo 256, so x 100 in row 0 gives -45, stored as 211.
                const uint32_t b = uint32_t(255 - x * 3 - row * 7) & 0xff;
                value = r << 16 | g << 8 | b;
            }
            p.rgb[size_t(row) * size_t(width) + size_t(x)] = value;
        }
    return p;
}

std::vector<uint8_t> pictureFile(const TestPicture &picture, Storage storage)
{
    const bool topDown = storage != Storage::BottomUp;
    const size_t stride = bmpStride(picture.width, picture.bits);
    // Padding bytes that are not zero: a viewer that draws them shows it.
    std::vector<uint8_t> data(stride * size_t(picture.height), 0xa5);
    for (int row = 0; row < picture.height; ++row) {
        // Row 0 is the picture's bottom row: in a top-down file of height 3 it is stored last, at
        // index 2.
        const int stored = topDown ? picture.height - 1 - row : row;
        uint8_t *out = data.data() + size_t(stored) * stride;
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t c = picture.at(x, row);
            if (picture.bits == 8) {
                out[x] = uint8_t(c);
            } else {
                uint8_t *pixel = out + size_t(x) * 3;
                // BMP stores blue, green, red, so the low byte of 0xRRGGBB goes first.
                pixel[0] = uint8_t(c);
                pixel[1] = uint8_t(c >> 8);
                pixel[2] = uint8_t(c >> 16);
            }
        }
    }
    BmpFields fields = bmpFields(picture.width, topDown ? -picture.height : picture.height,
                                 uint16_t(picture.bits));
    // An uncompressed BMP may leave its image size 0; the reader must then derive it from the
    // stride and the rows.
    if (storage == Storage::TopDownSizeComputed)
        fields.sizeImage = 0;
    fields.paletteEntries = picture.bits == 8 ? 256 : 0;
    return makeBmp(fields, data);
}

bool writePicture(const std::string &path, const TestPicture &picture, Storage storage)
{
    return writeFile(path, pictureFile(picture, storage));
}

TestPicture quantised(TestPicture picture, int redBits, int greenBits, int blueBits)
{
    // Rounds to the nearest level the bits can hold, then scales back to 0..255. With 5 bits, 100
    // becomes level 12 and returns as 99, while 0 and 255 stay as they are. bits must be at least
    // 1, or max is 0 and divides.
    const auto grid = [](uint32_t value, int bits) {
        const uint32_t max = (1u << bits) - 1;
        const uint32_t level = (value * max + 127) / 255;
        return (level * 255 + max / 2) / max;
    };
    for (uint32_t &c : picture.rgb)
        c = grid(c >> 16 & 0xff, redBits) << 16 | grid(c >> 8 & 0xff, greenBits) << 8 |
            grid(c & 0xff, blueBits);
    return picture;
}

TestPicture depth16Picture(int width, int height)
{
    return quantised(patternPicture(width, height, 24), 5, 6, 5);
}

namespace {

// The raster start that centres extent pixels in surface, worked out here
// rather than taken from the viewer: half the surface less half the picture,
// each half truncated on its own, never below 0 (a larger picture is cut at
// the far edge).
int centringStart(int surface, int extent)
{
    // Not the same as halving the difference: a 101-pixel picture in a surface of 350 starts at
    // 175 - 50 = 125, where (350 - 101) / 2 would give 124.
    const int start = surface / 2 - extent / 2;
    return start < 0 ? 0 : start;
}

}  // namespace

Frame expectedFrame(int width, int height, const TestPicture &picture, int rasterX, int rasterY)
{
    if (picture.rgb.empty())
        return framePlacedAt(width, height, picture, 0, 0);
    // A negative raster position asks for centring, on each axis separately; 0 or more is taken as
    // given.
    return framePlacedAt(
        width, height, picture,
        landingPixel(width, rasterX >= 0 ? rasterX : centringStart(width, picture.width)),
        landingPixel(height, rasterY >= 0 ? rasterY : centringStart(height, picture.height)));
}

Frame framePlacedAt(int width, int height, const TestPicture &picture, int left, int bottom)
{
    Frame f;
    f.width = width;
    f.height = height;
    f.rgb.assign(size_t(width) * size_t(height), 0);
    for (int yTop = 0; yTop < height && !picture.rgb.empty(); ++yTop)
        for (int x = 0; x < width; ++x) {
            const int column = x - left;
            // With height 100 and bottom 10, yTop 89 is the picture's row 0. A negative left or
            // bottom is allowed and cuts the picture at that side.
            const int row = height - 1 - yTop - bottom;
            if (column >= 0 && column < picture.width && row >= 0 && row < picture.height)
                f.rgb[size_t(yTop) * size_t(width) + size_t(x)] = picture.at(column, row);
        }
    return f;
}

namespace {

// "" when equal, else the size or the first differing pixel and a count.
std::string difference(const Frame &seen, const Frame &want)
{
    std::ostringstream out;
    if (seen.windowWidth != want.width || seen.windowHeight != want.height) {
        out << "window is " << seen.windowWidth << "x" << seen.windowHeight << ", expected "
            << want.width << "x" << want.height;
        return out.str();
    }
    size_t count = 0;
    for (int y = 0; y < seen.height; ++y)
        for (int x = 0; x < seen.width; ++x)
            if (seen.at(x, y) != want.at(x, y) && count++ == 0)
                out << std::hex << "first difference at (" << std::dec << x << ", " << y
                    << ") from the top left: seen 0x" << std::hex << seen.at(x, y)
                    << ", expected 0x" << want.at(x, y);
    if (count)
        out << std::dec << "; " << count << " pixels differ";
    return out.str();
}

}  // namespace

namespace {

// Polls the window until it shows the frame want gives for its size.
void expectFrameSoonAs(Display *display, Window window,
                       const std::function<Frame(int width, int height)> &want)
{
    // Must not start empty: an empty text means a match, and a window that could never be read
    // would pass.
    std::string last = "no frame could be read";
    const bool shown = waitUntil(8000, [&] {
        Frame seen;
        // The expected frame is built anew for the size just grabbed, so it follows a window still
        // being resized. The size itself is therefore not judged here; tests use waitForSize for
        // that.
        if (grabWindow(display, window, &seen))
            last = difference(seen, want(seen.windowWidth, seen.windowHeight));
        return last.empty();
    });
    if (!shown)
        ADD_FAILURE() << last;
}

}  // namespace

void expectFrameSoon(Display *display, Window window, const TestPicture &picture, int rasterX,
                     int rasterY)
{
    expectFrameSoonAs(display, window, [&](int width, int height) {
        return expectedFrame(width, height, picture, rasterX, rasterY);
    });
}

void expectFramePlacedSoon(Display *display, Window window, const TestPicture &picture, int left,
                           int bottom)
{
    expectFrameSoonAs(display, window, [&](int width, int height) {
        return framePlacedAt(width, height, picture, left, bottom);
    });
}

void expectConsole(const std::string &text, bool loadFailed)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::vector<std::string> tail = {"", "Touches :", "\tESC - Quitter"};
    if (loadFailed)
        tail.push_back("erreur chargement BMP");
    tail.insert(tail.end(), {"", "Auteur: Lanvel Quessart", "http://lanvel-quessart.example/"});
    // Nine lines, or ten after a failed load. A wrong count leaves the function here, which keeps
    // the indexing below in range and text.back() away from an empty text.
    ASSERT_EQ(lines.size(), 3 + tail.size()) << text;
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(lines[i].empty()) << "OpenGL string " << i << " is empty";
    for (size_t i = 0; i < tail.size(); ++i)
        EXPECT_EQ(lines[3 + i], tail[i]) << "line " << 3 + i;
    // getline gives the same lines with or without a final newline, so that needs its own check.
    EXPECT_EQ(text.back(), '\n');
}
