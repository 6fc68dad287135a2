// ravelinth-open [--] FILE [GLUT options...]: shows any BMP file with the viewer,
// which reads only image.bmp of the folder it starts in. What is the same
// everywhere is in launcher.cpp; each platform's file gives main and the
// three steps below. Names are UTF-8 on Windows, the bytes given elsewhere.
#ifndef RAVELINTH_LAUNCHER_H
#define RAVELINTH_LAUNCHER_H

#include <cstdio>

// The launcher's name in its messages, and the captions of its notices: a refused file, and
// the files given after the one shown.
extern const char *const launcherName;
extern const char *const noticeCaption;
extern const char *const oneAtATimeCaption;

// The launcher's whole run from its arguments; returns its exit status.
int launch(int argc, char **argv);

// Opens name for the check, without blocking: 0 and the file, or an errno
// value. *file is null for what must not be read ahead of the viewer (a pipe
// or a device, whose bytes are the viewer's).
int openForCheck(const char *name, FILE **file);

// The line on standard error, and the same text in a message box under
// caption where no one would see that line, on displayName where the
// platform has displays (null: the default one).
void tellLine(const char *caption, const char *line, const char *displayName);

// Room for what is told of a viewer that failed: the launcher's line and
// the last lines the viewer wrote on standard error.
const size_t failureSize = 8192;

// The last lines of what text holds, as many bytes of them as outSize
// leaves room for, into out: what the viewer said last says why it failed.
void lastLines(const char *text, size_t length, char *out, size_t outSize);

// Starts the viewer in a private folder where image.bmp stands for name,
// with the GLUT options, waits for it and removes the folder; returns the
// viewer's status (on POSIX 128 + the signal that ended it, as a shell says).
// Where no one would see the viewer's standard error and it could not start
// or failed, failure (failureSize bytes) gets what to tell; else it is "".
int runViewer(const char *name, int optionCount, char **options, char *failure);

#endif
