/*
 * Represents the single pages of a page list, whether image files or pages of a PDF document, with
 * their size, rotation, visibility, thumbnail and comments. The base class owns the thumbnail
 * steps, and each kind of page passes in a loader that fills the image. Sizes are stored unrotated
 * and exchanged on reading, so a rotation never has to rewrite them. Holders keep a plain pointer
 * to their model and check it against the registry of live models before use. Changes to
 * thumbnails or comments end in a refresh of the memory size.
 */
#include "pages/page_holder.h"

#include "engines/pageedit/pageedit.h"
#include "engines/pixelkit/pixelkit.h"
#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"
#include "foundation/path_helpers.h"
#include "foundation/tracer.h"
#include "interop/bitmap.h"
#include "pages/engine_edit.h"
#include "pages/live_registry.h"
#include "pages/pages_model.h"
#include "pdf/document/pdf_document.h"
#include "pdf/objects/pdf_page.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace NorvaFramework::Model::Pdf::Pages {

namespace {
// The next id to hand out, shared by the holders of all models.
uint32_t g_holderCounter = 0;
} // namespace

// Brings an angle into 0 to 359. For a negative one, enough full turns are added first, since %
// would keep the sign: -90 gets 360 and gives 270, -450 gets 720 and gives 270, -360 gives 0. The
// 64-bit value lets even the smallest int32_t be negated without overflow.
int32_t NormalizeAngle(int32_t angle)
{
    int64_t value = angle;
    if (value < 0) {
        value += ((-value - 1) / 360 + 1) * 360;
    }
    return static_cast<int32_t>(value % 360);
}

IPageHolder::IPageHolder(int32_t originalIndex, PagesModelBase* model, uint32_t objectType)
    : m_model(model), m_id(0), m_originalIndex(originalIndex), m_objectType(objectType)
{
    // The destructor takes the holder out again. It also runs when a derived constructor throws,
    // because the base part is complete by then, so a failed page leaves no stale entry.
    LiveHolders().Enter(this, L"IPageHolder::IPageHolder(...). IPageHolder already is in the collection");
    m_id = g_holderCounter++;
}

IPageHolder::~IPageHolder()
{
    DropThumbnail();
    m_model = nullptr;
    LiveHolders().Leave(this, L"IPageHolder::~IPageHolder(). IPageHolder is absent in the collection");
}

uint32_t IPageHolder::GetInstance()
{
    // This is the id the next holder will get, not the last one given: after ids 0, 1 and 2 it is
    // 3.
    return g_holderCounter;
}

void IPageHolder::SetInstance(uint32_t next)
{
    // Setting the counter back makes later holders repeat ids already given out.
    g_holderCounter = next;
}

PagesModelBase* IPageHolder::GetModel() const
{
    // The address is looked up among the live models and not dereferenced, so a holder that
    // outlives its model throws here instead of reading freed memory. Methods that need the model
    // should get it this way and not through m_model.
    if (m_model == nullptr || !LiveModels().Contains(m_model)) {
        throw invalid_operation("DontUsePagesModelAfterClose");
    }
    return m_model;
}

// The index among the visible pages, or -1 for a hidden holder or one not in the list. It is
// counted anew on each call, so showing or hiding other pages shifts it: behind one visible and
// one hidden holder it is 1.
int32_t IPageHolder::GetCurrentIndex() const
{
    const PagesModelBase* model = GetModel();
    if (!m_visible) {
        return -1;
    }
    int32_t index = 0;
    for (const IPageHolderSmartPtr& holder : const_cast<PagesModelBase*>(model)->GetAllPages()) {
        // Compared before counting, so the holder does not count itself.
        if (holder.get() == this) {
            return index;
        }
        if (holder && holder->GetVisible()) {
            ++index;
        }
    }
    return -1;
}

// Tells whether width and height change places, which a quarter turn either way does and a half
// turn does not. A page stored as 612 by 792 reads as 792 by 612 at 90 or 270.
bool IPageHolder::SidesExchanged()
{
    switch (GetRotation()) {
    case 0:
    case 180:
        return false;
    case 90:
    case 270:
        return true;
    default:
        throw invalid_operation("PageRotationAngleInvalid");
    }
}

float IPageHolder::GetWidth()
{
    return SidesExchanged() ? m_height : m_width;
}

float IPageHolder::GetHeight()
{
    return SidesExchanged() ? m_width : m_height;
}

