// The start-up choice between a window and full-screen.
#include "viewer.h"

// Always windowed for now.
void chooseScreenMode()
{
    viewer.fullScreen = false;
}
