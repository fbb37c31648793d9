/*
 * Fetches the root and information dictionaries of an engine document as wrappers, and sets its
 * dirty mark. The three dictionary getters differ just in the engine function, the failure text
 * and whether a missing item is an error; DictionaryOf does the shared work. Both it and
 * MarkEngineDocumentDirty take the handle from RequireOpenEngineDocument, so a closed document
 * throws before the engine is called. Nothing is cached here: a second call asks the engine again.
 */
#include "pdf/document/document_dictionaries.h"

#include "engines/pdfvault/pdfvault.h"
#include "foundation/exceptions.h"
#include "foundation/native_document.h"
#include "pdf/objects/pdf_dictionary.h"
#include "pdf/objects/pdf_item.h"

namespace NorvaFramework::Pdf {

using NorvaFramework::Plumbing::NativeDocument;

namespace {

using EngineLookup = EngineStatus (*)(PdfDocumentHandle, PdfItemHandle*);

std::shared_ptr<Plumbing::PdfDictionary> DictionaryOf(const std::shared_ptr<NativeDocument>& nativeDocument,
                                                      EngineLookup lookup, EngineFailureFormat<2> failureFormat,
                                                      bool noItemIsFailure)
{
    void* handle = RequireOpenEngineDocument(nativeDocument);
    PdfItemHandle item = nullptr;
    const EngineStatus status = lookup(handle, &item);
    // A root lookup that succeeds with a null item throws here, with a success status passed to
    // the text; the same result from PdfDocumentGetInfo goes on to the null return below.
    if (status != EngineStatusCode::Success || (item == nullptr && noItemIsFailure)) {
        throw framework_error(FormatEngineFailure(failureFormat, status, handle, item));
    }
    if (item == nullptr) {
        return nullptr;
    }
    // The item may be a reference; unless it is followed first, the cast below would see the
    // reference and not the dictionary.
    Plumbing::PdfItemSmartPtr wrapper =
        Plumbing::PdfItem::GetIndirectionItem(Plumbing::WrapEngineItem(item, nativeDocument, std::wstring()));
    return wrapper ? Plumbing::PdfDictionary::DynamicCast(wrapper) : nullptr;
}

} // namespace

void* RequireOpenEngineDocument(const std::shared_ptr<NativeDocument>& nativeDocument)
{
    // The pointer is tested first because the second test dereferences it.
    if (!nativeDocument || !NativeDocument::IsValidNativeDocument(*nativeDocument)) {
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    }
    return nativeDocument->GetHandle();
}

std::shared_ptr<Plumbing::PdfDictionary> CatalogDictionaryOf(const std::shared_ptr<NativeDocument>& nativeDocument)
{
    return DictionaryOf(nativeDocument, &PdfDocumentGetRoot, "PdfDocumentGetRoot(%1%, %2%) == %3%", true);
}

std::shared_ptr<Plumbing::PdfDictionary> InfoDictionaryOf(const std::shared_ptr<NativeDocument>& nativeDocument)
{
    return DictionaryOf(nativeDocument, &PdfDocumentGetInfo, "PdfDocumentGetInfo(%1%, %2%) == %3%", false);
}

std::shared_ptr<Plumbing::PdfDictionary> CreateInfoDictionaryOf(const std::shared_ptr<NativeDocument>& nativeDocument)
{
    return DictionaryOf(nativeDocument, &PdfDocumentCreateInfo, "PdfDocumentCreateInfo(%1%, %2%) == %3%", true);
}

void MarkEngineDocumentDirty(const std::shared_ptr<NativeDocument>& nativeDocument)
{
    void* handle = RequireOpenEngineDocument(nativeDocument);
    CheckEngineStatus(PdfDocumentSetDirty(handle, 1), "PdfDocumentSetDirty(%1%, %2%) == %3%", handle, 1);
}

} // namespace NorvaFramework::Pdf
