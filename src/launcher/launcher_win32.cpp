// The launcher on Windows: image.bmp is a hard link in a fresh folder of the
// user's temporary folder (which only that user may open), or a copy where
// the file's volume has no hard links. It is a GUI program, so that a
// double-click brings no console: started from a console it writes there and
// the viewer shares it; started without one (Explorer) the viewer gets none
// either, and what the user must read comes in a message box.
#include "launcher.h"

#include "launcher_console_win32.h"
#include "message_box.h"
#include "wide_text_win32.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The launcher double-clicked, with no file: the usage line launch() writes
// where no one sees it, and how to give it one.
const char *const noFileText =
    "usage: ravelinth-open [--] FILE [GLUT options...]\n\n"
    "Drop a BMP file onto ravelinth-open.exe, or choose Ravelinth in a BMP file's "
    "\"Open with\" menu.";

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

// Set before the console's handler is registered, which removes it too.
std::wstring folderToRemove;

void removeFolder()
{
    DeleteFileW((folderToRemove + L"\\image.bmp").c_str());
    RemoveDirectoryW(folderToRemove.c_str());
}

// Under Wine the host of the viewer's windowless console starts in the
// viewer's folder and leaves a moment after the viewer's end; until then
// the folder cannot go. Tried again every 50 ms, 5 s at most.
void removeFolderAfterViewer()
{
    removeFolder();
    const DWORD retryMs = 50;
    const DWORD graceMs = 5000;
    for (DWORD waited = 0;
         waited < graceMs && GetFileAttributesW(folderToRemove.c_str()) != INVALID_FILE_ATTRIBUTES;
         waited += retryMs) {
        Sleep(retryMs);
        RemoveDirectoryW(folderToRemove.c_str());
    }
}

}  // namespace

int openForCheck(const char *name, FILE **file)
{
    *file = nullptr;
    const std::wstring wide = widen(name);
    // The C runtime says "Permission denied" of a folder: said as what it is.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return EISDIR;
    *file = _wfopen(wide.c_str(), L"rb");
    return *file ? 0 : errno;
}

// The box where no console is seen, whatever standard error is: a file it
// goes to is a log at best.
void tellLine(const char *caption, const char *line, const char *)
{
    writeLine(line);
    if (!consoleSeen())
        tellUser(nullptr, caption, line);
}

namespace {

// The system's error as the POSIX launcher says the same cause.
std::string errorWords(DWORD error)
{
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return strerror(ENOENT);
    if (error == ERROR_ACCESS_DENIED)
        return strerror(EACCES);
    return "error " + std::to_string(error);
}

// Reads what the viewer writes on standard error until its end, passing it
// on to the launcher's own (a log at best) and keeping its end in said.
void readWords(HANDLE pipe, std::string *said)
{
    char chunk[1024];
    DWORD n = 0;
    while (ReadFile(pipe, chunk, sizeof chunk, &n, nullptr) && n > 0) {
        passOn(STD_ERROR_HANDLE, chunk, n);
        said->append(chunk, n);
        if (said->size() > failureSize)
            said->erase(0, said->size() - failureSize);
    }
}

// The viewer's standard output through a pipe, read by a thread of its own
// beside standard error's: passed on to the launcher's, and counted.
struct Printed {
    HANDLE pipe;
    size_t bytes;
};

DWORD WINAPI passOutput(void *data)
{
    Printed *printed = static_cast<Printed *>(data);
    char chunk[1024];
    DWORD n = 0;
    while (ReadFile(printed->pipe, chunk, sizeof chunk, &n, nullptr) && n > 0) {
        passOn(STD_OUTPUT_HANDLE, chunk, n);
        printed->bytes += n;
    }
    return 0;
}

// What to tell of a viewer that ended with status, where it failed: it
// crashed, or it ended with a failure and said why on standard error before
// it printed anything (its console text comes once its window is made).
void describeFailure(DWORD status, const std::string &said, size_t printed, char *failure)
{
    // The NTSTATUS values of an exception that ended it: 0xC0000005 and so on.
    const DWORD exception = 0xC0000000;
    char line[256];
    if (status >= exception)
        snprintf(line, sizeof line, "%s: the viewer crashed (exception 0x%08lx)", launcherName,
                 static_cast<unsigned long>(status));
    else if (!said.empty() && printed == 0 && status != 0)
        snprintf(line, sizeof line, "%s: the viewer failed (status %lu)", launcherName,
                 static_cast<unsigned long>(status));
    else
        return;
    writeLine(line);
    char last[failureSize / 2];
    lastLines(said.data(), said.size(), last, sizeof last);
    snprintf(failure, failureSize, "%s%s%s", line, said.empty() ? "" : ":\n", last);
}

}  // namespace

