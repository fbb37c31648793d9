// The makers of the topic and the model collections.
#include "model/model_collections.h"
#include "model/model_object_makers.h"
#include "model/topic.h"

namespace NorvaFramework::Model::Plumbing {

// The factory's topic is the model's, asked from the engine first (with
// that call's failures); the handle it was given then replaces the one the
// engine answered.
NorvaObjectSmartPtr MakeTopic(const NativeModelPtr& model, uint64_t handle, uint32_t, uint64_t)
{
    auto topic = std::make_shared<Topic>(model);
    topic->SetHandle(handle);
    return topic;
}

namespace {

template <class Collection>
NorvaObjectSmartPtr MakeAround(const NativeModelPtr& model, uint64_t handle)
{
    return std::make_shared<Collection>(model, handle);
}

} // namespace

// The object access of the core model makes these around a handle it holds;
// the factory by engine type knows none of them.
NorvaObjectSmartPtr MakeStyleTemplatesCollection(const NativeModelPtr& model, uint64_t handle, uint32_t, uint64_t)
{
    return MakeAround<StyleTemplatesCollection>(model, handle);
}
NorvaObjectSmartPtr MakeFontsCollection(const NativeModelPtr& model, uint64_t handle, uint32_t, uint64_t)
{
    return MakeAround<FontsCollection>(model, handle);
}
NorvaObjectSmartPtr MakeBookmarksCollection(const NativeModelPtr& model, uint64_t handle, uint32_t, uint64_t)
{
    return MakeAround<BookmarksCollection>(model, handle);
}
NorvaObjectSmartPtr MakeHyperlinksCollection(const NativeModelPtr& model, uint64_t handle, uint32_t, uint64_t)
{
    return MakeAround<HyperlinksCollection>(model, handle);
}
NorvaObjectSmartPtr MakeListsCollection(const NativeModelPtr& model, uint64_t handle, uint32_t, uint64_t)
{
    return MakeAround<ListsCollection>(model, handle);
}

} // namespace NorvaFramework::Model::Plumbing
