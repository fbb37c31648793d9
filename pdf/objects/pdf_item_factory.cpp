// The wrapper factory: the class by engine type, then for dictionaries by
// type hint and /Type, for arrays by type hint.
#include "engines/pdfvault/pdfvault.h"
#include "foundation/exceptions.h"
#include "pdf/objects/pdf_action.h"
#include "pdf/objects/pdf_annot.h"
#include "pdf/objects/pdf_array.h"
#include "pdf/objects/pdf_boolean.h"
#include "pdf/objects/pdf_dictionary.h"
#include "pdf/objects/pdf_item_pool.h"
#include "pdf/objects/pdf_kids.h"
#include "pdf/objects/pdf_name.h"
#include "pdf/objects/pdf_null.h"
#include "pdf/objects/pdf_number.h"
#include "pdf/objects/pdf_object.h"
#include "pdf/objects/pdf_outline.h"
#include "pdf/objects/pdf_page.h"
#include "pdf/objects/pdf_pages.h"
#include "pdf/objects/pdf_rectangle.h"
#include "pdf/objects/pdf_reference.h"
#include "pdf/objects/pdf_stream_object.h"
#include "pdf/objects/pdf_string.h"
#include "pdf/objects/pdf_text_codecs.h"

#include <algorithm>
#include <string_view>

namespace NorvaFramework::Pdf::Plumbing {

namespace {

using Maker = PdfItemSmartPtr (*)(const std::shared_ptr<NativeDocument>&, void*);

template <class T>
PdfItemSmartPtr Make(const std::shared_ptr<NativeDocument>& document, void* handle)
{
    return MakePooled<T>(document, handle);
}

// Plain ASCII without escapes reads as itself, with no UTF-8 decoding.
bool IsPlain(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c > 0 && c != '#'; });
}

std::wstring NameOf(const std::string& bytes)
{
    return IsPlain(bytes) ? std::wstring(bytes.begin(), bytes.end()) : DecodePdfName(bytes);
}

// The classes dictionaries get by their name. Pages, outlines, annotations
// and actions get their own classes as those classes come; until then their
// dictionaries stay plain dictionaries. An annotation's class follows from
// its Subtype, an action's from its S. Fonts have no row: a font dictionary
// is read as one only through PdfFont's own constructors.
struct Row {
    std::string_view name;
    Maker maker;
};
constexpr Row kRows[] = {{"Pages", &Make<PdfPages>},
                         {"Page", &Make<PdfPage>},
                         {"Annot", &MakeAnnotOfSubtype},
                         {"Action", &MakeActionOfType},
                         {"Outlines", &Make<PdfOutlines>},
                         {"OutlineItem", &Make<PdfOutlineItem>},
                         // Outline items need no Type; where producers write one it
                         // is this, which would otherwise override the hint.
                         {"Outline", &Make<PdfOutlineItem>}};

// The row of a name, as its plain bytes or as wide text; null for none.
template <class Char>
const Row* RowNamed(std::basic_string_view<Char> name)
{
    // Most names classed are of no row ("Font", "FontDescriptor", ...): the
    // first letter and the length tell nearly all of them apart.
    const auto same = [](char a, Char b) { return static_cast<Char>(static_cast<unsigned char>(a)) == b; };
    if (name.empty() || (!same('P', name.front()) && !same('A', name.front()) && !same('O', name.front()))) {
        return nullptr;
    }
    for (const Row& row : kRows) {
        if (row.name.size() == name.size() && std::equal(row.name.begin(), row.name.end(), name.begin(), same)) {
            return &row;
        }
    }
    return nullptr;
}

// The hints compared, built once from their ASCII text.
struct Names {
    std::wstring pagesOrPage = DecodePdfName("Pages|Page");
    std::wstring pages = DecodePdfName("Pages");
    std::wstring page = DecodePdfName("Page");
    std::wstring rectangle = DecodePdfName("RectangleF");
    std::wstring kids = DecodePdfName("Kids");
};

