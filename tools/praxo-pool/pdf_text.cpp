// The text of a released PDF, through poppler, in the reading order pdftotext uses by
// default, pages separated by form feeds.
#include <memory>

#include <poppler-document.h>
#include <poppler-page.h>

#include "pool_import.h"

namespace praxo::poolimport {

std::string pdfText(const fs::path& pdf) {
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(pdf.string()));
    if (!doc) throw ImportError(pdf.string() + ": cannot be read as a PDF");
    if (doc->is_locked()) throw ImportError(pdf.string() + ": the PDF is locked with a password");
    std::string text;
    for (int i = 0; i < doc->pages(); ++i) {
        std::unique_ptr<poppler::page> page(doc->create_page(i));
        if (!page) continue;
        poppler::byte_array bytes = page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
        text.append(bytes.begin(), bytes.end());
        if (static_cast<std::int64_t>(text.size()) > MAX_RELEASE_TEXT_BYTES)
            throw ImportError(pdf.string() + ": holds more text than the largest pool (" +
                              std::to_string(MAX_RELEASE_TEXT_BYTES) + " bytes)");
        if (!text.empty() && text.back() != '\n') text += '\n';
        text += '\f';
    }
    return text;
}

}  // namespace praxo::poolimport
