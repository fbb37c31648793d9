// A PDF dictionary, and through its subclasses pages, page-tree nodes,
// annotations, actions, outlines, fonts and streams.
#pragma once

#include "pdf/objects/pdf_item.h"

#include <string_view>

namespace nf {
class KeyText;
}

namespace NorvaFramework::Pdf::Plumbing {

using PdfDictionaryItemsCollection = StringKeyedMap<PdfItem>;

class PdfDictionary : public PdfItem {
public:
    NF_PDF_CREATING_CONSTRUCTOR(PdfDictionary);
    NF_PDF_OPTIONAL_CONSTRUCTOR(PdfDictionary);
    NF_PDF_WRAPPING_CONSTRUCTOR(PdfDictionary);

    int32_t GetCount() const;
    std::wstring GetDictionaryKey(int32_t index) const;
    // The key as the engine holds it, #xx escapes in place.
    std::string GetEncodedDictionaryKey(int32_t index) const;
    PdfItemSmartPtr GetDictionaryValueByIndex(int32_t index) const;
    // Empty when the key is absent.
    PdfItemSmartPtr GetDictionaryValue(const std::wstring& key) const;
    PdfItemSmartPtr GetDictionaryValue(const std::wstring& key, const std::wstring& typeHint) const;
    PdfItemSmartPtr GetDictionaryValue(const std::string& key, const std::wstring& typeHint = std::wstring()) const;
    // The key as the front end passed it, encoded as the wide forms encode it.
    PdfItemSmartPtr GetDictionaryValue(const nf::KeyText& key) const;
    bool ContainsKey(const std::wstring& key) const;
    bool ContainsKey(const std::string& key) const;
    bool ContainsKey(const nf::KeyText& key) const;
    // A new entry holding a new item of the kind; invalid_operation
    // "PdfItemAlreadyExists" for a key already there.
    void AddPdfType(const std::wstring& key, PdfObjectType kind);
    // Sets the entry to the item, creating it when absent.
    void Add(const std::wstring& key, PdfItemSmartPtr item);
    void SetDictionaryValue(const std::wstring& key, PdfItemSmartPtr item) { Add(key, std::move(item)); }
    std::wstring GetType() const;
    PdfDictionaryItemsCollection GetPdfDictionaryItemsCollection() const;
    // False for an engine failure; raises only for a closed document.
    bool ClearMetadata();
    void Clear();
    std::wstring ToString() override;

    NF_PDF_DYNAMIC_CAST(PdfDictionary);

protected:
    NF_PDF_CONTAINER_CONSTRUCTORS(PdfDictionary);
    // The engine's value of a key given as its name bytes, null when absent.
    void* EngineValueOf(std::string_view key) const;
    // Whether the key has an entry, without an item of its value.
    bool EngineHasKey(std::string_view key) const;
    // The value with indirection followed, or empty.
    PdfItemSmartPtr Resolved(const char* key, const std::wstring& typeHint = std::wstring()) const;
};

} // namespace NorvaFramework::Pdf::Plumbing
