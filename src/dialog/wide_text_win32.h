// UTF-8, the text of every string the program passes around, as the UTF-16
// that Windows' wide calls take.
#ifndef RAVELINTH_WIDE_TEXT_WIN32_H
#define RAVELINTH_WIDE_TEXT_WIN32_H

#include <string>

// Empty where utf8 is not valid UTF-8.
std::wstring widen(const char *utf8);

#endif
