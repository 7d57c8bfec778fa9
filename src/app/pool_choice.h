#pragma once
// Which pool a run opens: one named on the command line, else the learner's choice in
// "Select Exam Class", whose rows name each pool's class and years and whose highlight
// starts on the pool used last.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"

namespace praxo {

// The small file of the working directory that remembers the pool opened last.
inline constexpr std::string_view LAST_POOL_FILE_NAME = "lastpool.dat";

// A pool as a word of the command line may name it.
struct NamedPool {
    std::string baseName;   // the question text file's name up to its first dot
    std::string className;  // line 1 of its index, trimmed
};

// How the words of the command tail were read.
struct CommandWords {
    std::string pool;      // the base name of the pool a word named; empty: none
    std::string switches;  // the words read as switch letters, blank-separated
    // The first word that named no single pool and is not made of switch letters only,
    // and how many pools it named (0, or 2 and more by class).
    std::string unmatched;
    int unmatchedPools = 0;
};

// True for a word made only of the switch letters G, B, H and P (either case) and the
// switch marks '/' and '-': such a word is always switches, even where a pool has its name.
bool isSwitchWord(std::string_view word);

// Reads the tail word by word (blank-separated). A switch word is switches. Any other
// word that names one pool, by its base name or else by its class (either case), opens
// it (the first such word wins; later ones are dropped); a word that names none, or
// several by class, is read as switch letters as before and noted in `unmatched`.
// `pools` is asked only when a word is no switch word. Words beginning "--" are options,
// never part of the tail.
// The pool `word` names among `known`: by its base name, else by its class (either case);
// none when it names no pool or several, and then `count` says how many it named.
struct PoolMatch {
    const NamedPool* named = nullptr;
    int count = 0;
};
PoolMatch matchPool(const std::vector<NamedPool>& known, std::string_view word);

CommandWords readCommandWords(std::string_view tail, const std::function<std::vector<NamedPool>()>& pools);

// The pools of `dir` as NamedPool, without throwing: an unreadable directory names none.
std::vector<NamedPool> namedPools(const std::filesystem::path& dir);

// The chooser's message and the line for standard error for an unmatched word, e.g.
// "No pool named 'tehc' here" (cut to fit the chooser's message line) and
// "praxo: no pool named 'tehc' here; pools: EXTRA GENERAL SAMPLE TECH".
std::string unmatchedMessage(const CommandWords& words);
std::string unmatchedNote(const CommandWords& words, const std::vector<NamedPool>& pools);

// The pool remembered in LAST_POOL_FILE_NAME, or empty text.
std::string lastPool(const Program& p);
// Remembers `baseName` as the pool used last. A directory that cannot take the file only
// loses the highlight: nothing else depends on it.
void rememberLastPool(Program& p, const std::string& baseName);

// "Select Exam Class" with the pools' classes and years, the pool used last highlighted.
// Returns the chosen base name (empty when there is no pool); "Quit Program" ends the
// program.
std::string choosePool(Program& p);

// "Exam pool: TECH  Technician 2026-2030" for the pool that is open.
std::string openPoolLine(const Program& p);

}  // namespace praxo
