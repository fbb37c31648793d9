// The core model's ways into the contents of its model: any object by its
// store ID, a paragraph by its handle, the defaults and the model-level
// collections. Each asks the engine only while the model is open.
#include "model/core_model.h"

#include "engines/norvacore/norvacore.h"
#include "foundation/engine_failure.h"
#include "model/model_object_makers.h"
#include "model/objects/paragraph.h"
#include "model/objects/section.h"
#include "model/objects/style_template.h"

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

std::shared_ptr<Paragraph> CoreModel::GetParagraph(uint64_t handle)
{
    OpenHandle();
    // The engine looks the handle up among its live objects: a value that
    // names none is refused here instead of in the paragraph's first read.
    uint32_t type = 0;
    CheckEngineStatus(NorvaObjectGetType(handle, &type), "NorvaObjectGetType(%1%, %2%) == %3%", handle, type);
    return std::make_shared<Paragraph>(m_nativeModel, handle);
}

namespace {

// A model default the engine names by a flat call, wrapped with the model.
template <class Wrapper>
std::shared_ptr<Wrapper> ModelDefault(const NativeModelPtr& native, NORVAMODELHANDLE model,
                                      EngineStatus (*call)(NORVAMODELHANDLE, NORVAOBJECTHANDLE*),
                                      EngineFailureFormat<2> failure)
{
    NORVAOBJECTHANDLE object = 0;
    CheckEngineStatus(call(model, &object), failure, static_cast<const void*>(model),
                      static_cast<const void*>(&object));
    return std::make_shared<Wrapper>(native, object);
}

} // namespace

std::shared_ptr<ParagraphStyleTemplate> CoreModel::GetDefaultParagraphStyleTemplate()
{
    return ModelDefault<ParagraphStyleTemplate>(m_nativeModel, OpenHandle(), &NorvaDefaultParagraphStyle,
                                                "NorvaDefaultParagraphStyle(%1%, %2%) == %3%");
}

std::shared_ptr<Section> CoreModel::GetDefaultSection()
{
    return ModelDefault<Section>(m_nativeModel, OpenHandle(), &NorvaDefaultSection,
                                 "NorvaDefaultSection(%1%, %2%) == %3%");
}

FontsCollectionSmartPtr CoreModel::GetFonts()
{
    return std::make_shared<FontsCollection>(m_nativeModel);
}

ListsCollectionSmartPtr CoreModel::GetLists()
{
    return std::make_shared<ListsCollection>(m_nativeModel);
}

BookmarksCollectionSmartPtr CoreModel::GetBookmarks()
{
    return std::make_shared<BookmarksCollection>(m_nativeModel);
}

HyperlinksCollectionSmartPtr CoreModel::GetHyperlinks()
{
    return std::make_shared<HyperlinksCollection>(m_nativeModel);
}

TopicSmartPtr CoreModel::GetTopic()
{
    return std::make_shared<Topic>(m_nativeModel);
}

StyleTemplatesCollectionSmartPtr CoreModel::GetParagraphStyleTemplates()
{
    return std::make_shared<Model::StyleTemplatesCollection>(m_nativeModel);
}

Layout::LayoutDocumentSmartPtr CoreModel::GetLayout()
{
    if (m_layout || !NativeModel::IsValid(m_nativeModel))
        return m_layout;
    const NORVAMODELHANDLE handle = NativeModel::GetHandle(m_nativeModel);
    // The engine readies the model's page layout on request; the record
    // then names its paginator.
    if (handle == nullptr || NorvaModelAttach(handle) != EngineStatusCode::Success || handle->paginator == nullptr)
        return m_layout;
    auto layout = std::make_shared<Layout::LayoutDocument>();
    layout->SetPages(Layout::BuildLayoutPages(*static_cast<const CNorvaPaginator*>(handle->paginator), m_nativeModel));
    layout->OnMemorySizeChanged();
    m_layout = std::move(layout);
    RefreshMemorySize();
    return m_layout;
}

} // namespace NorvaFramework::Model
