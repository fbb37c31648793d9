/*
 * Wraps a dictionary that lives in the engine, reading and changing its entries through the
 * handle. The engine knows keys as encoded name bytes, so wide keys are encoded on the way in and
 * decoded on the way out, while the byte overloads pass theirs on untouched. Lookups by key meet
 * in EngineValueOf and EngineHasKey, and the values found are wrapped as items together with the
 * owning document. Changes require an open document, and a failed Add takes back the entry it
 * made.
 */
#include "pdf/objects/pdf_dictionary.h"

#include "engines/pdfvault/pdfvault.h"
#include "foundation/exceptions.h"
#include "pdf/objects/pdf_name.h"
#include "pdf/objects/pdf_text_codecs.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace NorvaFramework::Pdf::Plumbing {

NF_PDF_DEFINE_CONSTRUCTORS(PdfDictionary, PdfItem, Dictionary)
NF_PDF_DEFINE_OPTIONAL_CONSTRUCTOR(PdfDictionary, PdfItem, Dictionary)
NF_PDF_DEFINE_CONTAINER_CONSTRUCTORS(PdfDictionary, Dictionary)

namespace {

// The engine type of an item is compared as a plain number, hence the casts from the enumeration.
constexpr uint32_t kDictionaryType = static_cast<uint32_t>(PdfObjectType::Dictionary);
constexpr uint32_t kNameType = static_cast<uint32_t>(PdfObjectType::Name);

} // namespace

int32_t PdfDictionary::GetCount() const
{
    RequireHandle();
    int32_t count = 0;
    CheckedCall([&] { return PdfDictionaryGetCount(m_handle, &count); }, "PdfDictionaryGetCount(%1%, %2%) == %3%",
                m_handle, &count);
    return count;
}

std::wstring PdfDictionary::GetDictionaryKey(int32_t index) const
{
    return DecodePdfName(GetEncodedDictionaryKey(index));
}

std::string PdfDictionary::GetEncodedDictionaryKey(int32_t index) const
{
    RequireHandle();
    const char* key = nullptr;
    uint32_t length = 0;
    CheckedCall([&] { return PdfDictionaryGetKey(m_handle, index, &key, &length); },
                "PdfDictionaryGetKey(%1%, %2%, %3%, %4%) == %5%", m_handle, index, &key, length);
    // A null key pointer yields an empty string; building a string from a null pointer would be
    // undefined. The copy goes by length, not by a terminator.
    return std::string(key != nullptr ? key : "", key != nullptr ? length : 0);
}

PdfItemSmartPtr PdfDictionary::GetDictionaryValueByIndex(int32_t index) const
{
    RequireHandle();
    void* value = nullptr;
    CheckedCall([&] { return PdfDictionaryGetValue(m_handle, index, &value); },
                "PdfDictionaryGetValue(%1%, %2%, %3%) == %4%", m_handle, index, &value);
    // A null value gives an empty pointer and is not handed on for wrapping.
    return value != nullptr ? WrapEngineItem(value, GetNativeDocument(), std::wstring()) : nullptr;
}

PdfItemSmartPtr PdfDictionary::GetDictionaryValue(const std::wstring& key) const
{
    return GetDictionaryValue(EncodePdfName(key, true), std::wstring());
}

PdfItemSmartPtr PdfDictionary::GetDictionaryValue(const std::wstring& key, const std::wstring& typeHint) const
{
    return GetDictionaryValue(EncodePdfName(key, true), typeHint);
}

PdfItemSmartPtr PdfDictionary::GetDictionaryValue(const std::string& key, const std::wstring& typeHint) const
{
    RequireHandle();
    void* value = EngineValueOf(key);
    return value != nullptr ? WrapEngineItem(value, GetNativeDocument(), typeHint) : nullptr;
}

