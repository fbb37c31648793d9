/*
 * Reads a bookmark's kind from its CNorvaBookmark record, and its children through the engine's
 * document-object collection calls on the same handle. Children are not kept: GetChild makes a new
 * wrapper each time through MakeModelObject, which comes back to MakeBookmark for type 36.
 */
#include "model/objects/bookmark.h"

#include "engines/norvacore/norvacore_text.h"
#include "foundation/engine_failure.h"
#include "model/model_object_makers.h"
#include "model/objects/style_reads.h"

#include <stdexcept>

namespace NorvaFramework::Model::Plumbing {

Bookmark::Bookmark(NativeModelPtr model, uint64_t handle) : NorvaObject(std::move(model), handle)
{
    m_typeCode = 36;
}

int32_t Bookmark::GetType()
{
    CheckModelOpen(m_model);
    int32_t type = 0;
    // Whatever fails while the record is read comes out as one framework_error; the closed-model
    // exception is raised before the try and keeps its own form.
    try {
        type = ReadRecord<CNorvaBookmark>(
            m_handle, [](const CNorvaBookmark& record) { return static_cast<int32_t>(record.getBookmarkType()); });
    } catch (...) {
        throw framework_error("Bookmark::GetType()");
    }
    // Kinds outside 0 to 3 are reported as 0, so both -1 and 5 give 0.
    return type >= 0 && type <= 3 ? type : 0;
}

uint32_t Bookmark::GetCount()
{
    CheckModelOpen(m_model);
    if (m_handle == 0) {
        throw invalid_operation("UnknownFrameworkError");
    }
    uint32_t count = 0;
    const EngineStatus status = NorvaDocObjectCollectionGetSize(m_handle, &count);
    CheckEngineStatus(status, "NorvaDocObjectCollectionGetSize(%1%, %2%) == %3%", m_handle, &count);
    return count;
}

std::shared_ptr<Bookmark> Bookmark::GetChild(int32_t index)
{
    CheckModelOpen(m_model);
    if (m_handle == 0) {
        throw invalid_operation("UnknownFrameworkError");
    }
    // The sign is tested before the cast. With three children, 0 to 2 pass and 3 raises.
    if (index < 0 || static_cast<uint32_t>(index) >= GetCount()) {
        throw std::out_of_range("index");
    }
    NORVAOBJECTHANDLE child = 0;
    const EngineStatus status = NorvaDocObjectCollectionGetItem(m_handle, static_cast<uint32_t>(index), &child);
    CheckEngineStatus(status, "NorvaDocObjectCollectionGetItem(%1%, %2%, %3%) == %4%", m_handle, index, &child);
    // Empty when the child is not a bookmark.
    return std::dynamic_pointer_cast<Bookmark>(MakeModelObject(m_model, child, 0));
}

std::shared_ptr<Bookmark> Bookmark::DynamicCast(NorvaObjectSmartPtr object)
{
    return std::dynamic_pointer_cast<Bookmark>(std::move(object));
}

NorvaObjectSmartPtr MakeBookmark(const NativeModelPtr& model, uint64_t handle, uint32_t, uint64_t)
{
    return std::make_shared<Bookmark>(model, handle);
}

} // namespace NorvaFramework::Model::Plumbing
