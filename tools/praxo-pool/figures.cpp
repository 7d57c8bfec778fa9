// Figure images for an imported pool: finding them, and turning each into a picture file.
#include <algorithm>
#include <cctype>
#include <optional>

#include "core/failure.h"
#include "picture_convert.h"
#include "platform/files.h"
#include "pool_import.h"

namespace praxo::poolimport {

namespace {

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The image `sources` give for a figure: one named for it, else "<ref>.png" in a folder.
std::optional<fs::path> imageFor(const std::string& ref, const FigureSources& sources) {
    if (!isPlainFileName(ref + ".pic")) throw ImportError("figure " + ref + ": not usable as a file name");
    std::optional<fs::path> found;
    for (const auto& [name, file] : sources.files)
        if (upper(name) == ref) found = file;
    if (found && !fs::is_regular_file(*found))
        throw ImportError("figure " + ref + ": " + found->string() + ": no such file");
    for (const fs::path& dir : sources.dirs) {
        if (found) break;
        found = findFile(dir, lower(ref) + ".png");
    }
    return found;
}

void throwMissing(const std::string& missing, const std::string& hint) {
    throw ImportError("the questions name figures without an image (" + hint + "):\n" +
                      missing.substr(0, missing.size() - 1));
}

}  // namespace

std::vector<std::pair<std::string, fs::path>> findFigureImages(const std::vector<std::string>& refs,
                                                               const FigureSources& sources) {
    std::vector<std::pair<std::string, fs::path>> out;
    if (sources.skip) return out;
    std::string missing;
    for (const std::string& ref : refs) {
        if (std::optional<fs::path> found = imageFor(ref, sources))
            out.emplace_back(ref, *found);
        else
            missing += "  figure " + ref + ": no image " + lower(ref) + ".png\n";
    }
    if (!missing.empty()) throwMissing(missing, "give --figures DIR, --figure REF=FILE, or --skip-figures");
    return out;
}

}  // namespace praxo::poolimport

namespace praxo::poolimport {

namespace {

// Fit the part a written test prints and the viewer's return text leaves free.
std::string pictureOf(const pic::RgbImage& image) {
    pic::ToPictureOptions options;
    options.figureArea = true;
    return pic::pictureFile(pic::screenColours(image, options));
}

void writeIn(const fs::path& dir, const std::string& name, std::string_view bytes, StagedFiles& staged) {
    try {
        staged.add(resolveFile(dir, name), bytes);
    } catch (const Failure& f) {
        throw ImportError((dir / name).string() + ": cannot be written: " + describeFileFailure(f));
    }
}

}  // namespace

void convertFigure(const fs::path& image, const fs::path& dir, const std::string& ref) {
    std::string file;
    try {
        file = pictureOf(pic::readPng(image));
    } catch (const pic::ConvertError& e) {
        throw ImportError("figure " + ref + ": " + image.string() + ": " + e.what());
    }
    StagedFiles staged;
    writeIn(dir, ref + ".pic", file, staged);
    staged.commit();
}

std::vector<FigureFiles> prepareFigures(const std::vector<std::string>& refs, const FigureSources& sources,
                                        const fs::path& pdf) {
    std::vector<FigureFiles> out;
    if (sources.skip) return out;
    std::vector<std::string> fromPdf;
    std::string missing;
    for (const std::string& ref : refs) {
        if (std::optional<fs::path> image = imageFor(ref, sources)) {
            try {
                pic::RgbImage drawing = pic::readPng(*image);
                out.push_back({ref, pictureOf(drawing), std::move(drawing)});
            } catch (const pic::ConvertError& e) {
                throw ImportError("figure " + ref + ": " + image->string() + ": " + e.what());
            }
        } else if (!pdf.empty()) {
            fromPdf.push_back(ref);
        } else {
            missing += "  figure " + ref + ": no image " + lower(ref) + ".png\n";
        }
    }
    if (!missing.empty()) throwMissing(missing, "give --figures DIR, --figure REF=FILE, or --skip-figures");
    if (fromPdf.empty()) return out;

    // Only the figures no image was given for come from the PDF (rendering and reading
    // its figure pages takes a few seconds).
    std::vector<PdfFigure> found;
    try {
        found = pdfFigures(pdf);
    } catch (const ImportError& e) {
        std::string names;
        for (const std::string& ref : fromPdf) names += (names.empty() ? "" : ", ") + ref;
        throw ImportError("figures " + names + ": " + e.what());
    }
    for (const std::string& ref : fromPdf) {
        std::vector<const PdfFigure*> same;
        for (const PdfFigure& f : found)
            if (f.ref == ref) same.push_back(&f);
        if (same.empty()) {
            missing += "  figure " + ref + ": no caption \"Figure " + ref + "\" on the figure pages of " +
                       pdf.filename().string() + "\n";
            continue;
        }
        if (same.size() > 1)
            throw ImportError("figure " + ref + ": captioned twice on the figure pages of " + pdf.filename().string() +
                              " (pages " + std::to_string(same[0]->page) + " and " + std::to_string(same[1]->page) +
                              "); give its image with --figure " + ref + "=FILE");
        try {
            out.push_back({ref, pictureOf(same[0]->drawing), same[0]->drawing});
        } catch (const pic::ConvertError& e) {
            throw ImportError("figure " + ref + ": page " + std::to_string(same[0]->page) + " of " +
                              pdf.filename().string() + ": " + e.what());
        }
    }
    if (!missing.empty()) throwMissing(missing, "give --figure REF=FILE or --figures DIR for them, or --skip-figures");
    // Keep the order of `refs`, as the images named by hand came first.
    std::stable_sort(out.begin(), out.end(), [&](const FigureFiles& a, const FigureFiles& b) {
        return std::find(refs.begin(), refs.end(), a.ref) < std::find(refs.begin(), refs.end(), b.ref);
    });
    return out;
}

void writeFigure(const FigureFiles& figure, const fs::path& dir, StagedFiles& staged) {
    writeIn(dir, figure.ref + ".pic", figure.picture, staged);
    std::string png;
    try {
        png = encodePng(figure.drawing);
    } catch (const pic::ConvertError& e) {
        throw ImportError((dir / (figure.ref + ".png")).string() + ": cannot be written (" + e.what() + ")");
    }
    writeIn(dir, figure.ref + ".png", png, staged);
}

}  // namespace praxo::poolimport
