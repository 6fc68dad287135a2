// The message box's colours, and their pixels on the screen's visual.
#include "message_box_x11.h"

const BoxColour colourTable[colourCount] = {
    {0xf0, 0xf0, 0xf0},  // background
    {0x10, 0x10, 0x10},  // text
    {0xe1, 0xe1, 0xe1},  // button face
    {0xe5, 0xf1, 0xfb},  // button face under the pointer
    {0xcc, 0xe4, 0xf7},  // button face held down
    {0xad, 0xad, 0xad},  // button edge
    {0x00, 0x78, 0xd7},  // button edge, focused or under the pointer
    {0x1f, 0x5f, 0xc0},  // question icon
    {0xff, 0xff, 0xff},  // question mark
    {0xf5, 0xb8, 0x00},  // warning sign
    {0x10, 0x10, 0x10},  // exclamation mark
};

namespace {

// On a visual of 8 bits per channel a colour's pixel is its channels
// themselves, which XAllocColor would give after a round trip each.
bool directColours(MessageBox *box)
{
    const Visual *visual = DefaultVisual(box->display, DefaultScreen(box->display));
    if (visual->c_class != TrueColor || visual->red_mask != 0xff0000 ||
        visual->green_mask != 0xff00 || visual->blue_mask != 0xff)
        return false;
    for (int i = 0; i < colourCount; ++i)
        box->colours[i] = static_cast<unsigned long>(colourTable[i].red) << 16 |
                          static_cast<unsigned long>(colourTable[i].green) << 8 |
                          colourTable[i].blue;
    return true;
}

}  // namespace

bool allocateColours(MessageBox *box)
{
    if (directColours(box))
        return true;
    const Colormap map = DefaultColormap(box->display, DefaultScreen(box->display));
    for (int i = 0; i < colourCount; ++i) {
        XColor c;
        // 8-bit channels to X's 16-bit ones: 0xff becomes 0xffff.
        c.red = uint16_t(colourTable[i].red * 257);
        c.green = uint16_t(colourTable[i].green * 257);
        c.blue = uint16_t(colourTable[i].blue * 257);
        c.flags = DoRed | DoGreen | DoBlue;
        if (!XAllocColor(box->display, map, &c))
            return false;
        box->colours[i] = c.pixel;
        box->coloursAllocated = i + 1;
    }
    return true;
}
