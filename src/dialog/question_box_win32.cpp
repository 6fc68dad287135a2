// The question and the notice on Windows: the system's own message box. The
// notice's texts arrive as UTF-8 and are shown as UTF-16, so that any file
// name is shown whole; the question's are fixed ASCII.
#include "question_box.h"

#include <windows.h>

#include <string>

namespace {

std::wstring widen(const char *utf8)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &wide[0], n);
    wide.resize(size_t(n - 1));
    return wide;
}

}  // namespace

bool askYesNo(const char *, const char *caption, const char *text)
{
    return MessageBoxA(nullptr, text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void tellUser(const char *, const char *caption, const char *text)
{
    MessageBoxW(nullptr, widen(text).c_str(), widen(caption).c_str(), MB_OK | MB_ICONWARNING);
}
