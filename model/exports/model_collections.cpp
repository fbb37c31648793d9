// Exports of the model-level collections and the topic: no new_ (the core
// model's getters and item access make them), a cast from any object box.
#include "model/exports/norva_object_exports.h"

#include "model/model_collections.h"
#include "model/topic.h"
#include "runtime/frame.h"

using NorvaFramework::Model::Plumbing::NorvaCollection;
using NorvaFramework::Model::Plumbing::NorvaObject;

#define NF_EXPORT_MODEL_COLLECTION(Name)                                                                               \
    NF_EXPORT_DELETE(NorvaFramework_Model_##Name, NorvaFramework::Model::Name)                                         \
    NF_EXPORT_UPCAST(NorvaFramework_Model_##Name, NorvaFramework::Model::Name, NorvaCollection)                        \
    NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Model_##Name, NorvaFramework::Model::Name, NorvaObject)

NF_EXPORT_MODEL_COLLECTION(StyleTemplatesCollection)
NF_EXPORT_MODEL_COLLECTION(FontsCollection)
NF_EXPORT_MODEL_COLLECTION(BookmarksCollection)
NF_EXPORT_MODEL_COLLECTION(HyperlinksCollection)
NF_EXPORT_MODEL_COLLECTION(ListsCollection)
NF_EXPORT_MODEL_COLLECTION(Topic)
