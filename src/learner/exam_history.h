#pragma once
// The practice-exam history "NAME.exh": one line per finished exam.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace praxo {

struct ExamResult {
    double utc = 0;
    int right = 0, total = 0, passMark = 0;
    bool passed = false;
    std::array<int, 10> areaRight{};  // [1..9]
    std::array<int, 10> areaAsked{};
};

// "TECH" -> "TECH.exh"
std::string examHistoryFileName(std::string_view poolName);
// Appends one result under the file's lock, synced; same guards as the answer history.
void appendExamResult(const std::filesystem::path& dir, std::string_view poolName, const ExamResult& r);
// Every result, oldest first; damaged lines go to `problems` ("TECH.exh line 3: ...").
std::vector<ExamResult> readExamResults(const std::filesystem::path& dir, std::string_view poolName,
                                        std::vector<std::string>* problems = nullptr);

}  // namespace praxo
