// Page sources: the files whose pages an organiser model shows. A source
// owns its temporary files (the copy of an opened PDF, the JPEG pages of an
// image) and deletes them when it goes; it never deletes or changes the
// file it was made from.
#pragma once

#include "foundation/memory_size.h"
#include "pages/page_holder.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NorvaFramework::Model::Pdf::Pages {

class IPageSource : public MemorySized {
public:
    ~IPageSource() override;
    IPageSource(const IPageSource&) = delete;
    IPageSource& operator=(const IPageSource&) = delete;
    uint32_t CalcMemorySize() override { return 16; }
    uint32_t GetObjectType() const { return m_objectType; }

protected:
    explicit IPageSource(uint32_t objectType);

private:
    uint32_t m_objectType;
};

using IPageSourceSmartPtr = std::shared_ptr<IPageSource>;
using IPageSourcesCollection = std::vector<IPageSourceSmartPtr>;

class ImagePageSource : public IPageSource {
public:
    ~ImagePageSource() override;
    // Empty when the file gives no page.
    static std::shared_ptr<ImagePageSource> Create(const wchar_t* path, PagesModelBase* model);
    static std::shared_ptr<ImagePageSource> DynamicCast(IPageSourceSmartPtr source);

    uint32_t CalcMemorySize() override;
    ImagePageHoldersCollection& GetImagePages() { return m_imagePages; }
    uint32_t GetRepairIssue() const { return m_repairIssue; }
    void SetRepairIssue(uint32_t issue) { m_repairIssue = issue; }
    const std::wstring& GetPath() const { return m_path; }

private:
    ImagePageSource() : IPageSource(2) {}
    bool LoadImagePages(const std::wstring& path, PagesModelBase* model);

    std::wstring m_path;
    std::vector<std::wstring> m_pageFiles;
    ImagePageHoldersCollection m_imagePages;
    uint32_t m_repairIssue = 0;
};

class PdfPageSource : public IPageSource {
public:
    // Opens the file at workingPath with the password, prompt and repair
    // loop; `opened` tells whether it did. displayPath is what the prompts
    // show. With ownsFile the source deletes the file when it goes; a file
    // it does not own is never changed: a repair works on a copy of ours.
    PdfPageSource(const std::wstring& displayPath, const std::wstring& workingPath, PagesModelBase* model,
                  const wchar_t* password, uint32_t permissionsRequired, bool* opened, bool initializeModel,
                  bool ownsFile = true);
    ~PdfPageSource() override;

    // Empty (and the temporary file gone) when the source did not open.
    static std::shared_ptr<PdfPageSource> CreateSource(const std::wstring& path, const std::wstring& temporaryPath,
                                                       std::shared_ptr<PagesModelBase> model,
                                                       const std::wstring& password, uint32_t permissionsRequired);
    // The same for any model, with the file's ownership said.
    template <class Source = PdfPageSource>
    static std::shared_ptr<PdfPageSource> Open(const std::wstring& path, const std::wstring& workingPath,
                                               PagesModelBase* model, const wchar_t* password,
                                               uint32_t permissionsRequired, bool ownsFile)
    {
        bool opened = false;
        auto source =
            std::make_shared<Source>(path, workingPath, model, password, permissionsRequired, &opened, false, ownsFile);
        return opened ? source : nullptr;
    }
    static std::shared_ptr<PdfPageSource> DynamicCast(IPageSourceSmartPtr source);

    // "DontUseNativeDocumentAfterClose" when the document is gone.
    std::shared_ptr<NorvaFramework::Pdf::PdfDocument> GetDocument() const;
    uint32_t GetPageCount() const;
    // The password the source opened with, as the boundary hands it out (the
    // source's own characters, wiped with it); null when it has none.
    const char16_t* GetPassword() const { return m_noPassword ? nullptr : m_boundaryPassword.c_str(); }
    const std::wstring& GetTempPath() const { return m_temporaryPath; }
    // The same password for the calls inside (empty when none).
    const std::wstring& GetOpenPassword() const { return m_password; }
    uint32_t GetRepairIssue() const { return m_repairIssue; }
    void SetRepairIssue(uint32_t issue) { m_repairIssue = issue; }
    bool GetWasRepaired() const { return m_wasRepaired; }
    void SetWasRepaired(bool repaired) { m_wasRepaired = repaired; }
    bool EnterOwnerAuthenticationMode(PagesModelBase* model, const std::wstring& path);
    uint32_t CalcMemorySize() override;

private:
    enum OpenState : uint32_t { Opened = 0, Damaged = 3, NeedsPassword = 10, New = 200 };
    void OpenAttempt(PagesModelBase* model, bool initializeModel);
    bool AskPassword(PagesModelBase* model, const std::wstring& displayPath, const wchar_t* prompt);
    void CloseDocument() noexcept;
    void SetPassword(const std::wstring& password);
    void WipePassword() noexcept;
    // The repair of the working file; a file of the caller's is copied first.
    int32_t Repair();

    bool m_wasRepaired = false;
    std::wstring m_temporaryPath;
    bool m_ownsFile = true;
    bool m_noPassword = true;
    std::wstring m_password;
    std::u16string m_boundaryPassword;
    std::shared_ptr<NorvaFramework::Pdf::PdfDocument> m_document;
    uint32_t m_repairIssue = 0;
    uint32_t m_openState = New;
};

using PdfPageSourceSmartPtr = std::shared_ptr<PdfPageSource>;
using PdfPageSourcesCollection = std::vector<PdfPageSourceSmartPtr>;
using ImagePageSourceSmartPtr = std::shared_ptr<ImagePageSource>;
using ImagePageSourcesCollection = std::vector<ImagePageSourceSmartPtr>;

namespace insert_pages {
// A source the model made itself over a temporary PDF of chosen pages.
class PdfPageSourceEx : public PdfPageSource {
public:
    using PdfPageSource::PdfPageSource;
};
} // namespace insert_pages

} // namespace NorvaFramework::Model::Pdf::Pages

NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::IPageSource);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::ImagePageSource);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::PdfPageSource);
