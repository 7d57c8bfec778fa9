// What one key costs on the terminal: the bytes for a full paint, a one-cell change,
// an unchanged redraw, and decoding a burst of arrow keys.
#include <benchmark/benchmark.h>

#include "platform/key_decoder.h"
#include "platform/terminal_renderer.h"
#include "platform/text_screen.h"

using namespace praxo;

namespace {

TextScreen questionLikeScreen() {
    TextScreen s;
    s.color(2, 1);
    s.cls();
    for (int r = 1; r <= 25; ++r) {
        s.locate(r, 1);
        s.color(r % 16, r % 8);
        s.print(std::string(80, static_cast<char>('A' + r % 26)));
    }
    return s;
}

void BM_FullPaint(benchmark::State& state) {
    TextScreen next = questionLikeScreen();
    TextScreen last;
    for (auto _ : state) {
        TerminalState t;
        benchmark::DoNotOptimize(renderFrame(last, next, t));
    }
}
BENCHMARK(BM_FullPaint);

void BM_OneCellChange(benchmark::State& state) {
    TextScreen last = questionLikeScreen();
    TextScreen next = last;
    next.locate(23, 43);
    next.print("B");
    TerminalState painted;
    renderFrame(TextScreen{}, last, painted);
    for (auto _ : state) {
        TerminalState t = painted;
        benchmark::DoNotOptimize(renderFrame(last, next, t));
    }
}
BENCHMARK(BM_OneCellChange);

void BM_UnchangedRedraw(benchmark::State& state) {
    TextScreen screen = questionLikeScreen();
    TerminalState painted;
    renderFrame(TextScreen{}, screen, painted);
    for (auto _ : state) {
        TerminalState t = painted;
        benchmark::DoNotOptimize(renderFrame(screen, screen, t));
    }
}
BENCHMARK(BM_UnchangedRedraw);

void BM_DecodeArrowBurst(benchmark::State& state) {
    std::string bytes;
    for (int i = 0; i < 100; ++i) bytes += "\x1b[A\x1b[B";
    for (auto _ : state) {
        KeyDecoder d;
        d.feed(bytes);
        int n = 0;
        while (d.next()) ++n;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_DecodeArrowBurst);

}  // namespace
