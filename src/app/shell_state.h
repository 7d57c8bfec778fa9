#pragma once
// Program-shell state: what only the start-up, the settings and the failure handler use.
#include <cstdint>
#include <string>

namespace praxo {

struct ShellState {
    bool titlePictureShown = false;
    std::string errorMessage;  // the error screen's message
    // From the command line, for the first pool choice only: the pool a word named, and
    // the chooser's message for a word that named none.
    std::string commandPool;
    std::string poolMessage;
    std::string noteAfterEnd;  // one line for standard error once the terminal is back
};

}  // namespace praxo
