// The catalog of a PDF document and the document written out with it.
#include "pdf/document/pdf_document.h"

#include "interop/xml_writer.h"
#include "pdf/document/catalog.h"

namespace NorvaFramework::Pdf {

namespace {

const wchar_t* EncryptionAlgorithmName(EncryptionAlgorithm algorithm)
{
    switch (algorithm) {
    case EncryptionAlgorithm::Undefined:
        return L"Undefined";
    case EncryptionAlgorithm::Acrobat3:
        return L"Acrobat3";
    case EncryptionAlgorithm::Acrobat5:
        return L"Acrobat5";
    case EncryptionAlgorithm::Acrobat7:
        return L"Acrobat7";
    case EncryptionAlgorithm::Acrobat9:
        return L"Acrobat9";
    case EncryptionAlgorithm::AcrobatX:
        return L"AcrobatX";
    }
    return nullptr;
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
    return Document::Close();
}

void PdfDocument::Emit(Interop::IXmlWriter& writer)
{
    writer.WriteStartElement(L"PdfDocument");
    if (const wchar_t* name = EncryptionAlgorithmName(GetEncryptionAlgorithm())) {
        writer.WriteNamedValue(L"EncryptionAlgorithm", name);
    }
    std::static_pointer_cast<Catalog>(GetCatalog())->Emit(writer);
    writer.WriteEndElement();
}

} // namespace NorvaFramework::Pdf
