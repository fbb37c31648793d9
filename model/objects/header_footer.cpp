/*
 * Wraps headers and footers as collections, and tells one from the other by the type code in the
 * store record. HeaderFooter reads that code once, in its constructor, through the active
 * transaction. The block collection opens no record there and asks for its members by name when
 * called.
 */
#include "model/objects/header_footer.h"

#include "foundation/exceptions.h"
#include "model/model_object_makers.h"
#include "model/objects/frame_makers.h"

namespace NorvaFramework::Model::Plumbing {

namespace {
constexpr uint32_t kHeaderTypeCode = 19;
constexpr uint32_t kFooterTypeCode = 20;
constexpr uint32_t kBlockCollectionTypeCode = 21;
} // namespace

HeaderFooter::HeaderFooter(NativeModelPtr model, uint64_t handle) : NorvaCollection(std::move(model), handle)
{
    CheckModelOpen(m_model);
    // Opened as for writing, but only read: the read is what is asserted.
    CNDBTransaction* transaction = NDBGetActiveTransaction();
    // Without an active transaction the record stays empty, which ends in the same exception as an
    // object that cannot be opened.
    CNDBObjectPtr record = transaction != nullptr ? transaction->OpenObject(handle, true, false) : CNDBObjectPtr();
    try {
        if (!record) {
            throw framework_error();
        }
        if (record->m_readAssertion != 0) {
            NDBAssertReadAllowed(record.get());
        }
        // Any code other than 19 counts as a footer, and the wrapper then reports 20.
        m_isHeader = record->m_typeCode == kHeaderTypeCode;
    } catch (...) {
        // The record is closed on this path too, before the exception goes on.
        CloseStoreObject(record);
        throw;
    }
    CloseStoreObject(record);
    SetTypeCode(m_isHeader ? kHeaderTypeCode : kFooterTypeCode);
}

std::shared_ptr<HeaderFooter> HeaderFooter::DynamicCast(const NorvaObjectSmartPtr& object)
{
    return std::dynamic_pointer_cast<HeaderFooter>(object);
}

HeaderFooterBlockCollection::HeaderFooterBlockCollection(NativeModelPtr model) : NorvaCollection(std::move(model))
{
    SetTypeCode(kBlockCollectionTypeCode);
}

int32_t HeaderFooterBlockCollection::GetPageNumberFormat()
{
    const int32_t format = GetIntegralMember(L"PageNumberFormat");
    // 5 stays 5, while 6 and -1 both become 0.
    return format >= 1 && format <= 5 ? format : 0;
}

std::shared_ptr<HeaderFooterBlockCollection> HeaderFooterBlockCollection::DynamicCast(const NorvaObjectSmartPtr& object)
{
    return std::dynamic_pointer_cast<HeaderFooterBlockCollection>(object);
}

NorvaObjectSmartPtr MakeHeaderFooter(const NativeModelPtr& model, uint64_t handle, uint32_t, uint64_t)
{
    return std::make_shared<HeaderFooter>(model, handle);
}

NorvaObjectSmartPtr MakeHeaderFooterBlockCollection(const NativeModelPtr& model, uint64_t handle, uint32_t typeCode,
                                                    uint64_t)
{
    // The code passed in replaces the one the constructor set.
    return MakeWithHandle<HeaderFooterBlockCollection>(model, handle, typeCode);
}

} // namespace NorvaFramework::Model::Plumbing