Interop::SizeF IPageHolder::GetSize()
{
    // Asked once for both sides; GetWidth and GetHeight each ask for the rotation, which for a PDF
    // page is an engine call.
    const bool exchanged = SidesExchanged();
    return exchanged ? Interop::SizeF(m_height, m_width) : Interop::SizeF(m_width, m_height);
}

void IPageHolder::SetThumbnailGenerated(bool generated)
{
    if (!generated) {
        // Without its image the next GenerateThumbnail has to load the page again.
        DropThumbnail();
    }
    m_thumbnailGenerated = generated;
    RefreshMemorySize();
}

void IPageHolder::DropThumbnail()
{
    m_thumbnailImage.reset();
    m_thumbnail.reset();
}

// Both thumbnail forms count, since the bitmap is built from a copy of the image. Derived classes
// add their own share to this sum.
uint32_t IPageHolder::CalcMemorySize()
{
    uint32_t size = 72;
    if (m_thumbnailImage) {
        size += m_thumbnailImage->GetEffWidth() * m_thumbnailImage->GetHeight();
    }
    if (m_thumbnail) {
        size += m_thumbnail->GetMemorySize();
    }
    return size;
}

Interop::Bitmap IPageHolder::GetThumbnail()
{
    GenerateThumbnail();
    // An empty bitmap stands for a page that could not be loaded or drawn.
    return m_thumbnail ? Interop::Bitmap(*m_thumbnail) : Interop::Bitmap();
}

// Keeps two forms: an image that is scaled once and then turned in place, and a bitmap made from
// it for callers. A new load happens only when there is no image or the resolution has changed; a
// new rotation just turns the image. `loadedRotation` is the rotation already present in what
// `load` delivers, so that it is not applied twice.
void IPageHolder::MakeThumbnail(const std::function<bool(pixelkit::CxImage&, int32_t)>& load, int32_t loadedRotation)
{
    PagesModelBase* model = GetModel();
    const int32_t dpi = model->GetThumbnailDpi();
    if (!m_thumbnailImage || dpi != m_thumbnailDpi) {
        // Both forms go before loading, so a failed load leaves no thumbnail of the old
        // resolution, and the next call tries again.
        DropThumbnail();
        m_thumbnailDpi = dpi;
        m_thumbnailRotation = loadedRotation;
        auto image = std::make_shared<pixelkit::CxImage>();
        if (load(*image, dpi) && image->IsValid()) {
            // Fitted to a letter page (landscape for a wide image) at the
            // thumbnail resolution.
            const double w = image->GetWidth();
            const double h = image->GetHeight();
            // The smaller ratio wins, so both sides fit. At 100 dpi a 2200 by 1000 image may fill
            // 1100 by 850: the ratios are 0.5 and 0.85, giving 1100 by 500. A square image takes
            // the upright page, and small images are enlarged.
            const double scale =
                w > h ? std::min(dpi * 11.0 / w, dpi * 8.5 / h) : std::min(dpi * 8.5 / w, dpi * 11.0 / h);
            const auto width = static_cast<uint32_t>(w * scale);
            const auto height = static_cast<uint32_t>(h * scale);
            // A very narrow image can shrink to a side of 0, as 1 by 10000 does at 100 dpi; it
            // then gets no thumbnail.
            if (width > 0 && height > 0 && image->Resample(width, height)) {
                m_thumbnailImage = std::move(image);
            }
        }
    }
    const int32_t rotation = GetRotation();
    if (m_thumbnailImage && rotation != m_thumbnailRotation) {
        // The bitmap shows the old rotation, so it is dropped here and built again below.
        m_thumbnail.reset();
        // Only the difference is turned: an image made at 90 for a page now at 0 has -90,
        // normalized to 270, which is one turn to the left.
        const int32_t turn = NormalizeAngle(rotation - m_thumbnailRotation);
        const bool turned = turn == 90    ? m_thumbnailImage->RotateRight()
                            : turn == 180 ? m_thumbnailImage->Rotate180()
                            : turn == 270 ? m_thumbnailImage->RotateLeft()
                                          : false;
        if (!turned) {
            TraceText(4, L"\tIPageHolder::InitializeThumbnail(). CxImage cannot be transformed.");
        }
        m_thumbnailRotation = rotation;
    }
    if (m_thumbnailImage && !m_thumbnail) {
        auto bitmap = std::make_shared<Interop::Bitmap>();
        // The bitmap gets its own copy, because the kept image is turned in place on later
        // rotations.
        bitmap->SetImage(std::make_shared<pixelkit::CxImage>(*m_thumbnailImage));
        m_thumbnail = std::move(bitmap);
        auto args = std::make_shared<ThumbnailChangedEventArgs>(model->GetCustomData());
        args->SetPageHolder(model->FindHolderShared(this));
        // Raised only when a new bitmap was made, so asking again for an unchanged thumbnail stays
        // silent. m_thumbnail is already set when the handlers run.
        model->OnThumbnailChanged(args);
    }
    // Set even when loading failed: it tells that the attempt was made, not that a thumbnail
    // exists.
    m_thumbnailGenerated = true;
    RefreshMemorySize();
}

