#include "pool/file_chooser.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/cp437.h"
#include "platform/files.h"
#include "ui/menu.h"

namespace praxo {

namespace {

constexpr int NAMES_PER_PAGE = 8;
constexpr int BOX_WIDTH = 33;
static_assert(CHOOSER_LABEL_ROOM == BOX_WIDTH - 2 - 5);

}  // namespace

std::string nameBeforeFirstDot(std::string_view fileName) {
    return std::string(fileName.substr(0, fileName.find('.')));
}

bool hasExtension(std::string_view fileName, std::string_view extension) {
    const std::size_t dot = fileName.find('.');
    if (dot == std::string_view::npos) return false;
    return equalNoCase(fileName.substr(dot + 1), extension);
}

std::string chooseFile(PoolLayer& p, std::string_view pattern, std::string_view title) {
    return chooseFile(p, pattern, title, [](const std::string&) { return true; });
}

std::string chooseFile(PoolLayer& p, std::string_view pattern, std::string_view title,
                       const std::function<bool(const std::string&)>& keep, std::string* chosenFileName) {
    return chooseFile(p, pattern, title, ChooserOptions{keep, {}, {}, chosenFileName});
}

std::string chooseFile(PoolLayer& p, std::string_view pattern, std::string_view title, const ChooserOptions& options) {
    SiteScope site(p, SITE_CHOOSERS_AND_PRINTING);
    auto choose = [&](const std::string& fileName) {
        if (options.chosenFileName) *options.chosenFileName = fileName;
        return nameBeforeFirstDot(fileName);
    };
    if (options.chosenFileName) options.chosenFileName->clear();
    std::vector<std::string> names = searchDirectory(p.platform.currentDirectory, pattern);
    if (options.keep) std::erase_if(names, [&](const std::string& name) { return !options.keep(name); });
    if (names.size() > static_cast<std::size_t>(MAX_CHOOSER_NAMES)) names.resize(MAX_CHOOSER_NAMES);
    const int count = static_cast<int>(names.size());
    if (count == 0) return {};
    if (count == 1) return choose(names[0]);

    int page = 1;
    std::string startKey;
    if (options.preferred) {
        auto it = std::find_if(names.begin(), names.end(), options.preferred);
        if (it != names.end()) {
            const int index = static_cast<int>(it - names.begin());
            page = index / NAMES_PER_PAGE + 1;
            startKey = std::string(1, static_cast<char>('A' + index % NAMES_PER_PAGE));
        }
    }
    for (;;) {
        // Each later page lies one row higher and one column further left, like cards.
        const int shift = std::min(page, LAST_MOVING_PAGE);
        const int top = 13 - shift;
        const int left = 27 - shift;
        const int pageStart = (page - 1) * NAMES_PER_PAGE;

        resetMenuTable(p);
        int row = 0;
        for (int k = 1; k <= NAMES_PER_PAGE && pageStart + k <= count; ++k) {
            // Shown in the screen's character set and kept inside the box; the name
            // itself is returned from the list.
            const std::string& name = names[static_cast<std::size_t>(pageStart + k - 1)];
            std::string label = options.label ? options.label(name) : cp437(nameBeforeFirstDot(name));
            if (label.size() > CHOOSER_LABEL_ROOM) label.resize(CHOOSER_LABEL_ROOM);
            setMenuRow(p, ++row, std::string(1, static_cast<char>('A' + k - 1)), label);
        }
        if (page > 1) setMenuRow(p, ++row, "P", "Previous Choices");
        const bool more = count > pageStart + NAMES_PER_PAGE;
        setMenuRow(p, ++row, more ? "M" : "Q", more ? "More Choices ..." : "Quit Program");

        std::string key = selectFromMenu(p, title, 0, top, left, BOX_WIDTH, startKey);
        startKey.clear();  // a page shown again starts on its first row, as paging always did
        if (key == "Q") throw ProgramEnd{0};
        if (key == "M") {
            ++page;
        } else if (key == "P") {
            --page;
        } else if (key.size() == 1 && key[0] >= 'A' && key[0] < 'A' + NAMES_PER_PAGE) {
            int chosen = pageStart + (key[0] - 'A');
            if (chosen < count) return choose(names[static_cast<std::size_t>(chosen)]);
        }
    }
}

}  // namespace praxo
