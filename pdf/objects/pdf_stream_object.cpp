/*
 * Hands out a stream's decoded data as bytes, as text or as a bitmap. GetData asks the engine for
 * the size, fills a buffer and keeps it in m_data, which GetDataAsString and CalcMemorySize then
 * use. GetData and GetDataLength check their calls with CheckStreamStatus, so a decode stopped by
 * the engine's limits says so. ToBitmap has the engine build the image and does not touch m_data.
 */
#include "pdf/objects/pdf_stream_object.h"

#include "engines/pdfvault/pdfvault.h"
#include "engines/pixelkit/pixelkit.h"
#include "pdf/objects/pdf_number.h"

#include <string>

namespace NorvaFramework::Pdf::Plumbing {

NF_PDF_DEFINE_CONSTRUCTORS(PdfStreamObject, PdfDictionary, StreamObject)

namespace {

// The engine's status of a stream call, as CheckEngineStatus raises it; a
// decode stopped by the engine's bounds names them, so that the caller can
// tell a refused bomb from damaged data.
template <class... Shown>
void CheckStreamStatus(EngineStatus status, std::type_identity_t<EngineFailureFormat<sizeof...(Shown)>> format,
                       const Shown&... shown)
{
    if (status == kDecodeLimitStatus) {
        // The limits are asked for at the moment of failure, so the message shows the engine's own
        // numbers and no copy that could differ.
        uint64_t maxBytes = 0;
        uint32_t maxRatio = 0;
        uint64_t decodes = 0;
        PdfStreamGetDecodeLimits(&maxBytes, &maxRatio, &decodes);
        throw framework_error(FormatEngineFailure(format, status, shown...) +
                              " (PdfStreamDecodedSizeLimit: decoded data is limited to " + std::to_string(maxBytes) +
                              " bytes per stream and, beyond " + std::to_string(kDecodeRatioFloor) + " bytes, to " +
                              std::to_string(maxRatio) + " times its encoded length)");
    }
    CheckEngineStatus(status, format, shown...);
}

} // namespace

// This is the dictionary's entry, which in PDF counts the encoded bytes; for a compressed stream
// it differs from GetDataLength.
int32_t PdfStreamObject::GetLength() const
{
    auto length = PdfNumber::DynamicCast(Resolved("Length"));
    return length ? length->GetTruncatedValue() : 0;
}

const uint8_t* PdfStreamObject::GetData()
{
    RequireOpen();
    if (m_data) {
        return m_data.get();
    }
    uint32_t length = 0;
    uint8_t* block = nullptr;
    CheckStreamStatus(PdfStreamGetDataLength(m_handle, &length), "PdfStreamGetData(%1%, %2%) == %3%", m_handle, block);
    // Nothing is kept for an empty stream, so a later call asks the engine for the length again.
    if (length == 0) {
        return nullptr;
    }
    // The buffer stays local until the engine has filled it. If the check throws, it is freed,
    // m_data stays empty and the next call starts over.
    auto data = std::make_unique<uint8_t[]>(length);
    block = data.get();
    CheckStreamStatus(PdfStreamGetData(m_handle, block), "PdfStreamGetData(%1%, %2%) == %3%", m_handle, block);
    m_data = std::move(data);
    // Has to follow the assignment, since CalcMemorySize counts the data only once m_data is set.
    RefreshSize();
    // The buffer still belongs to this object; the caller must not free it or use it after the
    // object is gone.
    return m_data.get();
}

NorvaFramework::Interop::Bitmap PdfStreamObject::ToBitmap(PdfItemSmartPtr)
{
    RequireOpen();
    void* document = NativeDocument::GetHandle(GetNativeDocument());
    pixelkit::CxImage* made = nullptr;
    const EngineStatus status = PdfDocumentGetImage(document, m_handle, &made);
    // The engine's image is ours to keep (or to drop on failure).
    std::shared_ptr<pixelkit::CxImage> image(made);
    CheckEngineStatus(status, "PdfDocumentGetImage(%1%, %2%, %3%) == %4%", document, m_handle, &made);
    NorvaFramework::Interop::Bitmap bitmap;
    bitmap.SetImage(std::move(image));
    return bitmap;
}

uint32_t PdfStreamObject::GetDataLength() const
{
    RequireOpen();
    uint32_t length = 0;
    CheckStreamStatus(PdfStreamGetDataLength(m_handle, &length), "PdfStreamGetDataLength(%1%, %2%) == %3%", m_handle,
                      &length);
    return length;
}

std::wstring PdfStreamObject::GetDataAsString()
{
    if (!m_data) {
        GetData();
    }
    // Still empty after GetData means a stream without data, which gives an empty string.
    if (!m_data) {
        return std::wstring();
    }
    uint32_t length = 0;
    PdfStreamGetDataLength(m_handle, &length);
    std::wstring text(length, L'\0');
    for (uint32_t i = 0; i < length; ++i) {
        // The bytes are unsigned, so 0xE9 becomes character 233 and not a negative value. No
        // encoding is applied: the UTF-8 pair 0xC3 0xA9 gives two characters.
        text[i] = static_cast<wchar_t>(m_data[i]);
    }
    return text;
}

uint32_t PdfStreamObject::CalcMemorySize()
{
    // The length is asked for only when the data is held, so sizing an unread stream makes no
    // engine call for it here.
    return BaseMemorySize() + (m_data ? GetDataLength() : 0);
}

} // namespace NorvaFramework::Pdf::Plumbing
