// The application's texts as the screen shows them, Japanese in UTF-8: the build hands them
// to the compiler in Shift-JIS (zenthrak_shift_jis_sources), the device's character set, and
// the bytes it shows are counted in Shift-JIS (two a kanji or kana, one a half-width kana).
// Slot labels are 10 bytes and HELP and QUIT 6, so that buttons of one kind have one width in
// either language.
#include "app.h"

extern "C" {

const LabelPair LABEL_HELP = {{" HELP ", " ﾍﾙﾌﾟ "}};
const LabelPair LABEL_QUIT = {{" QUIT ", " 終了 "}};
const LabelPair LABEL_SETDOTS = {{" SET DOTS ", "ドット設定"}};
const LabelPair LABEL_EXEC = {{"   EXEC   ", "放物線近似"}};
const LabelPair LABEL_PROC3 = {{"  PROC3   ", "  処理３  "}};
const LabelPair LABEL_PROC4 = {{"  PROC4   ", "  処理４  "}};

// Dot entry's two key lines and its refusal to end with fewer than three dots.
const char TEXT_DOTS_EXECUTE[] = "実行キー      ：設定";
const char TEXT_DOTS_CANCEL[] = "キャンセルキー：終了";
const char TEXT_TOO_FEW_DOTS[] = "３点以上のドット設定が必要です。";

// The confirmation button under a drawn parabola.
const char TEXT_CONFIRM[] = "  確認  ";

// The help page. Its title line has six blanks, six ideographic blanks (U+3000), three
// blanks and the name: 41 bytes.
const char TEXT_HELP_TITLE[] = "【機能概要】      　　　　　　   ZENTHRAK";
const char TEXT_HELP_NAME[] = "＜放物線近似 サンプル＞";
const char TEXT_HELP_DOTS[] = "３～５１２個のドット設定の後、最小自乗法２次曲線";
const char TEXT_HELP_SHOWS[] = "近似を行い求めた放物線を表示します。";

const char *label_text(const LabelPair *pair, int32_t language) {
    return pair->text[language == 1 ? 1 : 0];
}

} // extern "C"
