#pragma once
// File access as the program sees it: names matched without regard to letter case,
// wildcard directory search, errno turned into failure numbers (platform/failure.h).
// Every function that fails throws Failure{number}.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace praxo {

namespace fs = std::filesystem;

// True when `name` is a plain file name: not empty, no '/', '\\' or NUL, not "." or "..",
// and no ".." anywhere, so it cannot leave its directory.
bool isPlainFileName(std::string_view name);

// Case-insensitive wildcard match ('*' any run, '?' any one character).
bool wildcardMatch(std::string_view pattern, std::string_view name);

// The existing ordinary file in `dir` whose name equals `name` without regard to case.
std::optional<fs::path> findFile(const fs::path& dir, std::string_view name);

// The path to open `name` in `dir`: the existing file matched without regard to case,
// or dir / name as given when none exists (for creating). Throws Failure{52} for a name
// that is not a plain file name.
fs::path resolveFile(const fs::path& dir, std::string_view name);

// Names of the ordinary files in `dir` matching `pattern`, sorted case-insensitively.
std::vector<std::string> searchDirectory(const fs::path& dir, std::string_view pattern);

// Opens an existing file for reading (binary). Throws Failure{53} when it does not exist.
std::unique_ptr<std::ifstream> openForRead(const fs::path& dir, std::string_view name);

// Whole file as bytes. Throws Failure{53} when missing, or the mapped errno.
std::string readWholeFile(const fs::path& dir, std::string_view name);

// Writes bytes to a file, creating or replacing it (not atomically).
void writeWholeFile(const fs::path& dir, std::string_view name, std::string_view bytes);

// Writes bytes to a temporary file in the same directory and renames it over the
// target, so a failed write never destroys the previous file.
void writeFileAtomically(const fs::path& dir, std::string_view name, std::string_view bytes);

// Reads `length` bytes at 1-based position `position`. Throws Failure{62} when the
// file ends before.
std::string readAt(std::istream& in, std::int64_t position, std::int64_t length);

}  // namespace praxo
