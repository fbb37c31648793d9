/*
 * Turns the engine's annotation records of a page into link, comment and plain annotation objects,
 * which can then place, draw and describe themselves. LoadPageAnnotations reads the records,
 * CreateAnnotationObject picks the kind for each and calls itself for nested records, and Fill
 * sets the fields that the kinds share. The objects keep a plain pointer to their page holder and
 * do not own it, so its methods go through LiveHolder before they touch it. A link's target is
 * resolved while the page loads, but its position among the visible pages is worked out anew on
 * each request.
 */
#include "pages/annotations.h"

#include "engines/pdfvault/pdfvault.h"
#include "foundation/exceptions.h"
#include "foundation/native_document.h"
#include "pages/live_registry.h"
#include "pages/page_holder.h"
#include "pages/page_source.h"
#include "pages/pages_model.h"
#include "pdf/document/pdf_document.h"
#include "pdf/objects/pdf_array.h"
#include "pdf/objects/pdf_date.h"
#include "pdf/objects/pdf_page.h"
#include "pdf/objects/pdf_reference.h"
#include "pdf/objects/pdf_text_codecs.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <cwctype>

namespace NorvaFramework::Model::Pdf::Pages::Plumbing {

namespace {

// A date in year 1 counts as not set, so it is left out of the texts below.
bool IsSet(const Interop::DateTime& date)
{
    return date.getYear() != 1;
}

// The format must take exactly one argument, as boost throws on a mismatch. Percent signs inside
// the text do no harm, because only the format is parsed.
std::wstring Formatted(const wchar_t* format, const std::wstring& text)
{
    return (boost::wformat(format) % text).str();
}

// The date of a PDF or XMP date text; the default when it does not parse.
Interop::DateTime DateOf(const std::wstring& text, const Interop::DateTime& fallback)
{
    std::shared_ptr<NorvaFramework::Pdf::Plumbing::PdfDate> date =
        NorvaFramework::Pdf::Plumbing::PdfDate::SafeParse(text);
    // A date text that parses into no valid date leaves the default, so
    // that one bad annotation does not keep its page from opening.
    return date && date->IsValid() ? date->GetDateTime() : fallback;
}

uint32_t MemorySizeOf(const AnnotationsCollection& annotations)
{
    uint32_t size = 0;
    for (const AnnotationSmartPtr& annotation : annotations) {
        // Empty entries are skipped and count as nothing.
        if (annotation) {
            size += annotation->GetMemorySize();
        }
    }
    return size;
}

} // namespace

// ------------------------------------------------------------- Annotation

PdfPageHolder* Annotation::LiveHolder() const
{
    // The holder may be gone before its annotations, so its address is looked up among the live
    // holders without reading the object. The cast matters because the lookup is by IPageHolder
    // address, which can differ from the address of the derived object.
    return m_holder != nullptr && LiveHolders().Contains(static_cast<const IPageHolder*>(m_holder)) ? m_holder
                                                                                                    : nullptr;
}

std::shared_ptr<IPageHolder> Annotation::GetIPageHolder() const
{
    PdfPageHolder* holder = LiveHolder();
    if (holder == nullptr) {
        return nullptr;
    }
    PagesModelBase* model = holder->GetModel();
    // The stored pointer carries no ownership, so the shared one has to come from the model that
    // holds the page. The model is checked for being live before it is asked.
    return LiveModels().Contains(model) ? model->FindHolderShared(holder) : nullptr;
}

Interop::RectangleF Annotation::GetCanvasRectangle(const Interop::RectangleF& canvas) const
{
    PdfPageHolder* holder = LiveHolder();
    if (holder == nullptr) {
        throw invalid_operation("DontUsePageHolderAfterClose");
    }
    // The box's top is its smaller y here, as on a canvas whose y grows
    // downwards; the page's own box may give its edges either way round.
    const Interop::RectangleF page = holder->GetPdfVisibleBox();
    // After this the top is the smaller y and the bottom the larger one, which the mirroring and
    // the shifts below rely on.
    const Interop::RectangleF box(page.getLeft(), std::min(page.getTop(), page.getBottom()), page.getRight(),
                                  std::max(page.getTop(), page.getBottom()));
    const int32_t rotation = holder->GetRotation();
    const double width = std::fabs(box.getRight() - box.getLeft());
    const double height = std::fabs(box.getBottom() - box.getTop());
    // The page turned about its centre: the linear part of each quarter
    // turn, in single precision as the display transform holds it.
    float a = 1, b = 0, c = 0, d = 1;
    double shiftX = 0, shiftY = 0;
    switch (rotation) {
    case 90:
        // A quarter turn swaps the page's sides, so the centre moves to half the height across and
        // half the width down. On a 600 by 800 page the shift is 400, 300.
        a = 0, b = 1, c = -1, d = 0, shiftX = height / 2, shiftY = width / 2;
        break;
    case 180:
        a = -1, b = 0, c = 0, d = -1, shiftX = width / 2, shiftY = height / 2;
        break;
    case 270:
        a = 0, b = -1, c = 1, d = 0, shiftX = height / 2, shiftY = width / 2;
        break;
    default:
        break;
    }
    // Any other rotation value, such as 0, is treated as upright and skips the turn.
    const bool turned = rotation == 90 || rotation == 180 || rotation == 270;
    auto transform = [&](double x, double y) {
        // Coordinates are first made relative to the box's corner, then to its centre for the
        // turn, and the shift moves them back to a corner origin on the turned page.
        x -= box.getLeft();
        y -= box.getTop();
        if (turned) {
            x -= width / 2;
            y -= height / 2;
            const double turnedX = x * a + y * c;
            const double turnedY = x * b + y * d;
            x = turnedX + shiftX;
            y = turnedY + shiftY;
        }
        return std::pair<double, double>(x, y);
    };
    // Subtracting y from top plus bottom flips it within the box. In an upright box from 0,0 to
    // 600,800, the rectangle 100,680,200,700 gets y values of 120 and 100. With a 90 degree turn
    // its corners become 680,100 and 700,200.
    const double mirror = box.getTop() + box.getBottom();
    const auto [x1, y1] = transform(m_rectangle.getLeft(), mirror - m_rectangle.getTop());
    const auto [x2, y2] = transform(m_rectangle.getRight(), mirror - m_rectangle.getBottom());
    Interop::RectangleF result;
    // A turn can swap which corner is left or upper, hence the minimum and maximum. Of the canvas
    // only its upper left corner counts: the result is moved there but not scaled to the canvas
    // size.
    result.setLeft(std::min(canvas.getLeft(), canvas.getRight()) + std::min(x1, x2));
    result.setRight(result.getLeft() + std::fabs(x1 - x2));
    result.setBottom(std::min(canvas.getTop(), canvas.getBottom()) + std::max(y1, y2));
    result.setTop(result.getBottom() - std::fabs(y1 - y2));
    return result;
}

void Annotation::Draw(void* deviceContext, const Interop::RectangleF& area) const
{
    if (deviceContext == nullptr || m_borderStyle == AnnotationBorderNone) {
        return;
    }
    const auto pixel = [](double value) { return static_cast<int32_t>(value + 0.5); };
    // A thin border still gets a pen of one pixel: a width of 0.4 is raised to 1, and 2.5 rounds
    // to 3.
    const int32_t pen = pixel(std::max(m_lineWidth, 1.0));
    // Red sits in the lowest byte: red 255, green 128 and blue 0 give 0x0080FF. Fill unpacks the
    // record's colour in the same layout.
    const uint32_t colour =
        uint32_t{m_color.getRed()} | uint32_t{m_color.getGreen()} << 8 | uint32_t{m_color.getBlue()} << 16;
    const int32_t left = pixel(area.getLeft());
    const int32_t top = pixel(area.getTop());
    const int32_t right = pixel(area.getRight());
    const int32_t bottom = pixel(area.getBottom());
    std::vector<std::pair<int32_t, int32_t>> path;
    if (m_borderStyle == AnnotationBorderRectangle) {
        // The first corner is repeated at the end so that the loop below closes the frame: five
        // points make four lines.
        path = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    } else {
        // The edge under the text as the page turns; a holder that is gone
        // draws it as for an upright page.
        PdfPageHolder* holder = LiveHolder();
        switch (holder != nullptr ? holder->GetRotation() : 0) {
        case 90:
            path = {{left, top}, {left, bottom}};
            break;
        case 180:
            path = {{left, top}, {right, top}};
            break;
        case 270:
            path = {{right, top}, {right, bottom}};
            break;
        default:
            path = {{left, bottom}, {right, bottom}};
            break;
        }
    }
    // Drawing reports nothing: a surface that is not live is left alone.
    for (std::size_t i = 1; i < path.size(); ++i) {
        PdfSurfaceDrawLine(deviceContext, path[i - 1].first, path[i - 1].second, path[i].first, path[i].second, pen,
                           colour);
    }
}

// Gives the text, a blank line and the modification date, leaving out whichever is missing, so an
// annotation with neither gives an empty string.
std::wstring Annotation::ToString()
{
    std::wstring text;
    if (!m_text.empty()) {
        text = Formatted(L"%1%\n\n", m_text);
    }
    if (IsSet(m_modificationDate)) {
        text += Formatted(L"%1%\n", m_modificationDate.ToString());
    }
    return text;
}

// The caller passes its own size without children; replies and related annotations are added in
// full on top.
uint32_t Annotation::SizeWithChildren(uint32_t own)
{
    return own + MemorySizeOf(m_replies) + MemorySizeOf(m_related);
}

uint32_t Annotation::CalcMemorySize()
{
    return SizeWithChildren(240);
}

void Annotation::Fill(const pageedit::AnnotationRecord& record)
{
    m_engineHandle = record.handle;
    m_hidden = !record.visible;
    // All bits set marks a record without colour, which becomes fully transparent. White is
    // 0x00FFFFFF and stays a real colour, because the top byte is not read as part of it.
    if (record.colour == 0xFFFFFFFFu) {
        m_color = Interop::Color(0, 0, 0, 0);
    } else {
        m_color = Interop::Color(static_cast<uint8_t>(record.colour & 0xFF),
                                 static_cast<uint8_t>((record.colour >> 8) & 0xFF),
                                 static_cast<uint8_t>((record.colour >> 16) & 0xFF), 255);
    }
    m_rectangle = Interop::RectangleF(record.rect[0], record.rect[1], record.rect[2], record.rect[3]);
    m_lineWidth = record.borderWidth;
    m_borderStyle = record.borderStyle == 4 ? AnnotationBorderUnderline : AnnotationBorderRectangle;
    // Needs the colour and the width set above. With no width or a transparent colour there is
    // nothing to draw, and Draw returns at once for this style. The negated test also catches a
    // width that is not a number.
    if (!(m_lineWidth > 0.0) || m_color.getAlpha() == 0) {
        m_borderStyle = AnnotationBorderNone;
    }
}

// ---------------------------------------------------------------- URILink

void URILink::SetURI(const std::wstring& uri)
{
    // The same address keeps its computed verdict; a new one drops it, or GetIsSafe would answer
    // for the old text.
    if (uri == m_uri) {
        return;
    }
    m_uri = uri;
    m_verdictComputed = false;
}

bool URILink::GetIsSafe()
{
    if (!m_verdictComputed) {
        std::wstring upper = m_uri;
        // Only the letters a to z are raised, so the result does not depend on the locale. The
        // address itself keeps its spelling.
        for (wchar_t& c : upper) {
            if (c >= L'a' && c <= L'z') {
                c = static_cast<wchar_t>(c - L'a' + L'A');
            }
        }
        static const wchar_t* const kSafe[] = {L"HTTP:", L"HTTPS:", L"FTP:", L"NEWS:", L"WWW.", L"MAILTO:"};
        // Looks at the start of the text and nothing else: "Mailto:x" matches, while "file:x", an
        // empty text or one with a leading blank does not.
        m_safe = std::any_of(std::begin(kSafe), std::end(kSafe),
                             [&](const wchar_t* prefix) { return upper.starts_with(prefix); });
        m_verdictComputed = true;
    }
    return m_safe;
}

// --------------------------------------------------------------- GoToLink

int32_t GoToLink::GetIndex() const
{
    // Finds the target's position among the visible pages only. With target IDs 0 to 3 in order
    // and page 1 hidden, target 3 gives 2. A hidden target gives -1, as do an unknown one and a
    // holder that is gone.
    PdfPageHolder* holder = LiveHolder();
    if (holder == nullptr) {
        return -1;
    }
    int32_t visible = 0;
    for (const IPageHolderSmartPtr& candidate : holder->GetModel()->GetAllPages()) {
        if (!candidate || !candidate->GetVisible()) {
            continue;
        }
        if (candidate->GetTargetID() == m_target) {
            return visible;
        }
        ++visible;
    }
    return -1;
}

// ---------------------------------------------------------- comment kinds

template <class Self, AnnotationType Type>
std::wstring CommentKind<Self, Type>::ToString()
{
    std::wstring text;
    // Replies come first and replace the comment's own content: as soon as one of them has text,
    // the label, text and dates below are not shown.
    for (const AnnotationSmartPtr& reply : this->GetReplies()) {
        const std::wstring replyText = reply ? reply->ToString() : std::wstring();
        if (!replyText.empty()) {
            text += Formatted(L"%1%\n\n", replyText);
        }
    }
    if (!text.empty()) {
        return text;
    }
    if (!this->GetLabel().empty()) {
        text = Formatted(L"%1%\n\n", this->GetLabel());
    }
    if (!this->GetText().empty()) {
        text += Formatted(L"%1%\n\n", this->GetText());
    }
    // The modification date wins; the creation date is used only when no modification date is set.
    if (IsSet(this->GetModificationDate())) {
        text += Formatted(L"%1%\n", this->GetModificationDate().ToString());
    } else if (IsSet(this->GetCreationDate())) {
        text += Formatted(L"%1%\n", this->GetCreationDate().ToString());
    }
    return text;
}

// The template's body is in this source file, so other files can link only to the kinds
// instantiated here. A new comment kind needs a line of its own.
template class CommentKind<HighlightComment, AnnotationTypeHighlightComment>;
template class CommentKind<StrikeOutComment, AnnotationTypeStrikeOutComment>;
template class CommentKind<UnderlineComment, AnnotationTypeUnderlineComment>;
template class CommentKind<TextComment, AnnotationTypeTextComment>;

// ------------------------------------------------------------------ reader

namespace {

using NorvaFramework::Pdf::Plumbing::PdfArray;
using NorvaFramework::Pdf::Plumbing::PdfReference;

// Where a link goes: the page of its destination array, a named one looked
// up in the model's table (or, before the model has read the document's
// destinations, in the document's own); -1 when that is no page.
int32_t ResolveTarget(PdfPageHolder& holder, const pageedit::LinkDestination& destination)
{
    using Kind = pageedit::LinkDestination::Kind;
    PagesModelBase& model = *holder.GetModel();
    int32_t count = destination.elementCount;
    bool reference = destination.firstIsReference;
    int32_t objectNumber = destination.pageObjectNumber;
    if (destination.kind == Kind::Name || destination.kind == Kind::String) {
        // Names and strings share one table: a name is looked up with a leading slash, a string by
        // its decoded text, so the two forms do not collide on the same word.
        const std::wstring key = destination.kind == Kind::Name
                                     ? L"/" + destination.name
                                     : NorvaFramework::Pdf::Plumbing::DecodePdfTextString(destination.bytes);
        auto found = model.GetNamedDestinations().find(key);
        if (found != model.GetNamedDestinations().end() && found->second) {
            std::shared_ptr<PdfReference> first =
                found->second->GetCount() > 0 ? PdfReference::DynamicCast(found->second->Get(0)) : nullptr;
            // The array found in the table replaces what the record said about its length and its
            // page.
            count = found->second->GetCount();
            reference = first != nullptr;
            objectNumber = first ? first->GetObjectId() : 0;
        } else if (!model.GetNamedDestinations().empty()) {
            return -1;
        }
    }
    // A usable destination has at least a page and a view mode, and names its page by reference.
    // An array that starts with a plain page number is turned down.
    if (count < 2 || !reference) {
        return -1;
    }
    // Before the model has read the document's pages, the engine's own
    // position of the page stands in for the model's.
    return model.GetPageObjectNumbers().empty() ? destination.pageIndex : model.FindPageIndex(objectNumber);
}

std::wstring Trimmed(const std::wstring& text)
{
    const auto blank = [](wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), blank);
    // The backward search stops at begin, so a text of nothing but blanks gives an empty string
    // and not a reversed range.
    auto end = std::find_if_not(text.rbegin(), std::make_reverse_iterator(begin), blank).base();
    return std::wstring(begin, end);
}

AnnotationSmartPtr CreateLink(PdfPageHolder& holder, const pageedit::AnnotationRecord& record)
{
    using Kind = pageedit::LinkDestination::Kind;
    const pageedit::LinkDestination* destination =
        record.destination.kind != Kind::None ? &record.destination : nullptr;
    if (record.actionType == "GoTo") {
        if (record.actionDestination.kind != Kind::None) {
            // The action's own destination takes precedence over the one stored on the annotation,
            // which serves only when the action has none.
            destination = &record.actionDestination;
        } else if (destination == nullptr) {
            // A GoTo without a destination is a link to nothing.
            return nullptr;
        }
    } else if (record.actionType == "URI") {
        // A URI action ends in a URI link or in nothing; it does not fall back to the annotation's
        // destination.
        if (!record.hasUri || !record.uriIsString) {
            return nullptr;
        }
        const std::wstring uri = Trimmed(record.uri);
        if (uri.empty()) {
            return nullptr;
        }
        auto link = std::make_shared<URILink>(&holder);
        link->SetURI(uri);
        link->SetText(uri);
        return link;
    }
    // Other actions, or none at all, reach this point with the annotation's own destination, if it
    // has one.
    if (destination == nullptr) {
        return nullptr;
    }
    auto link = std::make_shared<GoToLink>(&holder);
    link->SetTarget(ResolveTarget(holder, *destination));
    // A link whose page cannot be found is dropped, so a GoToLink made here has a target of 0 or
    // more.
    return link->GetTarget() < 0 ? nullptr : link;
}

template <class Kind>
AnnotationSmartPtr CreateComment(PdfPageHolder& holder, const pageedit::AnnotationRecord& record)
{
    auto comment = std::make_shared<Kind>(&holder);
    // The new object's own default date is the fallback, so a date that does not parse still
    // counts as not set.
    comment->SetCreationDate(DateOf(record.creationDate, comment->GetCreationDate()));
    comment->SetModificationDate(DateOf(record.modificationDate, comment->GetModificationDate()));
    const auto& q = record.quadPoints;
    const auto& r = record.rect;
    // A record without corner points has only zeros here, and the annotation's rectangle takes
    // their place.
    const bool noQuadrilateral = std::all_of(q.begin(), q.end(), [](double v) { return v == 0.0; });
    auto point = [](double x, double y) { return Interop::PointF(static_cast<float>(x), static_cast<float>(y)); };
    if (noQuadrilateral) {
        // The corners go upper left, upper right, lower left, lower right, with y growing upwards.
        // The rectangle 10,20,110,40 gives (10,40), (110,40), (10,20), (110,20).
        comment->SetLocation({point(r[0], r[3]), point(r[2], r[3]), point(r[0], r[1]), point(r[2], r[1])});
    } else {
        comment->SetLocation({point(q[0], q[1]), point(q[2], q[3]), point(q[4], q[5]), point(q[6], q[7])});
    }
    comment->SetLabel(record.title);
    comment->SetText(record.contents);
    return comment;
}

} // namespace

