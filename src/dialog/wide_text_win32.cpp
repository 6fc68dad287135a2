/*
 * Measures the UTF-16 length first, then converts into a string of that size.
 */
#include "wide_text_win32.h"

#include <windows.h>

std::wstring widen(const char *utf8)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &wide[0], n);
    // Given length -1, n counts the terminator too.
    wide.resize(size_t(n - 1));
    return wide;
}
