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

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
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

InstallMode modeNamed(const std::string &name)
{
    if (name == "CurrentUser") {
        // Wine names its user as this machine's; the folder is FOLDERID_UserProgramFiles.
        const char *user = getenv("USER");
        return {"/CurrentUser", "HKCU", "HKLM",
                std::string("C:\\users\\") + (user ? user : "root") +
                    "\\AppData\\Local\\Programs\\Ravelinth"};
    }
    return {"/AllUsers", "HKLM", "HKCU", "C:\\Program Files\\Ravelinth"};
}

InstallMode installMode()
{
    const char *chosen = getenv("RAVELINTH_INSTALL_MODE");
    return modeNamed(chosen ? chosen : "AllUsers");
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

// The lines of one listing that the other lacks, each marked + (now only) or - (before only):
// what a change of drive C: made and removed.
std::string listingChange(const std::string &before, const std::string &now)
{
    std::vector<std::string> a, b;
    std::istringstream inA(before), inB(now);
    for (std::string line; std::getline(inA, line);)
        a.push_back(line);
    for (std::string line; std::getline(inB, line);)
        b.push_back(line);
    std::vector<std::string> gone, added;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(gone));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(added));
    std::string change;
    for (const std::string &line : gone)
        change += "-" + line + "\n";
    for (const std::string &line : added)
        change += "+" + line + "\n";
    return change;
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

// A fresh Wine prefix on an Xvfb of its own, shared by a suite's cases, and what runs there.
class InWinePrefix : public ::testing::Test {
protected:
    // Boots the prefix, or sets skipReason; installer is the installer the suite runs.
    static void bootPrefix(const char *installer)
    {
        skipReason.clear();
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
        workDir.clear();
    }

    // An installer run on the command line to its end and to the end of every process it
    // leaves (an uninstaller it started): its exit status.
    static int runInstaller(const std::vector<std::string> &argv)
    {
        std::vector<std::string> command = {"wine"};
        command.insert(command.end(), argv.begin(), argv.end());
        const int status = wine(command, 120000);
        wine({"wineserver", "-w"}, 60000);
        return status;
    }

    // The silent uninstall that the registry names under root.
    static int uninstall(const std::string &root)
    {
        std::vector<std::string> command =
            commandWords(regValue(root + uninstallPath, "QuietUninstallString"));
        if (command.empty())
            return -1;
        return runInstaller(command);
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
};

std::string InWinePrefix::skipReason;
std::string InWinePrefix::workDir;
std::string InWinePrefix::prefix;
XServer InWinePrefix::server;
Display *InWinePrefix::display = nullptr;
std::string InWinePrefix::filesBefore;
std::string InWinePrefix::bmpBefore;
std::string InWinePrefix::bmpDefaultBefore;

// The installer of the build, installed silently in the mode RAVELINTH_INSTALL_MODE names.
class Installer : public InWinePrefix {
protected:
    static void SetUpTestSuite()
    {
        const char *installer = getenv("RAVELINTH_INSTALLER");
        bootPrefix(installer);
        if (!skipReason.empty() || workDir.empty())
            return;
        installerStatus = runInstaller({installer, mode.option, "/S"});
    }

    void SetUp() override
    {
        if (!skipReason.empty())
            GTEST_SKIP() << skipReason;
        ASSERT_EQ(installerStatus, 0) << "the silent install failed";
    }

    static int installerStatus;
};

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
    for (const char *name :
         {"ravelinth.exe", "ravelinth-open.exe", "ravelinth-open.com", "Uninstall.exe",
          "README.txt", "LICENSE.txt", "NOTICES.txt", "LICENSE-freeglut.txt"}) {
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
    // The uninstaller copies itself away and runs from there: Wine's last process waited for.
    ASSERT_EQ(uninstall(mode.root), 0);
    EXPECT_EQ(listingChange(filesBefore, driveListing(prefix)), "");
    for (const std::string &key :
         {uninstallKey, progIdKey, applicationKey, mode.root + "\\Software\\Ravelinth developers"})
        EXPECT_EQ(regQuery(key), "") << key << " is still there";
    EXPECT_EQ(regQuery(bmpKey, true), bmpBefore);
}

// An install already there, replaced or kept: the build's installer and a newer one
// (RAVELINTH_NEWER_INSTALLER, the same programs under the version 99.0.0), in one prefix, each
// case leaving it as it found it.
class Replacing : public InWinePrefix {
protected:
    static void SetUpTestSuite()
    {
        bootPrefix(getenv("RAVELINTH_INSTALLER"));
        const char *newer = getenv("RAVELINTH_NEWER_INSTALLER");
        if (skipReason.empty() && (!newer || access(newer, R_OK) != 0))
            skipReason = "no newer installer given (RAVELINTH_NEWER_INSTALLER): run through ctest";
    }

