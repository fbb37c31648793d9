// Exports of the model's object base and its collection base, and the
// collection of objects a collection hands out in place.
#include "model/exports/norva_object_exports.h"

#include "model/norva_object.h"
#include "runtime/collections.h"

using NorvaFramework::Model::Plumbing::NorvaCollection;
using NorvaFramework::Model::Plumbing::NorvaObject;
using NorvaFramework::Model::Plumbing::NorvaObjectsCollection;

// Turns member functions of three C++ types into flat entry points that take an opaque self
// pointer. A row gives the exported symbol or its prefix, the class and, where one is called, the
// member. The member readers come in pairs: __SWIG_0 takes only a name and goes through a lambda
// that supplies the index, __SWIG_1 takes the index from the caller. So
// GetStringMember__SWIG_0(self, name) reads the same value as GetStringMember__SWIG_1(self, name,
// 0). The lambda takes a std::wstring where the caller passes char16_t text, so nf::call converts
// arguments before the member runs. Symbol names must match the header's declarations.
NF_EXPORT_DELETE(NorvaFramework_Model_Plumbing_NorvaObject, NorvaObject)
NF_EXPORT_IDENTITY(NorvaFramework_Model_Plumbing_NorvaObject, NorvaObject)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Model_Plumbing_NorvaObject, NorvaObject)

// The overloads without an index read index 0.
#define NF_EXPORT_MEMBER_AT_INDEX_0(Export, Member)                                                                    \
    NF_EXPORT ::nf::member_result_t<&NorvaObject::Member> Export(void* self, const char16_t* name)                     \
    {                                                                                                                  \
        return nf::call<NorvaObject>(                                                                                  \
            self, [](NorvaObject& object, const std::wstring& member) { return object.Member(member, 0); }, name);     \
    }

NF_EXPORT_MEMBER_AT_INDEX_0(NorvaFramework_Model_Plumbing_NorvaObject_GetIntegralMember__SWIG_0, GetIntegralMember)
NF_EXPORT_CALL2(NorvaFramework_Model_Plumbing_NorvaObject_GetIntegralMember__SWIG_1, NorvaObject, GetIntegralMember)
NF_EXPORT_MEMBER_AT_INDEX_0(NorvaFramework_Model_Plumbing_NorvaObject_GetDoubleMember__SWIG_0, GetDoubleMember)
NF_EXPORT_CALL2(NorvaFramework_Model_Plumbing_NorvaObject_GetDoubleMember__SWIG_1, NorvaObject, GetDoubleMember)
NF_EXPORT_MEMBER_AT_INDEX_0(NorvaFramework_Model_Plumbing_NorvaObject_GetStringMember__SWIG_0, GetStringMember)
NF_EXPORT_CALL2(NorvaFramework_Model_Plumbing_NorvaObject_GetStringMember__SWIG_1, NorvaObject, GetStringMember)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_NorvaObject_GetParentRef, NorvaObject, GetParentRef)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_NorvaObject_GetID, NorvaObject, GetID)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_NorvaObject_GetRef, NorvaObject, GetRef)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_NorvaObject_GetObjectType, NorvaObject, GetObjectType)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_NorvaObject_ToString, NorvaObject, ToString)

NF_EXPORT_DELETE(NorvaFramework_Model_Plumbing_NorvaCollection, NorvaCollection)
NF_EXPORT_UPCAST(NorvaFramework_Model_Plumbing_NorvaCollection, NorvaCollection, NorvaObject)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Model_Plumbing_NorvaCollection, NorvaCollection, NorvaObject)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_NorvaCollection_Count_get, NorvaCollection, Count)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_NorvaCollection_GetNorvaObjects, NorvaCollection, GetNorvaObjects)

NF_EXPORT_LIST(NorvaFramework_Model_Plumbing_NorvaObjectsCollection, NorvaObjectsCollection,
               "std::vector< std::shared_ptr< NorvaFramework::Model::Plumbing::NorvaObject > >")