std::wstring IPageHolder::ToString()
{
    const int32_t index = m_visible ? GetCurrentIndex() : -1;
    // Gives for example "0(5|0): Visible Rotate:90"; a hidden page has -1 in front.
    const std::wstring text = (boost::wformat(L"%1%(%2%|%3%): %4% Rotate:%5%") % index % m_id % m_targetId %
                               (m_visible ? L"Visible" : L"Hidden") % GetRotation())
                                  .str();
    return text;
}

// ----------------------------------------------------------------- images

ImagePageHolder::ImagePageHolder(int32_t originalIndex, const std::wstring& path, PagesModelBase* model)
    : IPageHolder(originalIndex, model, 2), m_path(PathForFrontEnd(NormalizePathSeparators(path)))
{
    // The page size is learned only by loading the file, so this cannot wait until a thumbnail is
    // asked for.
    GenerateThumbnail();
}

IPageHolderSmartPtr ImagePageHolder::Clone()
{
    // The copy runs the normal constructor and so reads the file again.
    return std::make_shared<ImagePageHolder>(GetOriginalIndex(), m_path, GetModel());
}

// The page size comes from the image's pixels and resolution; a file that
// cannot be read gives a page of no size and no thumbnail.
void ImagePageHolder::GenerateThumbnail()
{
    MakeThumbnail(
        [this](pixelkit::CxImage& image, int32_t) {
            // The stored path has the front end's form, so its separators are normalized again
            // before opening.
            if (!image.Load(NormalizePathSeparators(m_path))) {
                return false;
            }
            // Pixels become points, 72 to the inch, with each axis using its own resolution: 1200
            // pixels at 300 dpi give 288. An image that names no resolution counts one pixel as
            // one point.
            const double horizontal = image.GetXDPI() > 0 ? image.GetXDPI() : 72.0;
            const double vertical = image.GetYDPI() > 0 ? image.GetYDPI() : 72.0;
            SetBaseSize(static_cast<float>(image.GetWidth() * 72.0 / horizontal),
                        static_cast<float>(image.GetHeight() * 72.0 / vertical));
            return true;
        },
        0);
}

uint32_t ImagePageHolder::CalcMemorySize()
{
    // The capacity, not the length, is what the string has allocated.
    return IPageHolder::CalcMemorySize() + 16 + static_cast<uint32_t>(m_path.capacity() * sizeof(wchar_t));
}

std::shared_ptr<ImagePageHolder> ImagePageHolder::DynamicCast(IPageHolderSmartPtr holder)
{
    return std::dynamic_pointer_cast<ImagePageHolder>(holder);
}

// -------------------------------------------------------------- PDF pages

PdfPageHolder::PdfPageHolder(std::shared_ptr<PdfPageSource> source, int32_t originalIndex, PagesModelBase* model)
    : IPageHolder(originalIndex, model, 1), m_source(std::move(source))
{
    // Called for its check alone: it throws for a missing or closed model before the page is read.
    GetModel();
    std::shared_ptr<NorvaFramework::Pdf::Plumbing::PdfPage> page = GetPage();
    const Interop::RectangleF box = page->GetVisibleBox();
    const double unit = page->GetUserUnit();
    // The box's corners may come in either order, hence the absolute values. The user unit scales
    // the size: 612 by 792 with a unit of 2 gives 1224 by 1584.
    SetBaseSize(static_cast<float>(std::fabs(box.getRight() - box.getLeft()) * unit),
                static_cast<float>(std::fabs(box.getTop() - box.getBottom()) * unit));
    // Runs last because the holder hands itself over for reading the annotations and needs its
    // source and size by then.
    LoadHolderAnnotations();
}

