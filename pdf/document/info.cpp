/*
 * Reads and writes the entries of a PDF's information dictionary, such as title, author and dates,
 * and copies each change into the XMP metadata. Every public getter and setter picks a Property
 * record with the dictionary key, the XMP name and the trace labels, and leaves the work to a
 * shared text or date routine. Reads decode a string from the dictionary held since construction.
 * Writes first make sure that dictionary and string exist, then store the value, update the
 * metadata and mark the document as changed, in that order.
 */
#include "pdf/document/info.h"

#include "engines/npal/npal.h"
#include "engines/pdfvault/pdfvault.h"
#include "foundation/exceptions.h"
#include "foundation/native_document.h"
#include "foundation/tracer.h"
#include "pdf/document/document_dictionaries.h"
#include "pdf/document/pdf_document.h"
#include "pdf/objects/pdf_date.h"
#include "pdf/objects/pdf_dictionary.h"
#include "pdf/objects/pdf_string.h"
#include "pdf/objects/pdf_text_codecs.h"

namespace NorvaFramework::Pdf {

using NorvaFramework::Plumbing::NativeDocument;
using Plumbing::PdfDate;
using Plumbing::PdfDictionary;
using Plumbing::PdfItem;
using Plumbing::PdfString;

namespace {

// Keywords go to the PDF schema, where readers of XMP look for them.
constexpr Info::Property kTitle{"Title", "dc:title", L"Info::GetTitle()", L"Info::SetTitle()", false};
// The names cross over: Author belongs to dc:creator, while Creator, the authoring program,
// belongs to xmp:CreatorTool.
constexpr Info::Property kAuthor{"Author", "dc:creator", L"Info::GetAuthor()", L"Info::SetAuthor()", false};
constexpr Info::Property kSubject{"Subject", "dc:description", L"Info::GetSubject()", L"Info::SetSubject()", false};
constexpr Info::Property kKeywords{"Keywords", "pdf:Keywords", L"Info::GetKeywords()", L"Info::SetKeywords()", false};
constexpr Info::Property kCreator{"Creator", "xmp:CreatorTool", L"Info::GetCreator()", L"Info::SetCreator()", false};
constexpr Info::Property kProducer{"Producer", "pdf:Producer", L"Info::GetProducer()", L"Info::SetProducer()", false};
// The last field is true for the two dates and false for the text entries.
constexpr Info::Property kCreationDate{"CreationDate", "xmp:CreateDate", L"Info::GetCreationDate()",
                                       L"Info::SetCreationDate()", true};
constexpr Info::Property kModDate{"ModDate", "xmp:ModifyDate", L"Info::GetModificationDate()",
                                  L"Info::SetModificationDate()", true};

// Widens one char at a time, which is right for ASCII only; a multi-byte UTF-8 character would
// fall apart into several wide ones.
std::wstring Wide(const char* ascii)
{
    return std::wstring(ascii, ascii + std::char_traits<char>::length(ascii));
}

} // namespace

// The native document must be in place before the body runs, as GetInfoDictionary reads it. The
// dictionary may stay null until a write creates it.
Info::Info(std::shared_ptr<NativeDocument> nativeDocument) : m_nativeDocument(std::move(nativeDocument))
{
    m_dictionary = GetInfoDictionary();
}

Info::~Info()
{
    // The dictionary is let go before the document it belongs to.
    m_dictionary.reset();
    m_nativeDocument.reset();
}

std::shared_ptr<Info> Info::Create(std::shared_ptr<PdfDocument> document)
{
    // Builds nothing itself: the document supplies its Info, and a null document gives null.
    return document ? document->GetInfo() : nullptr;
}

std::shared_ptr<PdfDictionary> Info::GetInfoDictionary()
{
    TraceScope scope(L"Info::GetInfoDictionary()");
    // Looks the dictionary up on each call and leaves m_dictionary as it is.
    return InfoDictionaryOf(m_nativeDocument);
}

std::shared_ptr<PdfDictionary> Info::GetCatalogDictionary()
{
    TraceScope scope(L"Info::GetCatalogDictionary()");
    return CatalogDictionaryOf(m_nativeDocument);
}

void Info::SetDirty()
{
    MarkEngineDocumentDirty(m_nativeDocument);
}

// No dictionary and an entry that isn't a string both read as empty text, so callers can't tell
// them from an empty entry.
std::wstring Info::ReadText(const Property& property)
{
    if (!m_dictionary) {
        return std::wstring();
    }
    // A value may be stored as a reference such as 12 0 R, so it is resolved before the cast to a
    // string.
    auto string = PdfString::DynamicCast(
        PdfItem::GetIndirectionItem(m_dictionary->GetDictionaryValue(std::string(property.key))));
    return string ? Plumbing::DecodePdfTextString(string->GetRawValue()) : std::wstring();
}

std::wstring Info::GetText(const Property& property)
{
    // The label goes in as an argument, not as the format, so a percent sign in it would do no
    // harm.
    TraceScope scope(L"%ls", property.getScope);
    return ReadText(property);
}

std::shared_ptr<PdfDate> Info::GetDate(const Property& property)
{
    TraceScope scope(L"%ls", property.getScope);
    const std::wstring text = ReadText(property);
    return text.empty() ? nullptr : PdfDate::SafeParse(text);
}

// Returns a string object that is never null, or throws.
std::shared_ptr<PdfString> Info::WritableString(const Property& property)
{
    // Created only on a write, so that reading a document without an information dictionary
    // doesn't add one.
    if (!m_dictionary) {
        m_dictionary = CreateInfoDictionaryOf(m_nativeDocument);
        if (!m_dictionary) {
            // The trailer's /Info is there but no dictionary the engine
            // could replace.
            throw invalid_operation("PdfItemTypeInvalid");
        }
    }
    const std::string key(property.key);
    // Adds an empty slot only for a missing key; a value already there is left for the cast below
    // to judge.
    if (!m_dictionary->ContainsKey(key)) {
        m_dictionary->AddPdfType(Wide(property.key), Plumbing::PdfObjectType::String);
    }
    auto string = PdfString::DynamicCast(PdfItem::GetIndirectionItem(m_dictionary->GetDictionaryValue(key)));
    if (!string) {
        // A name or number under a text key is kept: overwriting it would
        // lose what another writer meant, and doing nothing would hide it.
        throw invalid_operation("PdfItemTypeInvalid");
    }
    return string;
}

void Info::SetText(const Property& property, const std::wstring& value)
{
    TraceScope scope(L"%ls", property.setScope);
    // An equal value changes nothing, not even the metadata or the dirty mark. SetTitle(L"") on a
    // document without an information dictionary ends here too and creates none.
    if (ReadText(property) == value) {
        return;
    }
    std::shared_ptr<PdfString> string = WritableString(property);
    string->SetRawValue(Plumbing::EncodePdfTextString(value));
    // Reads the text back, so the metadata gets what the dictionary really holds, even if the
    // encoding couldn't keep every character.
    const std::wstring stored = Plumbing::DecodePdfTextString(string->GetRawValue());
    CheckAndUpdateMetadata(Wide(property.xmpName), stored);
    SetDirty();
}

void Info::SetDate(const Property& property, const std::shared_ptr<PdfDate>& date)
{
    TraceScope scope(L"%ls", property.setScope);
    // A null date becomes two empty texts: the entry is emptied, not removed.
    const std::wstring text = date ? date->ToString() : std::wstring();
    const std::wstring xmpText = date ? date->ToStringXmp() : std::wstring();
    const std::wstring current = ReadText(property);
    const std::shared_ptr<PdfDate> currentDate = current.empty() ? nullptr : PdfDate::SafeParse(current);
    // Compares the parsed date in its normal form, so another spelling of the same date counts as
    // unchanged. A current value that is empty or can't be parsed never matches, and the write
    // goes ahead.
    if (currentDate && currentDate->ToString() == text) {
        return;
    }
    WritableString(property)->SetRawValue(Plumbing::EncodePdfTextString(text));
    CheckAndUpdateMetadata(Wide(property.xmpName), xmpText);
    SetDirty();
}

void Info::CheckAndUpdateMetadata(const std::wstring& name, const std::wstring& value)
{
    TraceScope scope(L"Info::CheckAndUpdateMetadata()");
    std::shared_ptr<PdfDictionary> catalog = GetCatalogDictionary();
    // Without a catalog there is nowhere to keep the metadata; the dictionary entry still stands,
    // and the caller goes on to mark the document.
    if (!catalog) {
        return;
    }
    void* handle = RequireOpenEngineDocument(m_nativeDocument);
    const std::string xmpName = norva::pal::ToUTF8(name);
    // UTF-8 holds every text whole in a zero-terminated string.
    const std::string xmpValue = norva::pal::ToUTF8(value);
    // The four arguments after the format fill %1% to %4%, which leaves %5% for the status.
    CheckEngineStatus(PdfMetadataSetValue(handle, catalog->GetHandle(), xmpName.c_str(), xmpValue.c_str()),
                      "PdfMetadataSetValue(%1%, %2%, %3%, %4%) == %5%", handle, catalog->GetHandle(), xmpName,
                      xmpValue);
}

std::wstring Info::GetTitle()
{
    return GetText(kTitle);
}
void Info::SetTitle(const std::wstring& value)
{
    SetText(kTitle, value);
}
std::wstring Info::GetAuthor()
{
    return GetText(kAuthor);
}
void Info::SetAuthor(const std::wstring& value)
{
    SetText(kAuthor, value);
}
std::wstring Info::GetSubject()
{
    return GetText(kSubject);
}
void Info::SetSubject(const std::wstring& value)
{
    SetText(kSubject, value);
}
std::wstring Info::GetKeywords()
{
    return GetText(kKeywords);
}
void Info::SetKeywords(const std::wstring& value)
{
    SetText(kKeywords, value);
}
std::wstring Info::GetCreator()
{
    return GetText(kCreator);
}
void Info::SetCreator(const std::wstring& value)
{
    SetText(kCreator, value);
}
std::wstring Info::GetProducer()
{
    return GetText(kProducer);
}
void Info::SetProducer(const std::wstring& value)
{
    SetText(kProducer, value);
}
std::shared_ptr<PdfDate> Info::GetCreationDate()
{
    return GetDate(kCreationDate);
}
void Info::SetCreationDate(std::shared_ptr<PdfDate> date)
{
    SetDate(kCreationDate, date);
}
std::shared_ptr<PdfDate> Info::GetModificationDate()
{
    return GetDate(kModDate);
}
void Info::SetModificationDate(std::shared_ptr<PdfDate> date)
{
    SetDate(kModDate, date);
}

// Text entries are written even when empty, while a date that is absent or can't be parsed is left
// out. The elements come in alphabetical order.
void Info::Emit(Interop::IXmlWriter& writer)
{
    TraceScope scope(L"Info::Emit()");
    writer.WriteStartElement(L"Info");
    auto text = [&](const wchar_t* name, const std::wstring& value) { writer.WriteNamedValue(name, value.c_str()); };
    auto date = [&](const wchar_t* name, const std::shared_ptr<PdfDate>& value) {
        if (value) {
            text(name, value->ToString());
        }
    };
    text(L"Author", GetAuthor());
    date(L"CreationDate", GetCreationDate());
    text(L"Creator", GetCreator());
    text(L"Keywords", GetKeywords());
    date(L"ModificationDate", GetModificationDate());
    text(L"Producer", GetProducer());
    text(L"Subject", GetSubject());
    text(L"Title", GetTitle());
    writer.WriteEndElement();
}

uint32_t Info::CalcMemorySize()
{
    // Counts a fixed 48 plus the two held objects; a new shared member has to be added to this
    // list to be counted.
    return SizeWithHeld(48, m_nativeDocument, m_dictionary);
}

} // namespace NorvaFramework::Pdf
