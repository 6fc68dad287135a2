// The Windows installer under Wine on an Xvfb started here, in a Wine prefix of its own: the
// silent install in the mode RAVELINTH_INSTALL_MODE names (CurrentUser: per user, under HKCU
// and the user's programs folder; AllUsers: under HKLM and Program Files), its files and
// registry keys with their types, a picture opened through the "Open with" command it
// registers (the window's pixels read back), and the silent uninstall the registry names, after
// which no file and no key of it is left. The cases run in the order written: install, look,
// open, uninstall. tests/windows/check_installer.sh runs it once for each mode.

// The titles, Wine's names of this machine's files and the X error handler, as the Windows
// programs' other tests have them.
#include "windows_session.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The mode's registry root and folder, and the other root, which must hold nothing of ours.
struct InstallMode {
    std::string option;  // on the installer's command line
    std::string root;
    std::string otherRoot;
    std::string installDir;
};

InstallMode installMode()
{
    const char *chosen = getenv("RAVELINTH_INSTALL_MODE");
    if (chosen && std::string(chosen) == "CurrentUser") {
        // Wine names its user as this machine's; the folder is FOLDERID_UserProgramFiles.
        const char *user = getenv("USER");
        return {"/CurrentUser", "HKCU", "HKLM",
                std::string("C:\\users\\") + (user ? user : "root") +
                    "\\AppData\\Local\\Programs\\Ravelinth"};
    }
    return {"/AllUsers", "HKLM", "HKCU", "C:\\Program Files\\Ravelinth"};
}

const InstallMode mode = installMode();
const std::string installDir = mode.installDir;
const std::string uninstallPath =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ravelinth";
const std::string uninstallKey = mode.root + uninstallPath;
const std::string progIdKey = mode.root + "\\Software\\Classes\\Ravelinth.bmp";
const std::string applicationKey =
    mode.root + "\\Software\\Classes\\Applications\\ravelinth-open.exe";
const std::string bmpKey = mode.root + "\\Software\\Classes\\.bmp";

// Where Wine keeps drive C: of the prefix on this machine.
std::string unixPath(const std::string &prefix, const std::string &onDriveC)
{
    std::string path = prefix + "/drive_c" + onDriveC.substr(2);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Every file and folder under drive C:, one a line, but Wine's own temporary files.
std::string driveListing(const std::string &prefix)
{
    const std::filesystem::path root = prefix + "/drive_c";
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error))
        names.push_back(it->path().string().substr(root.string().size()));
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string &n : names)
        if (n.find("/Temp/") == std::string::npos && n.find("/temp/") == std::string::npos)
            text += n + "\n";
    return text;
}

// Splits a command line as Windows programs split theirs: words apart at spaces, a quoted
// part kept whole (enough for the commands the installer writes).
std::vector<std::string> commandWords(const std::string &line)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool any = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any)
                words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any)
        words.push_back(word);
    return words;
}

