// The contract of the exports of the imaging layer (see
// runtime/exports/runtime_exports.h).
#pragma once

#include "runtime/exports/runtime_exports.h"

extern "C" {
// image.cpp
void delete_NorvaFramework_Imaging_Image(void*);
// The hash and IsEqual come from one identity macro in the .cpp file, so a class has both or
// neither.
int32_t NorvaFramework_Imaging_Image_GetNativeHashCode(void*);
// Flags cross the boundary as uint32_t rather than bool, whose size is left to the C++
// implementation. The same holds for the other yes or no results and arguments in this header.
uint32_t NorvaFramework_Imaging_Image_IsEqual(void*, void*);
// The size query and the change notice below are likewise a pair from one macro.
uint32_t NorvaFramework_Imaging_Image_GetMemorySize(void*);
void NorvaFramework_Imaging_Image_OnMemorySizeChanged(void*);
// C linkage rules out overloading, so C++ overloads get numbered suffixes. The numbers are part of
// the symbol name, and renumbering them would break callers that bind by name.
void* NorvaFramework_Imaging_Image_Create__SWIG_0(void*, int32_t);
void* NorvaFramework_Imaging_Image_Create__SWIG_1(const char16_t*);
// Text is passed as char16_t because wchar_t has 2 bytes on Windows and usually 4 elsewhere.
char16_t* NorvaFramework_Imaging_Image_GetName(void*);
void NorvaFramework_Imaging_Image_SetName(void*, const char16_t*);
// Colours come back as void* handles, not as packed integers.
void* NorvaFramework_Imaging_Image_GetPaletteColor(void*, int32_t);
void* NorvaFramework_Imaging_Image_GetPixelColor(void*, int32_t, int32_t);
// This export is declared without a result, so a caller gets no angle from the call itself.
void NorvaFramework_Imaging_Image_GetAngles(void*);
// The four forms differ in how many trailing arguments the caller gives: none, type, type and
// mode, or type, mode and sort order.
void* NorvaFramework_Imaging_Image_GetComponentImages__SWIG_0(void*);
void* NorvaFramework_Imaging_Image_GetComponentImages__SWIG_1(void*, int32_t);
void* NorvaFramework_Imaging_Image_GetComponentImages__SWIG_2(void*, int32_t, int32_t);
void* NorvaFramework_Imaging_Image_GetComponentImages__SWIG_3(void*, int32_t, int32_t, int32_t);
void* NorvaFramework_Imaging_Image_ToBitmap(void*);
// Suffix 0 is the form with the image type and suffix 1 the one without, the reverse of the order
// used for GetComponentImages.
char16_t* NorvaFramework_Imaging_Image_ToDataURI__SWIG_0(void*, int32_t);
char16_t* NorvaFramework_Imaging_Image_ToDataURI__SWIG_1(void*);
// Getter and setter exchange the bitmap as a raw pointer, so the signature cannot show what it
// points to.
void* NorvaFramework_Imaging_Image_GetCGMBitmap(void*);
void NorvaFramework_Imaging_Image_SetCGMBitmap(void*, void*);
// The _get suffix marks a property read; it takes the image handle alone.
int32_t NorvaFramework_Imaging_Image_PageStatistics_get(void*);
int32_t NorvaFramework_Imaging_Image_Width_get(void*);
int32_t NorvaFramework_Imaging_Image_Height_get(void*);
int32_t NorvaFramework_Imaging_Image_DpiX_get(void*);
int32_t NorvaFramework_Imaging_Image_DpiY_get(void*);
int32_t NorvaFramework_Imaging_Image_Dx_get(void*);
int32_t NorvaFramework_Imaging_Image_Dy_get(void*);
int32_t NorvaFramework_Imaging_Image_PaletteSize_get(void*);
int32_t NorvaFramework_Imaging_Image_TransparentIndex_get(void*);
int32_t NorvaFramework_Imaging_Image_BitsPerComponent_get(void*);
// The encoder, like the image type below, is passed as a plain int32_t, so a caller must map the
// numbers to names itself.
int32_t NorvaFramework_Imaging_Image_ImageEncoder_get(void*);
int32_t NorvaFramework_Imaging_Image_ImageType_get(void*);
// This is the one 8-bit result among the image's properties; a binding that declares it wider may
// read undefined upper bits.
uint8_t NorvaFramework_Imaging_Image_DCTCompressionQuality_get(void*);
int32_t NorvaFramework_Imaging_Image_TextAngle_get(void*);
int32_t NorvaFramework_Imaging_Image_TextLanguage_get(void*);
// From here to IsImageComponent the results are 32-bit flags.
uint32_t NorvaFramework_Imaging_Image_IsAlphaUsed_get(void*);
uint32_t NorvaFramework_Imaging_Image_IsPaletteUsed_get(void*);
uint32_t NorvaFramework_Imaging_Image_IsTextBackground_get(void*);
uint32_t NorvaFramework_Imaging_Image_IsVectorComponent_get(void*);
uint32_t NorvaFramework_Imaging_Image_IsUnderlineComponent_get(void*);
uint32_t NorvaFramework_Imaging_Image_IsInverseComponent_get(void*);
uint32_t NorvaFramework_Imaging_Image_IsRectangleComponent_get(void*);
uint32_t NorvaFramework_Imaging_Image_UsesDCTCompression_get(void*);
uint32_t NorvaFramework_Imaging_Image_IsNeedingOCR_get(void*);
uint32_t NorvaFramework_Imaging_Image_IsTextComponent_get(void*);
uint32_t NorvaFramework_Imaging_Image_IsImageComponent_get(void*);
int32_t NorvaFramework_Imaging_Image_WidthProcessed_get(void*);
int32_t NorvaFramework_Imaging_Image_HeightProcessed_get(void*);
int32_t NorvaFramework_Imaging_Image_DpiProcessed_get(void*);
// This and the next result are double, not flags like the properties above. On common calling
// conventions a double returns in a floating-point register, so a binding that declares an integer
// reads the wrong one.
double NorvaFramework_Imaging_Image_WasAutoRotated_get(void*);
double NorvaFramework_Imaging_Image_WasDeskewed_get(void*);
// The list macro declares the collection's functions in one go; its two type arguments are both
// void*, as the elements travel as handles.
NF_DECLARE_LIST(NorvaFramework_Imaging_ImagesCollection, void*, void*)

// ocr.cpp
void* new_NorvaFramework_Imaging_Ocr__SWIG_0();
// The language is given here as text; the form above leaves the choice to the default constructor.
void* new_NorvaFramework_Imaging_Ocr__SWIG_1(const char16_t*);
void delete_NorvaFramework_Imaging_Ocr(void*);
int32_t NorvaFramework_Imaging_Ocr_GetNativeHashCode(void*);
uint32_t NorvaFramework_Imaging_Ocr_IsEqual(void*, void*);
uint32_t NorvaFramework_Imaging_Ocr_GetMemorySize(void*);
void NorvaFramework_Imaging_Ocr_OnMemorySizeChanged(void*);
// The word is handed over as text and nothing is returned.
void NorvaFramework_Imaging_Ocr_AddWord(void*, const char16_t*);
// The first pointer is the engine instance, the second the argument of Ocr::Process; the results
// come back as a handle.
void* NorvaFramework_Imaging_Ocr_Process(void*, void*);
void* NorvaFramework_Imaging_Ocr_GetOcrEngine(void*);
uint32_t NorvaFramework_Imaging_Ocr_TextRecoverySuspects_get(void*);
// The setter takes the same 32-bit flag that the getter returns.
void NorvaFramework_Imaging_Ocr_TextRecoverySuspects_set(void*, uint32_t);
// The remaining Ocr functions take no instance handle because they call static members.
void* NorvaFramework_Imaging_Ocr_GetLanguages();
int32_t NorvaFramework_Imaging_Ocr_Count_get();
char16_t* NorvaFramework_Imaging_Ocr_NormalizeOcrLanguage(const char16_t*);
void NorvaFramework_Imaging_Ocr_SetTesseractDataDirectoryLocation(const char16_t*);
void NorvaFramework_Imaging_Ocr_SetIRISBinaryDirectoryLocation(const char16_t*);
// The const result points into a buffer shared by the whole process, so a caller must copy the
// text before calling again and must not free it.
const char16_t* NorvaFramework_Imaging_Ocr_GetTesseractDataDirectoryLocation();
// Unlike the Tesseract getter this returns a non-const string and does not use that shared buffer.
char16_t* NorvaFramework_Imaging_Ocr_GetIRISBinaryDirectoryLocation();

// ocr_results.cpp
void* new_NorvaFramework_Imaging_OcrWord(const char16_t*, const char16_t*, uint32_t, uint32_t, int32_t, void*, void*,
                                         int32_t);
void delete_NorvaFramework_Imaging_OcrWord(void*);
int32_t NorvaFramework_Imaging_OcrWord_GetNativeHashCode(void*);
uint32_t NorvaFramework_Imaging_OcrWord_IsEqual(void*, void*);
uint32_t NorvaFramework_Imaging_OcrWord_GetMemorySize(void*);
void NorvaFramework_Imaging_OcrWord_OnMemorySizeChanged(void*);
char16_t* NorvaFramework_Imaging_OcrWord_ToString(void*);
char16_t* NorvaFramework_Imaging_OcrWord_GetFont(void*);
void* NorvaFramework_Imaging_OcrWord_GetColor(void*);
void* NorvaFramework_Imaging_OcrWord_GetBackground(void*);
// The integers are dx, dy, width, height and baseline, in that order; being of one type, swapped
// values would compile unnoticed.
void NorvaFramework_Imaging_OcrWord_SetBounds(void*, int32_t, int32_t, int32_t, int32_t, int32_t);
// Width is exported under a method name while height and the offsets below use the _get form; the
// spelling is part of the symbol.
int32_t NorvaFramework_Imaging_OcrWord_GetWidth(void*);
int32_t NorvaFramework_Imaging_OcrWord_Height_get(void*);
int32_t NorvaFramework_Imaging_OcrWord_Dx_get(void*);
int32_t NorvaFramework_Imaging_OcrWord_Dy_get(void*);
int32_t NorvaFramework_Imaging_OcrWord_BaseLine_get(void*);
// The point size is the word's one floating-point property.
double NorvaFramework_Imaging_OcrWord_Pts_get(void*);
uint32_t NorvaFramework_Imaging_OcrWord_Bold_get(void*);
uint32_t NorvaFramework_Imaging_OcrWord_Italic_get(void*);
int32_t NorvaFramework_Imaging_OcrWord_Confidence_get(void*);
// A line is built from a word collection handle, not from single words.
void* new_NorvaFramework_Imaging_OcrLine(void*);
void delete_NorvaFramework_Imaging_OcrLine(void*);
int32_t NorvaFramework_Imaging_OcrLine_GetNativeHashCode(void*);
uint32_t NorvaFramework_Imaging_OcrLine_IsEqual(void*, void*);
uint32_t NorvaFramework_Imaging_OcrLine_GetMemorySize(void*);
void NorvaFramework_Imaging_OcrLine_OnMemorySizeChanged(void*);
void* NorvaFramework_Imaging_OcrLine_GetOcrWords(void*);
char16_t* NorvaFramework_Imaging_OcrLine_ToString(void*);
int32_t NorvaFramework_Imaging_OcrLine_Count_get(void*);
void* new_NorvaFramework_Imaging_IOcrRegion();
void delete_NorvaFramework_Imaging_IOcrRegion(void*);
int32_t NorvaFramework_Imaging_IOcrRegion_GetNativeHashCode(void*);
uint32_t NorvaFramework_Imaging_IOcrRegion_IsEqual(void*, void*);
uint32_t NorvaFramework_Imaging_IOcrRegion_GetMemorySize(void*);
void NorvaFramework_Imaging_IOcrRegion_OnMemorySizeChanged(void*);
int32_t NorvaFramework_Imaging_IOcrRegion_Dx_get(void*);
int32_t NorvaFramework_Imaging_IOcrRegion_Dy_get(void*);
int32_t NorvaFramework_Imaging_IOcrRegion_Width_get(void*);
int32_t NorvaFramework_Imaging_IOcrRegion_Height_get(void*);
// The object type lets a caller holding a plain region decide which of the DynamicCast functions
// below to try.
int32_t NorvaFramework_Imaging_IOcrRegion_GetObjectType(void*);
void* new_NorvaFramework_Imaging_OcrTextRegion(void*);
void delete_NorvaFramework_Imaging_OcrTextRegion(void*);
// The derived regions export no identity, size or position getters of their own. A caller upcasts
// first and uses the IOcrRegion functions on the result.
void* NorvaFramework_Imaging_OcrTextRegion_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Imaging_OcrTextRegion_DynamicCast(void*);
void* NorvaFramework_Imaging_OcrTextRegion_GetOcrLines(void*);
char16_t* NorvaFramework_Imaging_OcrTextRegion_GetTextLanguage(void*);
void NorvaFramework_Imaging_OcrTextRegion_SetTextLanguage(void*, const char16_t*);
char16_t* NorvaFramework_Imaging_OcrTextRegion_ToString(void*);
// Despite its name this takes two integers, not a collection of words.
void NorvaFramework_Imaging_OcrTextRegion_SetOcrWords(void*, int32_t, int32_t);
int32_t NorvaFramework_Imaging_OcrTextRegion_OcrWordCount_get(void*);
int32_t NorvaFramework_Imaging_OcrTextRegion_OcrConfidentWords_get(void*);
int32_t NorvaFramework_Imaging_OcrTextRegion_OcrLineCount_get(void*);
// Text and image regions share this four-value form; the graphic region's form adds line width,
// colour and graphic type.
void NorvaFramework_Imaging_OcrTextRegion_SetBounds(void*, int32_t, int32_t, int32_t, int32_t);
void* new_NorvaFramework_Imaging_OcrImageRegion();
void delete_NorvaFramework_Imaging_OcrImageRegion(void*);
void* NorvaFramework_Imaging_OcrImageRegion_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Imaging_OcrImageRegion_DynamicCast(void*);
void NorvaFramework_Imaging_OcrImageRegion_SetBounds(void*, int32_t, int32_t, int32_t, int32_t);
void* new_NorvaFramework_Imaging_OcrGraphicRegion();
void delete_NorvaFramework_Imaging_OcrGraphicRegion(void*);
void* NorvaFramework_Imaging_OcrGraphicRegion_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Imaging_OcrGraphicRegion_DynamicCast(void*);
// The colour is a pointer between integers and may be null, which counts as all-zero bytes.
void NorvaFramework_Imaging_OcrGraphicRegion_SetBounds(void*, int32_t, int32_t, int32_t, int32_t, int32_t, void*,
                                                       int32_t);
void* NorvaFramework_Imaging_OcrGraphicRegion_GetColor(void*);
int32_t NorvaFramework_Imaging_OcrGraphicRegion_LineWidth_get(void*);
int32_t NorvaFramework_Imaging_OcrGraphicRegion_GraphicType_get(void*);
// The arguments are the engine handle, the results handle and the region collection. Since the
// three are void*, the compiler cannot catch a wrong order.
void* new_NorvaFramework_Imaging_OcrResults(void*, void*, void*);
void delete_NorvaFramework_Imaging_OcrResults(void*);
int32_t NorvaFramework_Imaging_OcrResults_GetNativeHashCode(void*);
uint32_t NorvaFramework_Imaging_OcrResults_IsEqual(void*, void*);
uint32_t NorvaFramework_Imaging_OcrResults_GetMemorySize(void*);
void NorvaFramework_Imaging_OcrResults_OnMemorySizeChanged(void*);
void* NorvaFramework_Imaging_OcrResults_GetOcrResults(void*);
int32_t NorvaFramework_Imaging_OcrResults_Count_get(void*);
// The three lists hold regions, lines and words, the nesting in which a result is read.
NF_DECLARE_LIST(NorvaFramework_Imaging_IOcrRegionsCollection, void*, void*)
NF_DECLARE_LIST(NorvaFramework_Imaging_OcrLinesCollection, void*, void*)
NF_DECLARE_LIST(NorvaFramework_Imaging_OcrWordsCollection, void*, void*)

// pdf_page_scan.cpp: the page's members that hand out or analyse its
// scanned image
void* NorvaFramework_Pdf_Plumbing_PdfPage_GetScannedImage(void*);
// These functions carry the page's prefix but are declared here because they work on its scanned
// image.
int32_t NorvaFramework_Pdf_Plumbing_PdfPage_GetPageStatistics(void*);
int32_t NorvaFramework_Pdf_Plumbing_PdfPage_AutoRotate(void*);
// The result is a double, whereas AutoRotate above returns an integer.
double NorvaFramework_Pdf_Plumbing_PdfPage_Deskew(void*);
}
