// Page holders: one page slot of an organiser model. The model owns them
// through shared pointers; every holder is entered in the set of live
// holders while it exists. Visible false is a soft deletion: the holder
// stays in the model's list, so that undo and redo can bring it back.
#pragma once

#include "foundation/memory_size.h"
#include "interop/geometry.h"
#include "pages/annotations.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace NorvaFramework::Pdf {
class PdfDocument;
}
namespace NorvaFramework::Interop {
class Bitmap;
}
namespace pixelkit {
class CxImage;
}
namespace NorvaFramework::Pdf::Plumbing {
class PdfPage;
}

namespace NorvaFramework::Model::Pdf::Pages {

class PagesModelBase;
class PdfPageSource;

class IPageHolder : public MemorySized, public std::enable_shared_from_this<IPageHolder> {
public:
    ~IPageHolder() override;
    IPageHolder(const IPageHolder&) = delete;
    IPageHolder& operator=(const IPageHolder&) = delete;

    virtual void GenerateThumbnail() {}
    virtual std::shared_ptr<IPageHolder> Clone() { return nullptr; }
    virtual int32_t GetRotation() { return 0; }
    virtual void SetRotation(int32_t) {}
    virtual std::wstring ToString();
    uint32_t CalcMemorySize() override;

    // The thumbnail as the front end gets it (GenerateThumbnail first): a
    // copy, or an empty bitmap when there is none.
    Interop::Bitmap GetThumbnail();

    // The model while it is alive; "DontUsePagesModelAfterClose" after.
    PagesModelBase* GetModel() const;
    int32_t GetCurrentIndex() const;
    // At rotation 0 or 180 as stored, at 90 or 270 exchanged; another angle
    // is "PageRotationAngleInvalid".
    float GetWidth();
    float GetHeight();
    Interop::SizeF GetSize();

    uint32_t GetId() const { return m_id; }
    int32_t GetTargetID() const { return m_targetId; }
    void SetTargetID(int32_t id) { m_targetId = id; }
    bool GetVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    uint32_t GetObjectType() const { return m_objectType; }
    // The 0-based index of the page in its source.
    int32_t GetOriginalIndex() const { return m_originalIndex; }
    bool GetThumbnailGenerated() const { return m_thumbnailGenerated; }
    void SetThumbnailGenerated(bool generated);

    // The process-wide counter that numbers holders.
    static uint32_t GetInstance();
    static void SetInstance(uint32_t next);

protected:
    IPageHolder(int32_t originalIndex, PagesModelBase* model, uint32_t objectType);
    // Sizes at rotation 0, in points.
    void SetBaseSize(float width, float height)
    {
        m_width = width;
        m_height = height;
    }
    void CopyBaseSize(const IPageHolder& other) { SetBaseSize(other.m_width, other.m_height); }
    // Makes the thumbnail: `load` fills the image at the resolution given,
    // already turned by `loadedRotation`; the image is fitted to a letter
    // page at the model's thumbnail resolution, turned to GetRotation(), and
    // the model hears of a new bitmap. Nothing is loaded again while the
    // resolution stays.
    void MakeThumbnail(const std::function<bool(pixelkit::CxImage&, int32_t)>& load, int32_t loadedRotation);

private:
    bool SidesExchanged();
    void DropThumbnail();

    PagesModelBase* m_model;
    uint32_t m_id;
    int32_t m_targetId = 0;
    bool m_visible = true;
    float m_width = 0;
    float m_height = 0;
    int32_t m_originalIndex;
    uint32_t m_objectType;
    bool m_thumbnailGenerated = false;
    std::shared_ptr<pixelkit::CxImage> m_thumbnailImage;
    std::shared_ptr<Interop::Bitmap> m_thumbnail;
    int32_t m_thumbnailDpi = 0;
    int32_t m_thumbnailRotation = 0;
};

using IPageHolderSmartPtr = std::shared_ptr<IPageHolder>;
using IPageHoldersCollection = std::vector<IPageHolderSmartPtr>;

// 0 to 359: a negative angle raised by the smallest multiple of 360 that
// makes it non-negative, one of 360 or more taken modulo 360.
int32_t NormalizeAngle(int32_t angle);

class ImagePageHolder : public IPageHolder {
public:
    ImagePageHolder(int32_t originalIndex, const std::wstring& path, PagesModelBase* model);

