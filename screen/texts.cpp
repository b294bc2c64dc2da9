// The screen routines' texts as the screen shows them, Japanese in UTF-8: the build hands
// them to the compiler in Shift-JIS (zenthrak_shift_jis_sources), the device's character set.
#include "screen/texts.h"

namespace zk {

const char *const ERROR_BOX_TITLE[2] = {"Error", "エラー"};
// Two ideographic blanks (U+3000) between the two answers.
const char WAITKEY_ANSWERS[] = "継続→実行キー　　終了→取消キー";

} // namespace zk
