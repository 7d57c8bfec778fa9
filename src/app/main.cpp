// Program entry. The real start-up sequence lives in app/startup.cpp; until the terminal
// layer is in place this is a placeholder that only builds.
#include <cstdio>

int main() {
    std::fputs("praxo: terminal layer not built yet\n", stderr);
    return 2;
}
