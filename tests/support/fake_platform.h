#pragma once
// Test doubles for the platform: scripted keys, fixed clock and random, a counting display,
// and a temporary directory that is removed afterwards.
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/platform.h"

namespace praxo::testing {

// Thrown when a test's script runs out of keys while the program waits for one:
// the test fails instead of hanging.
struct KeysExhausted : std::runtime_error {
    KeysExhausted() : std::runtime_error("scripted keyboard ran out of keys") {}
};

class ScriptedKeyboard : public Keyboard {
public:
    std::deque<std::string> keys;
    int reads = 0;
    void add(const std::string& key) { keys.push_back(key); }
    // Each character of `text` becomes one key.
    void type(const std::string& text) {
        for (char c : text) keys.emplace_back(1, c);
    }
    std::optional<std::string> readKey(double timeoutSeconds) override {
        ++reads;
        if (keys.empty()) {
            if (timeoutSeconds < 0) throw KeysExhausted();
            return std::nullopt;
        }
        std::string k = keys.front();
        keys.pop_front();
        return k;
    }
};

class FixedClock : public Clock {
public:
    double now = 36000.0;       // 10:00:00
    double utc = 1797847200.0;  // 2026-12-21 10:00:00 UTC
    double slept = 0;
    double timeOfDay() override { return now; }
    double utcSeconds() override { return utc; }
    void sleep(double seconds) override {
        slept += seconds;
        utc += seconds;
        now += seconds;
        if (now >= 86400.0) now -= 86400.0;
    }
};

class FixedRandom : public RandomSource {
public:
    std::vector<double> values{0.5};
    std::size_t nextIndex = 0;
    double seededWith = -1;
    void seed(double s) override { seededWith = s; }
    double next() override {
        double v = values[nextIndex % values.size()];
        ++nextIndex;
        return v;
    }
};

class CountingDisplay : public Display {
public:
    int textShows = 0;
    int graphicsShows = 0;
    void showText(const TextScreen&) override { ++textShows; }
    void showGraphics(const GraphicsScreen&, const TextScreen&) override { ++graphicsShows; }
};

// A fresh temporary directory, removed with its contents on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Writes a file (bytes as given) and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;

private:
    std::filesystem::path path_;
};

// A platform made of the doubles above, working in its own temporary directory.
struct FakePlatform {
    ScriptedKeyboard keyboard;
    FixedClock clock;
    FixedRandom random;
    CountingDisplay display;
    TempDir dir;
    TempDir driveBDir;
    Platform platform{keyboard, clock, random, display};
    FakePlatform() {
        platform.currentDirectory = dir.path();
        platform.driveB = driveBDir.path();
        platform.programDirectory = PRAXO_BINARY_DIR;  // praxo-print, as beside praxo
    }
};

// A program on a fake platform.
struct FakeProgram {
    FakePlatform fake;
    Program program{fake.platform};
    ScriptedKeyboard& keys() { return fake.keyboard; }
    TextScreen& screen() { return fake.platform.screen; }
};

}  // namespace praxo::testing
