// Placeholder makers until their classes are built: no wrapper yet.
#include "model/model_object_makers.h"

namespace NorvaFramework::Model::Plumbing {

NorvaObjectSmartPtr MakeTopic(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }
NorvaObjectSmartPtr MakeStyleTemplatesCollection(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }
NorvaObjectSmartPtr MakeFontsCollection(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }
NorvaObjectSmartPtr MakeBookmarksCollection(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }
NorvaObjectSmartPtr MakeHyperlinksCollection(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }
NorvaObjectSmartPtr MakeListsCollection(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }

} // namespace NorvaFramework::Model::Plumbing
