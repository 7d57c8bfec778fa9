#pragma once

namespace praxo {

// Filled in by the pictures subsystem (graphics mode in force, screens).
struct PictureState {};

}  // namespace praxo
