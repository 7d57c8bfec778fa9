#pragma once
// The pools of a directory as the learner sees them named: each question text file's base
// name, with the class and the years its index gives.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace praxo {

// The directory search pattern of the pools' question text files.
inline constexpr std::string_view POOL_PATTERN = "*.QDB";

// True for a pool's question text file: one extension, "qdb" in any letter case (the
// chooser's answer, the name up to the first dot, leads back to it).
bool isPoolFileName(const std::string& fileName);

// The pools' question text files in `dir`, sorted without regard to case; none where the
// directory cannot be read.
std::vector<std::string> poolFiles(const std::filesystem::path& dir);

struct PoolSummary {
    std::string className;  // line 1 of the index, without leading and trailing blanks
    std::string years;      // the years line after the closing entry, empty when there is none
};

// The class and years of the pool `baseName` in `dir`. An index that cannot be read, or
// only in part, gives what came before the fault: a damaged pool still shows its name,
// and the load reports the fault when it is chosen.
PoolSummary readPoolSummary(const std::filesystem::path& dir, std::string_view baseName);

// A pool as one chooser row of `room` characters: "TECH  Technician 2026-2030", the
// years shortened ("2026-30") and then the class cut where the whole does not fit.
// `name` and the result are in the screen's character set.
std::string poolLabel(std::string_view name, const PoolSummary& summary, std::size_t room);

}  // namespace praxo
