// The question and the notice on Windows: the system's own message box.
#include "question_box.h"

#include <windows.h>

bool askYesNo(const char *, const char *caption, const char *text)
{
    return MessageBoxA(nullptr, text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void tellUser(const char *, const char *caption, const char *text)
{
    MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONWARNING);
}
