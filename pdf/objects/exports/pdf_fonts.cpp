// Exports of the font wrapper PdfFont and of its collection. The factory
// makes no fonts: a front end gets one from new_ or from the DynamicCast of
// an item that is one.
#include "pdf/objects/exports/pdf_fonts_exports.h"

#include "pdf/objects/exports/pdf_item_exports.h"
#include "pdf/objects/pdf_font.h"
#include "runtime/collections.h"

using namespace NorvaFramework::Pdf::Plumbing;

NF_EXPORT_PDF_CLASS(PdfFont, PdfDictionary)
NF_EXPORT_PDF_NEW(new_NorvaFramework_Pdf_Plumbing_PdfFont, PdfFont)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfFont_PdfFontType_get, PdfFont, GetPdfFontType)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfFont_PdfFontStatus_get, PdfFont, GetPdfFontStatus)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfFont_GetBaseFontName, PdfFont, GetBaseFontName)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfFont_IsBuiltIn, PdfFont, IsBuiltIn)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfFont_IsSubset, PdfFont, IsSubset)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfFont_IsEmbedded, PdfFont, IsEmbedded)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfFont_IsSymbolic, PdfFont, IsSymbolic)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfFont_IsPredefinedEncoding, PdfFont, IsPredefinedEncoding)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfFont_HasToUnicode, PdfFont, HasToUnicode)

NF_EXPORT_LIST(NorvaFramework_Pdf_Plumbing_PdfFontsCollection, NorvaFramework::Pdf::Plumbing::PdfFontsCollection,
               "std::vector< NorvaFramework::Pdf::Plumbing::PdfFontSmartPtr >")
