// The base of the model's object wrappers: member reads by name through
// the engine, the factory by engine type, the store access.
#include "model/norva_object.h"

#include "engines/npal/npal.h"
#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"
#include "model/model_object_makers.h"

#include <boost/format.hpp>

namespace NorvaFramework::Model::Plumbing {

namespace {

// Type code a plain collection reports from GetObjectType, in place of the base's default of 1.
// Derived classes set their own code in constructors that run after this one, as Cell does with
// 18.
constexpr uint32_t kNorvaCollectionType = 104;

// Gives the narrow form of a member name for the failure texts; the engine itself is handed the
// wide name.
std::string Multibyte(const std::wstring& name)
{
    return norva::pal::ToMBCS(name, norva::pal::kDefaultCodePage);
}

// The engine's member reads, shared by the wrappers and the bare-handle
// readers of the value classes.
int32_t EngineIntegral(uint64_t handle, const std::wstring& name, uint32_t index)
{
    // The handle is not tested here or in the two readers below, so callers must do it first: the
    // members of NorvaObject through CheckReadable, the Read functions through CheckBareHandle.
    int32_t value = 0;
    const EngineStatus status = NorvaObjectGetIntegralMember(handle, name.c_str(), index, &value);
    CheckEngineStatus(status, "NorvaObjectGetIntegralMember(%1%, %2%, %3%, %4%) == %5%", handle, Multibyte(name), index,
                      &value);
    return value;
}

double EngineDouble(uint64_t handle, const std::wstring& name, uint32_t index)
{
    double value = 0.0;
    const EngineStatus status = NorvaObjectGetDoubleMember(handle, name.c_str(), index, &value);
    CheckEngineStatus(status, "NorvaObjectGetDoubleMember(%1%, %2%, %3%, %4%) == %5%", handle, Multibyte(name), index,
                      &value);
    return value;
}

std::wstring EngineString(uint64_t handle, const std::wstring& name, uint32_t index)
{
    // The engine call has two more out parameters that must be supplied, though their answers are
    // used only by address in the failure text.
    uint32_t unused1 = 0;
    uint32_t unused2 = 0;
    const wchar_t* text = nullptr;
    const EngineStatus status = NorvaObjectGetStringMember(handle, name.c_str(), index, &unused1, &unused2, &text);
    CheckEngineStatus(status, "NorvaObjectGetStringMember(%1%,%2%,%3%,%4%,%5%,%6%) == %7%", handle, Multibyte(name),
                      index, &unused1, &unused2, &text);
    // The text is copied at once, so callers never hold the engine's pointer. A null pointer
    // becomes an empty string, because constructing std::wstring from null is undefined; callers
    // therefore cannot tell a missing text from an empty one.
    return text == nullptr ? std::wstring() : std::wstring(text);
}

// A 32-bit answer of the engine about a handle (its ID, its item count),
// whose failure text shows the handle and the answer's address.
uint32_t EngineCount(EngineStatus (*call)(uint64_t, uint32_t*), EngineFailureFormat<2> format, uint64_t handle)
{
    uint32_t value = 0;
    CheckEngineStatus(call(handle, &value), format, handle, &value);
    return value;
}

// Type 0 is returned as it comes: MakeModelObject treats it as a failure, while ToString simply
// prints it.
uint32_t EngineType(uint64_t handle)
{
    uint32_t type = 0;
    const EngineStatus status = NorvaObjectGetType(handle, &type);
    CheckEngineStatus(status, "NorvaObjectGetType(%1%, %2%) == %3%", handle, type);
    return type;
}

// The counterpart of CheckReadable for callers that have a handle but no wrapper. It raises
// invalid_operation where CheckReadable raises framework_error, with the same text, so a handler
// for one does not stand in for the other.
void CheckBareHandle(uint64_t handle)
{
    if (handle == 0) {
        throw invalid_operation("UnknownFrameworkError");
    }
}

// Picks the maker by the engine's type and hands that type on. A type without a case gives an
// empty pointer rather than an exception, so callers must be ready for one.
NorvaObjectSmartPtr MakeOfType(const NativeModelPtr& model, uint64_t handle, uint32_t type, uint64_t parent)
{
    switch (type) {
    case 3:
        return MakeTextStyleTemplate(model, handle, type, 0);
    case 4:
        return MakeParagraphStyleTemplate(model, handle, type, 0);
    case 7:
        return MakeFont(model, handle, type, 0);
    case 8:
        return MakeParagraph(model, handle, type, 0);
    case 9:
        return MakeSection(model, handle, type, 0);
    case 10:
        return MakeTopic(model, handle, type, 0);
    case 13:
        return MakeGroup(model, handle, type, 0);
    case 14:
        return MakeImageShape(model, handle, type, 0);
    case 15:
        return MakeGraphic(model, handle, type, 0);
    case 16:
        return MakeTextBox(model, handle, type, 0);
    case 17:
        return MakeTable(model, handle, type, 0);
    case 18:
        return MakeCell(model, handle, type, parent);
    case 19:
    // Both types share one maker, and the type argument is what distinguishes them in the call.
    case 20:
        return MakeHeaderFooter(model, handle, type, 0);
    case 21:
        return MakeHeaderFooterBlockCollection(model, handle, type, 0);
    case 36:
        return MakeBookmark(model, handle, type, 0);
    case 38:
        return MakeListLevels(model, handle, type, 0);
    case 40:
        return MakeList(model, handle, type, 0);
    case 41:
        return MakeInternalHyperlink(model, handle, type, 0);
    case 42:
        return MakeExternalHyperlink(model, handle, type, 0);
    case 43:
        return MakeTOC(model, handle, type, 0);
    default:
        // Plain shapes (12) and the model collections (44 to 48) are made by
        // the core model's object access only.
        return nullptr;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// NorvaObject

NorvaObject::NorvaObject(NativeModelPtr model) : m_model(std::move(model)) {}

// A zero handle is accepted here and rejected only at the first read by CheckReadable, which lets
// a maker build the wrapper first and call SetHandle afterwards.
NorvaObject::NorvaObject(NativeModelPtr model, uint64_t handle) : m_handle(handle), m_model(std::move(model)) {}

NorvaObject::~NorvaObject()
{
    m_model.reset();
    m_handle = 0;
}

uint32_t NorvaObject::CalcMemorySize()
{
    return sizeof(NorvaObject);
}

void NorvaObject::CheckReadable() const
{
    CheckModelOpen(m_model);
    if (m_handle == 0) {
        throw framework_error("UnknownFrameworkError");
    }
}

int32_t NorvaObject::GetIntegralMember(const std::wstring& name, uint32_t index)
{
    CheckReadable();
    return EngineIntegral(m_handle, name, index);
}

double NorvaObject::GetDoubleMember(const std::wstring& name, uint32_t index)
{
    CheckReadable();
    return EngineDouble(m_handle, name, index);
}

std::wstring NorvaObject::GetStringMember(const std::wstring& name, uint32_t index)
{
    CheckReadable();
    return EngineString(m_handle, name, index);
}

// This engine call needs the model's handle as well as the object's, so it does not go through a
// helper shared with the bare-handle readers. The index is fixed at 0.
uint64_t NorvaObject::GetReferenceMember(const std::wstring& name)
{
    CheckReadable();
    NORVAMODELHANDLE model = NativeModel::GetHandle(m_model);
    const uint32_t index = 0;
    uint64_t target = 0;
    const EngineStatus status = NorvaObjectGetReferenceMember(model, m_handle, name.c_str(), index, &target);
    CheckEngineStatus(status, "NorvaObjectGetReferenceMember(%1%,%2%,%3%,%4%,%5%) == %6%", model, m_handle,
                      Multibyte(name), index, &target);
    return target;
}

uint32_t NorvaObject::GetID()
{
    CheckReadable();
    return EngineCount(NorvaObjectGetID, "NorvaObjectGetID(%1%, %2%) == %3%", m_handle);
}

// The parent is read from the store record, with the engine handle serving as the store ID. That
// needs an active transaction on the calling thread: without one the reader stays empty and this
// raises. The value is copied out before the reader closes the record.
uint64_t NorvaObject::GetParentRef()
{
    CheckReadable();
    StoreObjectReader record(m_handle);
    if (record.get() == nullptr) {
        throw framework_error("UnknownFrameworkError");
    }
    return record.get()->m_parent;
}

std::wstring NorvaObject::ToString()
{
    // GetID comes first because it runs CheckReadable; EngineType makes no check of its own. The
    // type shown is the engine's, not m_typeCode, so a bookmark with ID 12 gives "NorvaObject, ID:
    // 12, 36".
    const uint32_t id = GetID();
    const uint32_t type = EngineType(m_handle);
    return (boost::wformat(L"NorvaObject, ID: %1%, %2%") % id % type).str();
}

// ---------------------------------------------------------------------------
// NorvaCollection

NorvaCollection::NorvaCollection(NativeModelPtr model) : NorvaObject(std::move(model))
{
    m_typeCode = kNorvaCollectionType;
}

NorvaCollection::NorvaCollection(NativeModelPtr model, uint64_t handle) : NorvaObject(std::move(model), handle)
{
    m_typeCode = kNorvaCollectionType;
}

// The type of the second argument alone selects between this constructor and the one taking a
// handle: an int32_t is a kind, a uint64_t is a handle. A uint32_t would be ambiguous, so callers
// should convert explicitly.
NorvaCollection::NorvaCollection(NativeModelPtr model, int32_t kind) : NorvaObject(std::move(model))
{
    m_typeCode = kNorvaCollectionType;
    // The check uses the member because the parameter has already been moved from. It must precede
    // GetHandle, so that a closed model is never passed to the engine.
    CheckModelOpen(m_model);
    NORVAMODELHANDLE handle = NativeModel::GetHandle(m_model);
    const EngineStatus status = NorvaModelGetCollection(handle, static_cast<uint32_t>(kind), &m_handle);
    if (status != EngineStatusCode::Success) {
        // The model handle is cut to its low 32 bits to suit %x, so on a 64-bit platform the text
        // may not show the whole pointer.
        throw framework_error(PrintfFailureText("NorvaModelGetCollection(%x, %d, %llx) == %s",
                                                static_cast<unsigned>(reinterpret_cast<uintptr_t>(handle)), kind,
                                                static_cast<unsigned long long>(m_handle), StatusName(status).c_str()));
    }
}

NorvaCollection::~NorvaCollection()
{
    // The children are released while this object still holds its model; the base destructor lets
    // go of the model afterwards.
    m_children.clear();
}

uint32_t NorvaCollection::CalcMemorySize()
{
    uint32_t size = sizeof(NorvaCollection);
    for (const NorvaObjectSmartPtr& child : m_children) {
        // Entries can be empty, because the factory returns nothing for types it does not make.
        if (child != nullptr) {
            size += child->GetMemorySize();
        }
    }
    return size;
}

// Asks the engine at each call and does not look at m_children, so the answer does not depend on
// whether the children have been made.
int32_t NorvaCollection::Count()
{
    CheckReadable();
    return static_cast<int32_t>(
        EngineCount(NorvaCollectionGetSize, "NorvaCollectionGetSize(%1%, %2%) == %3%", m_handle));
}

NorvaObjectsCollection& NorvaCollection::GetNorvaObjects()
{
    // Checked before the kept list is returned, so a closed model raises even when the children
    // already exist.
    CheckReadable();
    // An empty list doubles as the "not made yet" mark, so a collection without children asks the
    // engine for its size at every call.
    if (!m_children.empty()) {
        return m_children;
    }
    // Built aside and kept only when every child was made: a failure leaves
    // the collection empty (the next call tries again) and raises, so a
    // partial list never passes for the whole one.
    NorvaObjectsCollection children;
    const int32_t count = Count();
    // A negative count reserves nothing and the loop below makes no pass. Cast directly to size_t
    // it would become a huge number and reserve would throw.
    children.reserve(count > 0 ? static_cast<size_t>(count) : 0);
    for (int32_t i = 0; i < count; ++i) {
        uint64_t item = 0;
        const EngineStatus status = NorvaCollectionGetItem(m_handle, static_cast<uint32_t>(i), &item);
        CheckEngineStatus(status, "NorvaCollectionGetItem(%1%, %2%, %3%) == %4%", m_handle, i, &item);
        // An empty result is kept too, so position i in the list stays the engine's item i. The
        // parent passed is 0, so a cell made here does not know its parent.
        children.push_back(MakeModelObject(m_model, item, 0));
    }
    m_children = std::move(children);
    if (!m_children.empty()) {
        RefreshMemorySize();
    }
    return m_children;
}

std::shared_ptr<NorvaCollection> NorvaCollection::DynamicCast(NorvaObjectSmartPtr object)
{
    return std::dynamic_pointer_cast<NorvaCollection>(std::move(object));
}

// ---------------------------------------------------------------------------
// The factory and the store

NorvaObjectSmartPtr MakeModelObject(const NativeModelPtr& model, uint64_t handle, uint64_t parent)
{
    // The handle is tested before the model, the reverse of CheckReadable: a zero handle raises
    // framework_error even when the model is closed.
    if (handle == 0) {
        throw framework_error("UnknownFrameworkError");
    }
    // The engine is asked nothing about a closed model's objects.
    CheckModelOpen(model);
    const uint32_t type = EngineType(handle);
    // Type 0 raises, whereas a non-zero type without a case, such as 12, returns an empty pointer.
    if (type == 0) {
        throw framework_error("UnknownFrameworkError");
    }
    return MakeOfType(model, handle, type, parent);
}

CNDBObjectPtr OpenStoreObject(uint64_t id)
{
    CNDBObjectPtr object;
    if (CNDBTransaction* transaction = NDBGetActiveTransaction()) {
        object = transaction->OpenObject(id, false, false);
    }
    return object;
}

// An empty pointer skips CloseObject, so the reader's destructor can call this even when nothing
// was opened.
void CloseStoreObject(CNDBObjectPtr& object)
{
    if (object) {
        object->CloseObject();
    }
    object.dispose();
}

// When nothing is opened the reader stays empty instead of raising, so users must test get() or
// as() before touching the record.
StoreObjectReader::StoreObjectReader(uint64_t id, bool forWrite)
{
    if (forWrite) {
        if (CNDBTransaction* transaction = NDBGetActiveTransaction()) {
            m_object = transaction->OpenObject(id, true, false);
        }
    } else {
        m_object = OpenStoreObject(id);
    }
    if (m_object && m_object->m_readAssertion != 0) {
        try {
            if (forWrite) {
                NDBAssertWriteAllowed(m_object.get());
            } else {
                NDBAssertReadAllowed(m_object.get());
            }
        } catch (...) {
            // The destructor does not run for an object whose constructor throws, so the record
            // has to be closed here before the exception goes on.
            CloseStoreObject(m_object);
            throw;
        }
    }
}

StoreObjectReader::~StoreObjectReader()
{
    CloseStoreObject(m_object);
}

// Makes the same engine read as the wrapper's member, but has no model to check: the caller must
// see to it that the model is still open.
int32_t ReadIntegralMember(uint64_t handle, const std::wstring& name, uint32_t index)
{
    CheckBareHandle(handle);
    return EngineIntegral(handle, name, index);
}

double ReadDoubleMember(uint64_t handle, const std::wstring& name, uint32_t index)
{
    CheckBareHandle(handle);
    return EngineDouble(handle, name, index);
}

std::wstring ReadStringMember(uint64_t handle, const std::wstring& name, uint32_t index)
{
    CheckBareHandle(handle);
    return EngineString(handle, name, index);
}

} // namespace NorvaFramework::Model::Plumbing
