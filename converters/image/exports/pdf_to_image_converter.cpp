// Exports of the image converter.
#include "converters/image/exports/image_exports.h"

#include "converters/exports/converter_rows.h"
#include "converters/image/pdf_to_image_converter.h"
#include "foundation/document.h"

using NorvaFramework::Converters::PdfToImageConverter;

NF_EXPORT_CONVERTER_CLASS(PdfToImageConverter)
NF_EXPORT_CONVERTER_TWINS(PdfToImageConverter, )

NF_EXPORT void NorvaFramework_Converters_PdfToImageConverter_Convert(void* self)
{
    // The pointer carries no type, so the caller must pass a PdfToImageConverter. Its Convert
    // resets the engine options before the base class runs.
    nf::call<PdfToImageConverter>(self, [](PdfToImageConverter& c) { c.Convert(); });
}
// PageDPI depends on ConversionType: reading or setting it throws "DPIValueInvalid" unless the
// type is 1, rendering, so callers set ConversionType first. The setter also refuses values
// outside its limits.
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToImageConverter, ::NorvaFramework::Converters::PdfToImageConverter,
                   PageDPI)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToImageConverter, ::NorvaFramework::Converters::PdfToImageConverter,
                   OutputType)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToImageConverter, ::NorvaFramework::Converters::PdfToImageConverter,
                   ConversionType)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToImageConverter, ::NorvaFramework::Converters::PdfToImageConverter,
                   DrawingCore)
