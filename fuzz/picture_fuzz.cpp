// A picture file on arbitrary bytes, shown the three ways the program shows one: the
// direct load into the screen memory, and drawn point by point for the 320 x 200 and the
// 720 x 348 screens. Each ends with the picture shown, the no-graphics notice, or the
// error screen (ProgramEnd 1), under the program's own failure handler.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/failure_handler.h"
#include "fuzz_program.h"
#include "platform/failure.h"
#include "pool/picture.h"

namespace {

void show(std::string_view bytes, int mode) {
    using namespace praxo;
    auto p = fuzzing::programWithFile("FUZZ.pic", bytes);
    p->failureHandler = handleFailure;
    p->pool.presented.figureRef = "FUZZ";
    try {
        if (mode == 0)
            showPicture(*p, "FUZZ.pic");
        else
            drawPicture(*p, "FUZZ.pic", mode);
        // Whatever is on the screen can be shown and printed.
        p->platform.refresh();
        GraphicsScreen& g = p->platform.graphics;
        if (g.inGraphicsMode())
            for (int y = 0; y < g.height(); y += 7)
                for (int x = 0; x < g.width(); x += 5) (void)g.rgbAt(x, y);
    } catch (const Failure&) {
        __builtin_trap();  // the handler decides about every failure of a picture
    } catch (const ProgramEnd& end) {
        if (end.exitStatus != 1) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    show(bytes, 0);
    show(bytes, 1);
    show(bytes, 3);
    return 0;
}
