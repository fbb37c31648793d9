// A PDF stream: its dictionary, and its data read once and kept.
#pragma once

#include "interop/bitmap.h"
#include "pdf/objects/pdf_dictionary.h"

#include <memory>

namespace NorvaFramework::Pdf::Plumbing {

class PdfStreamObject : public PdfDictionary {
public:
    NF_PDF_CREATING_CONSTRUCTOR(PdfStreamObject);
    NF_PDF_WRAPPING_CONSTRUCTOR(PdfStreamObject);

    // The Length entry, 0 when absent or no number.
    int32_t GetLength() const;
    // The decoded data, read on first use and kept; null for no data.
    const uint8_t* GetData();
    uint32_t GetDataLength() const;
    // One character per byte.
    std::wstring GetDataAsString();
    // An image stream's samples as a bitmap; the argument is not used.
    NorvaFramework::Interop::Bitmap ToBitmap(PdfItemSmartPtr unused);
    uint32_t CalcMemorySize() override;

    NF_PDF_DYNAMIC_CAST(PdfStreamObject);

private:
    std::unique_ptr<uint8_t[]> m_data;
};

} // namespace NorvaFramework::Pdf::Plumbing
