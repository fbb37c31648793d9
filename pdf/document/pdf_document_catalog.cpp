// The catalog of a PDF document and the document written out with it.
#include "pdf/document/pdf_document.h"

#include "interop/xml_writer.h"
#include "pdf/document/catalog.h"
#include "pdf/document/info.h"

#include <iterator>

namespace NorvaFramework::Pdf {

namespace {

const wchar_t* EncryptionAlgorithmName(EncryptionAlgorithm algorithm)
{
    // By the algorithm's number; 1, and anything past the table, has no name.
    static constexpr const wchar_t* names[] = {L"Undefined", nullptr,     L"Acrobat3", L"Acrobat5",
                                               L"Acrobat7",  L"Acrobat9", L"AcrobatX"};
    const auto value = static_cast<std::size_t>(algorithm);
    return value < std::size(names) ? names[value] : nullptr;
}

} // namespace

std::shared_ptr<NorvaFramework::Plumbing::ICatalog> PdfDocument::GetCatalog()
{
    if (!m_catalog) {
        // A failing constructor stores nothing: the next call tries again.
        m_catalog = std::make_shared<Catalog>(GetNativeDocument());
        RefreshMemorySize();
    }
    return m_catalog;
}

uint32_t PdfDocument::Close()
{
    // A catalog held elsewhere stays alive, but reports the closed document
    // on its next engine access; the next open makes a new one.
    m_catalog.reset();
    m_info.reset();
    return Document::Close();
}

void PdfDocument::Emit(Interop::IXmlWriter& writer)
{
    writer.WriteStartElement(L"PdfDocument");
    if (const wchar_t* name = EncryptionAlgorithmName(GetEncryptionAlgorithm())) {
        writer.WriteNamedValue(L"EncryptionAlgorithm", name);
    }
    std::static_pointer_cast<Catalog>(GetCatalog())->Emit(writer);
    GetInfo()->Emit(writer);
    writer.WriteEndElement();
}

} // namespace NorvaFramework::Pdf
