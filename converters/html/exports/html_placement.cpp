// The HTML converter's static link rebasing.
#include "converters/html/exports/html_exports.h"

#include "converters/html/pdf_to_html_converter.h"
#include "runtime/frame.h"

NF_EXPORT void NorvaFramework_Converters_PdfToHtmlConverter_RebaseHtml(const char16_t* path, const char16_t* oldName,
                                                                       const char16_t* newName)
{
    // The member is static, so there is no self handle; the three strings are passed on in the
    // order page path, old name, new name.
    nf::call_static(&NorvaFramework::Converters::PdfToHtmlConverter::RebaseHtml, path, oldName, newName);
}
