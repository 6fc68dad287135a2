// UTF-8 decoding and re-encoding for the dialogs' text.
#include "valid_utf8.h"

#include <cstdint>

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

// c in UTF-8 at out, or 0 where its bytes would not leave room before end.
int encodeAt(uint32_t c, char *out, const char *end)
{
    const int length = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    if (end - out < length)
        return 0;
    if (length == 1) {
        out[0] = char(c);
        return 1;
    }
    // The lead byte's marker: 110, 1110 or 11110 above its bits.
    const unsigned lead = 0xf00u >> length & 0xffu;
    for (int i = length - 1; i > 0; --i, c >>= 6)
        out[i] = char(0x80 | (c & 0x3f));
    out[0] = char(lead | c);
    return length;
}

}  // namespace

int validUtf8(const char *text, char *out, int size)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    const char *const end = out + size - 1;  // the terminator's place
    char *at = out;
    while (*s) {
        uint32_t c = replacement;
        const int length = sequenceAt(s, &c);
        const int written = encodeAt(length > 0 ? c : replacement, at, end);
        if (written == 0)
            break;
        at += written;
        s += length > 0 ? length : 1;
    }
    *at = '\0';
    return int(at - out);
}
