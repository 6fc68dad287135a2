// Writes the bundled sample picture: colour bars, a hue gradient, a grey ramp
// and a few shapes, 401 x 301 at 24 bits. The odd width gives every row three
// padding bytes, so a viewer that mishandles them shows it at once.
#include "bmp_writer.h"

#include <cmath>
#include <cstdio>

namespace {

const int width = 401;
const int height = 301;

struct Rgb {
    uint8_t r, g, b;
};

Rgb hue(double h, double value)
{
    // h in [0, 1): the six sectors of the colour wheel.
    const double sector = h * 6.0;
    const int i = int(sector) % 6;
    const double f = sector - std::floor(sector);
    const double up = f, down = 1.0 - f;
    double r = 0, g = 0, b = 0;
    // clang-format off
    switch (i) {
    case 0: r = 1; g = up; break;
    case 1: r = down; g = 1; break;
    case 2: g = 1; b = up; break;
    case 3: g = down; b = 1; break;
    case 4: r = up; b = 1; break;
    default: r = 1; b = down; break;
    }
    // clang-format on
    return {uint8_t(std::lround(r * value * 255)), uint8_t(std::lround(g * value * 255)),
            uint8_t(std::lround(b * value * 255))};
}

// x from the left, y from the top.
Rgb pixelAt(int x, int y)
{
    static const Rgb bars[8] = {{235, 235, 235}, {235, 235, 16}, {16, 235, 235}, {16, 235, 16},
                                {235, 16, 235},  {235, 16, 16},  {16, 16, 235},  {16, 16, 16}};
    if (y < 80)
        return bars[x * 8 / width];
    if (y < 150)
        return hue(double(x) / width, 1.0 - (y - 80) / 100.0);
    if (y < 180) {
        const uint8_t level = uint8_t(x * 16 / width * 17);
        return {level, level, level};
    }
    // A night-blue field with a sun, a hill and a framed window.
    const double dx = x - 300, dy = y - 235;
    if (dx * dx + dy * dy < 38 * 38)
        return {250, 170, 40};
    if (y > 300 - 40 + (x - 120) * (x - 120) / 400)
        return {40, 140, 90};
    if (x >= 40 && x < 140 && y >= 195 && y < 255 && (x < 46 || x >= 134 || y < 201 || y >= 249))
        return {240, 240, 240};
    const uint8_t shade = uint8_t(30 + (y - 180) / 3);
    return {20, 30, shade};
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s OUTPUT.bmp\n", argv[0]);
        return 2;
    }
    const size_t stride = bmpStride(width, 24);
    std::vector<uint8_t> data(stride * height, 0);
    for (int row = 0; row < height; ++row) {
        uint8_t *out = data.data() + size_t(row) * stride;
        for (int x = 0; x < width; ++x) {
            const Rgb c = pixelAt(x, height - 1 - row);  // BMP rows run bottom-up
            uint8_t *pixel = out + size_t(x) * 3;
            pixel[0] = c.b;
            pixel[1] = c.g;
            pixel[2] = c.r;
        }
    }
    BmpFields fields;
    fields.width = width;
    fields.height = height;
    if (!writeFile(argv[1], makeBmp(fields, data))) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
