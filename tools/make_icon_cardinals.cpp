// Writes the program's window icon as C++ source: the PNGs the build renders
// from desktop/ravelinth.svg, read back and laid out as _NET_WM_ICON wants
// them (width, height, then one ARGB CARDINAL per pixel, for each size in
// turn). Done at build time so that the program reads no file for its icon;
// a program rather than a CMake step because only a PNG reader can undo the
// PNGs' compression.
// Usage: make_icon_cardinals OUTPUT.cpp ICON.png...
#include <png.h>

#include <cstdio>
#include <vector>

namespace {

// The PNG's pixels as ARGB, or false where it cannot be read.
bool readArgb(const char *path, png_uint_32 *width, png_uint_32 *height,
              std::vector<unsigned long> *argb)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path))
        return false;
    png.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    *width = png.width;
    *height = png.height;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        argb->push_back((unsigned long)rgba[i + 3] << 24 | (unsigned long)rgba[i] << 16 |
                        (unsigned long)rgba[i + 1] << 8 | rgba[i + 2]);
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s OUTPUT.cpp ICON.png...\n", argv[0]);
        return 2;
    }
    std::vector<unsigned long> cardinals;
    for (int i = 2; i < argc; ++i) {
        png_uint_32 width = 0, height = 0;
        std::vector<unsigned long> argb;
        if (!readArgb(argv[i], &width, &height, &argb)) {
            fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[i]);
            return 1;
        }
        cardinals.push_back(width);
        cardinals.push_back(height);
        cardinals.insert(cardinals.end(), argb.begin(), argb.end());
    }
    FILE *out = fopen(argv[1], "w");
    if (!out)
        return 1;
    fprintf(out, "// Made by tools/make_icon_cardinals.cpp from the rendered icons.\n");
    fprintf(out, "#include \"window_icon.h\"\n\n");
    fprintf(out, "const unsigned long windowIcon[] = {");
    for (size_t i = 0; i < cardinals.size(); ++i)
        fprintf(out, "%s0x%08lx,", i % 8 ? " " : "\n    ", cardinals[i]);
    fprintf(out, "\n};\nconst int windowIconLength = %zu;\n", cardinals.size());
    return fclose(out) == 0 ? 0 : 1;
}
