// The comment writers: one engine edit each, on the holder's page.
#include "pages/annotations.h"

#include "pages/engine_edit.h"
#include "pages/page_holder.h"
#include "pages/page_source.h"
#include "pdf/document/pdf_document.h"

#include <algorithm>

namespace NorvaFramework::Model::Pdf::Pages::Plumbing {

namespace {

// Runs the edit on the holder's page. Inside an operation's bracket the
// edit is that bracket's step; called on its own (a holder member from the
// front end) it gets a bracket that records nothing. A page index past the
// document's pages fails without calling the engine.
EngineStatus EditPage(PdfPageHolder& holder, const std::function<EngineStatus(pageedit::CPdfDoc&, uint32_t)>& edit)
{
    // A holder without a source has no document to edit, so this ends as a plain Fail status. The
    // closed-document case on the next lines is different: it leaves as an exception.
    if (!holder.GetSource()) {
        return EngineStatusCode::Fail;
    }
    std::shared_ptr<NorvaFramework::Pdf::PdfDocument> document = holder.GetSource()->GetDocument();
    // EditorOf throws when the document is missing or closed. It has to run before the page count
    // is read, because that read follows the document pointer, and before the bracket is opened,
    // so that a throw here leaves nothing to close.
    pageedit::CPdfDoc& editor = EditorOf(document);
    const int32_t index = holder.GetOriginalIndex();
    // The index counts from 0: in a document of 3 pages 0 to 2 pass, while 3 and -1 fail.
    if (index < 0 || static_cast<std::size_t>(index) >= document->GetPages().size()) {
        return EngineStatusCode::Fail;
    }
    // Success means this call opened the bracket and must close it. Any other status leaves
    // closing to whoever holds the bracket already; closing it here would end the outer operation
    // after its first step.
    const bool ownBracket = editor.EnableUndoRedo(false) == EngineStatusCode::Success;
    EngineStatus status = EngineStatusCode::Fail;
    try {
        status = edit(editor, static_cast<uint32_t>(index));
    } catch (...) {
        if (ownBracket) {
            editor.DisableUndoRedo();
        }
        // The page cache is reset on each path once the edit has been called, a throw or a failed
        // status included, since the edit may have touched the page before it stopped.
        document->ResetPageCache();
        throw;
    }
    if (ownBracket) {
        editor.DisableUndoRedo();
    }
    document->ResetPageCache();
    return status;
}

// Depth first, parent before children: the comment, its replies, then its
// related annotations.
void CollectAnnotationHandles(const AnnotationSmartPtr& annotation, std::vector<pageedit::AnnotationHandle>& handles)
{
    if (!annotation) {
        return;
    }
    // A comment A with a reply B, itself answered by C, and a related annotation D gives A, B, C,
    // D.
    handles.push_back(annotation->GetEngineHandle());
    for (const AnnotationSmartPtr& reply : annotation->GetReplies()) {
        CollectAnnotationHandles(reply, handles);
    }
    for (const AnnotationSmartPtr& related : annotation->GetRelated()) {
        CollectAnnotationHandles(related, handles);
    }
}

// The engine numbers the kinds in its own way, and not in the order of AnnotationType: 5 becomes
// 9, 6 becomes 12, 7 becomes 10 and 8 becomes 1. Another kind becomes 0 and is still sent to the
// engine.
int32_t EngineSubtype(AnnotationType kind)
{
    switch (kind) {
    case AnnotationTypeHighlightComment:
        return 9;
    case AnnotationTypeStrikeOutComment:
        return 12;
    case AnnotationTypeUnderlineComment:
        return 10;
    case AnnotationTypeTextComment:
        return 1;
    default:
        return 0;
    }
}

} // namespace

// Point i fills slots 2i (x) and 2i + 1 (y), so the third point lands in slots 4 and 5. The points
// keep the caller's order. The braces zero the array first, which is what a list of any other
// length returns.
pageedit::QuadPoints QuadPointsOf(const std::vector<Interop::PointF>& points)
{
    pageedit::QuadPoints quadPoints{};
    if (points.size() == 4) {
        for (std::size_t i = 0; i < 4; ++i) {
            quadPoints[2 * i] = points[i].getX();
            quadPoints[2 * i + 1] = points[i].getY();
        }
    }
    return quadPoints;
}

// The engine fills the record during the edit, and it is read only after Success. The new object
// goes to the caller alone; this function puts it in no list of the holder.
AnnotationSmartPtr AddPageAnnotation(PdfPageHolder& holder, AnnotationType kind,
                                     const std::vector<Interop::PointF>& points, const Interop::Color& color,
                                     const std::wstring& title, const std::wstring& content)
{
    pageedit::AnnotationRecord added;
    const EngineStatus status = EditPage(holder, [&](pageedit::CPdfDoc& editor, uint32_t page) {
        return editor.AddMarkupAnnotation(page, EngineSubtype(kind), QuadPointsOf(points), color.ToRgbValue(), title,
                                          content, added);
    });
    return status == EngineStatusCode::Success ? CreateAnnotationObject(holder, added) : nullptr;
}

AnnotationSmartPtr AddTextAnnotation(PdfPageHolder& holder, const CommentSmartPtr& parent, const std::wstring& title,
                                     const std::wstring& content)
{
    if (!parent) {
        return nullptr;
    }
    pageedit::AnnotationRecord added;
    const EngineStatus status = EditPage(holder, [&](pageedit::CPdfDoc& editor, uint32_t page) {
        return editor.AddReplyAnnotation(page, parent->GetEngineHandle(), title, content, added);
    });
    if (status != EngineStatusCode::Success) {
        return nullptr;
    }
    // The reply joins the parent only once the engine has accepted it and an object was made from
    // its record. The size notice goes with the append, because the parent's replies have just
    // grown.
    AnnotationSmartPtr reply = CreateAnnotationObject(holder, added);
    if (reply) {
        parent->GetReplies().push_back(reply);
        parent->OnMemorySizeChanged();
    }
    return reply;
}

bool DeletePageAnnotation(PdfPageHolder& holder, const CommentSmartPtr& comment)
{
    if (!comment) {
        return false;
    }
    std::vector<pageedit::AnnotationHandle> handles;
    // The whole tree is gathered before the edit, so one engine call deletes the comment together
    // with everything under it.
    CollectAnnotationHandles(comment, handles);
    const EngineStatus status = EditPage(
        holder, [&](pageedit::CPdfDoc& editor, uint32_t page) { return editor.DeleteAnnotations(page, handles); });
    // Looks through the direct replies of each comment the holder lists and matches by pointer, so
    // another object for the same annotation would not be found. Erasing is harmless to the loop,
    // which walks the owners and not the replies.
    for (const CommentSmartPtr& owner : holder.GetComments()) {
        AnnotationsCollection& replies = owner->GetReplies();
        auto found = std::find(replies.begin(), replies.end(), comment);
        if (found != replies.end()) {
            replies.erase(found);
            owner->OnMemorySizeChanged();
        }
    }
    return status == EngineStatusCode::Success;
}

// Changes the annotation in the engine only. The comment object supplies its handle, and nothing
// is written back to it here, so its own text, colour and points stay as they were.
bool ModifyPageAnnotation(PdfPageHolder& holder, const CommentSmartPtr& comment,
                          const std::vector<Interop::PointF>& points, const Interop::Color& color,
                          const std::wstring& title, const std::wstring& content)
{
    if (!comment) {
        return false;
    }
    const EngineStatus status = EditPage(holder, [&](pageedit::CPdfDoc& editor, uint32_t page) {
        return editor.ModifyAnnotation(page, comment->GetEngineHandle(), QuadPointsOf(points), color.ToRgbValue(),
                                       title, content);
    });
    return status == EngineStatusCode::Success;
}

} // namespace NorvaFramework::Model::Pdf::Pages::Plumbing
