// Exports of the document information.
#include "pdf/document/exports/info_exports.h"

#include "pdf/document/info.h"
#include "pdf/document/pdf_document.h"
#include "pdf/objects/pdf_date.h"
#include "runtime/frame.h"

using NorvaFramework::Pdf::Info;
using NorvaFramework::Pdf::PdfDocument;

// Written out by hand because Info::Create is static: the CALL and SETTER rows below work on a
// self handle, while this export takes just the document. The names of the rows must match
// info_exports.h, where a setter's second parameter shows the kind of value: text for SetTitle, an
// object handle for SetCreationDate.
NF_EXPORT void* NorvaFramework_Pdf_Info_Create(void* document)
{
    // call_static turns the document handle into the argument Create declares and the result into
    // the returned handle, which delete_NorvaFramework_Pdf_Info later releases. The address is
    // passed without a cast, so Create has to stay without overloads.
    return nf::call_static(&Info::Create, document);
}

// The document's getter of its Info, with the class it hands out.
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument_GetInfo, PdfDocument, GetInfo)

NF_EXPORT_CALL(NorvaFramework_Pdf_Info_GetTitle, Info, GetTitle)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Info_SetTitle, Info, SetTitle)
NF_EXPORT_CALL(NorvaFramework_Pdf_Info_GetAuthor, Info, GetAuthor)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Info_SetAuthor, Info, SetAuthor)
NF_EXPORT_CALL(NorvaFramework_Pdf_Info_GetSubject, Info, GetSubject)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Info_SetSubject, Info, SetSubject)
NF_EXPORT_CALL(NorvaFramework_Pdf_Info_GetKeywords, Info, GetKeywords)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Info_SetKeywords, Info, SetKeywords)
NF_EXPORT_CALL(NorvaFramework_Pdf_Info_GetCreator, Info, GetCreator)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Info_SetCreator, Info, SetCreator)
NF_EXPORT_CALL(NorvaFramework_Pdf_Info_GetProducer, Info, GetProducer)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Info_SetProducer, Info, SetProducer)
NF_EXPORT_CALL(NorvaFramework_Pdf_Info_GetCreationDate, Info, GetCreationDate)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Info_SetCreationDate, Info, SetCreationDate)
NF_EXPORT_CALL(NorvaFramework_Pdf_Info_GetModificationDate, Info, GetModificationDate)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Info_SetModificationDate, Info, SetModificationDate)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Info_Emit, Info, Emit)

NF_EXPORT_MEMORY_SIZE(NorvaFramework_Pdf_Info, Info)
NF_EXPORT_IDENTITY(NorvaFramework_Pdf_Info, Info)
NF_EXPORT_DELETE(NorvaFramework_Pdf_Info, Info)
