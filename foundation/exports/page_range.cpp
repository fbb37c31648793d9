// Exports of PageRange.
#include "foundation/exports/foundation_exports.h"

#include "foundation/document.h"
#include "foundation/exceptions.h"
#include "foundation/page_range.h"
#include "runtime/frame.h"

using NorvaFramework::PageRange;
using NorvaFramework::PagesArray;
using NorvaFramework::Plumbing::Document;

NF_EXPORT void* new_NorvaFramework_PageRange__SWIG_3(void* pages)
{
    // The explicit const PagesArray& selects the constructor that takes an array; an untyped
    // handle alone could not tell it from the one for documents.
    return nf::create<PageRange, const PagesArray&>(nf::named(pages, "NorvaFramework::PagesArray"));
}
NF_EXPORT void* new_NorvaFramework_PageRange__SWIG_4(void* document)
{
    // The constructor receives the shared pointer, not just the object behind it, so the range is
    // able to share ownership of the document.
    return nf::create<PageRange, const std::shared_ptr<Document>&>(document);
}
NF_EXPORT void* new_NorvaFramework_PageRange__SWIG_5(void* document, int32_t options)
{
    return nf::create<PageRange, const std::shared_ptr<Document>&, int32_t>(document, options);
}
NF_EXPORT void* NorvaFramework_PageRange_Parse(const char16_t* text)
{
    return nf::call_static(
        [](const std::wstring& t) {
            auto range = PageRange::Parse(t);
            // PageRange::Parse reports unreadable text with an empty result, which is turned into
            // an exception here so that a caller of Parse does not get an empty range.
            if (!range) {
                throw NorvaFramework::invalid_operation("InvalidPageRangeFormat");
            }
            return range;
        },
        text);
}
NF_EXPORT void* NorvaFramework_PageRange_SafeParse(const char16_t* text)
{
    // The same parser without the check: the empty result goes on to the caller. An exception
    // thrown inside the parser itself is not held back here.
    return nf::call_static(&PageRange::Parse, text);
}
NF_EXPORT void* NorvaFramework_PageRange_ToArray(void* self, int32_t pageCount)
{
    return nf::call<PageRange>(self, &PageRange::ToArray, pageCount);
}
NF_EXPORT uint32_t NorvaFramework_PageRange_ContainsPage__SWIG_0(void* self, int32_t page, int32_t pageCount)
{
    return nf::call<PageRange>(self, &PageRange::ContainsPage, page, pageCount);
}
NF_EXPORT uint32_t NorvaFramework_PageRange_ContainsPage__SWIG_1(void* self, int32_t page)
{
    // A member pointer carries no default arguments, so the page count is given as -1; page 3
    // becomes ContainsPage(3, -1).
    return nf::call<PageRange>(self, &PageRange::ContainsPage, page, -1);
}
// Count, First and Last are methods in C++ but are exported with _get, as read-only properties.
NF_EXPORT_CALL(NorvaFramework_PageRange_VerifyContinuous, PageRange, VerifyContinuous)
NF_EXPORT_CALL(NorvaFramework_PageRange_ToString, PageRange, ToString)
NF_EXPORT_CALL(NorvaFramework_PageRange_Count_get, PageRange, Count)
NF_EXPORT_CALL(NorvaFramework_PageRange_First_get, PageRange, First)
NF_EXPORT_CALL(NorvaFramework_PageRange_Last_get, PageRange, Last)

NF_EXPORT_MEMORY_SIZE(NorvaFramework_PageRange, PageRange)
NF_EXPORT_IDENTITY(NorvaFramework_PageRange, PageRange)
NF_EXPORT_DELETE(NorvaFramework_PageRange, PageRange)
