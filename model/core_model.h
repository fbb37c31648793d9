// The document model of one PDF file: the conversion engine builds it under
// a set of creation options, the model keeps it open through its
// NativeModel, hands out the wrappers of its objects and exports it to the
// office formats. A model must be closed explicitly.
#pragma once

#include "foundation/memory_size.h"
#include "model/export_options.h"
#include "model/layout/layout_objects.h"
#include "model/model_collections.h"
#include "model/native_model.h"
#include "model/norva_object.h"
#include "model/pdf_options.h"
#include "model/topic.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Model::Plumbing {
class Paragraph;
class ParagraphStyleTemplate;
class Section;
} // namespace NorvaFramework::Model::Plumbing

namespace NorvaFramework::Model {

class CoreModel : public MemorySized {
public:
    CoreModel() = default;
    ~CoreModel() override;

    // The model of the PDF at `path` under `options` (defaults when empty).
    // A file the engine rejects is rebuilt into a temporary copy and tried
    // once more, unless `noRepairing`.
    static std::shared_ptr<CoreModel> Create(const std::wstring& path, PdfOptionsSmartPtr options, bool noRepairing);
    // A model around an engine model made elsewhere, which this one never
    // deletes. The handle must name a live engine model.
    static std::shared_ptr<CoreModel> WrapNativeModel(NORVAMODELHANDLE handle);

    // The options by the path's extension (.docx, .doc, .rtf, .xlsx, .pptx,
    // .htm/.html, .txt; otherwise by the creation options' ConvertMode).
    void Export(const std::wstring& path, bool overwrite);
    void Export(const std::wstring& path, Export::ExportOptionsSmartPtr options);
    virtual void Close();

    std::wstring GetLanguage();
    int32_t PageCount();
    bool WasOCRd();
    bool WasAutoRotated();
    // Pages count from 1; a page outside the model gives false or 0.
    bool GetPageWasOCRd(int32_t page);
    int32_t GetPageWasAutoRotated(int32_t page);
    uint32_t GetConversionStatus() const { return m_conversionStatus; }

    // The wrapper of the store object of an ID, empty for 0, an ID the store
    // does not know or a type without a wrapper.
    Plumbing::NorvaObjectSmartPtr GetNorvaObject(uint64_t id);
    // A paragraph over an engine handle; the handle's type is not checked,
    // but a handle the engine does not know is refused.
    std::shared_ptr<Plumbing::Paragraph> GetParagraph(uint64_t handle);
    std::shared_ptr<Plumbing::ParagraphStyleTemplate> GetDefaultParagraphStyleTemplate();
    std::shared_ptr<Plumbing::Section> GetDefaultSection();
    // New collections of the model, asked from the engine each time.
    FontsCollectionSmartPtr GetFonts();
    ListsCollectionSmartPtr GetLists();
    BookmarksCollectionSmartPtr GetBookmarks();
    HyperlinksCollectionSmartPtr GetHyperlinks();
    TopicSmartPtr GetTopic();
    StyleTemplatesCollectionSmartPtr GetParagraphStyleTemplates();
    // The page layout, built on the first request that finds the engine's
    // paginator and kept (also after Close); empty when there is none.
    Layout::LayoutDocumentSmartPtr GetLayout();

    uint32_t CalcMemorySize() override;

    const PdfOptionsSmartPtr& GetOptions() const { return m_options; }

private:
    CoreModel(PdfOptionsSmartPtr options, uint32_t conversionStatus)
        : m_options(std::move(options)), m_conversionStatus(conversionStatus)
    {
    }
    // The open model's handle; invalid_operation "DontUseCoreModelAfterClose"
    // once it is closed, so that nothing reaches a deleted engine model.
    NORVAMODELHANDLE OpenHandle() const;
    // The engine model's record while it is live, else null.
    const NorvaModelRecord* LiveRecord() const;

    NativeModelPtr m_nativeModel;
    PdfOptionsSmartPtr m_options;
    Layout::LayoutDocumentSmartPtr m_layout;
    uint32_t m_conversionStatus = 0;
};

using CoreModelSmartPtr = std::shared_ptr<CoreModel>;

} // namespace NorvaFramework::Model

NF_TYPE_NAME(NorvaFramework::Model::CoreModel);
