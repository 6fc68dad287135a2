// The platform's modal Yes/No question, asked before any window exists, and
// its OK-only notice.
#ifndef RAVELINTH_QUESTION_BOX_H
#define RAVELINTH_QUESTION_BOX_H

struct YesNoAnswer {
    bool yes;             // only when the user chose Yes
    bool escapeAfterYes;  // ESC typed after Yes, before onYes had the keyboard
};

// A box that cannot be shown (no display, no font) counts as any other answer
// but Yes. displayName is where to show it (null: the platform's default).
// onYes (may be null) runs on the box's thread the moment Yes is chosen,
// while the box still has the keyboard's focus: what it grabs then gets
// every key typed after the box's own.
YesNoAnswer askYesNo(const char *displayName, const char *caption, const char *text,
                     void (*onYes)());

// A notice with one OK button and a warning sign, for what the user must be
// told where no console is seen; returns once it is dismissed (OK, Enter,
// Escape, Space, or the window closed) or cannot be shown.
void tellUser(const char *displayName, const char *caption, const char *text);

#endif
