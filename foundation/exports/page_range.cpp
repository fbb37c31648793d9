// Exports of PageRange.
#include "foundation/exceptions.h"
#include "foundation/page_range.h"
#include "runtime/frame.h"

NF_TYPE_NAME(NorvaFramework::PageRange);

using NorvaFramework::PageRange;
using NorvaFramework::PagesArray;

NF_EXPORT void* new_NorvaFramework_PageRange__SWIG_3(void* pages)
{
    return nf::create<PageRange, const PagesArray&>(nf::named(pages, "NorvaFramework::PagesArray"));
}
NF_EXPORT void* NorvaFramework_PageRange_Parse(const char16_t* text)
{
    return nf::call_static(
        [](const std::wstring& t) {
            auto range = PageRange::Parse(t);
            if (!range) {
                throw NorvaFramework::invalid_operation("InvalidPageRangeFormat");
            }
            return range;
        },
        text);
}
NF_EXPORT void* NorvaFramework_PageRange_SafeParse(const char16_t* text)
{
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
    return nf::call<PageRange>(self, &PageRange::ContainsPage, page, -1);
}
NF_EXPORT uint32_t NorvaFramework_PageRange_VerifyContinuous(void* self)
{
    return nf::call<PageRange>(self, &PageRange::VerifyContinuous);
}
NF_EXPORT char16_t* NorvaFramework_PageRange_ToString(void* self)
{
    return nf::call<PageRange>(self, &PageRange::ToString);
}
NF_EXPORT int32_t NorvaFramework_PageRange_Count_get(void* self)
{
    return nf::call<PageRange>(self, &PageRange::Count);
}
NF_EXPORT int32_t NorvaFramework_PageRange_First_get(void* self)
{
    return nf::call<PageRange>(self, &PageRange::First);
}
NF_EXPORT int32_t NorvaFramework_PageRange_Last_get(void* self)
{
    return nf::call<PageRange>(self, &PageRange::Last);
}

NF_EXPORT_MEMORY_SIZE(NorvaFramework_PageRange, PageRange)
NF_EXPORT_IDENTITY(NorvaFramework_PageRange, PageRange)
NF_EXPORT_DELETE(NorvaFramework_PageRange, PageRange)