const Names& TheNames()
{
    static const Names names;
    return names;
}

PdfItemSmartPtr ByEngineType(uint32_t type, const std::shared_ptr<NativeDocument>& document, void* handle)
{
    switch (static_cast<PdfObjectType>(type)) {
    case PdfObjectType::Object:
        return MakePooled<PdfObject>(document, handle);
    case PdfObjectType::Reference:
        return MakePooled<PdfReference>(document, handle);
    case PdfObjectType::Dictionary:
        return MakePooled<PdfDictionary>(document, handle);
    case PdfObjectType::Array:
        return MakePooled<PdfArray>(document, handle);
    case PdfObjectType::StreamObject:
        return MakePooled<PdfStreamObject>(document, handle);
    case PdfObjectType::Boolean:
        return MakePooled<PdfBoolean>(document, handle);
    case PdfObjectType::Number:
        return MakePooled<PdfNumber>(document, handle);
    case PdfObjectType::String:
        return MakePooled<PdfString>(document, handle);
    case PdfObjectType::Name:
        return MakePooled<PdfName>(document, handle);
    case PdfObjectType::Null:
        return MakePooled<PdfNull>(document, handle);
    default:
        return MakePooled<PdfItem>(document, PdfObjectType::None, handle);
    }
}

// The dictionary's /Type as the engine holds it. One engine call, which the
// engine answers from what it noted when it listed the dictionary: no
// wrapper, lookup or name text per dictionary.
PdfTypeEntry TypeEntryOf(void* dictionary)
{
    int32_t kind = 0;
    const char* bytes = nullptr;
    uint32_t length = 0;
    CheckEngineStatus(PdfDictionaryGetTypeEntry(dictionary, &kind, &bytes, &length),
                      "PdfDictionaryGetTypeEntry(%1%, %2%, %3%, %4%) == %5%", dictionary, &kind, &bytes, &length);
    return {static_cast<uint32_t>(kind), bytes != nullptr ? std::string_view(bytes, length) : std::string_view()};
}

bool HasKey(void* dictionary, const char* key)
{
    void* value = nullptr;
    CheckEngineStatus(PdfDictionaryGetValueByKey(dictionary, key, &value),
                      "PdfDictionaryGetValueByKey(%1%, %2%, %3%) == %4%", dictionary, key, &value);
    return value != nullptr;
}

// The name that classes a dictionary: the hint, settled by /Type (as
// TypeEntryOf read it).
std::wstring DictionaryName(void* dictionary, const std::wstring& typeHint, const PdfTypeEntry& typeEntry)
{
    const Names& n = TheNames();
    std::wstring name = typeHint;
    if (name == n.pagesOrPage) {
        name = HasKey(dictionary, "Kids") ? n.pages : HasKey(dictionary, "Contents") ? n.page : std::wstring();
    }
    const std::string bytes(typeEntry.bytes);
    if (typeEntry.kind == static_cast<uint32_t>(PdfObjectType::Name)) {
        const std::wstring tn = NameOf(bytes);
        if (!tn.empty()) {
            bool keep = false;
            if (name == n.pages && tn != n.pages) {
                keep = HasKey(dictionary, "Kids");
            } else if (name == n.page && tn != n.page && HasKey(dictionary, "Contents") &&
                       !HasKey(dictionary, "Kids")) {
                keep = true;
            }
            if (!keep) {
                name = tn;
            }
        }
    } else if (typeEntry.kind == static_cast<uint32_t>(PdfObjectType::String) && !bytes.empty()) {
        name = NameOf(bytes);
    }
    return name;
}

