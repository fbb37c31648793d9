// Document models: a conversion kept in memory. The handle is the record
// at the front of the model, which the document-model readers read in
// place; the set of live models guards every call that takes one.
#include "engines/reflowcore/reflowcore_api_internal.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

// Answers the integer options of the converter that made the model, from
// a copy taken when it was made (the converter may be closed since).
class ModelOptions final : public NorvaModelOptionSource {
public:
    explicit ModelOptions(reflowcore::OptionStore options) : m_options(std::move(options)) {}

    bool GetIntOption(const wchar_t* key, int32_t* value) const override
    {
        if (key == nullptr || value == nullptr)
            return false;
        const reflowcore::OptionStore::Value* stored = m_options.Find(key);
        if (stored == nullptr || std::holds_alternative<std::wstring>(*stored))
            return false;
        *value = m_options.GetInt(key, 0);
        return true;
    }

private:
    reflowcore::OptionStore m_options;
};

struct Model {
    NorvaModelRecord record;
    reflowcore::Document document;
    std::vector<NorvaModelPageRecord> pages;
    ModelOptions options;
    reflowcore::DocumentSource source;

    Model(reflowcore::Document built, const reflowcore::OptionStore& converterOptions, std::wstring path)
        : document(std::move(built)), options(converterOptions), source{std::move(path), 0}
    {
        pages.reserve(document.pages.size());
        for (const reflowcore::PageLayout& layout : document.pages) {
            NorvaModelPageRecord& page = pages.emplace_back();
            page.ocred = layout.ocred ? 1 : 0;
            page.autoRotation = static_cast<uint32_t>(layout.autoRotation);
        }
        record.optionSource = &options;
        record.ocred = document.ocred ? 1 : 0;
        record.autoRotated = document.autoRotated ? 1 : 0;
        record.pagesBegin = pages.data();
        record.pagesEnd = pages.data() + pages.size();
    }
};

struct LiveModels {
    std::mutex lock;
    std::unordered_map<const NorvaModelRecord*, std::unique_ptr<Model>> models;
};

LiveModels& Live()
{
    static LiveModels live;
    return live;
}

std::atomic<reflowcore::ModelDeleteObserver> g_deleteObserver{nullptr};

NORVAMODELHANDLE Register(std::unique_ptr<Model> made)
{
    NORVAMODELHANDLE handle = &made->record;
    std::lock_guard<std::mutex> guard(Live().lock);
    Live().models.emplace(handle, std::move(made));
    return handle;
}

// The model behind a live handle, else null. Models are only read once
// made, so the pointer stays good until NorvaModelDelete.
Model* Find(NORVAMODELHANDLE handle)
{
    if (handle == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> guard(Live().lock);
    auto found = Live().models.find(handle);
    return found == Live().models.end() ? nullptr : found->second.get();
}

} // namespace

EngineStatus NorvaModelCreate(PDFCONVERTERHANDLE converter, const wchar_t* path, int32_t* status,
                              NORVAMODELHANDLE* model)
{
    if (model != nullptr)
        *model = nullptr;
    if (path == nullptr || status == nullptr || model == nullptr || !reflowcore::api::IsLiveConverter(converter))
        return EngineStatusCode::BadData;
    try {
        reflowcore::Document document;
        // A model keeps the images whatever it is exported to later.
        *status = reflowcore::api::BuildDocument(*converter, path, 0, true, document);
        if (!reflowcore::api::Converted(*status))
            return static_cast<EngineStatus>(*status);
        *model = Register(std::make_unique<Model>(std::move(document), converter->options, path));
        return EngineStatusCode::Success;
    } catch (const std::bad_alloc&) {
        *status = static_cast<int32_t>(EngineStatusCode::NotEnoughMemory);
        return EngineStatusCode::NotEnoughMemory;
    }
}

EngineStatus NorvaModelExport(PDFCONVERTERHANDLE converter, NORVAMODELHANDLE model, const wchar_t* path,
                              int32_t* status)
{
    const Model* found = Find(model);
    if (found == nullptr || path == nullptr || status == nullptr || !reflowcore::api::IsLiveConverter(converter))
        return EngineStatusCode::BadData;
    try {
        *status = reflowcore::api::WriteTarget(found->document, found->source, path, converter->options);
    } catch (const std::bad_alloc&) {
        *status = static_cast<int32_t>(EngineStatusCode::NotEnoughMemory);
    }
    return EngineStatusCode::Success;
}

EngineStatus NorvaModelDelete(NORVAMODELHANDLE model)
{
    std::unique_ptr<Model> gone;
    {
        std::lock_guard<std::mutex> guard(Live().lock);
        auto found = Live().models.find(model);
        if (model == nullptr || found == Live().models.end())
            return EngineStatusCode::BadData;
        gone = std::move(found->second);
        Live().models.erase(found);
    }
    // Outside the lock: the observer waits for the readers that are still
    // inside the model, and they may look models up meanwhile.
    if (reflowcore::ModelDeleteObserver observer = g_deleteObserver.load()) {
        observer(model);
    }
    return EngineStatusCode::Success;
}

namespace reflowcore {

const Document* ModelDocument(NORVAMODELHANDLE model)
{
    const Model* found = Find(model);
    return found == nullptr ? nullptr : &found->document;
}

void SetModelDeleteObserver(ModelDeleteObserver observer)
{
    g_deleteObserver.store(observer);
}

NORVAMODELHANDLE AdoptModelDocument(Document document)
{
    return Register(std::make_unique<Model>(std::move(document), OptionStore(), std::wstring()));
}

} // namespace reflowcore
