#pragma once
// Files of one record a line that only ever grow (the answer and exam histories): appended
// one line per write under a lock and synced, read whole with a torn last line skipped.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace praxo {

// "2026-12-21T09:15:02.125Z" (milliseconds, UTC); parse gives seconds since the epoch.
std::string utcTimeText(double utc);
bool parseUtcTimeText(std::string_view text, double& utc);

// The blank-separated fields of `line`, into `fields` (room for `capacity`): their number,
// or capacity + 1 when the line holds more.
int splitFields(std::string_view line, std::string_view* fields, int capacity);

// Appends `line` (with its line end) to `fileName` in `dir` with one O_APPEND write and
// syncs it, holding the lock "fileName.lck". Unless `lineEndChecked`, first gives a file
// that does not end in a line end one, so that a torn line cannot swallow this one; sets
// it after a complete write. Never writes through a link or into anything but a regular
// file (Failure{FAIL_BAD_FILE_NAME}); other failures throw their errno's failure.
void appendLineSynced(const std::filesystem::path& dir, std::string_view fileName, std::string_view line,
                      bool& lineEndChecked);

// Reads `fileName` in `dir` (at most maxBytes) and hands each complete line, without its
// line end, to `parse`, skipping blank lines and a last line without line end; a line
// `parse` refuses (false and a reason) becomes "NAME line N: reason" in `problems`. A
// missing file has no lines; a file that is no regular file or too large is one problem.
void readLineFile(const std::filesystem::path& dir, std::string_view fileName, std::int64_t maxBytes,
                  std::vector<std::string>& problems,
                  const std::function<bool(std::string_view line, std::string& reason)>& parse,
                  const std::function<void(std::size_t bytes)>& sized = {});

}  // namespace praxo
