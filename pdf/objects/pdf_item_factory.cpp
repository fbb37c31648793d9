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
#include <map>

namespace NorvaFramework::Pdf::Plumbing {

namespace {

using Maker = PdfItemSmartPtr (*)(const std::shared_ptr<NativeDocument>&, void*);

template <class T>
PdfItemSmartPtr Make(const std::shared_ptr<NativeDocument>& document, void* handle)
{
    return MakePooled<T>(document, handle);
}

// Plain ASCII without escapes reads as itself, with no UTF-8 decoding.
bool IsPlain(const std::string& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c > 0 && c != '#'; });
}

std::wstring NameOf(const std::string& bytes)
{
    return IsPlain(bytes) ? std::wstring(bytes.begin(), bytes.end()) : DecodePdfName(bytes);
}

// The names compared, built once from their ASCII text.
struct Names {
    std::wstring pagesOrPage = DecodePdfName("Pages|Page");
    std::wstring pages = DecodePdfName("Pages");
    std::wstring page = DecodePdfName("Page");
    std::wstring rectangle = DecodePdfName("RectangleF");
    std::wstring kids = DecodePdfName("Kids");
    // Dictionaries by their name. Pages, outlines, annotations and actions
    // get their own classes as those classes come; until then their
    // dictionaries stay plain dictionaries. An annotation's class follows
    // from its Subtype, an action's from its S. Fonts have no row: a font
    // dictionary is read as one only through PdfFont's own constructors.
    std::map<std::wstring, Maker> dictionaries{{pages, &Make<PdfPages>},
                                               {page, &Make<PdfPage>},
                                               {DecodePdfName("Annot"), &MakeAnnotOfSubtype},
                                               {DecodePdfName("Action"), &MakeActionOfType},
                                               {DecodePdfName("Outlines"), &Make<PdfOutlines>},
                                               {DecodePdfName("OutlineItem"), &Make<PdfOutlineItem>},
                                               // Outline items need no Type; where producers write one it
                                               // is this, which would otherwise override the hint.
                                               {DecodePdfName("Outline"), &Make<PdfOutlineItem>}};
    // The same by the plain bytes of their names, for a /Type read without
    // a hint: no decoding and no wide text per dictionary.
    std::map<std::string, Maker, std::less<>> plainDictionaries = PlainRows(dictionaries);

    static std::map<std::string, Maker, std::less<>> PlainRows(const std::map<std::wstring, Maker>& rows)
    {
        std::map<std::string, Maker, std::less<>> plain;
        for (const auto& [name, maker] : rows) {
            plain.emplace(std::string(name.begin(), name.end()), maker);
        }
        return plain;
    }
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

// The dictionary's /Type as the engine holds it: its item type (0 when
// absent) and its bytes for a name or a string. One engine call, which the
// engine answers from what it noted when it listed the dictionary: no
// wrapper, lookup or name text per dictionary.
std::pair<uint32_t, std::string> TypeEntry(void* dictionary)
{
    int32_t kind = 0;
    const char* bytes = nullptr;
    uint32_t length = 0;
    CheckEngineStatus(PdfDictionaryGetTypeEntry(dictionary, &kind, &bytes, &length),
                      "PdfDictionaryGetTypeEntry(%1%, %2%, %3%, %4%) == %5%", dictionary, &kind, &bytes, &length);
    return {static_cast<uint32_t>(kind), std::string(bytes != nullptr ? bytes : "", bytes != nullptr ? length : 0)};
}

bool HasKey(void* dictionary, const char* key)
{
    void* value = nullptr;
    CheckEngineStatus(PdfDictionaryGetValueByKey(dictionary, key, &value),
                      "PdfDictionaryGetValueByKey(%1%, %2%, %3%) == %4%", dictionary, key, &value);
    return value != nullptr;
}

// The name that classes a dictionary: the hint, settled by /Type (as
// TypeEntry read it).
std::wstring DictionaryName(void* dictionary, const std::wstring& typeHint,
                            const std::pair<uint32_t, std::string>& typeEntry)
{
    const Names& n = TheNames();
    std::wstring name = typeHint;
    if (name == n.pagesOrPage) {
        name = HasKey(dictionary, "Kids") ? n.pages : HasKey(dictionary, "Contents") ? n.page : std::wstring();
    }
    const auto& [kind, bytes] = typeEntry;
    if (kind == static_cast<uint32_t>(PdfObjectType::Name)) {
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
    } else if (kind == static_cast<uint32_t>(PdfObjectType::String) && !bytes.empty()) {
        name = NameOf(bytes);
    }
    return name;
}

PdfItemSmartPtr ClassOf(uint32_t type, void* handle, const std::shared_ptr<NativeDocument>& nativeDocument,
                        const std::wstring& typeHint)
{
    const Names& n = TheNames();
    if (type == static_cast<uint32_t>(PdfObjectType::Dictionary)) {
        const auto typeEntry = TypeEntry(handle);
        if (typeHint.empty() && typeEntry.first == static_cast<uint32_t>(PdfObjectType::Name) &&
            IsPlain(typeEntry.second)) {
            auto maker = n.plainDictionaries.find(typeEntry.second);
            return maker != n.plainDictionaries.end() ? maker->second(nativeDocument, handle)
                                                      : MakePooled<PdfDictionary>(nativeDocument, handle);
        }
        auto maker = n.dictionaries.find(DictionaryName(handle, typeHint, typeEntry));
        if (maker != n.dictionaries.end()) {
            return maker->second(nativeDocument, handle);
        }
    } else if (type == static_cast<uint32_t>(PdfObjectType::Array)) {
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

PdfItemSmartPtr MakePdfItem(void* handle, std::shared_ptr<NativeDocument> nativeDocument,
                            const std::wstring& typeHint)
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
    const auto type = static_cast<uint32_t>(engineType);
    PdfItemSmartPtr item = ClassOf(type, handle, nativeDocument, typeHint);
    // The engine's type is known now: no wrapper asks for it again.
    item->m_engineType = type;
    return item;
}

} // namespace NorvaFramework::Pdf::Plumbing
