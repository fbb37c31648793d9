// Exports of the OCR engine instance and its static services.
#include "imaging/exports/imaging_exports.h"

#include "imaging/ocr.h"
#include "runtime/frame.h"
#include "runtime/utf16.h"

using NorvaFramework::Imaging::Ocr;

NF_EXPORT void* new_NorvaFramework_Imaging_Ocr__SWIG_0()
{
    // Without further template arguments the default constructor is used.
    return nf::create<Ocr>();
}
NF_EXPORT void* new_NorvaFramework_Imaging_Ocr__SWIG_1(const char16_t* language)
{
    // A constructor has no address from which parameter types could be deduced, so the type is
    // spelled out; it tells the template to turn the UTF-16 argument into a std::wstring.
    return nf::create<Ocr, const std::wstring&>(language);
}
// AddWord fits the setter macro because it takes one value and returns nothing. The property macro
// at the end supplies both the _get and the _set function.
NF_EXPORT_DELETE(NorvaFramework_Imaging_Ocr, Ocr)
NF_EXPORT_IDENTITY(NorvaFramework_Imaging_Ocr, Ocr)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Imaging_Ocr, Ocr)
NF_EXPORT_SETTER(NorvaFramework_Imaging_Ocr_AddWord, Ocr, AddWord)
NF_EXPORT_CALL1(NorvaFramework_Imaging_Ocr_Process, Ocr, Process)
NF_EXPORT_CALL(NorvaFramework_Imaging_Ocr_GetOcrEngine, Ocr, GetOcrEngine)
NF_EXPORT_PROPERTY(NorvaFramework_Imaging_Ocr, Ocr, TextRecoverySuspects)

NF_EXPORT void* NorvaFramework_Imaging_Ocr_GetLanguages()
{
    // Static members go through call_static, which needs no instance handle.
    return nf::call_static(&Ocr::GetLanguages);
}
NF_EXPORT int32_t NorvaFramework_Imaging_Ocr_Count_get()
{
    return nf::call_static(&Ocr::Count);
}
NF_EXPORT char16_t* NorvaFramework_Imaging_Ocr_NormalizeOcrLanguage(const char16_t* language)
{
    // The language is converted on the way in and the normalised name on the way out.
    return nf::call_static(&Ocr::NormalizeOcrLanguage, language);
}
NF_EXPORT void NorvaFramework_Imaging_Ocr_SetTesseractDataDirectoryLocation(const char16_t* path)
{
    nf::call_static(&Ocr::SetTesseractDataDirectoryLocation, path);
}
NF_EXPORT void NorvaFramework_Imaging_Ocr_SetIRISBinaryDirectoryLocation(const char16_t* path)
{
    nf::call_static(&Ocr::SetIRISBinaryDirectoryLocation, path);
}
// One process-wide buffer, reused by every call while the text fits the
// platform's 260 characters: the caller reads it until the next call.
NF_EXPORT const char16_t* NorvaFramework_Imaging_Ocr_GetTesseractDataDirectoryLocation()
{
    return static_cast<const char16_t*>(nf::call_static([]() -> const char16_t* {
        // The initialiser runs once, on the first call. It reserves 2 * 260 = 520 code units,
        // since a character outside the basic plane takes two in UTF-16.
        static std::u16string buffer = [] {
            std::u16string reserved;
            reserved.reserve(2 * 260);
            return reserved;
        }();
        // This string dies when the lambda returns, so its text is copied into the static buffer
        // before a pointer is handed out.
        const std::u16string text = nf::ToUtf16(Ocr::GetTesseractDataDirectoryLocation());
        // Assigning reuses the storage while the text fits the capacity, so the address stays the
        // same. A longer text makes the buffer grow and invalidates pointers returned earlier.
        buffer.assign(text.begin(), text.end());
        return buffer.c_str();
    }));
}
NF_EXPORT char16_t* NorvaFramework_Imaging_Ocr_GetIRISBinaryDirectoryLocation()
{
    return nf::call_static(&Ocr::GetIRISBinaryDirectoryLocation);
}
