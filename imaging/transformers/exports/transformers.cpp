// Exports of the transformers: settings, documents, runs and their results.
#include "imaging/transformers/exports/transformers_exports.h"

#include "imaging/transformers/pdf_transformer.h"
#include "runtime/collections.h"
#include "runtime/export_rows.h"

using namespace NorvaFramework::Pdf::Transformers;
using NorvaFramework::Converters::Plumbing::ImageWatermark;
using NorvaFramework::Converters::Plumbing::TextWatermark;
using NorvaFramework::Pdf::PdfDocumentSmartPtr;

// Memory size and identity rows are given here for the base transformer only. The derived
// transformers below have upcast and dynamic cast rows that link them to it, so settings such as
// the output folder and the document list are exported once, on this type.
NF_EXPORT_DELETE(NorvaFramework_Pdf_Transformers_PdfTransformer, PdfTransformer)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Pdf_Transformers_PdfTransformer, PdfTransformer)
NF_EXPORT_IDENTITY(NorvaFramework_Pdf_Transformers_PdfTransformer, PdfTransformer)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Transformers_PdfTransformer_AddDocument, PdfTransformer, AddDocument)
NF_EXPORT_CALL(NorvaFramework_Pdf_Transformers_PdfTransformer_Clear, PdfTransformer, Clear)
NF_EXPORT_CALL(NorvaFramework_Pdf_Transformers_PdfTransformer_GetObjectType, PdfTransformer, GetObjectType)
NF_EXPORT_CALL(NorvaFramework_Pdf_Transformers_PdfTransformer_GetOutputFolder, PdfTransformer, GetOutputFolder)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Transformers_PdfTransformer_SetOutputFolder, PdfTransformer, SetOutputFolder)
NF_EXPORT void* NorvaFramework_Pdf_Transformers_PdfTransformer_GetResults(void* self)
{
    // The return type auto& keeps the result a reference to the transformer's own collection.
    // Without it the lambda's return type would decay to a value, and nf::call would be given a
    // copy instead of the live list.
    return nf::call<PdfTransformer>(
        self, [](PdfTransformer & t) -> auto& { return t.GetResults(); });
}
// SETTER rows also carry actions with one argument, such as the two imports here and AddDocument
// above, not just assignments. A PROPERTY row names the property instead of a method. The numbered
// suffixes tell overloads apart: Transform__SWIG_0 runs the member function, while
// Transform__SWIG_1 goes through the static extension.
NF_EXPORT_SETTER(NorvaFramework_Pdf_Transformers_PdfTransformer_ImportFromFile, PdfTransformer, ImportFromFile)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Transformers_PdfTransformer_ImportFromFolder, PdfTransformer, ImportFromFolder)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_Transformers_PdfTransformer, PdfTransformer, OverwriteMode)
NF_EXPORT_CALL(NorvaFramework_Pdf_Transformers_PdfTransformer_Transform__SWIG_0, PdfTransformer, Transform)
// The document comes first, the transformer second, as in the extension.
NF_EXPORT void* NorvaFramework_Pdf_Transformers_PdfTransformer_Transform__SWIG_1(void* document, void* transformer)
{
    // The function pointer carries the parameter types, so none are listed here, unlike in the
    // nf::create calls. Both arguments are void pointers, so a caller that swaps them gets no help
    // from the compiler.
    return nf::call_static(&PdfTransformerExtensions::Transform, document, transformer);
}

// The language has separate CALL and SETTER rows, whereas the other recognition settings take one
// PROPERTY row each. The settings are bound on IRecognize, so a derived transformer is upcast to
// it before they are used.
NF_EXPORT_DELETE(NorvaFramework_Pdf_Transformers_IRecognize, IRecognize)
NF_EXPORT_UPCAST(NorvaFramework_Pdf_Transformers_IRecognize, IRecognize, PdfTransformer)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Pdf_Transformers_IRecognize, IRecognize, PdfTransformer)
NF_EXPORT_CALL(NorvaFramework_Pdf_Transformers_IRecognize_GetOcrLanguage, IRecognize, GetOcrLanguage)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Transformers_IRecognize_SetOcrLanguage, IRecognize, SetOcrLanguage)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_Transformers_IRecognize, IRecognize, OcrAlways)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_Transformers_IRecognize, IRecognize, OcrAutoRotate)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_Transformers_IRecognize, IRecognize, OcrType)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_Transformers_IRecognize, IRecognize, OcrImageCompression)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_Transformers_IRecognize, IRecognize, OcrEngine)
NF_EXPORT_CALL(NorvaFramework_Pdf_Transformers_IRecognize_Recognize, IRecognize, Recognize)

