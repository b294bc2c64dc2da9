/* The tour's Japanese lines (texts.c, UTF-8 made Shift-JIS by the build). */
#ifndef TOUR_H
#define TOUR_H

extern const char TOUR_JAPANESE[];
extern const char TOUR_KATAKANA[];

#endif
