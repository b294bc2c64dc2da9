/* The tool's texts. This file is UTF-8; the device shows Shift-JIS (code page 932), so the
 * build converts its string literals (zenthrak_shift_jis_sources in CMakeLists.txt): GCC with
 * -fexec-charset=CP932, any other compiler from a copy spelled in escapes. */
#include <host/host.h>

#include "graylevel.h"

const Text TEXT_TITLE = {"GRAY LEVEL INSPECTION", "濃度検査"};
const Text TEXT_HINT = {"Point at the part and press execute",
                        "部品を指して実行キーを押してください"};
const Text TEXT_STORE = {"STORE", "登録"};
const Text TEXT_QUIT = {"QUIT", "終了"};
const Text TEXT_AT = {"at x", "位置 x"};
const Text TEXT_MEAN = {"mean", "平均"};
const Text TEXT_DEVIATION = {"dev.", "偏差"};
const Text TEXT_ELAPSED = {"elapsed", "経過時間"};
/* A format for Lib_printbuf: the level, then the channel. */
const Text TEXT_STORED = {"level %3d stored for channel %d", "レベル %3d をチャンネル %d に登録"};
const Text TEXT_OUTSIDE = {"The window leaves the picture", "窓が画像の外に出ます"};
const Text TEXT_NO_MEMORY = {"No memory for the samples", "メモリが足りません"};
const Text TEXT_MEASURE_FIRST = {"Measure a spot first", "先に計測してください"};
const Text TEXT_NO_PICTURE = {"No gray image to inspect", "濃淡画像がありません"};

const char *say(const Text *text) { return Lib_language() == 1 ? text->japanese : text->english; }