AnnotationSmartPtr CreateAnnotationObject(PdfPageHolder& holder, const pageedit::AnnotationRecord& record)
{
    AnnotationSmartPtr result;
    switch (record.type) {
    case 12:
        result = CreateComment<StrikeOutComment>(holder, record);
        break;
    case 10:
        result = CreateComment<UnderlineComment>(holder, record);
        break;
    case 9:
        result = CreateComment<HighlightComment>(holder, record);
        break;
    case 1:
        result = CreateComment<TextComment>(holder, record);
        break;
    case 2:
        result = CreateLink(holder, record);
        break;
    default:
        // Kinds without a class of their own are kept as plain annotations with their date and
        // text.
        result = std::make_shared<Annotation>(&holder);
        result->SetModificationDate(DateOf(record.modificationDate, result->GetModificationDate()));
        result->SetText(record.contents);
        break;
    }
    // Only links can come back empty. Their nested records are dropped with them.
    if (!result) {
        return nullptr;
    }
    // Sets the handle, colour, rectangle and border for every kind, so the makers above leave
    // those alone.
    result->Fill(record);
    for (const pageedit::AnnotationRecord& child : record.children) {
        if (AnnotationSmartPtr made = CreateAnnotationObject(holder, child)) {
            (made->GetObjectType() == AnnotationTypeTextComment ? result->GetReplies() : result->GetRelated())
                .push_back(std::move(made));
        }
    }
    for (const pageedit::AnnotationRecord& associated : record.associated) {
        // Associated records go to the related list whatever their kind, text comments included.
        if (AnnotationSmartPtr made = CreateAnnotationObject(holder, associated)) {
            result->GetRelated().push_back(std::move(made));
        }
    }
    return result;
}