PdfItemSmartPtr PdfDictionary::GetDictionaryValue(const nf::KeyText& key) const
{
    // The encoded key has a name here so that it lives through the engine call, as the view may
    // point into it.
    const PdfKeyBytes bytes(key);
    RequireHandle();
    void* value = EngineValueOf(bytes.view());
    return value != nullptr ? WrapEngineItem(value, GetNativeDocument(), std::wstring()) : nullptr;
}

bool PdfDictionary::ContainsKey(const std::wstring& key) const
{
    return ContainsKey(EncodePdfName(key, true));
}

bool PdfDictionary::ContainsKey(const std::string& key) const
{
    return EngineHasKey(key);
}

bool PdfDictionary::ContainsKey(const nf::KeyText& key) const
{
    // The temporary lives until the end of the full expression, so its view stays good while
    // EngineHasKey runs.
    return EngineHasKey(PdfKeyBytes(key).view());
}

void* PdfDictionary::EngineValueOf(std::string_view key) const
{
    void* value = nullptr;
    // The length travels with the pointer because the data of a string_view need not end in a null
    // character.
    const auto length = static_cast<uint32_t>(key.size());
    CheckedCall([&] { return PdfDictionaryGetValueByKeyBytes(m_handle, key.data(), length, &value); },
                "PdfDictionaryGetValueByKeyBytes(%1%, %2%, %3%, %4%) == %5%", m_handle, key, length, &value);
    return value;
}

bool PdfDictionary::EngineHasKey(std::string_view key) const
{
    uint8_t listed = 0;
    const auto length = static_cast<uint32_t>(key.size());
    CheckedCall([&] { return PdfDictionaryHasKey(m_handle, key.data(), length, &listed); },
                "PdfDictionaryHasKey(%1%, %2%, %3%, %4%) == %5%", m_handle, key, length, &listed);
    return listed != 0;
}

void PdfDictionary::AddPdfType(const std::wstring& key, PdfObjectType kind)
{
    RequireOpen();
    // Creation is refused for an existing key, so this method never replaces a value. Add is the
    // one that does.
    if (ContainsKey(key)) {
        throw invalid_operation("PdfItemAlreadyExists");
    }
    const std::string name = EncodePdfName(key, false);
    const auto type = static_cast<int32_t>(kind);
    // The engine makes the new item from the kind alone; the handle it returns is not used
    // further.
    void* entry = nullptr;
    CheckedCall([&] { return PdfDictionaryCreateEntry(m_handle, type, name.c_str(), &entry); },
                "PdfDictionaryCreateEntry(%1%, %2%, %3%, %4%) == %5%", m_handle, type, name, &entry);
}

void PdfDictionary::Add(const std::wstring& key, PdfItemSmartPtr item)
{
    RequireOpen();
    // Encoded once, and ContainsKey(name) below picks the byte overload, so the test, the
    // creation, the set and the removal all work on the same bytes.
    const std::string name = EncodePdfName(key, false);
    if (!item) {
        throw std::invalid_argument("ArgumentNull");
    }
    void* value = item->GetHandle();
    // Remembers whether this call makes the entry. Only then may a failure remove the key; for a
    // key that was there before, removal would lose the caller's old entry.
    const bool created = !ContainsKey(name);
    if (created) {
        void* entry = nullptr;
        CheckedCall([&] { return PdfDictionaryCreateEntry(m_handle, 7, name.c_str(), &entry); },
                    "PdfDictionaryCreateEntry(%1%, %2%, %3%, %4%) == %5%", m_handle, 7, name, &entry);
    }
    const EngineStatus status = PdfDictionarySetValueByKey(m_handle, name.c_str(), value);
    if (status != EngineStatusCode::Success && created) {
        // The placeholder made for the new key goes again: a failed set
        // leaves the dictionary as it was.
        PdfDictionaryRemoveKey(m_handle, name.c_str());
    }
    // Checked only after the cleanup, because an error raised earlier would leave the placeholder
    // behind. The size is refreshed only once the set has succeeded.
    CheckEngineStatus(status, "PdfDictionarySetValueByKey(%1%, %2%, %3%) == %4%", m_handle, name, value);
    RefreshSize();
}

