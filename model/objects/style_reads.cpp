/*
 * Follows a reference member of an engine object to its target and wraps it, checking the handle
 * before the call and the status before the target is used.
 */
#include "model/objects/style_reads.h"

#include "engines/npal/npal.h"
#include "foundation/engine_failure.h"

namespace NorvaFramework::Model::Plumbing {

uint64_t ModelHandleOf(const NativeModelPtr& model)
{
    return model ? reinterpret_cast<uint64_t>(NativeModel::GetHandle(model)) : 0;
}

NorvaObjectSmartPtr ReadReferencedObject(const NativeModelPtr& model, uint64_t handle, const std::wstring& name,
                                         uint32_t index)
{
    if (handle == 0) {
        throw invalid_operation("UnknownFrameworkError");
    }
    NORVAOBJECTHANDLE target = 0;
    // Without a model the engine is called with a null model handle; a caller that needs an open
    // model must check first, as TextStyle::GetFont does.
    NORVAMODELHANDLE engineModel = model ? NativeModel::GetHandle(model) : nullptr;
    const EngineStatus status = NorvaObjectGetReferenceMember(engineModel, handle, name.c_str(), index, &target);
    CheckEngineStatus(status, "NorvaObjectGetReferenceMember(%1%,%2%,%3%,%4%,%5%) == %6%", ModelHandleOf(model), handle,
                      norva::pal::ToMBCS(name, norva::pal::kDefaultCodePage), index, &target);
    return target != 0 ? MakeModelObject(model, target, 0) : nullptr;
}

} // namespace NorvaFramework::Model::Plumbing
