#include "pdf/objects/pdf_stream_object.h"

#include "engines/pdfvault/pdfvault.h"
#include "pdf/objects/pdf_number.h"

namespace NorvaFramework::Pdf::Plumbing {

NF_PDF_DEFINE_CONSTRUCTORS(PdfStreamObject, PdfDictionary, StreamObject)

int32_t PdfStreamObject::GetLength() const
{
    auto length = PdfNumber::DynamicCast(Resolved("Length"));
    return length ? static_cast<int32_t>(length->GetValue()) : 0;
}

const uint8_t* PdfStreamObject::GetData()
{
    RequireOpen();
    if (m_data) {
        return m_data.get();
    }
    uint32_t length = 0;
    uint8_t* block = nullptr;
    CheckEngineStatus(PdfStreamGetDataLength(m_handle, &length), "PdfStreamGetData(%1%, %2%) == %3%", m_handle,
                      block);
    if (length == 0) {
        return nullptr;
    }
    auto data = std::make_unique<uint8_t[]>(length);
    block = data.get();
    CheckEngineStatus(PdfStreamGetData(m_handle, block), "PdfStreamGetData(%1%, %2%) == %3%", m_handle, block);
    m_data = std::move(data);
    RefreshSize();
    return m_data.get();
}

uint32_t PdfStreamObject::GetDataLength() const
{
    uint32_t length = 0;
    CheckedCall([&] { return PdfStreamGetDataLength(m_handle, &length); },
                "PdfStreamGetDataLength(%1%, %2%) == %3%", m_handle, &length);
    return length;
}

std::wstring PdfStreamObject::GetDataAsString()
{
    if (!m_data) {
        GetData();
    }
    if (!m_data) {
        return std::wstring();
    }
    uint32_t length = 0;
    PdfStreamGetDataLength(m_handle, &length);
    std::wstring text(length, L'\0');
    for (uint32_t i = 0; i < length; ++i) {
        text[i] = static_cast<wchar_t>(m_data[i]);
    }
    return text;
}

uint32_t PdfStreamObject::CalcMemorySize()
{
    return BaseMemorySize() + (m_data ? GetDataLength() : 0);
}

} // namespace NorvaFramework::Pdf::Plumbing
