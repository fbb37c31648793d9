/*
 * Reads an indirect object's two numbers and its held item from the engine, keeping none of them
 * here. The item is wrapped by the factory under the same native document, and ToString puts the
 * three together.
 */
#include "pdf/objects/pdf_object.h"

#include "engines/pdfvault/pdfvault.h"

#include <boost/format.hpp>

namespace NorvaFramework::Pdf::Plumbing {

NF_PDF_DEFINE_CONSTRUCTORS(PdfObject, PdfItem, Object)

uint32_t PdfObject::GetObjectId() const
{
    uint32_t value = 0;
    CheckedCall([&] { return PdfObjectGetObjectID(m_handle, &value); }, "PdfObjectGetObjectID(%1%, %2%) == %3%",
                m_handle, &value);
    return value;
}

uint32_t PdfObject::GetGenerationId() const
{
    uint32_t value = 0;
    CheckedCall([&] { return PdfObjectGetGenerationID(m_handle, &value); }, "PdfObjectGetGenerationID(%1%, %2%) == %3%",
                m_handle, &value);
    return value;
}

PdfItemSmartPtr PdfObject::GetItem(const std::wstring& typeHint) const
{
    void* item = nullptr;
    CheckedCall([&] { return PdfObjectGetItem(m_handle, &item); }, "PdfObjectGetItem(%1%, %2%) == %3%", m_handle,
                &item);
    // The hint goes to the factory unchanged; a null engine item gives a null pointer.
    return item != nullptr ? WrapEngineItem(item, GetNativeDocument(), typeHint) : nullptr;
}

std::wstring PdfObject::ToString()
{
    PdfItemSmartPtr item = GetItem();
    // Object 12 of generation 0 without an item gives "12 0 obj", "null" and "endobj" on three
    // lines. The numbers print as signed.
    return (boost::wformat(L"%1% %2% obj\n%3%\nendobj") % static_cast<int32_t>(GetObjectId()) %
            static_cast<int32_t>(GetGenerationId()) % (item ? item->ToString() : std::wstring(L"null")))
        .str();
}

} // namespace NorvaFramework::Pdf::Plumbing
