// start_as_explorer COMMAND...: starts the command as Explorer starts a program, from a GUI
// process with no console and no standard handles passed on, and waits for it. Meanwhile it
// looks every 50 ms for a console window (ConsoleWindowClass on Windows, WineConsoleClass under
// Wine); at the end it writes "console windows: N" on its standard output and returns the
// command's status.
#include <windows.h>

#include <cwchar>
#include <set>
#include <string>

namespace {

std::set<HWND> consoles;

BOOL CALLBACK noteConsole(HWND window, LPARAM)
{
    wchar_t name[64];
    if (IsWindowVisible(window) && GetClassNameW(window, name, 64) &&
        (wcscmp(name, L"ConsoleWindowClass") == 0 || wcscmp(name, L"WineConsoleClass") == 0))
        consoles.insert(window);
    return TRUE;
}

// The command line after the probe's own name, as given.
wchar_t *commandAfterName(wchar_t *line)
{
    bool quoted = false;
    for (; *line && (quoted || (*line != L' ' && *line != L'\t')); ++line)
        if (*line == L'"')
            quoted = !quoted;
    while (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

}  // namespace

int wmain()
{
    wchar_t *command = commandAfterName(GetCommandLineW());
    // Wine, as Windows for a console program, hands a process's standard handles to a child
    // that is given none: the probe has none either while it starts the command.
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    for (const DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE})
        SetStdHandle(which, nullptr);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!*command || !CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                     &startup, &process))
        return 125;
    CloseHandle(process.hThread);
    const DWORD lookEvery = 50;
    do
        EnumWindows(noteConsole, 0);
    while (WaitForSingleObject(process.hProcess, lookEvery) == WAIT_TIMEOUT);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    const std::string line = "console windows: " + std::to_string(consoles.size()) + "\n";
    DWORD written = 0;
    WriteFile(output, line.data(), DWORD(line.size()), &written, nullptr);
    return int(status);
}