class Installer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const char *installer = getenv("RAVELINTH_INSTALLER");
        if (!installer || access(installer, R_OK) != 0) {
            skipReason = "no installer given (RAVELINTH_INSTALLER): run through ctest";
            return;
        }
        if (!commandExists("wine") || !commandExists("Xvfb")) {
            skipReason = "Wine or Xvfb is not installed (scripts/setup.sh test installs them)";
            return;
        }
        workDir = makeTempDir();
        ASSERT_FALSE(workDir.empty());
        prefix = workDir + "/prefix";
        setenv("WINEPREFIX", prefix.c_str(), 1);
        setenv("WINEDEBUG", "-all", 1);
        ASSERT_TRUE(startXvfb(&server, workDir)) << "Xvfb did not start";
        display = XOpenDisplay(server.name.c_str());
        ASSERT_NE(display, nullptr);
        XSetErrorHandler(ignoreXError);
        // A fresh prefix, booted on this display, so that the drive and the registry hold
        // nothing but Wine's own before the install.
        ASSERT_EQ(wine({"wineboot", "-i"}, 180000), 0);
        ASSERT_EQ(wine({"wineserver", "-w"}, 60000), 0);
        filesBefore = driveListing(prefix);
        bmpBefore = regQuery(bmpKey, true);
        bmpDefaultBefore = regValue(bmpKey, "");
        ASSERT_FALSE(filesBefore.empty());
        installerStatus = wine({"wine", installer, mode.option, "/S"}, 120000);
        // The installer may leave processes behind it: wait for all of them.
        wine({"wineserver", "-w"}, 60000);
    }

    static void TearDownTestSuite()
    {
        if (workDir.empty())
            return;
        wine({"wineserver", "-k"}, 30000);
        if (display)
            XCloseDisplay(display);
        display = nullptr;
        stopServer(&server);
        removeTree(workDir);
    }

    void SetUp() override
    {
        if (!skipReason.empty())
            GTEST_SKIP() << skipReason;
        ASSERT_EQ(installerStatus, 0) << "the silent install failed";
    }

    // Runs argv (a Wine program) to its end within timeoutMs: its exit status, or -1. Its
    // output is kept in the work folder for regQuery.
    static int wine(const std::vector<std::string> &argv, int timeoutMs)
    {
        ViewerRun run;
        if (!startProgram(&run, server, workDir, argv, workDir))
            return -1;
        if (!waitViewer(&run, timeoutMs)) {
            killViewer(&run, SIGKILL);
            waitViewer(&run, 5000);
            ADD_FAILURE() << argv[0] << " did not end within " << timeoutMs << " ms";
            return -1;
        }
        return WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
    }

    // What `reg query` prints of key (and of its subkeys with all), without CRs; empty where
    // the key does not exist.
    static std::string regQuery(const std::string &key, bool all = false)
    {
        std::vector<std::string> argv{"wine", "reg", "query", key};
        if (all)
            argv.emplace_back("/s");
        if (wine(argv, 30000) != 0)
            return "";
        std::string text = readWholeFile(workDir + "/stdout.txt");
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    }

    // The value name of key (empty: the default value) of type, or "(none)".
    static std::string regValue(const std::string &key, const std::string &name,
                                const std::string &type = "REG_SZ")
    {
        std::istringstream in(regQuery(key));
        const std::string shown = name.empty() ? "(Default)" : name;
        for (std::string line; std::getline(in, line);) {
            const std::string head = "    " + shown + "    " + type + "    ";
            if (line.compare(0, head.size(), head) == 0)
                return line.substr(head.size());
            if (line == "    " + shown + "    " + type + "    ")
                return "";
        }
        return "(none)";
    }

    static std::string skipReason;
    static std::string workDir;
    static std::string prefix;
    static XServer server;
    static Display *display;
    static std::string filesBefore;
    static std::string bmpBefore;
    static std::string bmpDefaultBefore;
    static int installerStatus;
};

std::string Installer::skipReason;
std::string Installer::workDir;
std::string Installer::prefix;
XServer Installer::server;
Display *Installer::display = nullptr;
std::string Installer::filesBefore;
std::string Installer::bmpBefore;
std::string Installer::bmpDefaultBefore;
int Installer::installerStatus = -1;

// Both programs and their texts in the mode's folder, and the uninstaller; nothing in any
// Start menu.
TEST_F(Installer, PutsTheFilesInItsFolderAndNoneInTheStartMenu)
{
    std::istringstream now(driveListing(prefix));
    for (std::string line; std::getline(now, line);)
        if (line.find("/Start Menu/") != std::string::npos) {
            EXPECT_NE(filesBefore.find(line + "\n"), std::string::npos)
                << "made by the install: " << line;
        }
    for (const char *name : {"ravelinth.exe", "ravelinth-open.exe", "Uninstall.exe", "README.txt",
                             "LICENSE.txt", "NOTICES.txt", "LICENSE-freeglut.txt"}) {
        const std::string path = unixPath(prefix, installDir + "\\" + name);
        EXPECT_EQ(access(path.c_str(), R_OK), 0) << "not installed: " << name;
    }
}

struct KeyValue {
    std::string key;
    const char *name;  // "": the key's default value
    std::string value;
    const char *type;
};

// The entry in the system's list of programs, and "Open with" for .bmp without taking over
// .bmp's default program.
TEST_F(Installer, RegistersOpenWithAndTheUninstaller)
{
    const std::string dir = installDir;
    const std::string open = "\"" + dir + "\\ravelinth-open.exe\" \"%1\"";
    const std::string commandKey = std::string(progIdKey) + "\\shell\\open\\command";
    const std::string appCommandKey = std::string(applicationKey) + "\\shell\\open\\command";
    const std::string uninstall = "\"" + dir + "\\Uninstall.exe\" " + mode.option;
    const std::vector<KeyValue> table = {
        {uninstallKey, "DisplayName", "Ravelinth", "REG_SZ"},
        {uninstallKey, "DisplayVersion", RAVELINTH_VERSION, "REG_SZ"},
        {uninstallKey, "Publisher", "Ravelinth developers", "REG_SZ"},
        {uninstallKey, "DisplayIcon", dir + "\\ravelinth.exe", "REG_SZ"},
        {uninstallKey, "InstallLocation", dir, "REG_SZ"},
        {uninstallKey, "UninstallString", uninstall, "REG_SZ"},
        {uninstallKey, "QuietUninstallString", uninstall + " /S", "REG_SZ"},
        {uninstallKey, "NoModify", "0x1", "REG_DWORD"},
        {uninstallKey, "NoRepair", "0x1", "REG_DWORD"},
        {commandKey, "", open, "REG_SZ"},
        {appCommandKey, "", open, "REG_SZ"},
        {bmpKey + "\\OpenWithProgids", "Ravelinth.bmp", "", "REG_SZ"},
        {applicationKey + "\\SupportedTypes", ".bmp", "", "REG_SZ"},
    };
    for (const KeyValue &row : table)
        EXPECT_EQ(regValue(row.key, row.name, row.type), row.value) << row.key << " " << row.name;
    // .bmp's own default value (its default program) is what it was.
    EXPECT_EQ(regValue(bmpKey, ""), bmpDefaultBefore);
    // The other root holds nothing of ours.
    for (const std::string &key :
         {uninstallPath, std::string("\\Software\\Classes\\Ravelinth.bmp")})
        EXPECT_EQ(regQuery(mode.otherRoot + key), "") << mode.otherRoot << key;
}

