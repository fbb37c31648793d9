/*
 * Looks up the catalog's OCProperties dictionary in the constructor and keeps it; the getters then
 * read their keys from it on each call. They share Entry, which resolves an indirect entry and
 * casts it to the wanted kind, so a mismatch gives an empty pointer. Create makes no object itself
 * but returns the one the catalog holds.
 */
#include "pdf/document/optional_content_properties.h"

#include "pdf/document/catalog.h"
#include "pdf/objects/pdf_array.h"
#include "pdf/objects/pdf_dictionary.h"

#include <stdexcept>
#include <string>

namespace NorvaFramework::Pdf {

using Plumbing::PdfItem;

OptionalContentProperties::OptionalContentProperties(
    std::shared_ptr<NorvaFramework::Plumbing::NativeDocument> nativeDocument)
    : m_nativeDocument(std::move(nativeDocument))
{
    const auto catalog = ReadCatalogDictionary(m_nativeDocument, L"OptionalContentProperties::GetCatalogDictionary()");
    if (catalog) {
        // The entry is resolved before the cast because it may be a reference to the dictionary.
        // With no catalog, m_properties stays null, which Entry checks.
        m_properties = Plumbing::PdfDictionary::DynamicCast(
            PdfItem::GetIndirectionItem(catalog->GetDictionaryValue(std::string("OCProperties"))));
    }
}

std::shared_ptr<OptionalContentProperties> OptionalContentProperties::Create(std::shared_ptr<Catalog> catalog)
{
    if (!catalog) {
        throw std::invalid_argument("ArgumentNull");
    }
    return catalog->GetOptionalContentProperties();
}

// Defined in this source file because its three uses are here; an instantiation needed from
// another file would not link.
template <class Wrapper>
std::shared_ptr<Wrapper> OptionalContentProperties::Entry(const char* key) const
{
    if (!m_properties) {
        return nullptr;
    }
    // The cast gives null for another kind: a dictionary under "OCGs" comes back as no array.
    return std::dynamic_pointer_cast<Wrapper>(
        PdfItem::GetIndirectionItem(m_properties->GetDictionaryValue(std::string(key))));
}

std::shared_ptr<Plumbing::PdfArray> OptionalContentProperties::GetOptionalContentGroups() const
{
    return Entry<Plumbing::PdfArray>("OCGs");
}

std::shared_ptr<Plumbing::PdfDictionary> OptionalContentProperties::GetDefault() const
{
    return Entry<Plumbing::PdfDictionary>("D");
}

std::shared_ptr<Plumbing::PdfArray> OptionalContentProperties::GetAlternateConfigurations() const
{
    return Entry<Plumbing::PdfArray>("Configs");
}

void OptionalContentProperties::Emit(Interop::IXmlWriter& writer)
{
    writer.WriteStartElement(L"OptionalContentProperties");
    writer.WriteEndElement();
}

uint32_t OptionalContentProperties::CalcMemorySize()
{
    return sizeof(OptionalContentProperties) + (m_nativeDocument ? m_nativeDocument->GetMemorySize() : 0) +
           (m_properties ? m_properties->GetMemorySize() : 0);
}

} // namespace NorvaFramework::Pdf
