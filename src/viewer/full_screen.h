// What the platform must allow before full-screen starts, and whether it
// still shows it.
#ifndef RAVELINTH_FULL_SCREEN_H
#define RAVELINTH_FULL_SCREEN_H

// False where entering GLUT's game mode could lock the user out or do harm:
// the keyboard or the pointer held by another client, or a display server
// whose modes are not the screen's own. displayName as for GLUT's -display.
bool fullScreenCanStart(const char *displayName);

// Whether the display still shows the width x height mode that game mode
// switched to.
bool gameModeShown(int width, int height);

#endif
