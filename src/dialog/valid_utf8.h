// A dialog's text made fit for the text library, apart from any font: a name
// that is not UTF-8 still shows, each byte that starts no valid sequence as
// U+FFFD, with the rest of the text around it.
#ifndef RAVELINTH_VALID_UTF8_H
#define RAVELINTH_VALID_UTF8_H

// The text as valid UTF-8 in out (size bytes, size > 0), each bad byte as
// U+FFFD, cut before a character that would not fit with the terminator.
// Returns the bytes written, the terminator left out.
int validUtf8(const char *text, char *out, int size);

#endif
