#pragma once
// The one program state: each subsystem's plain state, plus the platform it runs on.
// Operations are free functions taking Program& first. No mutable globals, so a test
// can build as many independent programs as it likes.
#include <functional>

#include "platform/failure.h"

#include "app/shell_state.h"
#include "calculator/calculator_state.h"
#include "platform/platform.h"
#include "pool/picture_state.h"
#include "pool/pool_state.h"
#include "study/session_state.h"
#include "ui/color_scheme.h"
#include "ui/menu_table.h"
#include "writtentest/written_test_state.h"

namespace praxo {

struct Program;

// What the failure handler decided for a failed step (the error screen ends the
// program itself by throwing ProgramEnd).
enum class FailureOutcome {
    CONTINUE_AFTER,    // go on with the step after the failing one
    RETRY,             // carry out the failing step again
    SETTINGS_REENTRY,  // continue at the settings re-entry point of the start-up
};

using FailureHandler = std::function<FailureOutcome(Program&, const Failure&)>;

struct Program {
    explicit Program(Platform& p) : platform(p), screen(p.screen) {}
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Platform& platform;
    TextScreen& screen;

    ColorScheme colors = COLOR_DEFAULTS;
    ShellState shell;
    MenuState menu;
    PoolState pool;
    SessionState session;
    CalculatorState calc;
    WrittenTestState written;
    PictureState pictures;

    // Installed by the start-up (main entry of the failure handler). Empty: failures propagate.
    FailureHandler failureHandler;
};

}  // namespace praxo
