#pragma once
// Choosing a file from a lettered menu of the matching names in the current directory.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "pool/pool_layer.h"

namespace praxo {

// Names the chooser lists at most; further matches (in sorted order) are not offered.
constexpr int MAX_CHOOSER_NAMES = 100;
// Room for a row's label inside the box, after " X - ".
constexpr std::size_t CHOOSER_LABEL_ROOM = 26;
// From this page on the box stops moving up, so that it stays on the screen.
constexpr int LAST_MOVING_PAGE = 10;

// Lists the ordinary files matching `pattern` (sorted without regard to case), eight per
// page, and returns the chosen name up to its first dot. One match is chosen without a
// menu; none gives empty text. "Quit Program" ends the program (ProgramEnd{0}).
std::string chooseFile(PoolLayer& p, std::string_view pattern, std::string_view title);

// The name the chooser shows and returns for a file: up to its first dot.
std::string nameBeforeFirstDot(std::string_view fileName);

// True when the text after the first dot of `fileName` is `extension`, in any letter case:
// the file the chooser's answer (the name up to that dot) leads back to.
bool hasExtension(std::string_view fileName, std::string_view extension);

// The same, listing only the matches for which `keep` holds (given the full file name):
// a wildcard in the pattern that came from a name can match more than it should.
// `chosenFileName`, when given, receives the whole name of the file chosen (empty when
// none), which tells apart names that differ only in letter case.
std::string chooseFile(PoolLayer& p, std::string_view pattern, std::string_view title,
                       const std::function<bool(const std::string&)>& keep, std::string* chosenFileName = nullptr);

// What a caller may add to the plain chooser; each function is given a full file name.
struct ChooserOptions {
    std::function<bool(const std::string&)> keep;  // empty: every match is listed
    // A row's label in the screen's character set, cut to CHOOSER_LABEL_ROOM; empty: the
    // name up to its first dot.
    std::function<std::string(const std::string&)> label;
    // The first name for which it holds is highlighted at first, on its page; empty, or
    // none: row 1 of page 1.
    std::function<bool(const std::string&)> preferred;
    std::string* chosenFileName = nullptr;
};
std::string chooseFile(PoolLayer& p, std::string_view pattern, std::string_view title, const ChooserOptions& options);

}  // namespace praxo
