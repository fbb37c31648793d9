// Exports of the PDF-from-images creator.
#include "pdf/document/exports/services_exports.h"

#include "pdf/document/pdf_creator_from_images.h"
#include "runtime/frame.h"

using NorvaFramework::StringsArray;
using NorvaFramework::Pdf::Creators::PdfCreatorFromImages;

// The new object is reached through the returned handle and released by the delete_ export of the
// row below.
NF_EXPORT void* new_NorvaFramework_Pdf_Creators_PdfCreatorFromImages()
{
    return nf::create<PdfCreatorFromImages>();
}
NF_EXPORT_DELETE(NorvaFramework_Pdf_Creators_PdfCreatorFromImages, PdfCreatorFromImages)
NF_EXPORT_IDENTITY(NorvaFramework_Pdf_Creators_PdfCreatorFromImages, PdfCreatorFromImages)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Pdf_Creators_PdfCreatorFromImages, PdfCreatorFromImages)

#define NF_IMAGES(images) nf::named(images, "NorvaFramework::StringsArray")

NF_EXPORT char16_t* NorvaFramework_Pdf_Creators_PdfCreatorFromImages_CreatePdfFile__SWIG_0(void* self, void* images)
{
    // CreatePdfFile is overloaded, so its bare address would be ambiguous; the lambda's parameter
    // list picks the overload without a path, whose result is text. C names can't be overloaded
    // either, hence the __SWIG_0 and __SWIG_1 endings.
    return nf::call<PdfCreatorFromImages>(
        self, [](PdfCreatorFromImages& c, const StringsArray& i) { return c.CreatePdfFile(i); }, NF_IMAGES(images));
}

// A null path is the empty text, handed to the engine as it is.
NF_EXPORT uint32_t NorvaFramework_Pdf_Creators_PdfCreatorFromImages_CreatePdfFile__SWIG_1(void* self, void* images,
                                                                                          const char16_t* path)
{
    // The third parameter p picks the overload with a path, and the result is a number and not
    // text.
    return nf::call<PdfCreatorFromImages>(
        self,
        [](PdfCreatorFromImages& c, const StringsArray& i, const std::wstring& p) { return c.CreatePdfFile(i, p); },
        NF_IMAGES(images), path);
}

NF_EXPORT void* NorvaFramework_Pdf_Creators_PdfCreatorFromImages_CreatePdfDocument(void* self, void* images)
{
    // No lambda is needed here, since CreatePdfDocument has a single form and its address is
    // unambiguous.
    return nf::call<PdfCreatorFromImages>(self, &PdfCreatorFromImages::CreatePdfDocument, NF_IMAGES(images));
}

#undef NF_IMAGES
