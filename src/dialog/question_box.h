// The platform's modal Yes/No question, asked before any window exists, and
// its OK-only notice.
#ifndef RAVELINTH_QUESTION_BOX_H
#define RAVELINTH_QUESTION_BOX_H

// True only when the user chose Yes. A box that cannot be shown (no display,
// no font) counts as any other answer but Yes. displayName is where to show
// it (null: the platform's default).
bool askYesNo(const char *displayName, const char *caption, const char *text);

// A notice with one OK button and a warning sign, for what the user must be
// told where no console is seen; returns once it is dismissed (OK, Enter,
// Escape, Space, or the window closed) or cannot be shown.
void tellUser(const char *displayName, const char *caption, const char *text);

#endif
