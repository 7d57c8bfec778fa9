#pragma once
// Text from files and command lines made safe to show in a message on a terminal.
#include <string>
#include <string_view>

namespace praxo {

// `text` with every control byte (0-31, 127) and backslash written in a visible
// escaped form ("\x1b", "\\"), and every C1 control written in UTF-8 (U+0080 to U+009F)
// as "\u009b", so that nothing a file holds can act on the terminal that shows the
// message. Other bytes are kept.
std::string visible(std::string_view text);

}  // namespace praxo
