// The base of every PDF object wrapper: the engine item it stands for (never
// owned), the native document that keeps the engine document alive, and the
// wrapper's kind code; the factory that picks the most specific wrapper of an
// engine item, and the walks through indirect objects and references.
#pragma once

#include "engines/engine_status.h"
#include "foundation/engine_failure.h"
#include "foundation/memory_size.h"
#include "foundation/native_document.h"
#include "interop/xml_writer.h"
#include "runtime/collection_types.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace NorvaFramework::Plumbing {
class Document;
}

namespace NorvaFramework::Pdf::Plumbing {

using NorvaFramework::Plumbing::NativeDocument;

// Codes 1 to 11 are the engine's own item types; from 100 up, kinds that
// only the wrappers know.
enum class PdfObjectType : uint32_t {
    None = 0,
    Object = 1,
    Reference = 2,
    Dictionary = 3,
    Array = 4,
    StreamObject = 5,
    Boolean = 6,
    Number = 7,
    String = 8,
    Name = 9,
    Other = 10,
    Null = 11,
    Rectangle = 100,
    Kids = 101,
    Font = 102,
    OutlineItem = 103,
    Outlines = 104,
    Page = 105,
    Pages = 106,
    Action = 120,
    GoTo = 121,
    UriDictionary = 122,
    Annot = 140,
    Link = 141,
    Popup = 142,
    Markup = 150,
    Text = 151,
    FreeText = 152,
    Line = 153,
    Square = 154,
    Circle = 155,
    Polygon = 156,
    PolyLine = 157,
    Highlight = 158,
    Underline = 159,
    Squiggly = 160,
    StrikeOut = 161,
    Stamp = 162,
    Caret = 163,
    Ink = 164,
    FileAttachment = 165,
    Sound = 166,
};

// A dictionary's /Type entry as the engine gives it: the item type of its
// value (0 when absent) and the bytes of a name or a string, which stay
// while the document is open.
struct PdfTypeEntry {
    uint32_t kind = 0;
    std::string_view bytes;
};

class PdfItem;
class PdfObject;
using PdfItemSmartPtr = std::shared_ptr<PdfItem>;

class PdfItem : public MemorySized {
public:
    // Creating: a new engine item of the kind in an open document.
    PdfItem(std::shared_ptr<NorvaFramework::Plumbing::Document> document, PdfObjectType kind);
    // Creating, the document optional: the open check only when one is given.
    PdfItem(std::shared_ptr<NativeDocument> nativeDocument, PdfObjectType kind);
    // Wrapping an existing engine item; kind None asks the engine.
    PdfItem(std::shared_ptr<NativeDocument> nativeDocument, PdfObjectType kind, void* handle);
    ~PdfItem() override = default;
    PdfItem(const PdfItem&) = delete;
    PdfItem& operator=(const PdfItem&) = delete;

    virtual std::wstring ToString();
    virtual void Emit(Interop::IXmlWriter& writer);
    uint32_t CalcMemorySize() override;

    void* GetHandle() const { return m_handle; }
    PdfObjectType GetObjectType() const { return m_kind; }
    // The engine's item type, 0 when the engine cannot tell; asked once (an
    // engine item keeps its type). invalid_operation
    // "DontUseNativeDocumentAfterClose" when the wrapper's document is closed.
    uint32_t GetPdfObjectType() const;
    const std::shared_ptr<NativeDocument>& GetNativeDocument() const { return m_document; }

    static uint32_t GetNativeItemType(void* handle, std::shared_ptr<NativeDocument> nativeDocument);
    static PdfItemSmartPtr GetIndirectionItem(PdfItemSmartPtr item, const std::wstring& typeHint);
    static PdfItemSmartPtr GetIndirectionItem(PdfItemSmartPtr item);
    static std::shared_ptr<PdfObject> GetIndirectionObject(PdfItemSmartPtr item);

protected:
    // invalid_operation "DontUseNativeDocumentAfterClose" unless the
    // document is still open.
    void RequireOpen() const;
    // framework_error "PdfItemNull" for an empty handle.
    void RequireHandle() const
    {
        if (m_handle == nullptr) {
            RaiseNullHandle();
        }
    }
    [[noreturn]] static void RaiseNullHandle();
    // The open check, the engine call, and its status turned into the
    // call's failure text.
    template <class Call, class... Shown>
    void CheckedCall(Call&& call, std::type_identity_t<EngineFailureFormat<sizeof...(Shown)>> format,
                     const Shown&... shown) const
    {
        RequireOpen();
        CheckEngineStatus(call(), format, shown...);
    }
    void SetObjectType(PdfObjectType kind) { m_kind = kind; }
    void RefreshSize() { RefreshMemorySize(); }
    uint32_t BaseMemorySize() const;

    void* m_handle = nullptr;

private:
    friend PdfItemSmartPtr WrapEngineItemOfType(void* handle, uint32_t type, const PdfTypeEntry* typeEntry,
                                                const std::shared_ptr<NativeDocument>& nativeDocument,
                                                const std::wstring& typeHint);
    friend std::shared_ptr<PdfObject> WrapEngineObject(void* handle,
                                                       const std::shared_ptr<NativeDocument>& nativeDocument);
    void Create(PdfObjectType kind);

