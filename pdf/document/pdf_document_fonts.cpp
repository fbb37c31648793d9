// The font inventory: every font dictionary named in the resources of the
// page tree, of the form XObjects and tiling patterns reachable from them and
// of the interactive form's default resources, each listed once.
#include "pdf/document/pdf_document.h"

#include "engines/pdfvault/pdfvault.h"
#include "foundation/tracer.h"
#include "pdf/objects/pdf_array.h"
#include "pdf/objects/pdf_dictionary.h"
#include "pdf/objects/pdf_font.h"
#include "pdf/objects/pdf_item.h"
#include "pdf/objects/pdf_stream_object.h"

namespace NorvaFramework::Pdf {

using Plumbing::PdfDictionary;
using Plumbing::PdfItem;
using Plumbing::PdfItemSmartPtr;

namespace {

// Resolves an entry through any indirection and casts it to a dictionary. A missing entry gives
// null, so callers can pass the result of Entry unchecked and test only what comes back.
std::shared_ptr<PdfDictionary> DirectDictionary(PdfItemSmartPtr item)
{
    if (!item) {
        return nullptr;
    }
    return PdfDictionary::DynamicCast(PdfItem::GetIndirectionItem(std::move(item)));
}

PdfItemSmartPtr Entry(const PdfDictionary& dictionary, const char* key)
{
    return dictionary.GetDictionaryValue(std::string(key));
}

// Marks the dictionary as walked; false when it was already.
bool FirstVisit(const PdfDictionary& dictionary, std::set<void*>& visited)
{
    // The engine handle stands for the dictionary's identity, since each lookup may wrap the same
    // dictionary in a new object. insert reports in second whether the handle was new.
    return visited.insert(dictionary.GetHandle()).second;
}

} // namespace

// Gathers into a map keyed by engine handle, then moves the fonts out, so a font reached by
// several routes is listed once and the result follows the map's order, not page order. A document
// without a catalog dictionary gives an empty list.
Plumbing::PdfFontsCollection PdfDocument::GetFonts()
{
    TraceScope scope(L"PdfDocument::GetFonts()");
    Plumbing::PdfFontsCollection result;
    const std::shared_ptr<PdfDictionary> catalog = GetCatalogDictionary();
    if (!catalog) {
        return result;
    }
    FontsByHandle fonts;
    // One set serves the page tree and the form's default resources alike, so a resource
    // dictionary shared by both is walked once.
    VisitedDictionaries visited;
    CollectPageTreeFonts(Entry(*catalog, "Pages"), fonts, visited);
    if (const auto form = DirectDictionary(Entry(*catalog, "AcroForm"))) {
        CollectResourceFonts(Entry(*form, "DR"), fonts, visited);
    }
    result.reserve(fonts.size());
    for (auto& [handle, font] : fonts) {
        result.push_back(std::move(font));
    }
    return result;
}

// Walks one node and then its Kids, depth first. Resources are read at every node, not just at
// pages, because intermediate nodes may hold resources that their pages inherit. The visited check
// ends a tree whose Kids lead back to an ancestor.
void PdfDocument::CollectPageTreeFonts(PdfItemSmartPtr node, FontsByHandle& fonts, VisitedDictionaries& visited)
{
    const auto dictionary = DirectDictionary(std::move(node));
    if (!dictionary || !FirstVisit(*dictionary, visited)) {
        return;
    }
    CollectResourceFonts(Entry(*dictionary, "Resources"), fonts, visited);
    PdfItemSmartPtr kids = Entry(*dictionary, "Kids");
    const auto array = kids ? Plumbing::PdfArray::DynamicCast(PdfItem::GetIndirectionItem(kids)) : nullptr;
    if (!array) {
        return;
    }
    const int32_t count = array->GetCount();
    for (int32_t i = 0; i < count; ++i) {
        CollectPageTreeFonts(array->Get(i), fonts, visited);
    }
}

// Recurses through streams that bring their own Resources. Marking each dictionary before
// descending is what ends the recursion when a form refers, directly or through others, to itself.
void PdfDocument::CollectResourceFonts(PdfItemSmartPtr resources, FontsByHandle& fonts, VisitedDictionaries& visited)
{
    const auto dictionary = DirectDictionary(std::move(resources));
    if (!dictionary || !FirstVisit(*dictionary, visited)) {
        return;
    }
    CollectFontDictionaryFonts(Entry(*dictionary, "Font"), fonts);
    // Form XObjects and tiling patterns are streams with resources of their
    // own; images and shading patterns have none to walk.
    for (const char* key : {"XObject", "Pattern"}) {
        const auto named = DirectDictionary(Entry(*dictionary, key));
        if (!named) {
            continue;
        }
        for (const auto& [name, value] : named->GetPdfDictionaryItemsCollection()) {
            PdfItemSmartPtr direct = value ? PdfItem::GetIndirectionItem(value) : nullptr;
            if (const auto stream = Plumbing::PdfStreamObject::DynamicCast(direct)) {
                CollectResourceFonts(Entry(*stream, "Resources"), fonts, visited);
            }
        }
    }
}

void PdfDocument::CollectFontDictionaryFonts(PdfItemSmartPtr fontResources, FontsByHandle& fonts)
{
    const auto dictionary = DirectDictionary(std::move(fontResources));
    if (!dictionary) {
        return;
    }
    for (const auto& [name, value] : dictionary->GetPdfDictionaryItemsCollection()) {
        PdfItemSmartPtr direct = value ? PdfItem::GetIndirectionItem(value) : nullptr;
        if (!direct) {
            continue;
        }
        int32_t type = 0;
        PdfObjectGetType(direct->GetHandle(), &type);
        if (type != static_cast<int32_t>(Plumbing::PdfObjectType::Dictionary)) {
            continue;
        }
        void* handle = direct->GetHandle();
        // Two resource names for one font, say F1 on one page and F2 on another, lead to the same
        // handle and give one PdfFont.
        if (fonts.find(handle) == fonts.end()) {
            fonts.emplace(handle, std::make_shared<Plumbing::PdfFont>(direct->GetNativeDocument(), handle));
        }
    }
}

} // namespace NorvaFramework::Pdf
