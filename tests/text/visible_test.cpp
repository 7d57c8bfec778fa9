// Text made safe for a message on a terminal.
#include <gtest/gtest.h>

#include "text/visible.h"

namespace praxo {
namespace {

TEST(Visible, ControlBytesAndC1ControlsAreEscapedLettersKept) {
    struct Case {
        std::string text, shown;
    };
    for (const Case& c : {
             Case{"plain text", "plain text"},
             {"\x1b]0;OWNED\x07", "\\x1b]0;OWNED\\x07"},
             {"back\\slash\x7f", "back\\\\slash\\x7f"},
             // CSI and OSC as UTF-8 (U+009B, U+009D), and the last C1 control U+009F.
             {"a\xc2\x9b"
              "2J\xc2\x9d\xc2\x9f",
              "a\\u009b2J\\u009d\\u009f"},
             // U+00A0 and later are letters; a lone lead byte at the end is kept.
             {"\xc2\xa0\xc3\xa9\xe2\x95\x94\xc2", "\xc2\xa0\xc3\xa9\xe2\x95\x94\xc2"},
         }) {
        EXPECT_EQ(visible(c.text), c.shown) << c.text;
    }
}

}  // namespace
}  // namespace praxo