// The row of a dictionary when the page hints, which weigh the keys, and
// escaped or encoded names, which need decoding, play no part: settled is
// false for those, which DictionaryName decides.
const Row* PlainRow(const std::wstring& typeHint, const PdfTypeEntry& typeEntry, bool& settled)
{
    settled = false;
    if (!typeHint.empty()) {
        const Names& n = TheNames();
        if (typeHint == n.pagesOrPage || typeHint == n.pages || typeHint == n.page) {
            return nullptr;
        }
    }
    const bool named = typeEntry.kind == static_cast<uint32_t>(PdfObjectType::Name) ||
                       typeEntry.kind == static_cast<uint32_t>(PdfObjectType::String);
    if (named && !typeEntry.bytes.empty()) {
        if (!IsPlain(typeEntry.bytes)) {
            return nullptr;
        }
        settled = true;
        return RowNamed(typeEntry.bytes);
    }
    settled = true;
    return typeHint.empty() ? nullptr : RowNamed(std::wstring_view(typeHint));
}

PdfItemSmartPtr ClassOf(uint32_t type, const PdfTypeEntry* knownTypeEntry, void* handle,
                        const std::shared_ptr<NativeDocument>& nativeDocument, const std::wstring& typeHint)
{
    if (type == static_cast<uint32_t>(PdfObjectType::Dictionary)) {
        const PdfTypeEntry typeEntry = knownTypeEntry != nullptr ? *knownTypeEntry : TypeEntryOf(handle);
        bool settled = false;
        const Row* row = PlainRow(typeHint, typeEntry, settled);
        if (!settled) {
            row = RowNamed(std::wstring_view(DictionaryName(handle, typeHint, typeEntry)));
        }
        return row != nullptr ? row->maker(nativeDocument, handle) : MakePooled<PdfDictionary>(nativeDocument, handle);
    }
    if (type == static_cast<uint32_t>(PdfObjectType::Array) && !typeHint.empty()) {
        const Names& n = TheNames();
        if (typeHint == n.rectangle) {
            return MakePooled<PdfRectangle>(nativeDocument, handle);
        }
        if (typeHint == n.kids) {
            return MakePooled<PdfKids>(nativeDocument, handle);
        }
    }
    return ByEngineType(type, nativeDocument, handle);
}

} // namespace

PdfItemSmartPtr MakePdfItem(void* handle, std::shared_ptr<NativeDocument> nativeDocument)
{
    return MakePdfItem(handle, std::move(nativeDocument), std::wstring());
}

PdfItemSmartPtr MakePdfItem(void* handle, std::shared_ptr<NativeDocument> nativeDocument, const std::wstring& typeHint)
{
    if (!nativeDocument || !NativeDocument::IsValidNativeDocument(*nativeDocument)) {
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    }
    return WrapEngineItem(handle, nativeDocument, typeHint);
}

std::shared_ptr<PdfObject> WrapEngineObject(void* handle, const std::shared_ptr<NativeDocument>& nativeDocument)
{
    auto object = MakePooled<PdfObject>(nativeDocument, handle);
    object->m_engineType = static_cast<uint32_t>(PdfObjectType::Object);
    return object;
}

PdfItemSmartPtr WrapEngineItem(void* handle, const std::shared_ptr<NativeDocument>& nativeDocument,
                               const std::wstring& typeHint)
{
    int32_t engineType = 0;
    const EngineStatus status = PdfObjectGetType(handle, &engineType);
    if (status != EngineStatusCode::Success) {
        CheckEngineStatus(status, "PdfObjectGetType(%1%, %2%, %3%) == %4%", handle,
                          NativeDocument::GetHandle(nativeDocument), &engineType);
    }
    return WrapEngineItemOfType(handle, static_cast<uint32_t>(engineType), nullptr, nativeDocument, typeHint);
}

PdfItemSmartPtr WrapEngineItemOfType(void* handle, uint32_t type, const PdfTypeEntry* typeEntry,
                                     const std::shared_ptr<NativeDocument>& nativeDocument,
                                     const std::wstring& typeHint)
{
    PdfItemSmartPtr item = ClassOf(type, typeEntry, handle, nativeDocument, typeHint);
    // The engine's type is known now: no wrapper asks for it again.
    item->m_engineType = type;
    return item;
}

} // namespace NorvaFramework::Pdf::Plumbing
