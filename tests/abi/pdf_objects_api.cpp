/*
 * Gathers the generic exports of the PDF wrapper classes (new_, cast, upcast, delete_) into one
 * table per library and hands that table out. The constructor resolves the functions and links
 * each entry to its base by the address of a sibling member, and Item::Up follows those links back
 * to PdfItem. Classes builds a table at the first request for a library and returns the same one
 * afterwards; Named then picks an entry out of it by text. Items store plain pointers to these
 * entries, so a table has to stay at its address once it is made.
 */
#include "tests/abi/pdf_objects_api.h"

#include "pdf/objects/exports/pdf_fonts_exports.h"
#include "pdf/objects/exports/pdf_outlines_exports.h"

#include <map>
#include <memory>
#include <mutex>

namespace fe {

// NF_CLASS_API supplies the last four initializers in the order new_, DynamicCast,
// SWIGSmartPtrUpcast, delete_, and they fill make, cast, upcast and del by position, so this order
// and the fields of PdfClass must change together. For PdfGoTo with base &action, upcast therefore
// yields a PdfAction box and Up goes on from there. The base is only an address here and is not
// read during construction, so a member may point to any sibling. Classes with a suffixed export
// or without a new_ are spelled out below instead.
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
      font(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfFont, "PdfFont", &dictionary)),
      action(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfAction, "PdfAction", &dictionary)),
      goTo(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfGoTo, "PdfGoTo", &action)),
      uriDictionary(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfUriDictionary, "PdfUriDictionary", &action)),
      annot(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfAnnot, "PdfAnnot", &dictionary)),
      link(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfLink, "PdfLink", &annot)),
      popupAnnot(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfPopupAnnot, "PdfPopupAnnot", &annot)),
      markupAnnot(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfMarkupAnnot, "PdfMarkupAnnot", &annot)),
      textAnnot(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfTextAnnot, "PdfTextAnnot", &markupAnnot)),
      freeTextAnnot(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfFreeTextAnnot, "PdfFreeTextAnnot", &markupAnnot)),
      lineAnnot(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfLineAnnot, "PdfLineAnnot", &markupAnnot)),
      squareAnnot(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfSquareAnnot, "PdfSquareAnnot", &markupAnnot)),
      circleAnnot(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfCircleAnnot, "PdfCircleAnnot", &markupAnnot)),
      polygonAnnot(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfPolygonAnnot, "PdfPolygonAnnot", &markupAnnot)),
      polyLineAnnot(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfPolyLineAnnot, "PdfPolyLineAnnot", &markupAnnot)),
      highlightAnnot(
          NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfHighlightAnnot, "PdfHighlightAnnot", &markupAnnot)),
      underlineAnnot(
          NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfUnderlineAnnot, "PdfUnderlineAnnot", &markupAnnot)),
      squigglyAnnot(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfSquigglyAnnot, "PdfSquigglyAnnot", &markupAnnot)),
      strikeOutAnnot(
          NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfStrikeOutAnnot, "PdfStrikeOutAnnot", &markupAnnot)),
      stampAnnot(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfStampAnnot, "PdfStampAnnot", &markupAnnot)),
      caretAnnot(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfCaretAnnot, "PdfCaretAnnot", &markupAnnot)),
      inkAnnot(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfInkAnnot, "PdfInkAnnot", &markupAnnot)),
      fileAttachmentAnnot(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfFileAttachmentAnnot,
                                       "PdfFileAttachmentAnnot", &markupAnnot)),
      soundAnnot(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfSoundAnnot, "PdfSoundAnnot", &markupAnnot)),
      outlineItem(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfOutlineItem, "PdfOutlineItem", &dictionary)),
      outlines(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfOutlines, "PdfOutlines", &dictionary)),
      page(NF_PDF_CLASS(lib, NorvaFramework_Pdf_Plumbing_PdfPage, "PdfPage", &dictionary))
{
}

#undef NF_PDF_CLASS

// A linear search that returns a reference into this table, so the result is valid as long as the
// table is. The match is exact and case-sensitive: "PdfArray" finds array, while "pdfarray" or an
// empty name ends in the exception.
const PdfClass& PdfClasses::Named(const std::string& wanted) const
{
    // The list is kept by hand beside the members: a class added to the struct and the constructor
    // but not here is built, yet Named throws for it. It holds pointers because a braced list of
    // PdfClass values would hold copies, and the returned reference would dangle once the loop
    // ended.
    for (const PdfClass* cls : {&item,
                                &array,
                                &dictionary,
                                &object,
                                &reference,
                                &null,
                                &number,
                                &boolean,
                                &name,
                                &string,
                                &streamObject,
                                &rectangle,
                                &pages,
                                &kids,
                                &font,
                                &action,
                                &goTo,
                                &uriDictionary,
                                &annot,
                                &link,
                                &popupAnnot,
                                &markupAnnot,
                                &textAnnot,
                                &freeTextAnnot,
                                &lineAnnot,
                                &squareAnnot,
                                &circleAnnot,
                                &polygonAnnot,
                                &polyLineAnnot,
                                &highlightAnnot,
                                &underlineAnnot,
                                &squigglyAnnot,
                                &strikeOutAnnot,
                                &stampAnnot,
                                &caretAnnot,
                                &inkAnnot,
                                &fileAttachmentAnnot,
                                &soundAnnot,
                                &outlineItem,
                                &outlines,
                                &page}) {
        // A std::string is compared with a C string here, so the characters decide and not the
        // pointers. Whole names are compared: "PdfPage" passes over the earlier "PdfPages" entry
        // and matches the last one.
        if (wanted == cls->name) {
            return *cls;
        }
    }
    // A reference has no null to stand for "not found", so a misspelt name stops the caller here,
    // with the name in the message.
    throw std::invalid_argument("no wrapper class " + wanted);
}

// Tables are keyed by the address of the Library, not by what it loaded, so two Library objects
// get a table each. The Library should stay alive and in place while its table or any Item made
// with it is in use.
const PdfClasses& Classes(const Library& lib)
{
    static std::mutex mutex;
    // The map holds pointers because a PdfClasses can be neither copied nor made without a
    // library, and its entries point at one another.
    static std::map<const Library*, std::unique_ptr<PdfClasses>> made;
    // The lock covers lookup and construction, so a second thread asking meanwhile waits and then
    // finds the finished table. The mutex is not recursive: the PdfClasses constructor must not
    // call Classes, directly or through an Item.
    const std::lock_guard<std::mutex> lock(mutex);
    // For a library seen for the first time, operator[] inserts an empty pointer; binding by
    // reference makes the assignment below land in the map.
    std::unique_ptr<PdfClasses>& classes = made[&lib];
    if (!classes) {
        // If the constructor throws, the slot stays empty and the next call tries again.
        classes = std::make_unique<PdfClasses>(lib);
    }
    // The reference outlives the lock because entries are not erased or replaced here, and the
    // finished table is const.
    return *classes;
}

} // namespace fe
