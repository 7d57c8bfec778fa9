#include "text/print_zones.h"

#include "text/number_form.h"

namespace praxo {

std::string inPrintZones(const std::vector<std::string>& items) {
    std::string line;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k > 0) {
            std::size_t next = (line.size() / PRINT_ZONE_WIDTH + 1) * PRINT_ZONE_WIDTH;
            line.append(next - line.size(), ' ');
        }
        line += items[k];
    }
    return line;
}

std::string integersInPrintZones(const std::vector<long long>& values) {
    std::vector<std::string> items;
    items.reserve(values.size());
    for (long long v : values) items.push_back(integerForm(v));
    return inPrintZones(items);
}

}  // namespace praxo
