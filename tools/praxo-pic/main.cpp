// praxo-pic: makes picture files (memory images of the 320 x 200 four-colour screen)
// from PNG drawings, and PNG images from picture files.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "picture_convert.h"
#include "text/number_reading.h"
#include "text/visible.h"
#include "tool_main.h"

namespace {

const char USAGE[] =
    "usage: praxo-pic to-pic INPUT.png OUTPUT.pic [--threshold PERCENT] [--figure]\n"
    "       praxo-pic to-png INPUT.pic OUTPUT.png [--scale N]\n"
    "\n"
    "to-pic  converts a PNG of any size into a picture file for Praxo: scaled to fit the\n"
    "        320 x 200 screen keeping its proportions, the paper (the colour most common\n"
    "        along the border) black, black or grey lines white, red ones magenta and\n"
    "        blue or green ones cyan. A pixel counts as a line when it differs from the\n"
    "        paper by at least PERCENT (default 35); thin lines stay visible.\n"
    "        --figure fits the drawing into the part of the screen that a written test\n"
    "        prints and the return text leaves free (points 18-299 across, 15-174 down),\n"
    "        so that nothing of a figure is cut off on paper.\n"
    "to-png  writes a picture file as a PNG in the screen's colours, each point N x N\n"
    "        pixels (default 1).\n";

int usage(const std::string& problem) {
    if (!problem.empty()) std::cerr << "praxo-pic: " << praxo::visible(problem) << "\n";
    std::cerr << USAGE;
    return 2;
}

bool readNumber(const std::string& text, int low, int high, int& out) {
    const praxo::IntegerReading r = praxo::readInteger(text);
    if (r.kind != praxo::IntegerReading::NUMBER || r.value < low || r.value > high) return false;
    out = static_cast<int>(r.value);
    return true;
}

int run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << USAGE << std::flush;
        return std::cout ? 0 : 1;
    }
    if (args.size() < 3) return usage(args.empty() ? "" : "wrong number of arguments");
    const std::string& command = args[0];
    try {
        if (command == "to-pic") {
            praxo::pic::ToPictureOptions options;
            for (std::size_t i = 3; i < args.size(); ++i) {
                if (args[i] == "--figure") {
                    options.figureArea = true;
                } else if (args[i] == "--threshold") {
                    if (++i == args.size() || !readNumber(args[i], 1, 100, options.thresholdPercent))
                        return usage("--threshold takes a percentage from 1 to 100");
                } else {
                    return usage("unknown option '" + args[i] + "'");
                }
            }
            praxo::pic::RgbImage image = praxo::pic::readPng(args[1]);
            praxo::pic::writeOutputFile(args[2], praxo::pic::pictureFile(praxo::pic::screenColours(image, options)));
        } else if (command == "to-png") {
            int scale = 1;
            if (args.size() != 3 && args.size() != 5) return usage("wrong number of arguments");
            if (args.size() == 5) {
                if (args[3] != "--scale" || !readNumber(args[4], 1, 16, scale))
                    return usage("--scale takes a whole number from 1 to 16");
            }
            std::string file = praxo::pic::readPictureFile(args[1]);
            std::vector<std::uint8_t> colours;
            try {
                colours = praxo::pic::coloursFromPicture(file);
            } catch (const praxo::pic::ConvertError& e) {
                throw praxo::pic::ConvertError(args[1] + ": " + e.what());
            }
            praxo::pic::writePng(args[2], praxo::pic::imageFromColours(colours, scale));
        } else {
            return usage("unknown command '" + command + "'");
        }
    } catch (const praxo::pic::ConvertError& e) {
        std::cerr << "praxo-pic: " << praxo::visible(e.what()) << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return praxo::runTool("praxo-pic", argc, argv, run); }