NF_EXPORT void* new_NorvaFramework_Pdf_Transformers_OcrTransformer()
{
    // Takes no settings; the caller applies them afterwards through the IRecognize exports.
    return nf::create<OcrTransformer>();
}
// The upcast goes one step, to IRecognize, while the dynamic cast starts at PdfTransformer and
// crosses both levels. Recognize has a row on this type as well as on IRecognize, so it can be
// called without an upcast.
NF_EXPORT_DELETE(NorvaFramework_Pdf_Transformers_OcrTransformer, OcrTransformer)
NF_EXPORT_UPCAST(NorvaFramework_Pdf_Transformers_OcrTransformer, OcrTransformer, IRecognize)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Pdf_Transformers_OcrTransformer, OcrTransformer, PdfTransformer)
NF_EXPORT_CALL(NorvaFramework_Pdf_Transformers_OcrTransformer_Recognize, OcrTransformer, Recognize)

NF_EXPORT void* new_NorvaFramework_Pdf_Transformers_TextWatermarkTransformer__SWIG_0()
{
    // Made without a watermark argument; one can be given later through the SetTextWatermark
    // export.
    return nf::create<TextWatermarkTransformer>();
}
NF_EXPORT void* new_NorvaFramework_Pdf_Transformers_TextWatermarkTransformer__SWIG_1(void* watermark)
{
    // Naming shared_ptr in the template arguments makes the untyped handle arrive as a shared
    // owner of the watermark. The handle must refer to a TextWatermark, since the void pointer
    // cannot be checked by the compiler.
    return nf::create<TextWatermarkTransformer, std::shared_ptr<TextWatermark>>(watermark);
}
// The watermark is an object, so its getter and setter are bound by separate CALL and SETTER rows
// rather than a PROPERTY row.
NF_EXPORT_DELETE(NorvaFramework_Pdf_Transformers_TextWatermarkTransformer, TextWatermarkTransformer)
NF_EXPORT_UPCAST(NorvaFramework_Pdf_Transformers_TextWatermarkTransformer, TextWatermarkTransformer, PdfTransformer)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Pdf_Transformers_TextWatermarkTransformer, TextWatermarkTransformer,
                       PdfTransformer)
NF_EXPORT_CALL(NorvaFramework_Pdf_Transformers_TextWatermarkTransformer_GetTextWatermark, TextWatermarkTransformer,
               GetTextWatermark)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Transformers_TextWatermarkTransformer_SetTextWatermark, TextWatermarkTransformer,
                 SetTextWatermark)

NF_EXPORT void* new_NorvaFramework_Pdf_Transformers_ImageWatermarkTransformer__SWIG_0()
{
    // The counterpart of the text watermark's default constructor: the watermark follows through
    // SetImageWatermark.
    return nf::create<ImageWatermarkTransformer>();
}
NF_EXPORT void* new_NorvaFramework_Pdf_Transformers_ImageWatermarkTransformer__SWIG_1(void* watermark)
{
    // The element type is the one difference from the text version. A TextWatermark handle passed
    // here would look the same to the compiler, so the caller has to keep the two kinds apart.
    return nf::create<ImageWatermarkTransformer, std::shared_ptr<ImageWatermark>>(watermark);
}
// Derives directly from PdfTransformer, so the upcast and the dynamic cast rows name the same
// base.
NF_EXPORT_DELETE(NorvaFramework_Pdf_Transformers_ImageWatermarkTransformer, ImageWatermarkTransformer)
NF_EXPORT_UPCAST(NorvaFramework_Pdf_Transformers_ImageWatermarkTransformer, ImageWatermarkTransformer, PdfTransformer)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Pdf_Transformers_ImageWatermarkTransformer, ImageWatermarkTransformer,
                       PdfTransformer)
NF_EXPORT_CALL(NorvaFramework_Pdf_Transformers_ImageWatermarkTransformer_GetImageWatermark, ImageWatermarkTransformer,
               GetImageWatermark)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Transformers_ImageWatermarkTransformer_SetImageWatermark, ImageWatermarkTransformer,
                 SetImageWatermark)

