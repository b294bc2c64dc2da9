// The module's texts reach the screen byte for byte as the device has always shown them. The
// sources hold them in UTF-8 and the build converts them to Shift-JIS; here they are the
// bytes themselves, so that a conversion that differs anywhere (a tilde or a dash mapped to
// another code, a lost ideographic blank, a trail byte 0x5C taken for a backslash) fails.
// Built twice: with the texts as the build compiles them for the module, and from the copies
// spelled in escapes that compilers other than gcc are given.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "screen/texts.h"

namespace {

struct TextCase {
    const char *name;
    const char *text;
    const char *bytes;
};

const TextCase cases[] = {
    {"LABEL_HELP", LABEL_HELP.text[1], " \315\331\314\337 "},
    {"LABEL_QUIT", LABEL_QUIT.text[1], " \217I\227\271 "},
    {"LABEL_SETDOTS", LABEL_SETDOTS.text[1], "\203h\203b\203g\220\335\222\350"},
    {"LABEL_EXEC", LABEL_EXEC.text[1], "\225\372\225\250\220\374\213\337\216\227"},
    {"LABEL_PROC3", LABEL_PROC3.text[1], "  \217\210\227\235\202R  "},
    {"LABEL_PROC4", LABEL_PROC4.text[1], "  \217\210\227\235\202S  "},
    {"TEXT_DOTS_EXECUTE", TEXT_DOTS_EXECUTE, "\216\300\215s\203L\201[      \201F\220\335\222\350"},
    {"TEXT_DOTS_CANCEL", TEXT_DOTS_CANCEL,
     "\203L\203\203\203\223\203Z\203\213\203L\201[\201F\217I\227\271"},
    {"TEXT_TOO_FEW_DOTS", TEXT_TOO_FEW_DOTS,
     "\202R\223_\210\310\217\343\202\314\203h\203b\203g\220\335\222\350\202"
     "\252\225K\227v\202\305\202\267\201B"},
    {"TEXT_CONFIRM", TEXT_CONFIRM, "  \212m\224F  "},
    {"TEXT_HELP_TITLE", TEXT_HELP_TITLE,
     "\201y\213@\224\\\212T\227v\201z      \201@\201@\201@\201@\201@\201@   ZENTHRAK"},
    {"TEXT_HELP_NAME", TEXT_HELP_NAME,
     "\201\203\225\372\225\250\220\374\213\337\216\227 \203T\203\223\203v\203\213\201\204"},
    {"TEXT_HELP_DOTS", TEXT_HELP_DOTS,
     "\202R\201`\202T\202P\202Q\214\302\202\314\203h\203b\203g\220\335"
     "\222\350\202\314\214\343\201A\215\305\217\254\216\251\217\346\226@"
     "\202Q\216\237\213\310\220\374"},
    {"TEXT_HELP_SHOWS", TEXT_HELP_SHOWS,
     "\213\337\216\227\202\360\215s\202\242\213\201\202\337\202\275\225"
     "\372\225\250\220\374\202\360\225\\\216\246\202\265\202\334\202\267\201B"},
    {"ERROR_BOX_TITLE", zk::ERROR_BOX_TITLE[1], "\203G\203\211\201["},
    {"WAITKEY_ANSWERS", zk::WAITKEY_ANSWERS,
     "\214p\221\261\201\250\216\300\215s\203L\201[\201@\201@"
     "\217I\227\271\201\250\216\346\217\301\203L\201["},
};

TEST(ModuleTexts, JapaneseTextsAreTheDevicesShiftJisBytes) {
    for (const TextCase &c : cases) EXPECT_EQ(std::string(c.text), std::string(c.bytes)) << c.name;
}

TEST(ModuleTexts, EnglishTextsStayAscii) {
    const LabelPair *pairs[] = {&LABEL_HELP,  &LABEL_QUIT,  &LABEL_SETDOTS,
                                &LABEL_EXEC,  &LABEL_PROC3, &LABEL_PROC4};
    const char *english[] = {" HELP ", " QUIT ", " SET DOTS ", "   EXEC   ", "  PROC3   ",
                             "  PROC4   "};
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(pairs[i]->text[0], english[i]);
    EXPECT_STREQ(zk::ERROR_BOX_TITLE[0], "Error");
}

} // namespace
