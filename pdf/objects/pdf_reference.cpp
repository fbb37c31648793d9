#include "pdf/objects/pdf_reference.h"

#include "engines/pdfvault/pdfvault.h"
#include "pdf/objects/pdf_object.h"

#include <boost/format.hpp>

namespace NorvaFramework::Pdf::Plumbing {

NF_PDF_DEFINE_CONSTRUCTORS(PdfReference, PdfItem, Reference)

int32_t PdfReference::GetObjectId() const
{
    int32_t value = 0;
    CheckedCall([&] { return PdfReferenceGetObjectID(m_handle, &value); },
                "PdfReferenceGetObjectID(%1%, %2%) == %3%", m_handle, &value);
    return value;
}

void PdfReference::SetObjectId(int32_t value)
{
    if (GetObjectId() == value) {
        return;
    }
    CheckedCall([&] { return PdfReferenceSetObjectID(m_handle, value); }, "PdfReferenceSetObjectID(%1%, %2%) == %3%",
                m_handle, value);
}

int32_t PdfReference::GetGenerationId() const
{
    int32_t value = 0;
    CheckedCall([&] { return PdfReferenceGetGenerationID(m_handle, &value); },
                "PdfReferenceGetGenerationID(%1%, %2%) == %3%", m_handle, &value);
    return value;
}

void PdfReference::SetGenerationId(int32_t value)
{
    if (GetGenerationId() == value) {
        return;
    }
    CheckedCall([&] { return PdfReferenceSetGenerationID(m_handle, value); },
                "PdfReferenceSetGenerationID(%1%, %2%) == %3%", m_handle, value);
}

std::shared_ptr<PdfObject> PdfReference::GetObject() const
{
    void* document = NativeDocument::GetHandle(GetNativeDocument());
    void* object = nullptr;
    CheckedCall([&] { return PdfReferenceGetObject(document, m_handle, &object); },
                "PdfReferenceGetObject(%1%, %2%, %3%) == %4%", document, m_handle, &object);
    if (object == nullptr) {
        return nullptr;
    }
    return PdfObject::DynamicCast(MakePdfItem(object, GetNativeDocument()));
}

std::wstring PdfReference::ToString()
{
    return (boost::wformat(L"%1% %2% R") % GetObjectId() % GetGenerationId()).str();
}

} // namespace NorvaFramework::Pdf::Plumbing
