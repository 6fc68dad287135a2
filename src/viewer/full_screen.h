// What the platform must allow before full-screen starts, the keyboard and
// the display held for it, and whether the display still shows it.
#ifndef RAVELINTH_FULL_SCREEN_H
#define RAVELINTH_FULL_SCREEN_H

// Called on the question's own thread before it asks, and the moment the
// answer is known (start-up may still be loading the GL libraries then): on
// Yes the keyboard is taken at once, on a connection made ready before, so
// that a key typed from then on is kept for the viewer; on No that
// connection is closed again. displayName as for GLUT's -display.
void prepareFullScreen(const char *displayName);
void holdKeyboardAfterAnswer(bool yes);

// Called after that on the main thread. Takes the display's one full-screen
// turn (a second viewer answered at the same moment gets its window within
// half a second; one answered as another ends waits for that one's guardian
// to put the desktop back, for up to 4 s), then checks what could lock the
// user out or do harm: the keyboard or the pointer held by another client, a
// display server whose modes are not the screen's own. False: nothing is
// held any more.
bool fullScreenCanStart();

// Called once glutEnterGameMode has returned: the keyboard goes to GLUT's
// surface. True when ESC was typed since fullScreenCanStart.
bool handKeyboardToGameMode();

// Whether the display still shows the width x height mode that game mode
// switched to.
bool gameModeShown(int width, int height);

// Whether another client has set the display's configuration through RandR
// (a mode, the screen's size, an output) since game mode started.
bool othersChangedDisplay();

// Called where the display no longer shows game mode, before leaving it:
// the display as another client has just set it is what the viewer's end of
// game mode puts back, undoing GLUT's own restore, and the guardian puts no
// mode back at all.
void keepDisplayAsOthersSetIt();

// Called just before glutLeaveGameMode, whose own restore of the mode the
// server may refuse: that must not end the viewer.
void prepareToLeaveGameMode();

// Called after glutLeaveGameMode, or where full-screen is given up before
// it started: the desktop's mode back (after GLUT's restore, so that ours
// holds), the focus given back, and the turn and the keyboard let go.
void endFullScreen();

// Called on a timer after the window that replaces a lost game mode is
// made: once that window is shown, it gets the focus where no window has it
// (with no window manager nothing else gives it); true once that is done or
// not needed.
bool focusReplacingWindow();

#endif