    void SetUp() override
    {
        if (!skipReason.empty())
            GTEST_SKIP() << skipReason;
        ASSERT_FALSE(workDir.empty());
        installer = getenv("RAVELINTH_INSTALLER");
        newer = getenv("RAVELINTH_NEWER_INSTALLER");
    }

    // Whether the programs are in folder (on drive C:).
    static bool programsIn(const std::string &folder)
    {
        for (const char *name : {"ravelinth.exe", "ravelinth-open.exe", "Uninstall.exe"})
            if (access(unixPath(prefix, folder + "\\" + name).c_str(), R_OK) != 0)
                return false;
        return true;
    }

    // The text of the message box titled caption, read back by the Windows probe.
    static std::string boxText(const char *caption)
    {
        if (wine({"wine", MESSAGE_BOX_TEXT, caption}, 90000) != 0)
            return "(no box titled " + std::string(caption) + ")";
        std::string text = readWholeFile(workDir + "/stdout.txt");
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    }

    // A case that failed midway leaves the prefix as the next one expects: no installer still
    // running, no install of either mode.
    void TearDown() override
    {
        if (workDir.empty() || !skipReason.empty())
            return;
        if (run.pid > 0 && viewerAlive(&run)) {
            killViewer(&run, SIGKILL);
            waitViewer(&run, 5000);
            wine({"wineserver", "-k"}, 30000);
        }
        for (const char *root : {"HKCU", "HKLM"})
            if (!regQuery(root + uninstallPath).empty())
                uninstall(root);
    }