std::wstring PdfDictionary::GetType() const
{
    RequireHandle();
    if (GetPdfObjectType() != kDictionaryType) {
        throw framework_error("PdfItemTypeInvalid");
    }
    PdfItemSmartPtr type = GetDictionaryValue(std::string("Type"));
    // A missing Type raises invalid_operation, while an object of the wrong kind or a Type that is
    // no name raises framework_error, all with the same text.
    if (!type) {
        throw invalid_operation("PdfItemTypeInvalid");
    }
    if (type->GetPdfObjectType() != kNameType) {
        throw framework_error("PdfItemTypeInvalid");
    }
    // The cast itself checks nothing; it relies on the type test just above.
    return std::static_pointer_cast<PdfName>(type)->GetValue();
}

PdfDictionaryItemsCollection PdfDictionary::GetPdfDictionaryItemsCollection() const
{
    RequireHandle();
    // Closed documents raise here rather than let the engine be asked.
    RequireOpen();
    PdfDictionaryItemsCollection items;
    // An object of another engine type gives an empty collection here, where GetType raises.
    if (GetPdfObjectType() != kDictionaryType) {
        return items;
    }
    const int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i) {
        // The map is keyed by decoded text, so two keys whose bytes differ but decode alike meet
        // under one key. ToString keeps such entries apart.
        items.emplace(GetDictionaryKey(i), GetDictionaryValueByIndex(i));
    }
    return items;
}

bool PdfDictionary::ClearMetadata()
{
    RequireOpen();
    return PdfMetadataClear(NativeDocument::GetHandle(GetNativeDocument()), m_handle) == EngineStatusCode::Success;
}

void PdfDictionary::Clear()
{
    throw invalid_operation("ReadonlyObject");
}

std::wstring PdfDictionary::ToString()
{
    // Held while the values write themselves, since a value can be a dictionary that enters this
    // method again.
    NestingGuard nesting;
    RequireHandle();
    RequireOpen();
    // In the order of the decoded keys, as the items collection has them,
    // but each key written from its own bytes: two keys that decode alike
    // (bytes that are not UTF-8) both stay.
    struct Entry {
        std::wstring decoded;
        std::string encoded;
        // Sorting moves the entries, so each keeps its engine index for fetching the value
        // afterwards.
        int32_t index;
    };
    std::vector<Entry> entries;
    if (GetPdfObjectType() == kDictionaryType) {
        const int32_t count = GetCount();
        entries.reserve(static_cast<std::size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            std::string encoded = GetEncodedDictionaryKey(i);
            // The order inside the braces matters: they are evaluated from left to right, so the
            // key is decoded before its bytes are moved away.
            entries.push_back({DecodePdfName(encoded), std::move(encoded), i});
        }
    }
    // Stable, so that keys with equal decoded text stay in engine order and the output is the same
    // each time.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return nf::Utf16Order()(a.decoded, b.decoded); });
    std::wstring text = L"<<";
    for (const auto& entry : entries) {
        const PdfItemSmartPtr value = GetDictionaryValueByIndex(entry.index);
        // Each entry brings its own leading blank, so an empty dictionary comes out as <<>>. An
        // entry without a value is written as null.
        text += L" " + PdfNameSyntax(entry.encoded) + L" " + (value ? value->ToString() : std::wstring(L"null"));
    }
    return text + L">>";
}

PdfItemSmartPtr PdfDictionary::Resolved(const char* key, const std::wstring& typeHint) const
{
    // The hint is given to both steps, so it applies whether the value is stored directly or
    // reached through a reference.
    return GetIndirectionItem(GetDictionaryValue(std::string(key), typeHint), typeHint);
}

} // namespace NorvaFramework::Pdf::Plumbing
