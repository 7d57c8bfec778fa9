#include "tool_main.h"

#include <exception>
#include <iostream>
#include <new>

#include "platform/files.h"
#include "text/visible.h"

namespace praxo {

int runTool(const char* name, int argc, char** argv, int (*run)(int argc, char** argv)) {
    ignoreWriteSignals();
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << name << ": out of memory\n";
    } catch (const std::exception& e) {
        std::cerr << name << ": " << visible(e.what()) << "\n";
    }
    return 1;
}

}  // namespace praxo