    IPageHolderSmartPtr Clone() override;
    int32_t GetRotation() override { return m_rotation; }
    void SetRotation(int32_t angle) override { m_rotation = NormalizeAngle(angle); }
    void GenerateThumbnail() override;
    uint32_t CalcMemorySize() override;
    const std::wstring& GetPath() const { return m_path; }

    static std::shared_ptr<ImagePageHolder> DynamicCast(IPageHolderSmartPtr holder);

private:
    int32_t m_rotation = 0;
    std::wstring m_path;
};

using ImagePageHolderSmartPtr = std::shared_ptr<ImagePageHolder>;
using ImagePageHoldersCollection = std::vector<ImagePageHolderSmartPtr>;

class PdfPageHolder : public IPageHolder {
public:
    PdfPageHolder(std::shared_ptr<PdfPageSource> source, int32_t originalIndex, PagesModelBase* model);
    // A holder of a copy of `original`'s page: its size is the original's,
    // taken from it rather than from the page list an edit has just emptied.
    PdfPageHolder(std::shared_ptr<PdfPageSource> source, int32_t originalIndex, PagesModelBase* model,
                  const PdfPageHolder& original);
    ~PdfPageHolder() override;

    IPageHolderSmartPtr Clone() override;
    int32_t GetRotation() override;
    void SetRotation(int32_t angle) override;
    void GenerateThumbnail() override;
    uint32_t CalcMemorySize() override;

    std::shared_ptr<PdfPageSource> GetSource() const { return m_source; }
    // The page in the source document's page list.
    std::shared_ptr<NorvaFramework::Pdf::Plumbing::PdfPage> GetPage() const;
    Interop::RectangleF GetPdfVisibleBox() const;

    // The page's comments and links, read when the holder was made (none
    // in a model of several sources). An index outside the list gives an
    // empty pointer.
    Plumbing::CommentSmartPtr GetComment(int32_t index) const;
    Plumbing::LinkSmartPtr GetLink(int32_t index) const;
    int32_t GetCommentCount() const { return static_cast<int32_t>(m_comments.size()); }
    int32_t GetLinkCount() const { return static_cast<int32_t>(m_links.size()); }
    Plumbing::CommentsCollection& GetComments() { return m_comments; }

    // Comment edits through the engine; the list follows a successful add,
    // and a delete takes the comment off the list whatever the engine said.
    Plumbing::CommentSmartPtr AddHighlightComment(const std::vector<Interop::PointF>& points,
                                                  const Interop::Color& color, const std::wstring& title,
                                                  const std::wstring& content);
    Plumbing::CommentSmartPtr AddStrikeOutComment(const std::vector<Interop::PointF>& points,
                                                  const Interop::Color& color, const std::wstring& title,
                                                  const std::wstring& content);
    Plumbing::CommentSmartPtr AddUnderlineComment(const std::vector<Interop::PointF>& points,
                                                  const Interop::Color& color, const std::wstring& title,
                                                  const std::wstring& content);
    Plumbing::CommentSmartPtr AddTextComment(const std::vector<Interop::PointF>& points, const Interop::Color& color,
                                             const std::wstring& title, const std::wstring& content);
    // A reply: it joins the parent's replies, not the holder's list.
    Plumbing::CommentSmartPtr AddTextComment(const Plumbing::CommentSmartPtr& parent, const std::wstring& title,
                                             const std::wstring& content);
    bool DeleteComment(const Plumbing::CommentSmartPtr& comment);
    // The comment object keeps its earlier values: only the file changes.
    bool ModifyComment(const Plumbing::CommentSmartPtr& comment, const std::vector<Interop::PointF>& points,
                       const Interop::Color& color, const std::wstring& title, const std::wstring& content);

    static std::shared_ptr<PdfPageHolder> DynamicCast(IPageHolderSmartPtr holder);

private:
    void LoadHolderAnnotations();
    Plumbing::CommentSmartPtr AddComment(Plumbing::AnnotationType kind, const std::vector<Interop::PointF>& points,
                                         const Interop::Color& color, const std::wstring& title,
                                         const std::wstring& content);
    void MarkDirty();

    std::shared_ptr<PdfPageSource> m_source;
    Plumbing::LinksCollection m_links;
    Plumbing::CommentsCollection m_comments;
    Plumbing::AnnotationsCollection m_otherAnnotations;
};

using PdfPageHolderSmartPtr = std::shared_ptr<PdfPageHolder>;
using PdfPageHoldersCollection = std::vector<PdfPageHolderSmartPtr>;

} // namespace NorvaFramework::Model::Pdf::Pages

NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::IPageHolder);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::ImagePageHolder);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::PdfPageHolder);
