// The question and the notice on Windows: the system's own message box. The
// notice's texts arrive as UTF-8 and are shown as UTF-16, so that any file
// name is shown whole; the question's are fixed ASCII.
#include "message_box.h"
#include "wide_text_win32.h"

#include <windows.h>

// Start-up waits for the box here (it runs at once, not beside start-up).
// Keys typed after the box go to the window that has the focus next, the
// picture's: nothing is lost between the two.
YesNoAnswer askYesNo(const char *, const char *caption, const char *text, const YesNoHooks &hooks)
{
    if (hooks.shown)
        hooks.shown();
    const bool yes = MessageBoxA(nullptr, text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
    if (yes && hooks.yes)
        hooks.yes();
    return {yes, false};
}

void tellUser(const char *, const char *caption, const char *text)
{
    MessageBoxW(nullptr, widen(text).c_str(), widen(caption).c_str(), MB_OK | MB_ICONWARNING);
}
