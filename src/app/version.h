#pragma once

namespace praxo {

// The program's version, as printed by --version.
const char* programVersion();

}  // namespace praxo
