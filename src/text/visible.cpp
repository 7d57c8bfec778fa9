#include "text/visible.h"

namespace praxo {

std::string visible(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        auto b = static_cast<unsigned char>(ch);
        if (b == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80) {
            // U+0080 to U+009F, the C1 controls (CSI, OSC, ...) as UTF-8.
            out += "\\u00";
            const auto c1 = static_cast<unsigned char>(text[++i]);
            out += hex[c1 >> 4];
            out += hex[c1 & 15];
        } else if (b < 32 || b == 127) {
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        } else if (ch == '\\') {
            out += "\\\\";
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace praxo
