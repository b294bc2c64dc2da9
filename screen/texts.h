// The screen routines' own texts, in Shift-JIS (texts.cpp). Internal to the module (C++).
#ifndef ZENTHRAK_SCREEN_TEXTS_H
#define ZENTHRAK_SCREEN_TEXTS_H

namespace zk {

// The error box's title: English at index 0, Japanese at index 1 (the language code).
extern const char *const ERROR_BOX_TITLE[2];
// The answer line of Lib_waitkey, in Japanese whatever the language.
extern const char WAITKEY_ANSWERS[];

} // namespace zk

#endif
