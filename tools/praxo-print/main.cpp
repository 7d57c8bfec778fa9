// praxo-print: renders a written test's printer file (LPT1.PRN) as a PDF.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/failure.h"
#include "platform/files.h"
#include "printer_pdf.h"
#include "text/visible.h"
#include "tool_main.h"

namespace {

constexpr const char* USAGE =
    "Usage: praxo-print PRINTER-FILE OUTPUT.pdf\n"
    "Renders the printer file of a written test (for example LPT1.PRN) as a PDF,\n"
    "one US Letter page per printed page.\n";

// Returns 0 once the PDF and its page count are written or help is shown, 1 when reading,
// rendering or reporting fails, and 2 for a wrong argument count.
int run(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help")) {
        std::cout << USAGE << std::flush;
        // The flush above forces the write, so a closed or full output shows in the stream state
        // and gives 1.
        return std::cout ? 0 : 1;
    }
    if (argc != 3) {
        std::cerr << USAGE;
        return 2;
    }
    const std::filesystem::path input = argv[1];
    const std::filesystem::path output = argv[2];

    std::string content;
    try {
        // Never more than a written test's printer file, and never a FIFO to wait on.
        content = praxo::readFileAt(input, static_cast<std::int64_t>(praxo::MAX_PRINTER_FILE_BYTES));
    } catch (const praxo::Failure& f) {
        // Running out of memory is reported here as a file over the size cap passed to the read,
        // so the message names that limit.
        std::cerr << "praxo-print: cannot read " << praxo::visible(input.string()) << ": "
                  << (f.number == praxo::FAIL_OUT_OF_MEMORY
                          ? "it holds more than a written test's " + std::to_string(praxo::MAX_PRINTER_FILE_BYTES) +
                                " bytes"
                          : praxo::describeFileFailure(f))
                  << "\n";
        return 1;
    }

    praxo::RenderStats stats;
    std::string error;
    if (!praxo::renderPrinterStreamToPdf(content, output, stats, &error)) {
        std::cerr << "praxo-print: " << praxo::visible(error) << "\n";
        return 1;
    }
    // Skipped commands and a cut-off stream are only notes: the exit status stays 0.
    if (stats.unknownCommands > 0)
        std::cerr << "praxo-print: skipped " << stats.unknownCommands << " unknown printer command(s), "
                  << stats.skippedBytes << " byte(s)\n";
    // Tested apart from the count above, since the two can differ: a lone ESC at the end counts
    // one unknown command of 1 byte and sets this too, while a bit image short of its columns sets
    // only this.
    if (stats.truncated) std::cerr << "praxo-print: the printer file ends inside a command\n";
    // The PDF itself may be the standard output; the page count then goes with the notes.
    std::ostream& report = praxo::namesStandardOutput(output) ? std::cerr : std::cout;
    report << praxo::visible(output.string()) << ": " << stats.pages << (stats.pages == 1 ? " page\n" : " pages\n")
           << std::flush;
    // Without the flush, a buffered write could fail after the status was chosen.
    if (!report) {
        std::cerr << "praxo-print: the PDF is written, but not the page count: cannot write the standard output\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return praxo::runTool("praxo-print", argc, argv, run); }
