// The message box's text measured by Pango in its font, for the layout.
#include "message_box_x11.h"

namespace {

// A label or the title on one line: its size.
void labelSize(const MessageBox *box, const char *text, int *width, int *height)
{
    PangoLayout *layout = layoutText(&box->font, text, 0, 0);
    layoutSize(layout, width, height);
    g_object_unref(layout);
}

}  // namespace

void fitBox(MessageBox *box)
{
    box->fit = fitScale(box->area, box->frame, box->density);
}

void layoutMessage(MessageBox *box)
{
    BoxMeasures measures{};
    measures.lineHeight = box->font.lineHeight;
    measures.buttonCount = box->buttonCount;
    for (int i = 0; i < box->buttonCount; ++i)
        labelSize(box, box->labels[i], &measures.labelWidth[i], &measures.labelHeight[i]);
    int captionHeight;
    labelSize(box, box->caption, &measures.captionWidth, &captionHeight);

    const TextBounds bounds = textBounds(measures, box->fit);
    if (box->textLayout)
        g_object_unref(box->textLayout);
    box->textLayout = layoutText(&box->font, box->utf8, bounds.wrapWidth, bounds.maxHeight);
    int textWidth, textHeight;
    layoutSize(box->textLayout, &textWidth, &textHeight);
    box->layout = layoutBox(measures, textWidth, textHeight, box->fit);

    box->focus = buttonYes;  // the default: Yes in the question, OK in the notice
    box->hover = noButton;
    box->pressed = noButton;
}
