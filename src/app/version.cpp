#include "app/version.h"

namespace praxo {

const char* programVersion() { return PRAXO_VERSION; }

}  // namespace praxo
