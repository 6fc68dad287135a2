// What RandR tells of the screen's first output, for the tests where another
// client changes the mode, the size or an output (randr_output.cpp, apart
// from the tests: Xrandr's headers bring a type named Picture).
#ifndef RAVELINTH_RANDR_OUTPUT_H
#define RAVELINTH_RANDR_OUTPUT_H

#include <X11/Xlib.h>

#include <string>

struct RandrOutput {
    std::string name;
    bool on = false;  // its CRTC shows a mode
    int width = 0;    // that mode's size
    int height = 0;
};

// The first output's state, read without a probe; false where RandR 1.3 is
// missing or the screen has no output.
bool readRandrOutput(Display *display, RandrOutput *output);

#endif