// Takes the size from `original` instead of reading the page, and loads no annotations. The
// original must therefore be of the same size, and the index is not checked until GetPage is
// called.
PdfPageHolder::PdfPageHolder(std::shared_ptr<PdfPageSource> source, int32_t originalIndex, PagesModelBase* model,
                             const PdfPageHolder& original)
    : IPageHolder(originalIndex, model, 1), m_source(std::move(source))
{
    GetModel();
    CopyBaseSize(original);
}

PdfPageHolder::~PdfPageHolder() = default;

std::shared_ptr<NorvaFramework::Pdf::Plumbing::PdfPage> PdfPageHolder::GetPage() const
{
    if (!m_source) {
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    }
    // The original index is the page's place in its own document and stays apart from the place in
    // the visible list that GetCurrentIndex counts. An empty slot in the document's pages is
    // refused like an index out of range.
    const auto& pages = m_source->GetDocument()->GetPages();
    const int32_t index = GetOriginalIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= pages.size() || !pages[static_cast<std::size_t>(index)]) {
        throw std::out_of_range("InvalidParameter");
    }
    return pages[static_cast<std::size_t>(index)];
}

Interop::RectangleF PdfPageHolder::GetPdfVisibleBox() const
{
    return GetPage()->GetVisibleBox();
}

IPageHolderSmartPtr PdfPageHolder::Clone()
{
    // The copy shares the source but reads the page's size and annotations afresh.
    return std::make_shared<PdfPageHolder>(m_source, GetOriginalIndex(), GetModel());
}

// The rotation as the editing engine holds it: the edits and their undo
// and redo are its own.
int32_t PdfPageHolder::GetRotation()
{
    if (!m_source) {
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    }
    int32_t rotation = 0;
    // The same original index is what TurnPages hands to the engine, so rotating, undoing and
    // redoing show here without any update of the holder.
    const EngineStatus status =
        EditorOf(m_source->GetDocument()).GetPageRotation(static_cast<uint32_t>(GetOriginalIndex()), &rotation);
    CheckEngineStatus(status, "CPdfDoc::GetPageRotation(%1%) == %2%", GetOriginalIndex());
    return NormalizeAngle(rotation);
}

void PdfPageHolder::SetRotation(int32_t angle)
{
    GetPage()->SetRotation(NormalizeAngle(angle));
}

// Rendered with the page's rotation, at the thumbnail resolution.
void PdfPageHolder::GenerateThumbnail()
{
    // The drawn image already has the page's rotation, so that is passed as the loaded one. A page
    // drawn at 90 and later set to 180 is turned right once and not drawn again.
    MakeThumbnail([this](pixelkit::CxImage& image,
                         int32_t dpi) { return GetPage()->DrawToImage(static_cast<uint32_t>(dpi), 0, 0, image); },
                  GetRotation());
}

uint32_t PdfPageHolder::CalcMemorySize()
{
    // Annotations are part of the sum, which is why MarkDirty refreshes it after each change to
    // them.
    uint32_t size = IPageHolder::CalcMemorySize() + 96 + (m_source ? m_source->GetMemorySize() : 0);
    auto add = [&size](const auto& annotations) {
        for (const auto& annotation : annotations) {
            size += annotation ? annotation->GetMemorySize() : 0;
        }
    };
    add(m_links);
    add(m_comments);
    add(m_otherAnnotations);
    return size;
}

// ------------------------------------------------------------ annotations

// A model of several sources keeps no annotations. While the first source
// is being inserted the model does not list it yet.
void PdfPageHolder::LoadHolderAnnotations()
{
    const IPageSourcesCollection sources = GetModel()->GetSources();
    // An empty list is the first insertion; otherwise the one source listed must be this holder's
    // own. In all other cases the three annotation lists stay empty.
    if (!(sources.empty() || (sources.size() == 1 && sources.front() == m_source))) {
        return;
    }
    Plumbing::AnnotationsCollection annotations;
    Plumbing::LoadPageAnnotations(*this, annotations);
    for (Plumbing::AnnotationSmartPtr& annotation : annotations) {
        // Each annotation goes into exactly one list, and what is neither link nor comment is kept
        // as well, so that its memory is counted.
        if (Plumbing::LinkSmartPtr link = Plumbing::Link::DynamicCast(annotation)) {
            m_links.push_back(std::move(link));
        } else if (Plumbing::CommentSmartPtr comment = Plumbing::Comment::DynamicCast(annotation)) {
            m_comments.push_back(std::move(comment));
        } else {
            m_otherAnnotations.push_back(std::move(annotation));
        }
    }
}