// The size Apps & Features shows: a DWORD in KB, the installed files' size.
TEST_F(Installer, GivesItsSizeInKilobytes)
{
    std::error_code error;
    uintmax_t bytes = 0;
    const std::filesystem::path folder = unixPath(prefix, installDir);
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file())
            bytes += it->file_size();
    ASSERT_FALSE(error) << folder;
    const std::string shown = regValue(uninstallKey, "EstimatedSize", "REG_DWORD");
    ASSERT_EQ(shown.compare(0, 2, "0x"), 0) << "EstimatedSize is not a DWORD: " << shown;
    const uintmax_t kilobytes = std::stoull(shown.substr(2), nullptr, 16);
    // NSIS rounds each file's size down to whole KB.
    EXPECT_LE(kilobytes, bytes / 1024);
    EXPECT_GE(kilobytes + 8, bytes / 1024) << bytes << " bytes installed";
}

// The command registered for "Open with", read from the registry and run on a picture in a
// folder and of a name of its own: the viewer shows it.
TEST_F(Installer, OpenWithShowsThePicture)
{
    const std::string command = regValue(std::string(progIdKey) + "\\shell\\open\\command", "");
    std::vector<std::string> words = commandWords(command);
    ASSERT_EQ(words.size(), 2u) << command;
    ASSERT_EQ(words[1], "%1");
    const std::string dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
    const std::string picturePath = dir + "/holiday picture.bmp";
    const TestPicture picture = patternPicture(97, 41, 24);
    ASSERT_TRUE(writePicture(picturePath, picture));
    words[1] = windowsPath(picturePath);

    ViewerRun run;
    std::vector<std::string> argv{"wine"};
    argv.insert(argv.end(), words.begin(), words.end());
    ASSERT_TRUE(startProgram(&run, server, dir, argv, dir));
    const Window box = waitForWindow(display, questionTitle, 60000);
    ASSERT_NE(box, 0u) << "no window titled " << questionTitle
                       << "; standard error: " << viewerStderr(run);
    // The box takes keys once Wine has given it the focus: the key is sent until it goes.
    for (int tries = 0; tries < 20 && waitForWindow(display, questionTitle, 0) != 0; ++tries) {
        pressKey(display, box, XK_n);
        pause(500);
    }
    const Window window = waitForWindow(display, viewerTitle, 30000);
    ASSERT_NE(window, 0u) << "no window titled " << viewerTitle;
    EXPECT_TRUE(waitForSize(display, window, picture.width, picture.height, 10000));
    expectFrameSoon(display, window, picture);
    pressKey(display, window, XK_Escape);
    EXPECT_TRUE(waitViewer(&run, 15000)) << "the viewer did not end on ESC";
    if (viewerAlive(&run)) {
        killViewer(&run, SIGKILL);
        waitViewer(&run, 5000);
    }
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1);
    removeTree(dir);
}

// Last: the silent uninstall leaves no file and no key of the install, and .bmp as it was.
TEST_F(Installer, UninstallLeavesNothingBehind)
{
    std::vector<std::string> command = commandWords(regValue(uninstallKey, "QuietUninstallString"));
    ASSERT_FALSE(command.empty());
    command.insert(command.begin(), "wine");
    // The uninstaller copies itself away and runs from there: wait for Wine's last process.
    ASSERT_EQ(wine(command, 60000), 0);
    ASSERT_EQ(wine({"wineserver", "-w"}, 60000), 0);
    EXPECT_EQ(driveListing(prefix), filesBefore);
    for (const std::string &key :
         {uninstallKey, progIdKey, applicationKey, mode.root + "\\Software\\Ravelinth developers"})
        EXPECT_EQ(regQuery(key), "") << key << " is still there";
    EXPECT_EQ(regQuery(bmpKey, true), bmpBefore);
}

}  // namespace
