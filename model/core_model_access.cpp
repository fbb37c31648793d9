// The core model's ways into the contents of its model: any object by its
// store ID.
#include "model/core_model.h"

#include "model/model_object_makers.h"

#include <map>

namespace NorvaFramework::Model {

namespace {

using namespace Plumbing;

// The wrappers an ID can stand for, by the type code of its store record;
// the plain shape and the model collections are known here, unlike in
// MakeModelObject, and the style templates and list levels are not.
const std::map<uint32_t, ModelObjectMaker>& MakersByStoreType()
{
    static const std::map<uint32_t, ModelObjectMaker> makers = {
        {7, &MakeFont},
        {8, &MakeParagraph},
        {9, &MakeSection},
        {10, &MakeTopic},
        {12, &MakeShape},
        {13, &MakeGroup},
        {14, &MakeImageShape},
        {15, &MakeGraphic},
        {16, &MakeTextBox},
        {17, &MakeTable},
        {18, &MakeCell},
        {19, &MakeHeaderFooter},
        {20, &MakeHeaderFooter},
        {21, &MakeHeaderFooterBlockCollection},
        {36, &MakeBookmark},
        {40, &MakeList},
        {41, &MakeInternalHyperlink},
        {42, &MakeExternalHyperlink},
        {43, &MakeTOC},
        {44, &MakeStyleTemplatesCollection},
        {45, &MakeFontsCollection},
        {46, &MakeBookmarksCollection},
        {47, &MakeHyperlinksCollection},
        {48, &MakeListsCollection},
    };
    return makers;
}

} // namespace

NorvaObjectSmartPtr CoreModel::GetNorvaObject(uint64_t id)
{
    if (id == 0) {
        return nullptr;
    }
    // The store is asked only while the model is open: an ID of a closed
    // model names objects of an engine model that is gone.
    OpenHandle();
    const StoreObjectReader reader(id);
    const CNDBObject* object = reader.get();
    if (object == nullptr) {
        return nullptr;
    }
    const auto found = MakersByStoreType().find(object->m_typeCode);
    if (found == MakersByStoreType().end()) {
        return nullptr;
    }
    return found->second(m_nativeModel, id, object->m_typeCode, object->m_parent);
}

} // namespace NorvaFramework::Model