    std::string installer;
    std::string newer;
    ViewerRun run;
};

const char *const setupTitle = "Ravelinth Setup";

// Started where it is installed already, the installer names the install and its version;
// OK there, then Cancel on the first page: the install is as it was, every file and key.
TEST_F(Replacing, CancelAfterInstalledAlreadyKeepsTheInstall)
{
    const InstallMode perUser = modeNamed("CurrentUser");
    ASSERT_EQ(runInstaller({installer, "/CurrentUser", "/S"}), 0);
    const std::string installed = driveListing(prefix);
    const std::string keys = regQuery("HKCU" + uninstallPath, true);

    const std::string out = workDir + "/interactive";
    ASSERT_EQ(mkdir(out.c_str(), 0700), 0);
    ASSERT_TRUE(startProgram(&run, server, workDir, {"wine", installer, "/CurrentUser"}, out));
    const Window box = waitForWindow(display, setupTitle, 60000);
    ASSERT_NE(box, 0u) << "no box titled " << setupTitle;
    EXPECT_EQ(boxText(setupTitle),
              std::string("Ravelinth ") + RAVELINTH_VERSION + " is installed already for this " +
                  "user, in " + perUser.installDir + ".\n\nOK replaces it with " +
                  RAVELINTH_VERSION +
                  " once you confirm the install; Cancel stops and leaves it as it is.");
    // OK: the box goes, and the installer's first page comes. A key sent before Wine has given
    // the box the focus is lost, so Return is sent again, but only while the box is still there
    // long after: one more reaching the page would press its Next.
    const auto boxShown = [&] {
        XWindowAttributes attributes;
        return XGetWindowAttributes(display, box, &attributes) &&
               attributes.map_state == IsViewable;
    };
    bool boxGone = false;
    for (int tries = 0; tries < 20 && !boxGone; ++tries) {
        pressKey(display, box, XK_Return);
        boxGone = waitUntil(3000, [&] { return !boxShown(); });
    }
    ASSERT_TRUE(boxGone) << "the box did not take OK";
    const Window page = waitForWindow(display, setupTitle, 30000, box);
    ASSERT_NE(page, 0u) << "no first page after OK";
    EXPECT_TRUE(viewerAlive(&run));
    // Cancel (Escape): the installer ends with nothing done.
    for (int tries = 0; tries < 40 && viewerAlive(&run); ++tries) {
        pressKey(display, page, XK_Escape);
        pause(500);
    }
    ASSERT_TRUE(waitViewer(&run, 30000)) << "the installer did not end on Cancel";
    wine({"wineserver", "-w"}, 60000);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
    EXPECT_EQ(listingChange(installed, driveListing(prefix)), "");
    EXPECT_EQ(regQuery("HKCU" + uninstallPath, true), keys);
    EXPECT_TRUE(programsIn(perUser.installDir));

    ASSERT_EQ(uninstall("HKCU"), 0);
    EXPECT_EQ(listingChange(filesBefore, driveListing(prefix)), "");
}

// A newer version installed: /S refuses the older one (status 2), leaving it; /AllowDowngrade
// lets it replace it.
TEST_F(Replacing, DowngradeRefusedUnderSilentUnlessAllowed)
{
    const InstallMode perUser = modeNamed("CurrentUser");
    ASSERT_EQ(runInstaller({newer, "/CurrentUser", "/S"}), 0);
    const std::string installed = driveListing(prefix);
    EXPECT_EQ(runInstaller({installer, "/CurrentUser", "/S"}), 2);
    EXPECT_EQ(regValue("HKCU" + uninstallPath, "DisplayVersion"), "99.0.0");
    EXPECT_EQ(listingChange(installed, driveListing(prefix)), "");

    EXPECT_EQ(runInstaller({installer, "/CurrentUser", "/S", "/AllowDowngrade"}), 0);
    EXPECT_EQ(regValue("HKCU" + uninstallPath, "DisplayVersion"), RAVELINTH_VERSION);
    EXPECT_TRUE(programsIn(perUser.installDir));
    ASSERT_EQ(uninstall("HKCU"), 0);
    EXPECT_EQ(listingChange(filesBefore, driveListing(prefix)), "");
}

// /D= chooses the folder, here inside a folder of the user's own; the uninstall removes the
// install's folder and keeps the user's, empty as it is.
TEST_F(Replacing, InstallsWhereDSaysAndKeepsTheUsersFolder)
{
    const std::string tools = "C:\\MyTools";
    const std::string folder = tools + "\\Ravelinth";
    ASSERT_EQ(mkdir(unixPath(prefix, tools).c_str(), 0755), 0);
    const std::string before = driveListing(prefix);
    ASSERT_EQ(runInstaller({installer, "/CurrentUser", "/S", "/D=" + folder}), 0);
    EXPECT_TRUE(programsIn(folder));
    EXPECT_FALSE(programsIn(modeNamed("CurrentUser").installDir)) << "installed in the default";
    EXPECT_EQ(regValue("HKCU" + uninstallPath, "InstallLocation"), folder);
    EXPECT_EQ(regValue("HKCU\\Software\\Classes\\Ravelinth.bmp\\shell\\open\\command", ""),
              "\"" + folder + "\\ravelinth-open.exe\" \"%1\"");

    ASSERT_EQ(uninstall("HKCU"), 0);
    EXPECT_EQ(listingChange(before, driveListing(prefix)), "") << "the user's own folder must stay";
    EXPECT_EQ(access(unixPath(prefix, tools).c_str(), F_OK), 0);
    removeTree(unixPath(prefix, tools));
    EXPECT_EQ(listingChange(filesBefore, driveListing(prefix)), "");
}

// A per-user install, then a newer one for all users, silently: the per-user one is removed,
// so that one install is left and no older "Open with" comes first for the user.
TEST_F(Replacing, AllUsersAfterPerUserLeavesOneInstall)
{
    const InstallMode perUser = modeNamed("CurrentUser");
    const InstallMode allUsers = modeNamed("AllUsers");
    ASSERT_EQ(runInstaller({installer, "/CurrentUser", "/S"}), 0);
    ASSERT_TRUE(programsIn(perUser.installDir));
    ASSERT_EQ(runInstaller({newer, "/AllUsers", "/S"}), 0);
    EXPECT_EQ(regValue("HKLM" + uninstallPath, "DisplayVersion"), "99.0.0");
    EXPECT_TRUE(programsIn(allUsers.installDir));
    EXPECT_EQ(regQuery("HKCU" + uninstallPath), "") << "the per-user install is still listed";
    EXPECT_EQ(regQuery("HKCU\\Software\\Classes\\Ravelinth.bmp"), "");
    EXPECT_FALSE(programsIn(perUser.installDir));

    ASSERT_EQ(uninstall("HKLM"), 0);
    EXPECT_EQ(listingChange(filesBefore, driveListing(prefix)), "");
}

}  // namespace