namespace {

template <class List>
typename List::value_type ElementAt(const List& list, int32_t index)
{
    // Any index outside the list gives a null pointer, so callers of GetComment and GetLink test
    // the result instead of catching an exception.
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                                       : nullptr;
}

} // namespace

Plumbing::CommentSmartPtr PdfPageHolder::GetComment(int32_t index) const
{
    return ElementAt(m_comments, index);
}

Plumbing::LinkSmartPtr PdfPageHolder::GetLink(int32_t index) const
{
    return ElementAt(m_links, index);
}

// To be called after the lists have changed, as the memory size is worked out from them, and only
// while m_source is set.
void PdfPageHolder::MarkDirty()
{
    m_source->GetDocument()->SetDirty(true);
    RefreshMemorySize();
}

Plumbing::CommentSmartPtr PdfPageHolder::AddComment(Plumbing::AnnotationType kind,
                                                    const std::vector<Interop::PointF>& points,
                                                    const Interop::Color& color, const std::wstring& title,
                                                    const std::wstring& content)
{
    Plumbing::CommentSmartPtr comment =
        Plumbing::Comment::DynamicCast(Plumbing::AddPageAnnotation(*this, kind, points, color, title, content));
    // If no comment comes back, the list and the document's dirty mark stay as they were and the
    // caller gets null.
    if (comment) {
        m_comments.push_back(comment);
        MarkDirty();
    }
    return comment;
}

Plumbing::CommentSmartPtr PdfPageHolder::AddHighlightComment(const std::vector<Interop::PointF>& points,
                                                             const Interop::Color& color, const std::wstring& title,
                                                             const std::wstring& content)
{
    return AddComment(Plumbing::AnnotationTypeHighlightComment, points, color, title, content);
}

Plumbing::CommentSmartPtr PdfPageHolder::AddStrikeOutComment(const std::vector<Interop::PointF>& points,
                                                             const Interop::Color& color, const std::wstring& title,
                                                             const std::wstring& content)
{
    return AddComment(Plumbing::AnnotationTypeStrikeOutComment, points, color, title, content);
}

Plumbing::CommentSmartPtr PdfPageHolder::AddUnderlineComment(const std::vector<Interop::PointF>& points,
                                                             const Interop::Color& color, const std::wstring& title,
                                                             const std::wstring& content)
{
    return AddComment(Plumbing::AnnotationTypeUnderlineComment, points, color, title, content);
}

Plumbing::CommentSmartPtr PdfPageHolder::AddTextComment(const std::vector<Interop::PointF>& points,
                                                        const Interop::Color& color, const std::wstring& title,
                                                        const std::wstring& content)
{
    return AddComment(Plumbing::AnnotationTypeTextComment, points, color, title, content);
}

Plumbing::CommentSmartPtr PdfPageHolder::AddTextComment(const Plumbing::CommentSmartPtr& parent,
                                                        const std::wstring& title, const std::wstring& content)
{
    Plumbing::CommentSmartPtr reply =
        Plumbing::Comment::DynamicCast(Plumbing::AddTextAnnotation(*this, parent, title, content));
    // Unlike in AddComment, the reply does not enter m_comments, so the indices GetComment uses do
    // not shift.
    if (reply) {
        MarkDirty();
    }
    return reply;
}

bool PdfPageHolder::DeleteComment(const Plumbing::CommentSmartPtr& comment)
{
    const bool deleted = Plumbing::DeletePageAnnotation(*this, comment);
    auto found = std::find(m_comments.begin(), m_comments.end(), comment);
    if (comment && found != m_comments.end()) {
        m_comments.erase(found);
        MarkDirty();
    }
    return deleted;
}

bool PdfPageHolder::ModifyComment(const Plumbing::CommentSmartPtr& comment, const std::vector<Interop::PointF>& points,
                                  const Interop::Color& color, const std::wstring& title, const std::wstring& content)
{
    const bool modified = Plumbing::ModifyPageAnnotation(*this, comment, points, color, title, content);
    // A refused change leaves the document's dirty mark alone.
    if (modified) {
        MarkDirty();
    }
    return modified;
}

std::shared_ptr<PdfPageHolder> PdfPageHolder::DynamicCast(IPageHolderSmartPtr holder)
{
    // Gives null for a null holder or another kind of page; unlike the operations' ExactCast, it
    // would also accept a derived class.
    return std::dynamic_pointer_cast<PdfPageHolder>(holder);
}

} // namespace NorvaFramework::Model::Pdf::Pages
