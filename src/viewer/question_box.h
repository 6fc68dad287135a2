// The platform's modal Yes/No question, asked before any window exists.
#ifndef RAVELINTH_QUESTION_BOX_H
#define RAVELINTH_QUESTION_BOX_H

// True only when the user chose Yes. A box that cannot be shown (no display,
// no font) counts as any other answer but Yes. displayName is where to show
// it (null: the platform's default).
bool askYesNo(const char *displayName, const char *caption, const char *text);

#endif
