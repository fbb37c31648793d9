// What the exports of every PDF object wrapper class share: its delete_,
// its upcast, its DynamicCast from a PdfItem box and its creating new_ from
// a document box.
#pragma once

#include "foundation/document.h"
#include "pdf/objects/pdf_item.h"
#include "runtime/frame.h"

#include <memory>

namespace nf::pdf {

template <class T>
void* NewInDocument(void* document)
{
    return nf::create<T, std::shared_ptr<NorvaFramework::Plumbing::Document>>(document);
}

} // namespace nf::pdf

// delete_, SWIGSmartPtrUpcast to Base and DynamicCast from a PdfItem box.
#define NF_EXPORT_PDF_CLASS(Name, Base)                                                                                \
    NF_EXPORT_DELETE(NorvaFramework_Pdf_Plumbing_##Name, Name)                                                         \
    NF_EXPORT_UPCAST(NorvaFramework_Pdf_Plumbing_##Name, Name, Base)                                                   \
    NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Pdf_Plumbing_##Name, Name, PdfItem)

// The creating new_ of a class, in a document box.
#define NF_EXPORT_PDF_NEW(Export, T)                                                                                   \
    NF_EXPORT void* Export(void* document)                                                                             \
    {                                                                                                                  \
        return ::nf::pdf::NewInDocument<T>(document);                                                                  \
    }
