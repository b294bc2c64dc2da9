/* UTF-8 here; the program holds them in Shift-JIS (zenthrak_shift_jis_sources). */
#include "tour.h"

const char TOUR_JAPANESE[] = "日本語 濃度";
const char TOUR_KATAKANA[] = "ｶﾀｶﾅ ABC";
