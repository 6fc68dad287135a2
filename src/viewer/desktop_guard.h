// Gives the desktop its display mode back however the process ends while in game mode.
#ifndef RAVELINTH_DESKTOP_GUARD_H
#define RAVELINTH_DESKTOP_GUARD_H

// Called once, just before glutEnterGameMode, with the display the viewer
// runs on (the -display argument, or null for the default one). The load
// may still be running on its thread then: the guardian forked here holds
// no lock that thread takes (it never touches the loader's stream, and
// glibc's malloc is reset for the child of a fork). Whichever way the process ends
// from then on (ESC, any signal, a crash), the desktop's mode comes back.
// The orderly way out (ESC) still leaves game mode itself.
void guardDesktopMode(const char *displayName);

#endif
