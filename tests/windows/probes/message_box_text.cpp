// message_box_text CAPTION: waits up to 60 s for a message box of that caption and writes its
// text, read with GetWindowTextW from its static control, as UTF-8 on standard output. Status
// 1 where none came.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::wstring text;

BOOL CALLBACK readStatic(HWND control, LPARAM)
{
    wchar_t name[16];
    if (!GetClassNameW(control, name, 16) || lstrcmpiW(name, L"Static") != 0)
        return TRUE;
    wchar_t shown[4096];
    const int n = GetWindowTextW(control, shown, 4096);
    // The icon is a static control too, without text.
    if (n > int(text.size()))
        text.assign(shown, size_t(n));
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2)
        return 2;
    const std::wstring caption = argv[1];
    const int deadlineMs = 60000;
    const int lookEvery = 50;
    for (int waited = 0; waited < deadlineMs; waited += lookEvery) {
        // #32770: the dialog class message boxes are made of.
        HWND box = FindWindowW(L"#32770", caption.c_str());
        if (box) {
            EnumChildWindows(box, readStatic, 0);
            if (!text.empty())
                break;
        }
        Sleep(lookEvery);
    }
    if (text.empty())
        return 1;
    char utf8[16384];
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), utf8,
                                      int(sizeof utf8), nullptr, nullptr);
    fwrite(utf8, 1, size_t(n > 0 ? n : 0), stdout);
    return 0;
}