int runViewer(const char *name, int optionCount, char **options, char *failure)
{
    *failure = '\0';
    const std::wstring target = fullPath(widen(name));
    const std::wstring viewer = findViewer();
    std::wstring folder;
    if (target.empty() || viewer.empty() || !makeFolder(&folder)) {
        writeLine("ravelinth-open: cannot make a folder for " + std::string(name) + " (error " +
                  std::to_string(GetLastError()) + ")");
        return 2;
    }
    folderToRemove = folder;
    const std::wstring image = folder + L"\\image.bmp";
    // A hard link where the file's volume allows it (NTFS, the temporary
    // folder's volume), so that a large picture is not copied; a copy
    // elsewhere (another volume, FAT, a network share). The link is checked
    // by OpensName in tests/display/windows_launcher_test.cpp.
    if (!CreateHardLinkW(image.c_str(), target.c_str(), nullptr) &&
        !CopyFileW(target.c_str(), image.c_str(), TRUE)) {
        writeLine("ravelinth-open: " + std::string(name) + ": cannot link or copy it (error " +
                  std::to_string(GetLastError()) + ")");
        removeFolder();
        return 2;
    }

    std::wstring commandLine;
    appendQuoted(&commandLine, viewer);
    for (int i = 0; i < optionCount; ++i) {
        commandLine += L' ';
        appendQuoted(&commandLine, widen(options[i]));
    }
    stayOnConsoleEvents(removeFolder);
    // The viewer is a console program: on the launcher's console where there
    // is one; else on a console with no window (CREATE_NO_WINDOW), which
    // would otherwise open behind the picture, and with NUL for each handle
    // the launcher lacks.
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = viewerHandle(STD_INPUT_HANDLE);

    // Where no console is seen, the viewer's standard error comes through a
    // pipe of the launcher's, which keeps its last lines to tell.
    HANDLE wordsRead = nullptr;
    HANDLE wordsWritten = nullptr;
    if (!consoleSeen() && CreatePipe(&wordsRead, &wordsWritten, nullptr, 0) == 0)
        wordsRead = wordsWritten = nullptr;
    Printed printed = {nullptr, 0};
    HANDLE printedWritten = nullptr;
    if (wordsRead && CreatePipe(&printed.pipe, &printedWritten, nullptr, 0) == 0)
        printed.pipe = printedWritten = nullptr;
    startup.hStdOutput = printedWritten ? printedWritten : viewerHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = wordsWritten ? wordsWritten : viewerHandle(STD_ERROR_HANDLE);
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    const DWORD flags = consoleSeen() ? 0 : CREATE_NO_WINDOW;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(viewer.c_str(), &commandLine[0], nullptr, nullptr, TRUE, flags, nullptr,
                        folder.c_str(), &startup, &process)) {
        const std::string line = std::string(launcherName) +
                                 ": cannot start the viewer: " + errorWords(GetLastError()) + ": " +
                                 narrow(viewer.c_str(), CP_UTF8);
        writeLine(line);
        if (!consoleSeen())
            snprintf(failure, failureSize, "%s", line.c_str());
        for (HANDLE handle : {wordsRead, wordsWritten, printed.pipe, printedWritten})
            if (handle)
                CloseHandle(handle);
        removeFolder();
        return 127;
    }
    CloseHandle(process.hThread);
    consoleWaitsFor(process.hProcess);
    std::string said;
    HANDLE outputThread = nullptr;
    if (printed.pipe) {
        CloseHandle(printedWritten);
        outputThread = CreateThread(nullptr, 0, passOutput, &printed, 0, nullptr);
    }
    if (wordsRead) {
        // Only the viewer's copy left, so that the pipe ends with it.
        CloseHandle(wordsWritten);
        readWords(wordsRead, &said);
        CloseHandle(wordsRead);
    }
    if (outputThread) {
        WaitForSingleObject(outputThread, INFINITE);
        CloseHandle(outputThread);
    }
    if (printed.pipe)
        CloseHandle(printed.pipe);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    removeFolderAfterViewer();
    if (!consoleSeen())
        describeFailure(status, said, printed.bytes, failure);
    return int(status);
}

// The command line as wide characters (-municode), so that any name the
// user's files have arrives whole; the launcher works in UTF-8 from here.
// -mwindows makes it a GUI program with this same entry.
int wmain(int argc, wchar_t **argv)
{
    takeStreams();
    std::vector<std::string> arguments(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i)
        arguments[static_cast<size_t>(i)] = narrow(argv[i], CP_UTF8);
    std::vector<char *> pointers;
    pointers.reserve(arguments.size() + 1);
    for (std::string &argument : arguments)
        pointers.push_back(&argument[0]);
    pointers.push_back(nullptr);
    const int status = launch(argc, pointers.data());
    // The launcher itself double-clicked: the usage went where no one sees it.
    if (argc < 2 && !consoleSeen())
        tellUser(nullptr, noticeCaption, noFileText);
    return status;
}
