// The platform's modal Yes/No question, asked before any window exists, and
// its OK-only notice.
#ifndef RAVELINTH_MESSAGE_BOX_H
#define RAVELINTH_MESSAGE_BOX_H

struct YesNoAnswer {
    bool yes;             // only when the user chose Yes
    bool escapeAfterYes;  // ESC typed after Yes, before onYes had the keyboard
};

// What the question's caller is told on the box's thread; either may be null.
struct YesNoHooks {
    // The box is mapped, its text laid out, or it cannot be shown: the text
    // libraries' start, which makes threads of its own, is over.
    void (*shown)();
    // Yes is chosen, and the box still has the keyboard's focus: what this
    // grabs gets every key typed after the box's own.
    void (*yes)();
};

// A box that cannot be shown (no display, no font) counts as any other answer
// but Yes. displayName is where to show it (null: the platform's default).
YesNoAnswer askYesNo(const char *displayName, const char *caption, const char *text,
                     const YesNoHooks &hooks);

// A notice with one OK button and a warning sign, for what the user must be
// told where no console is seen; returns once it is dismissed (OK, Enter,
// Escape, Space, or the window closed) or cannot be shown.
void tellUser(const char *displayName, const char *caption, const char *text);

#endif
