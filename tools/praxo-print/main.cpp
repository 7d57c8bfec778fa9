// praxo-print: renders a written test's printer file (LPT1.PRN) as a PDF.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "printer_pdf.h"

namespace {

constexpr const char* USAGE =
    "Usage: praxo-print PRINTER-FILE OUTPUT.pdf\n"
    "Renders the printer file of a written test (for example LPT1.PRN) as a PDF,\n"
    "one US Letter page per printed page.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help")) {
        std::cout << USAGE;
        return 0;
    }
    if (argc != 3) {
        std::cerr << USAGE;
        return 2;
    }
    const std::filesystem::path input = argv[1];
    const std::filesystem::path output = argv[2];

    std::error_code ec;
    if (std::filesystem::is_directory(input, ec)) {
        std::cerr << "praxo-print: cannot read " << input.string() << ": it is a directory\n";
        return 1;
    }
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::cerr << "praxo-print: cannot read " << input.string() << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        std::cerr << "praxo-print: cannot read " << input.string() << "\n";
        return 1;
    }

    praxo::RenderStats stats;
    std::string error;
    if (!praxo::renderPrinterStreamToPdf(content.str(), output, stats, &error)) {
        std::cerr << "praxo-print: " << error << "\n";
        return 1;
    }
    if (stats.unknownCommands > 0)
        std::cerr << "praxo-print: skipped " << stats.unknownCommands << " unknown printer command(s), "
                  << stats.skippedBytes << " byte(s)\n";
    if (stats.truncated) std::cerr << "praxo-print: the printer file ends inside a command\n";
    std::cout << output.string() << ": " << stats.pages << (stats.pages == 1 ? " page\n" : " pages\n");
    return 0;
}
