// The base of every document-model object the front end holds: one engine
// object, read by member name, with the model that keeps it meaningful; and
// the base of those that have children.
#pragma once

#include "engines/norvacore/norvacore.h"
#include "engines/storecore/storecore.h"
#include "foundation/memory_size.h"
#include "model/native_model.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NorvaFramework::Model::Plumbing {

class NorvaObject : public MemorySized {
public:
    explicit NorvaObject(NativeModelPtr model);
    NorvaObject(NativeModelPtr model, uint64_t handle);
    ~NorvaObject() override;

    virtual std::wstring ToString();
    uint32_t CalcMemorySize() override;

    int32_t GetIntegralMember(const std::wstring& name, uint32_t index = 0);
    double GetDoubleMember(const std::wstring& name, uint32_t index = 0);
    std::wstring GetStringMember(const std::wstring& name, uint32_t index = 0);
    uint64_t GetReferenceMember(const std::wstring& name);

    uint32_t GetObjectType() const { return m_typeCode; }
    uint64_t GetRef() const { return m_handle; }
    uint32_t GetID();
    uint64_t GetParentRef();

    const NativeModelPtr& Model() const { return m_model; }
    void SetHandle(uint64_t handle) { m_handle = handle; }
    void SetTypeCode(uint32_t typeCode) { m_typeCode = typeCode; }

protected:
    // Raises "DontUseCoreModelAfterClose" for a closed model, then
    // framework_error "UnknownFrameworkError" without a handle: the checks
    // before a handle goes to the engine.
    void CheckReadable() const;

    uint64_t m_handle = 0;
    NativeModelPtr m_model;
    uint32_t m_typeCode = 1;
};

using NorvaObjectSmartPtr = std::shared_ptr<NorvaObject>;
using NorvaObjectsCollection = std::vector<NorvaObjectSmartPtr>;

class NorvaCollection : public NorvaObject {
public:
    explicit NorvaCollection(NativeModelPtr model);
    NorvaCollection(NativeModelPtr model, uint64_t handle);
    // The model's collection of this kind (1, 6, 8, 9, 10 or 11).
    NorvaCollection(NativeModelPtr model, int32_t kind);
    ~NorvaCollection() override;

    uint32_t CalcMemorySize() override;

    int32_t Count();
    // The children, made on first request; the collection's own vector.
    NorvaObjectsCollection& GetNorvaObjects();

    static std::shared_ptr<NorvaCollection> DynamicCast(NorvaObjectSmartPtr object);

protected:
    NorvaObjectsCollection m_children;
};

using NorvaCollectionSmartPtr = std::shared_ptr<NorvaCollection>;

// The wrapper of the class the engine's type of `handle` names (the
// factory's column of the type-code table), or empty; `parent` goes only to
// a Cell.
NorvaObjectSmartPtr MakeModelObject(const NativeModelPtr& model, uint64_t handle, uint64_t parent);

// The store object of an ID, opened in the calling thread's active
// transaction; empty when nothing was opened.
CNDBObjectPtr OpenStoreObject(uint64_t id);
// Closes an opened store object and releases the pointer.
void CloseStoreObject(CNDBObjectPtr& object);
// Opens a store object for reading: asserts the read when the record asks
// for it, and closes it on every path when the scope ends.
class StoreObjectReader {
public:
    explicit StoreObjectReader(uint64_t id, bool forWrite = false);
    ~StoreObjectReader();
    StoreObjectReader(const StoreObjectReader&) = delete;
    StoreObjectReader& operator=(const StoreObjectReader&) = delete;

    CNDBObject* get() const { return m_object.get(); }
    template <typename Record>
    Record* as() const { return dynamic_cast<Record*>(m_object.get()); }

private:
    CNDBObjectPtr m_object;
};

// Member reads of a bare engine handle (value classes): a 0 handle raises
// invalid_operation "UnknownFrameworkError".
int32_t ReadIntegralMember(uint64_t handle, const std::wstring& name, uint32_t index);
double ReadDoubleMember(uint64_t handle, const std::wstring& name, uint32_t index);
std::wstring ReadStringMember(uint64_t handle, const std::wstring& name, uint32_t index);

} // namespace NorvaFramework::Model::Plumbing
