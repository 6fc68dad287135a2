// UTF-8 decoding and line breaking for the dialogs' text.
#include "text_lines.h"

namespace {

const uint32_t replacement = 0xfffd;

// The length of the valid sequence at s and its code point, or 0.
int sequenceAt(const unsigned char *s, uint32_t *c)
{
    const unsigned lead = s[0];
    int length;
    uint32_t value, least;
    if (lead < 0x80) {
        *c = lead;
        return 1;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, value = lead & 0x1f, least = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, value = lead & 0x0f, least = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xc0) != 0x80)  // also stops at the terminator
            return 0;
        value = value << 6 | (s[i] & 0x3f);
    }
    // Overlong forms, surrogates and what lies beyond Unicode are not text.
    if (value < least || (value >= 0xd800 && value <= 0xdfff) || value > 0x10ffff)
        return 0;
    *c = value;
    return length;
}

bool isSpace(uint32_t c)
{
    return c == ' ' || c == '\t';
}

}  // namespace

int decodeUtf8(const char *text, uint32_t *chars, int max)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    int count = 0;
    while (*s && count < max) {
        uint32_t c = replacement;
        const int length = sequenceAt(s, &c);
        s += length > 0 ? length : 1;
        chars[count++] = length > 0 ? c : replacement;
    }
    return count;
}

int breakLines(const uint32_t *chars, const int *advances, int count, int maxWidth, TextLine *lines,
               int maxLines, bool *complete)
{
    int n = 0, i = 0;
    while (i < count && n < maxLines) {
        // The last place the line may end: [i, breakEnd), the next one from breakNext.
        int breakEnd = -1, breakNext = -1, breakWidth = 0;
        int j = i, width = 0;
        bool full = false;
        for (; j < count && chars[j] != '\n'; ++j) {
            if (j > i && width + advances[j] > maxWidth) {
                if (isSpace(chars[j]))
                    breakEnd = j, breakNext = j + 1, breakWidth = width;
                full = true;
                break;
            }
            if (isSpace(chars[j]) && j > i)
                breakEnd = j, breakNext = j + 1, breakWidth = width;
            width += advances[j];
            if (chars[j] == '/')
                breakEnd = j + 1, breakNext = j + 1, breakWidth = width;
        }
        if (!full) {
            lines[n++] = {i, j, width};
            i = j < count ? j + 1 : j;  // past the '\n'
            continue;
        }
        if (breakEnd > i) {
            lines[n++] = {i, breakEnd, breakWidth};
            i = breakNext;
            // A run of spaces at a break is dropped whole.
            while (i < count && isSpace(chars[i]))
                ++i;
        } else {
            lines[n++] = {i, j, width};
            i = j;
        }
    }
    *complete = i >= count;
    return n;
}
