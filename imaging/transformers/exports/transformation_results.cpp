// Exports of the transformation results and their collection.
#include "imaging/transformers/exports/transformers_exports.h"

#include "imaging/transformers/transformation_result.h"
#include "runtime/collections.h"
#include "runtime/export_rows.h"

using namespace NorvaFramework::Pdf::Transformers;
using NorvaFramework::Pdf::PdfDocumentSmartPtr;

// Makes a base result with the default constructor, so neither a document nor a status is passed
// in. The caller gets an untyped pointer and must hand it back only to exports of the matching
// type.
NF_EXPORT void* new_NorvaFramework_Pdf_Transformers_ITransformationResult()
{
    return nf::create<ITransformationResult>();
}
// Each row takes the exported name or its stem first and the C++ type it acts on second. Memory
// size and identity rows stand for this base type alone; the two derived results have upcast and
// dynamic cast rows instead.
NF_EXPORT_DELETE(NorvaFramework_Pdf_Transformers_ITransformationResult, ITransformationResult)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Pdf_Transformers_ITransformationResult, ITransformationResult)
NF_EXPORT_IDENTITY(NorvaFramework_Pdf_Transformers_ITransformationResult, ITransformationResult)
NF_EXPORT_CALL(NorvaFramework_Pdf_Transformers_ITransformationResult_GetDocument, ITransformationResult, GetDocument)
NF_EXPORT_CALL(NorvaFramework_Pdf_Transformers_ITransformationResult_GetStatus, ITransformationResult, GetStatus)
NF_EXPORT_CALL(NorvaFramework_Pdf_Transformers_ITransformationResult_GetObjectType, ITransformationResult,
               GetObjectType)

NF_EXPORT void* new_NorvaFramework_Pdf_Transformers_TransformationResult(void* document, uint32_t status)
{
    // The template arguments after the class spell out the constructor's parameter types, because
    // a void pointer says nothing about what it points to. The document handle is thereby taken as
    // a PdfDocumentSmartPtr, while the status passes as a plain number. The list must stay in step
    // with the constructor in both order and type.
    return nf::create<TransformationResult, PdfDocumentSmartPtr, uint32_t>(document, status);
}
// An upcast row names the direct base, but a dynamic cast row starts from ITransformationResult,
// the root. OCRTransformationResult therefore goes up one step to TransformationResult, yet is
// reached from the root in a single cast. Its CALL rows bind the document-wide counts, which take
// no argument, and its CALL1 rows bind the page counts, which take one. The closing list row
// exports the collection of base results and carries the C++ type's spelling as text.
NF_EXPORT_DELETE(NorvaFramework_Pdf_Transformers_TransformationResult, TransformationResult)
NF_EXPORT_UPCAST(NorvaFramework_Pdf_Transformers_TransformationResult, TransformationResult, ITransformationResult)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Pdf_Transformers_TransformationResult, TransformationResult,
                       ITransformationResult)
NF_EXPORT_CALL(NorvaFramework_Pdf_Transformers_TransformationResult_GetDocument, TransformationResult, GetDocument)
NF_EXPORT_CALL(NorvaFramework_Pdf_Transformers_TransformationResult_GetStatus, TransformationResult, GetStatus)

NF_EXPORT_DELETE(NorvaFramework_Pdf_Transformers_OCRTransformationResult, OCRTransformationResult)
NF_EXPORT_UPCAST(NorvaFramework_Pdf_Transformers_OCRTransformationResult, OCRTransformationResult, TransformationResult)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Pdf_Transformers_OCRTransformationResult, OCRTransformationResult,
                       ITransformationResult)
NF_EXPORT_CALL(NorvaFramework_Pdf_Transformers_OCRTransformationResult_GetDocumentImageCount, OCRTransformationResult,
               GetDocumentImageCount)
NF_EXPORT_CALL(NorvaFramework_Pdf_Transformers_OCRTransformationResult_GetDocumentGraphicCount, OCRTransformationResult,
               GetDocumentGraphicCount)
NF_EXPORT_CALL(NorvaFramework_Pdf_Transformers_OCRTransformationResult_GetDocumentWordCount, OCRTransformationResult,
               GetDocumentWordCount)
NF_EXPORT_CALL(NorvaFramework_Pdf_Transformers_OCRTransformationResult_GetDocumentConfidentWordCount,
               OCRTransformationResult, GetDocumentConfidentWordCount)
NF_EXPORT_CALL(NorvaFramework_Pdf_Transformers_OCRTransformationResult_GetOCRPageDetailsPageCount,
               OCRTransformationResult, GetOCRPageDetailsPageCount)
NF_EXPORT_CALL1(NorvaFramework_Pdf_Transformers_OCRTransformationResult_GetPageImageCount, OCRTransformationResult,
                GetPageImageCount)
NF_EXPORT_CALL1(NorvaFramework_Pdf_Transformers_OCRTransformationResult_GetPageGraphicCount, OCRTransformationResult,
                GetPageGraphicCount)
NF_EXPORT_CALL1(NorvaFramework_Pdf_Transformers_OCRTransformationResult_GetPageWordCount, OCRTransformationResult,
                GetPageWordCount)
NF_EXPORT_CALL1(NorvaFramework_Pdf_Transformers_OCRTransformationResult_GetPageConfidentWordCount,
                OCRTransformationResult, GetPageConfidentWordCount)

NF_EXPORT_LIST(NorvaFramework_Pdf_Transformers_ITransformationResultsCollection, ITransformationResultsCollection,
               "std::vector< NorvaFramework::Pdf::Transformers::ITransformationResultSmartPtr >")
