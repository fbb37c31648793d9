/*
 * Reads and changes the two numbers of an indirect reference, and follows it to its target. The
 * number accessors pass their engine functions and failure formats to Number and SetNumber.
 * GetObject wraps the object itself, while GetDirectItem goes straight to the object's content and
 * answers false where the caller has to take the longer way. Nothing is cached here, so each call
 * asks the engine for the current state.
 */
#include "pdf/objects/pdf_reference.h"

#include "engines/pdfvault/pdfvault.h"
#include "pdf/objects/pdf_null.h"
#include "pdf/objects/pdf_object.h"

#include <boost/format.hpp>

namespace NorvaFramework::Pdf::Plumbing {

NF_PDF_DEFINE_CONSTRUCTORS(PdfReference, PdfItem, Reference)

namespace {

using Getter = EngineStatus (*)(PdfItemHandle, int32_t*);
using Setter = EngineStatus (*)(PdfItemHandle, int32_t);

} // namespace

// The two numbers are read and written alike; the formats name the call.
int32_t PdfReference::Number(Getter get, EngineFailureFormat<2> format) const
{
    // The format's first two places show the arguments, the third the status.
    int32_t value = 0;
    CheckedCall([&] { return get(m_handle, &value); }, format, m_handle, &value);
    return value;
}

void PdfReference::SetNumber(Getter get, EngineFailureFormat<2> getFormat, Setter set, EngineFailureFormat<2> setFormat,
                             int32_t value)
{
    // Reading first spares the engine a write that would change nothing.
    if (Number(get, getFormat) == value) {
        return;
    }
    CheckedCall([&] { return set(m_handle, value); }, setFormat, m_handle, value);
}

int32_t PdfReference::GetObjectId() const
{
    return Number(PdfReferenceGetObjectID, "PdfReferenceGetObjectID(%1%, %2%) == %3%");
}

void PdfReference::SetObjectId(int32_t value)
{
    SetNumber(PdfReferenceGetObjectID, "PdfReferenceGetObjectID(%1%, %2%) == %3%", PdfReferenceSetObjectID,
              "PdfReferenceSetObjectID(%1%, %2%) == %3%", value);
}

int32_t PdfReference::GetGenerationId() const
{
    return Number(PdfReferenceGetGenerationID, "PdfReferenceGetGenerationID(%1%, %2%) == %3%");
}

void PdfReference::SetGenerationId(int32_t value)
{
    SetNumber(PdfReferenceGetGenerationID, "PdfReferenceGetGenerationID(%1%, %2%) == %3%", PdfReferenceSetGenerationID,
              "PdfReferenceSetGenerationID(%1%, %2%) == %3%", value);
}

std::shared_ptr<PdfObject> PdfReference::GetObject() const
{
    void* document = NativeDocument::GetHandle(GetNativeDocument());
    void* object = nullptr;
    CheckedCall([&] { return PdfReferenceGetObject(document, m_handle, &object); },
                "PdfReferenceGetObject(%1%, %2%, %3%) == %4%", document, m_handle, &object);
    // The call succeeded but found no object: that is a dangling reference, answered with an empty
    // pointer and not with an exception.
    if (object == nullptr) {
        return nullptr;
    }
    return WrapEngineObject(object, GetNativeDocument());
}

// The item is assigned only on the paths that return true; on false the caller's pointer keeps its
// old value.
bool PdfReference::GetDirectItem(const std::wstring& typeHint, PdfItemSmartPtr& item) const
{
    const std::shared_ptr<NativeDocument>& nativeDocument = GetNativeDocument();
    if (!nativeDocument) {
        return false;
    }
    void* object = nullptr;
    void* content = nullptr;
    int32_t type = 0;
    int32_t typeKind = 0;
    const char* typeBytes = nullptr;
    uint32_t typeLength = 0;
    // The status is compared here and not passed to CheckedCall, because a failure must come back
    // as false for the caller to retry step by step.
    if (PdfReferenceGetContent(nativeDocument->GetHandle(), m_handle, &object, &content, &type, &typeKind, &typeBytes,
                               &typeLength) != EngineStatusCode::Success) {
        return false;
    }
    // PDF treats a reference to a missing object as null, so this is a full answer: with no object
    // 12, "12 0 R" gives a PdfNull and true.
    if (object == nullptr) {
        item = std::make_shared<PdfNull>(nativeDocument);
        return true;
    }
    const auto kind = static_cast<PdfObjectType>(type);
    // Content that is itself a reference or an object is not a direct item, and wrapping it would
    // break what true promises.
    if (content == nullptr || kind == PdfObjectType::Reference || kind == PdfObjectType::Object) {
        return false;
    }
    // The view does not copy the engine's bytes, so the entry is built right before its use and
    // not kept. Without bytes the length is ignored and the view is empty.
    const PdfTypeEntry typeEntry{static_cast<uint32_t>(typeKind),
                                 typeBytes != nullptr ? std::string_view(typeBytes, typeLength) : std::string_view()};
    item = WrapEngineItemOfType(content, static_cast<uint32_t>(type), &typeEntry, nativeDocument, typeHint);
    return true;
}

// Object 12 of generation 0 gives "12 0 R". Both numbers come from the engine, so a failing read
// surfaces here as well.
std::wstring PdfReference::ToString()
{
    return (boost::wformat(L"%1% %2% R") % GetObjectId() % GetGenerationId()).str();
}

} // namespace NorvaFramework::Pdf::Plumbing
