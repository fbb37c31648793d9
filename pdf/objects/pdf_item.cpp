/*
 * Builds the base wrapper around an engine item and follows references and indirect objects to
 * what they stand for. A wrapper either has the engine create its item or takes an existing
 * handle, and in both cases it shares ownership of the native document. The engine's item type is
 * cached in the wrapper and steers both walks, which loop while the current item is a reference.
 * Both walks use a guard against circular chains, but they end differently when a chain loops or
 * leads nowhere.
 */
#include "pdf/objects/pdf_item.h"

#include "engines/pdfvault/pdfvault.h"
#include "foundation/document.h"
#include "foundation/exceptions.h"
#include "pdf/objects/pdf_dictionary.h"
#include "pdf/objects/pdf_null.h"
#include "pdf/objects/pdf_object.h"
#include "pdf/objects/pdf_reference.h"

#include <set>
#include <stdexcept>
#include <typeinfo>

namespace NorvaFramework::Pdf::Plumbing {

namespace {

// Deeper than qpdf lets a file nest its arrays and dictionaries.
constexpr int kMaxNesting = 600;
thread_local int t_nesting = 0;

// An empty item counts as type 0, which matches no kind, so the walks below stop at one without a
// separate null test.
uint32_t EngineTypeOf(const PdfItemSmartPtr& item)
{
    return item ? item->GetPdfObjectType() : 0;
}

} // namespace

// The test comes before the increment: when a constructor throws, its destructor does not run, so
// a refused guard must leave the count untouched. With 600 guards alive on a thread, the next one
// throws.
NestingGuard::NestingGuard()
{
    if (t_nesting >= kMaxNesting) {
        throw invalid_operation("PdfItemNestingTooDeep");
    }
    ++t_nesting;
}

NestingGuard::~NestingGuard()
{
    --t_nesting;
}

PdfItem::PdfItem(std::shared_ptr<NorvaFramework::Plumbing::Document> document, PdfObjectType kind)
    : m_document(document ? document->GetNativeDocument() : nullptr)
{
    RequireOpen();
    Create(kind);
}

PdfItem::PdfItem(std::shared_ptr<NativeDocument> nativeDocument, PdfObjectType kind)
    : m_document(std::move(nativeDocument))
{
    // An empty document is allowed here, but one that is given must still be open.
    if (m_document) {
        RequireOpen();
    }
    Create(kind);
}

PdfItem::PdfItem(std::shared_ptr<NativeDocument> nativeDocument, PdfObjectType kind, void* handle)
    : m_handle(handle), m_document(std::move(nativeDocument)), m_kind(kind)
{
    if (!m_document) {
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    }
    if (handle == nullptr) {
        throw std::invalid_argument("ArgumentNull");
    }
    // A kind other than None is stored as given, without asking the engine; m_engineType stays 0
    // until the factory sets it or GetPdfObjectType asks.
    if (kind == PdfObjectType::None) {
        m_kind = static_cast<PdfObjectType>(CheckedNativeItemType(handle, m_document));
    }
}

// The kind goes to the engine as its item type, so it must be one of the engine's own codes.
// Container subclasses with codes from 100 up pass their engine kind and set their own afterwards
// through SetObjectType.
void PdfItem::Create(PdfObjectType kind)
{
    const auto type = static_cast<int32_t>(kind);
    CheckEngineStatus(PdfItemCreate(type, &m_handle), "PdfItemCreate(%1%, %2%) == %3%", type, &m_handle);
    m_kind = kind;
    m_engineType = static_cast<uint32_t>(kind);
}

std::wstring PdfItem::ToString()
{
    return L"item";
}

void PdfItem::Emit(Interop::IXmlWriter& writer)
{
    writer.WriteStartElement(L"Item");
    writer.WriteEndElement();
}

uint32_t PdfItem::BaseMemorySize() const
{
    return 48 + (m_document ? m_document->GetMemorySize() : 0);
}

uint32_t PdfItem::CalcMemorySize()
{
    return BaseMemorySize();
}

uint32_t PdfItem::GetPdfObjectType() const
{
    // The open check comes before the cached answer, so a closed document throws even when the
    // type is already known. Items created without a document skip it.
    if (m_document) {
        RequireOpen();
    }
    // Zero doubles as "not known yet", so a type the engine could not tell is asked for again on
    // the next call.
    if (m_engineType == 0) {
        int32_t type = 0;
        PdfObjectGetType(m_handle, &type);
        m_engineType = static_cast<uint32_t>(type);
    }
    return m_engineType;
}

void PdfItem::RequireOpen() const
{
    if (!m_document || !NativeDocument::IsValidNativeDocument(*m_document)) {
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    }
}

void PdfItem::RaiseNullHandle()
{
    throw framework_error("PdfItemNull");
}

uint32_t PdfItem::GetNativeItemType(void* handle, std::shared_ptr<NativeDocument> nativeDocument)
{
    return CheckedNativeItemType(handle, nativeDocument);
}

uint32_t CheckedNativeItemType(void* handle, const std::shared_ptr<NativeDocument>& nativeDocument)
{
    if (!nativeDocument || !NativeDocument::IsValidNativeDocument(*nativeDocument)) {
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    }
    void* engineDocument = nativeDocument->GetHandle();
    int32_t type = 0;
    CheckEngineStatus(PdfObjectGetType(handle, &type), "PdfObjectGetType(%1%, %2%, %3%) == %4%", handle, engineDocument,
                      &type);
    return static_cast<uint32_t>(type);
}

namespace {

// The objects a chain of references passed. Nearly every chain is one
// reference long and cannot loop, so object numbers are asked for, and a
// set made, only from the second object on.
class ChainGuard {
public:
    // False when the chain has passed this object before.
    bool Pass(const std::shared_ptr<PdfObject>& object)
    {
        // For a chain through objects 5, 7 and 5 again, the first call only keeps object 5, the
        // second records 5 and 7, and the third finds 5 present and returns false.
        if (!m_first) {
            m_first = object;
            return true;
        }
        if (m_passed.empty()) {
            m_passed.insert(m_first->GetObjectId());
        }
        return m_passed.insert(object->GetObjectId()).second;
    }

private:
    std::shared_ptr<PdfObject> m_first;
    std::set<uint32_t> m_passed;
};

} // namespace

PdfItemSmartPtr PdfItem::GetIndirectionItem(PdfItemSmartPtr item)
{
    return GetIndirectionItem(std::move(item), std::wstring());
}

PdfItemSmartPtr PdfItem::GetIndirectionItem(PdfItemSmartPtr item, const std::wstring& typeHint)
{
    const uint32_t type = EngineTypeOf(item);
    if (type == static_cast<uint32_t>(PdfObjectType::Reference)) {
        // Nearly every chain is one reference to an object that holds a
        // direct item: one engine call, no object wrapper.
        const PdfItem& wrapper = *item;
        // Only an exact PdfReference takes the shortcut; when GetDirectItem returns false, the
        // loop below walks the chain from the same item.
        if (typeid(wrapper) == typeid(PdfReference)) {
            PdfItemSmartPtr direct;
            if (static_cast<const PdfReference&>(wrapper).GetDirectItem(typeHint, direct)) {
                return direct;
            }
        }
    } else if (type == static_cast<uint32_t>(PdfObjectType::Dictionary) && !typeHint.empty()) {
        // A direct dictionary gets the class the hint gives it, as one
        // reached through a reference does: an annotation written inline in
        // /Annots without /Type is typed by its Subtype all the same.
        const PdfItem& wrapper = *item;
        const std::shared_ptr<NativeDocument>& document = item->GetNativeDocument();
        // Only a plain PdfDictionary is wrapped anew, over the same handle; a wrapper that already
        // has a more specific class is returned unchanged.
        if (typeid(wrapper) == typeid(PdfDictionary) && document && NativeDocument::IsValidNativeDocument(*document)) {
            return WrapEngineItemOfType(item->GetHandle(), type, nullptr, document, typeHint);
        }
        return item;
    } else if (type != static_cast<uint32_t>(PdfObjectType::Object)) {
        return item;
    }
    if (type == static_cast<uint32_t>(PdfObjectType::Object)) {
        auto object = std::dynamic_pointer_cast<PdfObject>(item);
        item = object ? object->GetItem() : nullptr;
    }
    // A chain that comes back to an object it passed ends like a reference
    // to no object.
    ChainGuard guard;
    while (EngineTypeOf(item) == static_cast<uint32_t>(PdfObjectType::Reference)) {
        auto reference = std::dynamic_pointer_cast<PdfReference>(item);
        if (!reference) {
            break;
        }
        std::shared_ptr<PdfObject> object = reference->GetObject();
        if (!object || !guard.Pass(object)) {
            return std::make_shared<PdfNull>(reference->GetNativeDocument());
        }
        item = object->GetItem(typeHint);
    }
    return item;
}

// Returns the last indirect object reached, or empty for a direct item or a reference without a
// target. A looping chain yields the object met again: 5, 7, 5 gives object 5, where
// GetIndirectionItem gives a PdfNull.
std::shared_ptr<PdfObject> PdfItem::GetIndirectionObject(PdfItemSmartPtr item)
{
    std::shared_ptr<PdfObject> result;
    if (EngineTypeOf(item) == static_cast<uint32_t>(PdfObjectType::Object)) {
        result = std::dynamic_pointer_cast<PdfObject>(item);
        item = result ? result->GetItem() : nullptr;
    }
    ChainGuard guard;
    while (EngineTypeOf(item) == static_cast<uint32_t>(PdfObjectType::Reference)) {
        auto reference = std::dynamic_pointer_cast<PdfReference>(item);
        result = reference ? reference->GetObject() : nullptr;
        if (!result || !guard.Pass(result)) {
            break;
        }
        item = result->GetItem();
    }
    return result;
}

} // namespace NorvaFramework::Pdf::Plumbing
