#include "platform/platform.h"

namespace praxo {

std::string Platform::waitKey() {
    refresh();
    for (;;) {
        if (auto k = keyboard.readKey(-1)) return *k;
    }
}

std::string Platform::pollKey() {
    auto k = keyboard.readKey(0);
    return k ? *k : std::string();
}

std::optional<std::string> Platform::waitKeyFor(double seconds) {
    refresh();
    return keyboard.readKey(seconds);
}

}  // namespace praxo
