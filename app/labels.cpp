// The application's label table, in Shift-JIS. Slot labels are 10 bytes and HELP and QUIT
// 6, so that buttons of one kind have one width in either language.
#include "app.h"

extern "C" {

const LabelPair LABEL_HELP = {{" HELP ", " \315\331\314\337 "}}; // " ﾍﾙﾌﾟ "
const LabelPair LABEL_QUIT = {{" QUIT ", " \217I\227\271 "}};    // " 終了 "
const LabelPair LABEL_SETDOTS = {{" SET DOTS ", "\203h\203b\203g\220\335\222\350"}}; // "ドット設定"
const LabelPair LABEL_EXEC = {
    {"   EXEC   ", "\225\372\225\250\220\374\213\337\216\227"}};             // "放物線近似"
const LabelPair LABEL_PROC3 = {{"  PROC3   ", "  \217\210\227\235\202R  "}}; // "  処理３  "
const LabelPair LABEL_PROC4 = {{"  PROC4   ", "  \217\210\227\235\202S  "}}; // "  処理４  "

const char *label_text(const LabelPair *pair, int32_t language) {
    return pair->text[language == 1 ? 1 : 0];
}

} // extern "C"
