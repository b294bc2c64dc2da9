/* The inspection tool's texts, each in English and in Japanese (texts.c). */
#ifndef INSPECT_H
#define INSPECT_H

typedef struct Text {
    const char *english;
    const char *japanese; /* Shift-JIS once compiled */
} Text;

extern const Text TEXT_TITLE, TEXT_HINT, TEXT_STORE, TEXT_QUIT, TEXT_AT, TEXT_MEAN, TEXT_DEVIATION,
    TEXT_ELAPSED, TEXT_STORED, TEXT_OUTSIDE, TEXT_NO_MEMORY, TEXT_MEASURE_FIRST, TEXT_NO_PICTURE;

/* The text in the host's language (user service 1): Japanese for 1, else English. */
const char *say(const Text *text);

#endif