void LoadPageAnnotations(PdfPageHolder& holder, AnnotationsCollection& annotations)
{
    // Cleared before any test, so that each early return leaves an empty list and not the
    // annotations of an earlier load.
    annotations.clear();
    if (!holder.GetSource()) {
        return;
    }
    std::shared_ptr<NorvaFramework::Pdf::PdfDocument> document = holder.GetSource()->GetDocument();
    void* handle = NorvaFramework::Plumbing::NativeDocument::GetNativeHandle(document);
    const int32_t index = holder.GetOriginalIndex();
    // The handle is tested first, so the document is not touched when it has none. The index
    // serves only as a check; the page is read through its own handle.
    if (handle == nullptr || index < 0 || static_cast<std::size_t>(index) >= document->GetPages().size()) {
        return;
    }
    std::vector<pageedit::AnnotationRecord> records;
    void* page = holder.GetPage()->GetHandle();
    // A failed read raises nothing: the page simply has no annotations.
    if (pageedit::ReadPageAnnotations(handle, page, records) != EngineStatusCode::Success) {
        return;
    }
    for (const pageedit::AnnotationRecord& record : records) {
        if (AnnotationSmartPtr annotation = CreateAnnotationObject(holder, record)) {
            annotations.push_back(std::move(annotation));
        }
    }
}

} // namespace NorvaFramework::Model::Pdf::Pages::Plumbing