    std::shared_ptr<NativeDocument> m_document;
    PdfObjectType m_kind = PdfObjectType::None;
    mutable uint32_t m_engineType = 0;
};

// PdfItem::GetNativeItemType without taking a share of the document.
uint32_t CheckedNativeItemType(void* handle, const std::shared_ptr<NativeDocument>& nativeDocument);

// The wrapper of the class the item's engine type, the type hint and the
// dictionary's Type and Subtype call for; never empty.
PdfItemSmartPtr MakePdfItem(void* handle, std::shared_ptr<NativeDocument> nativeDocument, const std::wstring& typeHint);
PdfItemSmartPtr MakePdfItem(void* handle, std::shared_ptr<NativeDocument> nativeDocument);
// MakePdfItem for a handle the engine has just given to a member that made
// the open check: the same wrapper, without a second check.
PdfItemSmartPtr WrapEngineItem(void* handle, const std::shared_ptr<NativeDocument>& nativeDocument,
                               const std::wstring& typeHint);
// WrapEngineItem for a handle whose engine type, and for a dictionary whose
// /Type entry (when not null), the engine gave with it.
PdfItemSmartPtr WrapEngineItemOfType(void* handle, uint32_t type, const PdfTypeEntry* typeEntry,
                                     const std::shared_ptr<NativeDocument>& nativeDocument,
                                     const std::wstring& typeHint);
// WrapEngineItem for a handle the engine gave as an indirect object (a
// reference's target): no engine call to learn its type.
std::shared_ptr<PdfObject> WrapEngineObject(void* handle, const std::shared_ptr<NativeDocument>& nativeDocument);

// Counts the nesting of containers written out as text on this thread and
// refuses (invalid_operation "PdfItemNestingTooDeep") to go deeper than any
// file qpdf reads can nest, so a structure built deeper through the exports
// ends with an error instead of overrunning the stack.
class NestingGuard {
public:
    NestingGuard();
    ~NestingGuard();
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

// The constructors of a wrapper class: creating a new engine item in a
// document, creating one whose document may be empty, wrapping an engine
// item; the definitions run the base's constructor of the same form with the
// class's kind.
#define NF_PDF_CREATING_CONSTRUCTOR(Class) explicit Class(std::shared_ptr<NorvaFramework::Plumbing::Document> document)
#define NF_PDF_OPTIONAL_CONSTRUCTOR(Class) explicit Class(std::shared_ptr<NativeDocument> nativeDocument)
#define NF_PDF_WRAPPING_CONSTRUCTOR(Class) Class(std::shared_ptr<NativeDocument> nativeDocument, void* handle)

#define NF_PDF_DEFINE_CREATING_CONSTRUCTOR(Class, Base, Kind)                                                          \
    Class::Class(std::shared_ptr<NorvaFramework::Plumbing::Document> document)                                         \
        : Base(std::move(document), PdfObjectType::Kind)                                                               \
    {                                                                                                                  \
    }
#define NF_PDF_DEFINE_OPTIONAL_CONSTRUCTOR(Class, Base, Kind)                                                          \
    Class::Class(std::shared_ptr<NativeDocument> nativeDocument)                                                       \
        : Base(std::move(nativeDocument), PdfObjectType::Kind)                                                         \
    {                                                                                                                  \
    }
#define NF_PDF_DEFINE_WRAPPING_CONSTRUCTOR(Class, Base, Kind)                                                          \
    Class::Class(std::shared_ptr<NativeDocument> nativeDocument, void* handle)                                         \
        : Base(std::move(nativeDocument), PdfObjectType::Kind, handle)                                                 \
    {                                                                                                                  \
    }
#define NF_PDF_DEFINE_CONSTRUCTORS(Class, Base, Kind)                                                                  \
    NF_PDF_DEFINE_CREATING_CONSTRUCTOR(Class, Base, Kind)                                                              \
    NF_PDF_DEFINE_WRAPPING_CONSTRUCTOR(Class, Base, Kind)

// A container's constructors for its subclasses: the container's engine
// kind made or wrapped, the subclass's kind stored.
#define NF_PDF_CONTAINER_CONSTRUCTORS(Class)                                                                           \
    Class(std::shared_ptr<NorvaFramework::Plumbing::Document> document, PdfObjectType kind);                           \
    Class(std::shared_ptr<NativeDocument> nativeDocument, PdfObjectType kind);                                         \
    Class(std::shared_ptr<NativeDocument> nativeDocument, PdfObjectType kind, void* handle)
#define NF_PDF_DEFINE_CONTAINER_CONSTRUCTORS(Class, EngineKind)                                                        \
    Class::Class(std::shared_ptr<NorvaFramework::Plumbing::Document> document, PdfObjectType kind)                     \
        : PdfItem(std::move(document), PdfObjectType::EngineKind)                                                      \
    {                                                                                                                  \
        SetObjectType(kind);                                                                                           \
    }                                                                                                                  \
    Class::Class(std::shared_ptr<NativeDocument> nativeDocument, PdfObjectType kind)                                   \
        : PdfItem(std::move(nativeDocument), PdfObjectType::EngineKind)                                                \
    {                                                                                                                  \
        SetObjectType(kind);                                                                                           \
    }                                                                                                                  \
    Class::Class(std::shared_ptr<NativeDocument> nativeDocument, PdfObjectType kind, void* handle)                     \
        : PdfItem(std::move(nativeDocument), kind, handle)                                                             \
    {                                                                                                                  \
    }

// The DynamicCast every wrapper class offers: the same object when it is
// of the class or a subclass, else empty.
#define NF_PDF_DYNAMIC_CAST(Class)                                                                                     \
    static std::shared_ptr<Class> DynamicCast(PdfItemSmartPtr item)                                                    \
    {                                                                                                                  \
        return std::dynamic_pointer_cast<Class>(std::move(item));                                                      \
    }

} // namespace NorvaFramework::Pdf::Plumbing

NF_TYPE_NAME(NorvaFramework::Pdf::Plumbing::PdfItem);
