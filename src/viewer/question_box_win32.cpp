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

namespace {

bool answeredYes;

}  // namespace

// The message box needs the thread that shows it to wait for it: it is
// asked in start-up's own order.
void startYesNo(const char *displayName, const char *caption, const char *text)
{
    answeredYes = askYesNo(displayName, caption, text);
}

bool askedYesNo()
{
    return answeredYes;
}
