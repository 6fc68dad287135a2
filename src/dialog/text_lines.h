// A dialog's text as characters and the lines it is broken into, apart from
// any font: the widths come from the caller, one per character.
#ifndef RAVELINTH_TEXT_LINES_H
#define RAVELINTH_TEXT_LINES_H

#include <cstdint>

// Characters [first, end) of the text, width pixels wide.
struct TextLine {
    int first, end;
    int width;
};

// Decodes UTF-8 text into at most max code points; a byte that starts no
// valid sequence (a name that is not UTF-8) becomes U+FFFD on its own, so
// that the rest still shows. Returns the count.
int decodeUtf8(const char *text, uint32_t *chars, int max);

// Breaks the characters, whose widths are advances[i], into lines at most
// maxWidth wide: at the last space that lets the line fit (the space itself
// dropped) or after the last '/', else between two characters of a long
// word; always at '\n'. A line holds at least one character, so one wider
// than maxWidth stands alone. Returns the number of lines, at most
// maxLines; *complete says whether they hold the whole text.
int breakLines(const uint32_t *chars, const int *advances, int count, int maxWidth, TextLine *lines,
               int maxLines, bool *complete);

#endif
