#pragma once
// A keyboard that keeps a copy of the screen at every key wait, so a test can look at what
// the learner saw before each key.
#include <deque>
#include <string>
#include <vector>

#include "support/fake_platform.h"

namespace praxo::testing {

struct ScreenAtKey {
    TextScreen screen;
    bool cursorVisible;
    int cursorRow;
    int cursorColumn;
};

class SnapshotKeyboard : public Keyboard {
public:
    void watch(const TextScreen& s) { screen_ = &s; }
    std::deque<std::string> keys;
    std::vector<ScreenAtKey> seen;
    void add(const std::string& key) { keys.push_back(key); }
    void type(const std::string& text) {
        for (char c : text) keys.emplace_back(1, c);
    }
    std::optional<std::string> readKey(double timeoutSeconds) override {
        seen.push_back({*screen_, screen_->cursorVisible(), screen_->cursorRow(), screen_->cursorColumn()});
        if (keys.empty()) {
            if (timeoutSeconds < 0) throw KeysExhausted();
            return std::nullopt;
        }
        std::string k = keys.front();
        keys.pop_front();
        return k;
    }

private:
    const TextScreen* screen_ = nullptr;
};

// A program whose keyboard takes snapshots.
struct SnapshotProgram {
    FakePlatform fake;
    SnapshotKeyboard keyboard;
    Platform platform{keyboard, fake.clock, fake.random, fake.display};
    Program program{platform};
    SnapshotProgram() { keyboard.watch(platform.screen); }
    TextScreen& screen() { return platform.screen; }
};

using Attr = std::pair<int, int>;

inline std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// `text` padded with blanks to `width` characters (text is plain ASCII here).
inline std::string padded(const std::string& text, int width) {
    return text + blanks(width - static_cast<int>(text.size()));
}

}  // namespace praxo::testing
