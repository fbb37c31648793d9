// Exports of the PDF-to-PDF converter and its director.
#include "converters/pdf/exports/pdf_to_pdf_exports.h"

#include "converters/directors/exports/converter_director_rows.h"
#include "converters/exports/converter_rows.h"
#include "converters/pdf/pdf_to_pdf_director.h"
#include "pdf/document/pdf_document.h"

using NorvaFramework::Converters::PdfToPdfConverter;
using NorvaFramework::Converters::Directors::SwigDirector_NorvaFramework_Converters_PdfToPdfConverter;

// The rows below define functions that pdf_to_pdf_exports.h declares extern "C", so a name or
// parameter list changed here has to change there too. C linkage allows one function per name;
// overloads therefore carry a numbered suffix such as __SWIG_3.
NF_EXPORT_CONVERTER_CLASS(PdfToPdfConverter)
NF_EXPORT_CONVERTER_TWINS(PdfToPdfConverter, __SWIG_0)
NF_EXPORT_CONVERTER_NEW_AND_CONVERT(PdfToPdfConverter)
NF_EXPORT int32_t NorvaFramework_Converters_PdfToPdfConverter_Convert__SWIG_3(const char16_t* source,
                                                                              const char16_t* target,
                                                                              uint32_t overwrite,
                                                                              const char16_t* language)
{
    // Convert is overloaded, so its bare address would be ambiguous; the lambda's four parameters
    // pick the form that takes a language. That form builds its own converter, which is why no
    // self is passed, and sets the OCR type to 1, although a new converter starts with recognition
    // off.
    return nf::call_static([](const std::wstring& s, const std::wstring& t, bool o,
                              const std::wstring& l) { return PdfToPdfConverter::Convert(s, t, o, l); },
                           source, target, overwrite, language);
}
// Text crosses this boundary as char16_t while the class holds std::wstring, and a watermark
// crosses as an untyped pointer. SetPassword wipes the old password before it stores the new one.
NF_EXPORT_CALL(NorvaFramework_Converters_PdfToPdfConverter_GetPassword, PdfToPdfConverter, GetPassword)
NF_EXPORT_SETTER(NorvaFramework_Converters_PdfToPdfConverter_SetPassword, PdfToPdfConverter, SetPassword)
NF_EXPORT_CALL(NorvaFramework_Converters_PdfToPdfConverter_GetOcrLanguage, PdfToPdfConverter, GetOcrLanguage)
NF_EXPORT_SETTER(NorvaFramework_Converters_PdfToPdfConverter_SetOcrLanguage, PdfToPdfConverter, SetOcrLanguage)
NF_EXPORT_CALL(NorvaFramework_Converters_PdfToPdfConverter_GetTextWatermark, PdfToPdfConverter, GetTextWatermark)
NF_EXPORT_SETTER(NorvaFramework_Converters_PdfToPdfConverter_SetTextWatermark, PdfToPdfConverter, SetTextWatermark)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToPdfConverter, ::NorvaFramework::Converters::PdfToPdfConverter,
                   OcrAlways)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToPdfConverter, ::NorvaFramework::Converters::PdfToPdfConverter,
                   OcrAutoRotate)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToPdfConverter, ::NorvaFramework::Converters::PdfToPdfConverter,
                   CreateTags)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToPdfConverter, ::NorvaFramework::Converters::PdfToPdfConverter,
                   OcrType)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToPdfConverter, ::NorvaFramework::Converters::PdfToPdfConverter,
                   OcrEngine)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToPdfConverter, ::NorvaFramework::Converters::PdfToPdfConverter,
                   OcrImageCompression)
NF_EXPORT_CALL1(NorvaFramework_Converters_PdfToPdfConverter_ApplyWatermark, PdfToPdfConverter, ApplyWatermark)
NF_EXPORT int32_t
NorvaFramework_Converters_PdfToPdfConverter_ApplyWatermarkSwigExplicitPdfToPdfConverter(void* self, void* document)
{
    return nf::call<PdfToPdfConverter>(
        self,
        [](PdfToPdfConverter& c, std::shared_ptr<NorvaFramework::Pdf::PdfDocument> d) {
            // The qualified name turns off virtual dispatch. An override that wants the built-in
            // watermark pass has to come through here: a virtual call on the same object would
            // enter the override again and recurse.
            return c.PdfToPdfConverter::ApplyWatermark(std::move(d));
        },
        document);
}

// The 12 is the number of callbacks. It has to equal the number of types in PdfToPdfSlots and of
// function pointers in the declaration of director_connect, so a new callback means changing the
// three together.
NF_EXPORT_DIRECTOR_NEW(NorvaFramework_Converters_PdfToPdfConverter, PdfToPdfConverter,
                       SwigDirector_NorvaFramework_Converters_PdfToPdfConverter)
NF_EXPORT_DIRECTOR_CONNECT(NorvaFramework_Converters_PdfToPdfConverter, PdfToPdfConverter,
                           SwigDirector_NorvaFramework_Converters_PdfToPdfConverter, 12)
