// Gives the desktop its display mode back however the process ends while in game mode.
#ifndef RAVELINTH_DESKTOP_GUARD_H
#define RAVELINTH_DESKTOP_GUARD_H

// Called once, just before glutEnterGameMode, with the display the viewer
// runs on (the -display argument, or null for the default one) and the game
// mode's size. False when the desktop could not be guarded: game mode must
// then not be entered.
//
// On X11 the desktop's mode and focus are recorded here (desktop_mode_x11.h),
// and the guardian, a small program started here (guardian_x11.cpp), puts
// the mode back, and a focus left at None, once the viewer has ended,
// whichever way (ESC, any signal, a crash, SIGKILL), and the X server is
// done with what the viewer sent; only SIGKILL of the guardian itself is not
// covered. A viewer stopped in game mode for about 2 s (SIGSTOP, a
// debugger) has its X connections ended by the guardian, which then puts
// the desktop back the same way. False also where the guardian program is
// not found or has not published its record within 5 s.
//
// On Windows a console control handler puts it back on Ctrl+C, Ctrl+Break
// and the console's close; a crash or a killed process is not covered there.
//
// The orderly ways out of game mode (ESC, the display taking the mode away)
// still leave it in the viewer, and put the recorded mode back there after
// GLUT's own restore.
bool guardDesktopMode(const char *displayName, int gameWidth, int gameHeight);

// Called where another client has set the display's mode, size or outputs
// during game mode: what it set is the desktop now, and the guardian puts no
// mode back at the viewer's end (a focus left at None still).
void leaveDesktopModeToOthers();

#endif
