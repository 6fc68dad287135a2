#include "launcher_console_win32.h"

#include "wide_text_win32.h"

#include <atomic>
#include <cstdio>

namespace {

// Where the launcher's lines go, set once at the start.
struct Streams {
    bool consoleSeen;
    // The standard handles as the launcher got them (bound to the console
    // where it had none); null where it has none, as from Explorer.
    HANDLE input;
    HANDLE output;
    HANDLE error;
};
Streams streams;

// Read by the console's handler, which the system runs on a thread of its
// own: the viewer is set once it runs, after the handler is registered.
std::atomic<HANDLE> viewerProcess{nullptr};
void (*cleanUpOnClose)();

bool usable(HANDLE handle)
{
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

HANDLE ownHandle(DWORD which)
{
    return which == STD_INPUT_HANDLE    ? streams.input
           : which == STD_OUTPUT_HANDLE ? streams.output
                                        : streams.error;
}

// Ctrl+C and Ctrl+Break reach the viewer from the console they share: the
// launcher only stays, to remove the folder once the viewer has ended. On
// the console's close it has a few seconds, and waits that long for the
// viewer.
BOOL WINAPI onConsoleEvent(DWORD event)
{
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)
        return TRUE;
    const DWORD closeGrace = 4000;
    HANDLE viewer = viewerProcess.load();
    if (viewer)
        WaitForSingleObject(viewer, closeGrace);
    cleanUpOnClose();
    return FALSE;
}

}  // namespace

// A GUI program started from a console is not on it: it attaches to its
// parent's (Wine attaches one it starts from a console itself, hence
// ERROR_ACCESS_DENIED, "already attached"). The handles it lacks then go to
// that console, for the C runtime's streams too.
void takeStreams()
{
    streams.consoleSeen =
        AttachConsole(ATTACH_PARENT_PROCESS) || GetLastError() == ERROR_ACCESS_DENIED;
    const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    FILE *const runtime[] = {stdin, stdout, stderr};
    HANDLE *const kept[] = {&streams.input, &streams.output, &streams.error};
    for (int i = 0; i < 3; ++i) {
        HANDLE handle = GetStdHandle(which[i]);
        if (!usable(handle) && streams.consoleSeen) {
            const wchar_t *device = i == 0 ? L"CONIN$" : L"CONOUT$";
            handle =
                CreateFileW(device, GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
            SetStdHandle(which[i], handle);
            _wfreopen(device, i == 0 ? L"r" : L"w", runtime[i]);
        }
        *kept[i] = usable(handle) ? handle : nullptr;
    }
}

bool consoleSeen()
{
    return streams.consoleSeen;
}

// As UTF-16 to a console, which shows any name whole; as UTF-8 to a file or
// a pipe.
void writeLine(const std::string &line)
{
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(streams.error, &mode)) {
        const std::wstring wide = widen(line.c_str()) + L"\r\n";
        WriteConsoleW(streams.error, wide.data(), DWORD(wide.size()), &written, nullptr);
    } else if (usable(streams.error)) {
        const std::string bytes = line + "\r\n";
        WriteFile(streams.error, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    }
}

void passOn(DWORD which, const char *bytes, DWORD count)
{
    HANDLE own = ownHandle(which);
    DWORD written = 0;
    if (usable(own))
        WriteFile(own, bytes, count, &written, nullptr);
}

HANDLE viewerHandle(DWORD which)
{
    HANDLE own = ownHandle(which);
    if (own)
        return own;
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    return CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherited, OPEN_EXISTING, 0, nullptr);
}

void stayOnConsoleEvents(void (*cleanUp)())
{
    cleanUpOnClose = cleanUp;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void consoleWaitsFor(HANDLE viewer)
{
    viewerProcess.store(viewer);
}
