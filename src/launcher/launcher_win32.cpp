// The launcher on Windows: image.bmp is a hard link in a fresh folder of the
// user's temporary folder (which only that user may open), or a copy where
// the file's volume has no hard links; the viewer a child on the same
// console.
#include "launcher.h"

#include "question_box.h"

#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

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

std::string narrow(const wchar_t *wide, UINT codePage)
{
    const int n = WideCharToMultiByte(codePage, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::string text(size_t(n), '\0');
    WideCharToMultiByte(codePage, 0, wide, -1, &text[0], n, nullptr, nullptr);
    text.resize(size_t(n - 1));
    return text;
}

std::wstring fullPath(const std::wstring &path)
{
    const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return std::wstring();
    std::wstring full(n, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), n, &full[0], nullptr);
    full.resize(written < n ? written : 0);
    return full;
}

// RAVELINTH_VIEWER, else the ravelinth.exe beside the launcher.
std::wstring findViewer()
{
    const wchar_t *chosen = _wgetenv(L"RAVELINTH_VIEWER");
    if (chosen && *chosen)
        return fullPath(chosen);
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, &self[0], DWORD(self.size()));
        if (n == 0)
            return std::wstring();
        if (n < self.size()) {
            self.resize(n);
            break;
        }
        self.resize(self.size() * 2);
    }
    const size_t slash = self.find_last_of(L"\\/");
    return self.substr(0, slash + 1) + L"ravelinth.exe";
}

// One argument as the C runtime's parser (and CommandLineToArgvW) reads it
// back: quotes around it where needed, backslashes doubled only before a quote.
void appendQuoted(std::wstring *line, const std::wstring &argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        *line += argument;
        return;
    }
    *line += L'"';
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line->append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        *line += c;
    }
    line->append(backslashes * 2, L'\\');
    *line += L'"';
}

// A folder of a name not yet taken in the temporary folder.
bool makeFolder(std::wstring *folder)
{
    wchar_t tmp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, tmp);
    if (n == 0 || n > MAX_PATH)
        return false;
    const int attempts = 100;
    for (int i = 0; i < attempts; ++i) {
        wchar_t name[64];
        swprintf(name, 64, L"ravelinth-open.%lx%lx%x", GetCurrentProcessId(), GetTickCount(), i);
        *folder = std::wstring(tmp) + name;
        if (CreateDirectoryW(folder->c_str(), nullptr))
            return true;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return false;
}

// Set while the viewer runs, for the console's close, which ends the
// launcher once its handler returns.
HANDLE viewerProcess;
std::wstring folderToRemove;

void removeFolder()
{
    DeleteFileW((folderToRemove + L"\\image.bmp").c_str());
    RemoveDirectoryW(folderToRemove.c_str());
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
    if (viewerProcess)
        WaitForSingleObject(viewerProcess, closeGrace);
    removeFolder();
    return FALSE;
}

}  // namespace

int openForCheck(const char *name, FILE **file)
{
    *file = _wfopen(widen(name).c_str(), L"rb");
    return *file ? 0 : errno;
}

// From Explorer the launcher gets a console of its own, which closes with
// it: only a console shared with another process (the one it was typed
// in) is one the user sees.
void tellRefusal(const char *line, const char *)
{
    const std::string text = narrow(widen(line).c_str(), CP_ACP);
    fprintf(stderr, "%s\n", text.c_str());
    fflush(stderr);
    DWORD processes[2];
    const bool onConsole = _isatty(_fileno(stdin)) || _isatty(_fileno(stderr));
    if (!onConsole || GetConsoleProcessList(processes, 2) < 2)
        tellUser(nullptr, noticeCaption, text.c_str());
}

int runViewer(const char *name, int optionCount, char **options)
{
    const std::wstring target = fullPath(widen(name));
    const std::wstring viewer = findViewer();
    std::wstring folder;
    if (target.empty() || viewer.empty() || !makeFolder(&folder)) {
        fprintf(stderr, "ravelinth-open: cannot make a folder for %s (error %lu)\n", name,
                GetLastError());
        return 2;
    }
    folderToRemove = folder;
    const std::wstring image = folder + L"\\image.bmp";
    // A hard link where the file's volume allows it: NTFS, and the same
    // volume as the temporary folder. A file elsewhere (another volume, FAT,
    // a network share) is copied. Measured under Wine 8 here: a picture on
    // the prefix's own file system (ext4) is linked, one on a tmpfs is
    // copied; the Wine tests check the link.
    if (!CreateHardLinkW(image.c_str(), target.c_str(), nullptr) &&
        !CopyFileW(target.c_str(), image.c_str(), TRUE)) {
        fprintf(stderr, "ravelinth-open: %s: cannot link or copy it (error %lu)\n", name,
                GetLastError());
        removeFolder();
        return 2;
    }

    std::wstring commandLine;
    appendQuoted(&commandLine, viewer);
    for (int i = 0; i < optionCount; ++i) {
        commandLine += L' ';
        appendQuoted(&commandLine, widen(options[i]));
    }
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(viewer.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                        folder.c_str(), &startup, &process)) {
        fprintf(stderr, "ravelinth-open: %s: cannot start it (error %lu)\n",
                narrow(viewer.c_str(), CP_ACP).c_str(), GetLastError());
        removeFolder();
        return 127;
    }
    CloseHandle(process.hThread);
    viewerProcess = process.hProcess;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    removeFolder();
    return int(status);
}

// The command line as wide characters (-municode), so that any name the
// user's files have arrives whole; the launcher works in UTF-8 from here.
int wmain(int argc, wchar_t **argv)
{
    std::vector<std::string> arguments(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i)
        arguments[static_cast<size_t>(i)] = narrow(argv[i], CP_UTF8);
    std::vector<char *> pointers;
    pointers.reserve(arguments.size() + 1);
    for (std::string &argument : arguments)
        pointers.push_back(&argument[0]);
    pointers.push_back(nullptr);
    return launch(argc, pointers.data());
}
