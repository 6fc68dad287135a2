// Gives the desktop its display mode back however the process ends while in game mode.
#ifndef RAVELINTH_DESKTOP_GUARD_H
#define RAVELINTH_DESKTOP_GUARD_H

// Called once, just before glutEnterGameMode, while the process is still
// single-threaded. The orderly way out (ESC) still leaves game mode itself.
void guardDesktopMode();

#endif
