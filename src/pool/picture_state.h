#pragma once

namespace praxo {

// The pictures subsystem keeps no state of its own: the graphics screens and the mode in
// force belong to the machine (Platform::graphics, platform/graphics.h), the switch flags
// and retryOnDriveB to the shell (app/shell_state.h).
struct PictureState {};

}  // namespace praxo
