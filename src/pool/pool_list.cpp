#include "pool/pool_list.h"

#include <algorithm>
#include <memory>

#include "core/failure.h"
#include "platform/files.h"
#include "pool/file_chooser.h"
#include "pool/index_reader.h"

namespace praxo {

namespace {

std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

bool isPoolFileName(const std::string& fileName) { return hasExtension(fileName, "qdb"); }

std::vector<std::string> poolFiles(const std::filesystem::path& dir) {
    std::vector<std::string> names = searchDirectory(dir, POOL_PATTERN);
    std::erase_if(names, [](const std::string& name) { return !isPoolFileName(name); });
    return names;
}

PoolSummary readPoolSummary(const std::filesystem::path& dir, std::string_view baseName) {
    PoolSummary summary;
    try {
        const std::string bytes = readWholeFile(dir, std::string(baseName) + ".qdx", MAX_INDEX_FILE_BYTES);
        IndexReader in(bytes, "question index");
        auto index = std::make_unique<PoolIndex>();
        readQuestionIndexHead(in, *index);
        summary.className = trimmed(index->className);
        readQuestionEntries(in, *index);
        summary.years = readYearsLine(in);
    } catch (const Failure&) {
        // What was read stands; the rest of the label stays empty.
    }
    return summary;
}

std::string poolLabel(std::string_view name, const PoolSummary& summary, std::size_t room) {
    std::string label(name);
    if (!summary.className.empty()) label += "  " + summary.className;
    if (summary.years.empty()) return label.substr(0, room);
    const std::string gap = summary.className.empty() ? "  " : " ";
    if (label.size() + gap.size() + summary.years.size() <= room) return label + gap + summary.years;
    // "2026-2030" as "2026-30": the century is plain.
    const std::string years =
        gap + (summary.years.size() == 9 ? summary.years.substr(0, 5) + summary.years.substr(7) : summary.years);
    if (name.size() + years.size() >= room) return label.substr(0, room);
    return label.substr(0, room - std::min(room, years.size())) + years;
}

}  // namespace praxo
