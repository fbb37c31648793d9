/*
 * Finds a page attribute inherited from an ancestor by climbing /Parent until a value turns up.
 */
#include "engines/pdfwerk/pdfwerk_std.h"

#include <set>

namespace Pdfwerk_Std {

PdfItemHandle inheritPageNodeProperty(const PdfObjectTable& database, PdfItemHandle page, const char* key)
{
    constexpr int32_t kDictionary = 3;
    // Starting with the page itself stops a looping chain before the page's own entry is read.
    std::set<PdfItemHandle> passed{page};
    for (PdfItemHandle node = database.Lookup(page, "Parent");
         PdfObjectTable::TypeOf(node) == kDictionary && passed.insert(node).second;
         node = database.Lookup(node, "Parent")) {
        if (PdfItemHandle value = database.Lookup(node, key)) {
            return value;
        }
    }
    return nullptr;
}

} // namespace Pdfwerk_Std
