// The HTML converter's static link rebasing.
#include "converters/html/exports/html_placement_exports.h"

#include "converters/html/html_placement.h"
#include "runtime/frame.h"

NF_EXPORT void NorvaFramework_Converters_PdfToHtmlConverter_RebaseHtml(const char16_t* path, const char16_t* oldName,
                                                                       const char16_t* newName)
{
    nf::call_static(&NorvaFramework::Converters::RebaseHtml, path, oldName, newName);
}