NF_EXPORT void* new_NorvaFramework_Pdf_Transformers_PasswordSecurityTransformer__SWIG_0()
{
    // No passwords, algorithm or permission are passed; they can be set through the rows below
    // before the run.
    return nf::create<PasswordSecurityTransformer>();
}
// Takes the owner password but no user password, so the algorithm is the second argument here and
// the third in the next overload.
NF_EXPORT void* new_NorvaFramework_Pdf_Transformers_PasswordSecurityTransformer__SWIG_1(const char16_t* owner,
                                                                                        uint32_t algorithm)
{
    // The text arrives as char16_t units and the constructor takes std::wstring. On Linux wchar_t
    // is four bytes wide, so the text has to be converted and cannot merely be reinterpreted; the
    // const std::wstring& argument asks for that.
    return nf::create<PasswordSecurityTransformer, const std::wstring&, uint32_t>(owner, algorithm);
}
NF_EXPORT void* new_NorvaFramework_Pdf_Transformers_PasswordSecurityTransformer__SWIG_2(const char16_t* owner,
                                                                                        const char16_t* user,
                                                                                        uint32_t algorithm,
                                                                                        uint32_t permission)
{
    // The two passwords share one type, and so do the two numbers, so a swapped pair would still
    // compile. The order is owner, user, algorithm, permission, and it must match the
    // constructor's.
    return nf::create<PasswordSecurityTransformer, const std::wstring&, const std::wstring&, uint32_t, uint32_t>(
        owner, user, algorithm, permission);
}
// The passwords have CALL and SETTER rows of their own, while the two numeric settings take one
// PROPERTY row each. These rows cover the same four values that the longest constructor takes.
NF_EXPORT_DELETE(NorvaFramework_Pdf_Transformers_PasswordSecurityTransformer, PasswordSecurityTransformer)
NF_EXPORT_UPCAST(NorvaFramework_Pdf_Transformers_PasswordSecurityTransformer, PasswordSecurityTransformer,
                 PdfTransformer)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Pdf_Transformers_PasswordSecurityTransformer, PasswordSecurityTransformer,
                       PdfTransformer)
NF_EXPORT_CALL(NorvaFramework_Pdf_Transformers_PasswordSecurityTransformer_GetOwnerPassword,
               PasswordSecurityTransformer, GetOwnerPassword)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Transformers_PasswordSecurityTransformer_SetOwnerPassword,
                 PasswordSecurityTransformer, SetOwnerPassword)
NF_EXPORT_CALL(NorvaFramework_Pdf_Transformers_PasswordSecurityTransformer_GetUserPassword, PasswordSecurityTransformer,
               GetUserPassword)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Transformers_PasswordSecurityTransformer_SetUserPassword,
                 PasswordSecurityTransformer, SetUserPassword)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_Transformers_PasswordSecurityTransformer, PasswordSecurityTransformer,
                   EncryptionAlgorithm)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_Transformers_PasswordSecurityTransformer, PasswordSecurityTransformer, Permission)

NF_EXPORT void* new_NorvaFramework_Pdf_Transformers_CertificateSecurityTransformer__SWIG_0()
{
    // Uses the default constructor; the algorithm and permission can follow through the PROPERTY
    // rows.
    return nf::create<CertificateSecurityTransformer>();
}
NF_EXPORT void* new_NorvaFramework_Pdf_Transformers_CertificateSecurityTransformer__SWIG_1(uint32_t algorithm)
{
    // The single uint32_t in the template arguments selects the constructor that takes the
    // algorithm alone.
    return nf::create<CertificateSecurityTransformer, uint32_t>(algorithm);
}
NF_EXPORT void* new_NorvaFramework_Pdf_Transformers_CertificateSecurityTransformer__SWIG_2(uint32_t algorithm,
                                                                                           uint32_t permission)
{
    // Both values are uint32_t, so only their position tells them apart: algorithm first, then
    // permission, as in the password transformer.
    return nf::create<CertificateSecurityTransformer, uint32_t, uint32_t>(algorithm, permission);
}
// Exports the algorithm and the permission as properties, but nothing for certificates or
// recipients: these rows carry just the two numbers.
NF_EXPORT_DELETE(NorvaFramework_Pdf_Transformers_CertificateSecurityTransformer, CertificateSecurityTransformer)
NF_EXPORT_UPCAST(NorvaFramework_Pdf_Transformers_CertificateSecurityTransformer, CertificateSecurityTransformer,
                 PdfTransformer)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Pdf_Transformers_CertificateSecurityTransformer, CertificateSecurityTransformer,
                       PdfTransformer)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_Transformers_CertificateSecurityTransformer, CertificateSecurityTransformer,
                   EncryptionAlgorithm)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_Transformers_CertificateSecurityTransformer, CertificateSecurityTransformer,
                   Permission)

NF_EXPORT void* new_NorvaFramework_Pdf_Transformers_PdfTransformerExtensions()
{
    // The object is not needed for a transformation: Transform is static, and its export takes no
    // self pointer.
    return nf::create<PdfTransformerExtensions>();
}
// This type has no cast rows to PdfTransformer, so it brings memory size and identity rows of its
// own.
NF_EXPORT_DELETE(NorvaFramework_Pdf_Transformers_PdfTransformerExtensions, PdfTransformerExtensions)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Pdf_Transformers_PdfTransformerExtensions, PdfTransformerExtensions)
NF_EXPORT_IDENTITY(NorvaFramework_Pdf_Transformers_PdfTransformerExtensions, PdfTransformerExtensions)
NF_EXPORT void* NorvaFramework_Pdf_Transformers_PdfTransformerExtensions_Transform(void* document, void* transformer)
{
    // Makes the same call as PdfTransformer_Transform__SWIG_1, with the document first. A change
    // to the signature of Transform affects both exports, and they should stay alike.
    return nf::call_static(&PdfTransformerExtensions::Transform, document, transformer);
}
