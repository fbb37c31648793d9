// Exports of the repair: the quick PDF test and the rebuild. No constructor
// is exported; a repair runs only through the static Rebuild.
#include "pdf/repair/exports/pdf_repair_exports.h"

#include "pdf/repair/repair_xref.h"
#include "runtime/frame.h"

using NorvaFramework::Pdf::Repair::RepairXRef;

NF_TYPE_NAME(NorvaFramework::Pdf::Repair::RepairXRef);

NF_EXPORT uint32_t NorvaFramework_Pdf_Repair_RepairXRef_IsPDF(const char16_t* path)
{
    return nf::call_static(&RepairXRef::IsPDF, path);
}

NF_EXPORT int32_t NorvaFramework_Pdf_Repair_RepairXRef_Rebuild__SWIG_0(const char16_t* input, const char16_t* output)
{
    // The lambda supplies the argument this overload lacks, false for overwrite. call_static gets
    // the UTF-16 pointers and hands the lambda wide strings, so the paths are converted before
    // Rebuild runs.
    return nf::call_static(
        [](const std::wstring& in, const std::wstring& out) { return RepairXRef::Rebuild(in, out, false); }, input,
        output);
}

NF_EXPORT int32_t NorvaFramework_Pdf_Repair_RepairXRef_Rebuild__SWIG_1(const char16_t* input, const char16_t* output,
                                                                       uint32_t overwrite)
{
    return nf::call_static(&RepairXRef::Rebuild, input, output, overwrite);
}

// The first macro argument is the stem of the exported names and has to match the header, or the
// declared functions would have no definition: with Version it gives the pair ending in
// _Version_get and _Version_set.
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_Repair_RepairXRef, RepairXRef, Version)
NF_EXPORT_DELETE(NorvaFramework_Pdf_Repair_RepairXRef, RepairXRef)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Pdf_Repair_RepairXRef, RepairXRef)
NF_EXPORT_IDENTITY(NorvaFramework_Pdf_Repair_RepairXRef, RepairXRef)
