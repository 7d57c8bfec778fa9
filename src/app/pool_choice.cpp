#include "app/pool_choice.h"

#include "core/cp437.h"
#include "platform/files.h"
#include "pool/file_chooser.h"
#include "pool/pool_list.h"

namespace praxo {

namespace fs = std::filesystem;

namespace {

// The chooser's message line: the box's width less its borders.
constexpr std::size_t MESSAGE_ROOM = 31;
// Longest remembered pool name read back; anything longer is no name the program wrote.
constexpr std::int64_t MAX_LAST_POOL_BYTES = 256;

std::vector<std::string> wordsOf(std::string_view tail) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < tail.size()) {
        const std::size_t start = tail.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(tail.find_first_of(" \t", start), tail.size());
        words.emplace_back(tail.substr(start, end - start));
        at = end;
    }
    return words;
}

// `text` with `word` in it, where `word` is cut with "..." so that the whole fits `room`.
std::string withWord(const std::string& before, std::string word, const std::string& after, std::size_t room) {
    if (before.size() + word.size() + after.size() > room) {
        const std::size_t keep = room > before.size() + after.size() + 3 ? room - before.size() - after.size() - 3 : 0;
        word = word.substr(0, keep) + "...";
    }
    return before + word + after;
}

}  // namespace

bool isSwitchWord(std::string_view word) {
    for (char c : word) {
        const char upper = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        if (upper != 'G' && upper != 'B' && upper != 'H' && upper != 'P' && c != '/' && c != '-') return false;
    }
    return true;
}

PoolMatch matchPool(const std::vector<NamedPool>& known, std::string_view word) {
    // A base name names one file; a class may be shared by several pools (two releases of
    // one class), and then names none for sure.
    const NamedPool* byName = nullptr;
    const NamedPool* byClass = nullptr;
    int names = 0, classes = 0;
    for (const NamedPool& pool : known) {
        if (equalNoCase(pool.baseName, word)) {
            byName = &pool;
            ++names;
        } else if (!pool.className.empty() && equalNoCase(pool.className, word)) {
            byClass = &pool;
            ++classes;
        }
    }
    return {names == 1 ? byName : names == 0 && classes == 1 ? byClass : nullptr, names > 0 ? names : classes};
}

CommandWords readCommandWords(std::string_view tail, const std::function<std::vector<NamedPool>()>& pools) {
    CommandWords words;
    std::vector<NamedPool> known;
    bool listed = false;
    for (const std::string& word : wordsOf(tail)) {
        if (word.starts_with("--")) continue;
        if (isSwitchWord(word)) {
            words.switches += (words.switches.empty() ? "" : " ") + word;
            continue;
        }
        if (!listed) {
            known = pools();
            listed = true;
        }
        const PoolMatch match = matchPool(known, word);
        if (match.named) {
            if (words.pool.empty()) words.pool = match.named->baseName;
            continue;
        }
        words.switches += (words.switches.empty() ? "" : " ") + word;
        if (words.unmatched.empty()) {
            words.unmatched = word;
            words.unmatchedPools = match.count;
        }
    }
    return words;
}

std::vector<NamedPool> namedPools(const fs::path& dir) {
    std::vector<NamedPool> pools;
    for (const std::string& file : poolFiles(dir)) {
        const std::string base = nameBeforeFirstDot(file);
        pools.push_back({base, readPoolSummary(dir, base).className});
    }
    return pools;
}

std::string unmatchedMessage(const CommandWords& words) {
    const std::string word = cp437(words.unmatched);
    if (words.unmatchedPools > 1)
        return withWord("'", word, "' names " + std::to_string(words.unmatchedPools) + " pools", MESSAGE_ROOM);
    return withWord("No pool named '", word, "' here", MESSAGE_ROOM);
}

std::string unmatchedNote(const CommandWords& words, const std::vector<NamedPool>& pools) {
    std::string note = "praxo: ";
    if (words.unmatchedPools > 1)
        note += "'" + words.unmatched + "' names " + std::to_string(words.unmatchedPools) + " pools here";
    else
        note += "no pool named '" + words.unmatched + "' here";
    note += "; pools:";
    for (const NamedPool& pool : pools) note += " " + pool.baseName;
    if (pools.empty()) note += " none";
    return note;
}

std::string lastPool(const Program& p) {
    std::string text;
    try {
        text = readWholeFile(p.platform.currentDirectory, LAST_POOL_FILE_NAME, MAX_LAST_POOL_BYTES);
    } catch (const Failure&) {
        return {};
    }
    text = text.substr(0, text.find_first_of("\r\n"));
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void rememberLastPool(Program& p, const std::string& baseName) {
    if (baseName.empty() || lastPool(p) == baseName) return;
    try {
        writeFileAtomically(p.platform.currentDirectory, LAST_POOL_FILE_NAME, baseName + "\n");
    } catch (const Failure&) {
        // Only the chooser's highlight is lost.
    }
}

std::string choosePool(Program& p) {
    const auto& dir = p.platform.currentDirectory;
    const std::string last = lastPool(p);
    ChooserOptions options;
    options.keep = isPoolFileName;
    options.label = [&](const std::string& fileName) {
        const std::string base = nameBeforeFirstDot(fileName);
        return poolLabel(cp437(base), readPoolSummary(dir, base), CHOOSER_LABEL_ROOM);
    };
    options.preferred = [&](const std::string& fileName) {
        return !last.empty() && equalNoCase(nameBeforeFirstDot(fileName), last);
    };
    return chooseFile(p, POOL_PATTERN, "Select Exam Class", options);
}

std::string openPoolLine(const Program& p) {
    const std::string& name = p.pool.poolName;
    return "Exam pool: " + poolLabel(cp437(name), readPoolSummary(p.platform.currentDirectory, name), 42);
}

}  // namespace praxo
