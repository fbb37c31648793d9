#include "tests/abi/pdf_objects_api.h"

#include <map>
#include <memory>
#include <mutex>

namespace fe {

#define NF_PDF_CLASS(lib, Prefix, name, base)                                                                          \
    PdfClass                                                                                                           \
    {                                                                                                                  \
        name, base, NF_CLASS_API(lib, Prefix)                                                                          \
    }

// A boolean is made only with its value; the node's cast from an item is
// the first of its two, and a rectangle's new_ without bounds the first of
// its two.
PdfClasses::PdfClasses(const Library& lib)
    : item(PdfClass{"PdfItem", nullptr, nullptr, nullptr, nullptr,
                    NF_FN(lib, delete_NorvaFramework_Pdf_Plumbing_PdfItem)}),
      array(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfArray, "PdfArray", &item)),
      dictionary(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfDictionary, "PdfDictionary", &item)),
      object(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfObject, "PdfObject", &item)),
      reference(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfReference, "PdfReference", &item)),
      null(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfNull, "PdfNull", &item)),
      number(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfNumber, "PdfNumber", &item)),
      boolean(PdfClass{"PdfBoolean", &item, nullptr, NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfBoolean_DynamicCast),
                       NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfBoolean_SWIGSmartPtrUpcast),
                       NF_FN(lib, delete_NorvaFramework_Pdf_Plumbing_PdfBoolean)}),
      name(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfName, "PdfName", &item)),
      string(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfString, "PdfString", &item)),
      streamObject(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfStreamObject, "PdfStreamObject", &dictionary)),
      rectangle(PdfClass{"PdfRectangle", &array, NF_FN(lib, new_NorvaFramework_Pdf_Plumbing_PdfRectangle__SWIG_0),
                         NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfRectangle_DynamicCast),
                         NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfRectangle_SWIGSmartPtrUpcast),
                         NF_FN(lib, delete_NorvaFramework_Pdf_Plumbing_PdfRectangle)}),
      pages(PdfClass{"PdfPages", &dictionary, NF_FN(lib, new_NorvaFramework_Pdf_Plumbing_PdfPages),
                     NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfPages_DynamicCast__SWIG_0),
                     NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfPages_SWIGSmartPtrUpcast),
                     NF_FN(lib, delete_NorvaFramework_Pdf_Plumbing_PdfPages)}),
      kids(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfKids, "PdfKids", &array)),
      page(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfPage, "PdfPage", &dictionary))
{
}

#undef NF_PDF_CLASS

const PdfClass& PdfClasses::Named(const std::string& wanted) const
{
    for (const PdfClass* cls : {&item, &array, &dictionary, &object, &reference, &null, &number, &boolean, &name,
                                &string, &streamObject, &rectangle, &pages, &kids, &page}) {
        if (wanted == cls->name) {
            return *cls;
        }
    }
    throw std::invalid_argument("no wrapper class " + wanted);
}

const PdfClasses& Classes(const Library& lib)
{
    static std::mutex mutex;
    static std::map<const Library*, std::unique_ptr<PdfClasses>> made;
    const std::lock_guard<std::mutex> lock(mutex);
    std::unique_ptr<PdfClasses>& classes = made[&lib];
    if (!classes) {
        classes = std::make_unique<PdfClasses>(lib);
    }
    return *classes;
}

} // namespace fe
