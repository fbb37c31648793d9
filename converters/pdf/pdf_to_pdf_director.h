// The director of the PDF-to-PDF converter: the converters' eleven
// callbacks and a twelfth for ApplyWatermark.
#pragma once

#include "converters/directors/converter_director.h"
#include "converters/pdf/pdf_to_pdf_converter.h"
#include "pdf/document/pdf_document.h"

namespace NorvaFramework::Converters::Directors {

using PdfToPdfSlots =
    nf::DirectorSlots<void (*)(), void (*)(const char16_t*), void (*)(void*), int32_t (*)(const char16_t*, uint32_t),
                      void (*)(), char16_t* (*)(), char16_t* (*)(), void* (*)(void*), void (*)(void*), void (*)(void*),
                      uint32_t (*)(), int32_t (*)(void*)>;

// DoConversion calls ApplyWatermark virtually, so a normal run on this class passes through the
// callback slots as well as a direct call.
class SwigDirector_NorvaFramework_Converters_PdfToPdfConverter
    : public ConverterDirector<PdfToPdfConverter, PdfToPdfSlots> {
public:
    int32_t ApplyWatermark(std::shared_ptr<Pdf::PdfDocument> document) override
    {
        // Slots count from zero: 11 is the twelfth type in PdfToPdfSlots, int32_t (*)(void*),
        // whose result and single argument fit this method.
        return slots.template Dispatch<11>(NF_OWN(PdfToPdfConverter::ApplyWatermark), document);
    }
};

} // namespace NorvaFramework::Converters::Directors
