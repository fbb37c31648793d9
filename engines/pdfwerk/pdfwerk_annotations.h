// The PDF writer engine's typed annotations, as the framework calls them:
// an annotation keeps its dictionary and the document's object database,
// and hands out an entry by its byte key once the database has resolved
// it, only when it is of the engine item type asked for. The rectangle of
// an annotation comes from PdfItemToRect.
#pragma once

#include "engines/pdfvault/pdfvault.h"

#include <cstdint>
#include <memory>
#include <string>

// An entry as the writer hands it out: the resolved engine item, its engine
// item type (the codes of PdfObjectGetType) and, for a name or a string,
// its bytes as the engine holds them (names without the slash).
struct CPdfItem {
    PdfObjectDBHandle database = nullptr;
    PdfItemHandle handle = nullptr;
    int32_t type = 0;
    std::string bytes;
};

namespace Pdfwerk_Annotations {

class CPdfAnnot {
public:
    // None without a database or a dictionary.
    static std::unique_ptr<CPdfAnnot> CreateTypedAnnotation(PdfObjectDBHandle database, PdfItemHandle dictionary);
    virtual ~CPdfAnnot() = default;
    CPdfAnnot(const CPdfAnnot&) = delete;
    CPdfAnnot& operator=(const CPdfAnnot&) = delete;

    // The entry of the key resolved through the database, when it is there
    // and of the type; false for anything else, an engine failure included.
    bool GetEntry(const char* key, int32_t type, CPdfItem& entry) const;

protected:
    CPdfAnnot(PdfObjectDBHandle database, PdfItemHandle dictionary) : m_database(database), m_dictionary(dictionary) {}

private:
    PdfObjectDBHandle m_database;
    PdfItemHandle m_dictionary;
};

} // namespace Pdfwerk_Annotations

// The four numbers of a rectangle array [x1 y1 x2 y2] (references followed
// through the array's database) as normalised edges, y growing upwards:
// left and bottom the smaller values. 0 on success; any other result (no
// array, not exactly four numbers, an engine failure) leaves the edges as
// they were.
int32_t PdfItemToEdges(const CPdfItem& array, double& left, double& top, double& right, double& bottom);

// PdfItemToEdges into any rectangle with left, top, right and bottom.
template <class Rect>
int32_t PdfItemToRect(const CPdfItem& array, Rect& rect)
{
    return PdfItemToEdges(array, rect.left, rect.top, rect.right, rect.bottom);
}
