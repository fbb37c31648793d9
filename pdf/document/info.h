// The document information dictionary of an open PDF document as eight typed
// properties; every change is mirrored into the document's XMP metadata.
#pragma once

#include "foundation/memory_size.h"
#include "interop/xml_writer.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Plumbing {
class NativeDocument;
}

namespace NorvaFramework::Pdf::Plumbing {
class PdfDate;
class PdfDictionary;
class PdfString;
} // namespace NorvaFramework::Pdf::Plumbing

namespace NorvaFramework::Pdf {

class PdfDocument;

class Info : public MemorySized {
public:
    // Raises what the engine's Info lookup raises; a document without an
    // information dictionary gives an Info without one, which makes the
    // dictionary on the first change.
    explicit Info(std::shared_ptr<NorvaFramework::Plumbing::NativeDocument> nativeDocument);
    ~Info() override;
    Info(const Info&) = delete;
    Info& operator=(const Info&) = delete;

    // The document's own Info (PdfDocument::GetInfo); empty for no document.
    static std::shared_ptr<Info> Create(std::shared_ptr<PdfDocument> document);

    std::wstring GetTitle();
    void SetTitle(const std::wstring& value);
    std::wstring GetAuthor();
    void SetAuthor(const std::wstring& value);
    std::wstring GetSubject();
    void SetSubject(const std::wstring& value);
    std::wstring GetKeywords();
    void SetKeywords(const std::wstring& value);
    std::wstring GetCreator();
    void SetCreator(const std::wstring& value);
    std::wstring GetProducer();
    void SetProducer(const std::wstring& value);
    std::shared_ptr<Plumbing::PdfDate> GetCreationDate();
    void SetCreationDate(std::shared_ptr<Plumbing::PdfDate> date);
    std::shared_ptr<Plumbing::PdfDate> GetModificationDate();
    void SetModificationDate(std::shared_ptr<Plumbing::PdfDate> date);

    virtual void Emit(Interop::IXmlWriter& writer);
    uint32_t CalcMemorySize() override;

    const std::shared_ptr<NorvaFramework::Plumbing::NativeDocument>& GetNativeDocument() const
    {
        return m_nativeDocument;
    }

    // One property: its Info key, the XMP property that mirrors it, and
    // whether it holds a date.
    struct Property {
        const char* key;
        const char* xmpName;
        const wchar_t* getScope;
        const wchar_t* setScope;
        bool date;
    };

    std::shared_ptr<Plumbing::PdfDictionary> GetInfoDictionary();
    std::shared_ptr<Plumbing::PdfDictionary> GetCatalogDictionary();
    // Mirrors the value (text as read back, or a date in ISO 8601) into the
    // XMP packet; an engine failure is raised, the Info value stays written.
    void CheckAndUpdateMetadata(const std::wstring& name, const std::wstring& value);
    void SetDirty();

private:
    std::wstring GetText(const Property& property);
    void SetText(const Property& property, const std::wstring& value);
    std::shared_ptr<Plumbing::PdfDate> GetDate(const Property& property);
    void SetDate(const Property& property, const std::shared_ptr<Plumbing::PdfDate>& date);
    std::wstring ReadText(const Property& property);
    // The string under the key, the dictionary and the entry made when
    // absent; invalid_operation "PdfItemTypeInvalid" for an entry of another
    // kind.
    std::shared_ptr<Plumbing::PdfString> WritableString(const Property& property);
    void* RequireOpenHandle() const;

    std::shared_ptr<NorvaFramework::Plumbing::NativeDocument> m_nativeDocument;
    std::shared_ptr<Plumbing::PdfDictionary> m_dictionary;
};

using InfoSmartPtr = std::shared_ptr<Info>;

} // namespace NorvaFramework::Pdf

NF_TYPE_NAME(NorvaFramework::Pdf::Info);
