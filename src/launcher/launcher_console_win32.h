// The launcher's console on Windows: whether the user sees one, the standard
// handles it got (or took from the console it started from), its lines on
// standard error, and what it does when that console is interrupted or
// closed. The spawn of the viewer is launcher_win32.cpp's.
#ifndef RAVELINTH_LAUNCHER_CONSOLE_WIN32_H
#define RAVELINTH_LAUNCHER_CONSOLE_WIN32_H

#include <windows.h>

#include <string>

// Finds the console the launcher was started from, if any, and its standard
// handles; called once, first.
void takeStreams();

// Started from a console (cmd, PowerShell): the user sees what goes there.
// Else (Explorer) what the user must read comes in a message box.
bool consoleSeen();

// One of the launcher's lines (UTF-8) on its standard error.
void writeLine(const std::string &line);

// What the viewer wrote on its standard output (STD_OUTPUT_HANDLE) or error
// (STD_ERROR_HANDLE), passed on to the launcher's own where it has one.
void passOn(DWORD which, const char *bytes, DWORD count);

// The viewer's standard handle which: the launcher's own, else NUL.
HANDLE viewerHandle(DWORD which);

// From now on Ctrl+C and Ctrl+Break leave the launcher to the viewer's end;
// the console's close waits a few seconds for the viewer that
// consoleWaitsFor names, if any, and then calls cleanUp before the launcher
// ends.
void stayOnConsoleEvents(void (*cleanUp)());

// The viewer's process, for the console's close to wait for.
void consoleWaitsFor(HANDLE viewer);

#endif
