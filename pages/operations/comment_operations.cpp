/*
 * Applies, undoes and redoes the edit of one comment on a page. Execute finds the page holder
 * through the parameter, turns down a page of another model and records a transaction; Do, Undo
 * and Redo are handed such a transaction and walk its PDF holders. Do runs one engine step in a
 * bracket and, for additions and deletions, leaves in the parameter what the replay needs: the
 * added comment, or the parent and index of the deleted one. Undo and Redo replay the engine step
 * first and then put the same comment object back or take it out, so they rely on Do having run.
 */
#include "pages/operations/comment_operations.h"

#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"
#include "pages/engine_edit.h"
#include "pages/pages_model.h"
#include "pdf/document/pdf_document.h"

#include <algorithm>

namespace NorvaFramework::Model::Pdf::Pages::Operations {

namespace {

using Plumbing::AnnotationsCollection;
using Plumbing::CommentSmartPtr;

// The list a comment lives in: its parent's replies, or the holder's own
// comments (whose elements are comments, so they are searched as such).
template <class List>
int32_t IndexIn(const List& list, const CommentSmartPtr& comment)
{
    auto found = std::find(list.begin(), list.end(), comment);
    return found == list.end() ? -1 : static_cast<int32_t>(found - list.begin());
}

template <class List>
void InsertAt(List& list, int32_t index, const CommentSmartPtr& comment)
{
    // The index is forced into the list before it becomes an iterator: a negative one becomes 0,
    // and 7 in a list of 3 becomes 3, which appends.
    const auto at = static_cast<std::ptrdiff_t>(
        std::clamp<std::size_t>(static_cast<std::size_t>(std::max(index, 0)), 0, list.size()));
    list.insert(list.begin() + at, comment);
}

// Of two equal entries the later one goes; an absent comment leaves the list as it is.
template <class List>
void RemoveLast(List& list, const CommentSmartPtr& comment)
{
    auto found = std::find(list.rbegin(), list.rend(), comment);
    if (found != list.rend()) {
        // base() of a reverse iterator points one element past the one it names, so it is advanced
        // first. In [A, B, A] the last A is at rbegin, whose base() is end; next(found).base() is
        // position 2, the element to erase.
        list.erase(std::next(found).base());
    }
}

template <class List>
void RemoveFirst(List& list, const CommentSmartPtr& comment)
{
    auto found = std::find(list.begin(), list.end(), comment);
    if (found != list.end()) {
        list.erase(found);
    }
}

// The list a comment goes back into or leaves: the parent's replies when
// there is a parent, the holder's comments otherwise.
template <class Body>
void WithList(PdfPageHolder& holder, const CommentSmartPtr& parent, Body&& body)
{
    // The body is compiled for both lists, so callers pass a generic lambda. Sizes are reported
    // after it has changed the list, and the holder is told even when the list was a parent's.
    if (parent) {
        body(parent->GetReplies());
        parent->OnMemorySizeChanged();
    } else {
        body(holder.GetComments());
    }
    holder.OnMemorySizeChanged();
}

} // namespace

// ------------------------------------------------------------- parameters

AddCommentParameter::AddCommentParameter(IPageHolderSmartPtr holder, uint32_t type,
                                         const std::vector<Interop::PointF>& position, const Interop::Color& color,
                                         const std::wstring& title, const std::wstring& content)
    : Parameter(1), m_title(title), m_content(content), m_holder(std::move(holder)), m_type(type), m_position(position),
      m_color(color)
{
}

// The type keeps its default, text, which leads Do to its reply branch. Without a parent the
// holder stays empty and Execute returns false.
AddCommentParameter::AddCommentParameter(CommentSmartPtr parent, const std::wstring& title, const std::wstring& content)
    : Parameter(1), m_title(title), m_content(content), m_parent(std::move(parent))
{
    if (m_parent) {
        m_color = m_parent->GetColor();
        m_position = m_parent->GetLocation();
        // A comment whose model is gone has no page to reply on.
        try {
            m_holder = m_parent->GetIPageHolder();
        } catch (const invalid_operation&) {
            m_holder = nullptr;
        }
    }
}

uint32_t AddCommentParameter::CalcMemorySize()
{
    // The added comment appears only during Do, which therefore reports a size change once it has
    // stored it.
    return 168 + (m_holder ? m_holder->GetMemorySize() : 0) + (m_added ? m_added->GetMemorySize() : 0);
}

std::shared_ptr<AddCommentParameter> AddCommentParameter::DynamicCast(ParameterSmartPtr parameter)
{
    // Gives an empty pointer for a null parameter or one of another type; Execute answers that
    // with false.
    return std::dynamic_pointer_cast<AddCommentParameter>(parameter);
}

DeleteCommentParameter::DeleteCommentParameter(CommentSmartPtr comment) : Parameter(2), m_comment(std::move(comment)) {}

std::shared_ptr<DeleteCommentParameter> DeleteCommentParameter::DynamicCast(ParameterSmartPtr parameter)
{
    return std::dynamic_pointer_cast<DeleteCommentParameter>(parameter);
}

ModifyCommentParameter::ModifyCommentParameter(CommentSmartPtr comment, const std::vector<Interop::PointF>& position,
                                               const Interop::Color& color, const std::wstring& title,
                                               const std::wstring& content)
    : Parameter(3), m_comment(std::move(comment)), m_position(position), m_color(color), m_title(title),
      m_content(content)
{
}

// The comment is passed on by copy, not moved, because the other arguments read it in the same
// call and their order of evaluation is unspecified. The values are taken now, so a later change
// of the comment does not reach the parameter.
ModifyCommentParameter::ModifyCommentParameter(CommentSmartPtr comment, const std::vector<Interop::PointF>& position)
    : ModifyCommentParameter(comment, position, comment ? comment->GetColor() : Interop::Color(0, 0, 0, 0),
                             comment ? comment->GetLabel() : std::wstring(),
                             comment ? comment->GetText() : std::wstring())
{
}

ModifyCommentParameter::ModifyCommentParameter(CommentSmartPtr comment, const Interop::Color& color)
    : ModifyCommentParameter(comment, comment ? comment->GetLocation() : std::vector<Interop::PointF>(), color,
                             comment ? comment->GetLabel() : std::wstring(),
                             comment ? comment->GetText() : std::wstring())
{
}

ModifyCommentParameter::ModifyCommentParameter(CommentSmartPtr comment, const std::wstring& title,
                                               const std::wstring& content)
    : ModifyCommentParameter(comment, comment ? comment->GetLocation() : std::vector<Interop::PointF>(),
                             comment ? comment->GetColor() : Interop::Color(0, 0, 0, 0), title, content)
{
}

std::shared_ptr<ModifyCommentParameter> ModifyCommentParameter::DynamicCast(ParameterSmartPtr parameter)
{
    return std::dynamic_pointer_cast<ModifyCommentParameter>(parameter);
}

// ------------------------------------------------------- the common frame

template <class Self, ModelOperation Code, const wchar_t* PlainName, class Param>
IPageHolderSmartPtr CommentOperation<Self, Code, PlainName, Param>::PageOf(const Param& parameter)
{
    // Only the add parameter stores its holder; the other two ask their comment at the time of the
    // call, and an empty comment gives an empty holder.
    if constexpr (std::is_same_v<Param, AddCommentParameter>) {
        return parameter.GetIPageHolder();
    } else if constexpr (std::is_same_v<Param, DeleteCommentParameter>) {
        return parameter.GetDeletedComment() ? parameter.GetDeletedComment()->GetIPageHolder() : nullptr;
    } else {
        return parameter.GetModifiedComment() ? parameter.GetModifiedComment()->GetIPageHolder() : nullptr;
    }
}

template <class Self, ModelOperation Code, const wchar_t* PlainName, class Param>
bool CommentOperation<Self, Code, PlainName, Param>::GetEnabled()
{
    PagesModelBase& model = *this->GetModel();
    return MayEdit(model, Code) && !model.GetSelection().empty();
}

template <class Self, ModelOperation Code, const wchar_t* PlainName, class Param>
bool CommentOperation<Self, Code, PlainName, Param>::Execute(ParameterSmartPtr parameter)
{
    std::shared_ptr<Param> typed = Param::DynamicCast(parameter);
    if (!typed) {
        return false;
    }
    PagesModelBase& model = *this->GetModel();
    IPageHolderSmartPtr holder = PageOf(*typed);
    // A page of another model is not this model's to change.
    if (!holder || model.FindHolderShared(holder.get()) != holder) {
        return false;
    }
    // This check has to precede RecordTransaction, so that an edit it stops leaves no transaction
    // behind.
    RequireEditable(model, Code);
    OperationSmartPtr recorded = model.GetOperation(Code);
    model.RecordTransaction(IPageHoldersCollection{holder}, recorded, parameter);
    model.NotifyPagesChanged(recorded);
    return true;
}

template <class Self, ModelOperation Code, const wchar_t* PlainName, class Param>
void CommentOperation<Self, Code, PlainName, Param>::EachPdfPage(
    const TransactionSmartPtr& transaction,
    const std::function<void(PdfPageHolder&, Param&, const std::shared_ptr<NorvaFramework::Pdf::PdfDocument>&)>& body)
{
    std::shared_ptr<Param> parameter = Param::DynamicCast(transaction->GetParameter());
    if (!parameter) {
        return;
    }
    // GetPageHolders returns a list of its own, so entries added to the transaction while a page
    // is worked on do not disturb this loop.
    for (const IPageHolderSmartPtr& holder : transaction->GetPageHolders()) {
        PdfPageHolderSmartPtr pdf = PdfPageHolder::DynamicCast(holder);
        if (pdf && pdf->GetSource()) {
            body(*pdf, *parameter, pdf->GetSource()->GetDocument());
        }
    }
}

template <class Self, ModelOperation Code, const wchar_t* PlainName, class Param>
void CommentOperation<Self, Code, PlainName, Param>::ForEachPage(
    const TransactionSmartPtr& transaction, const std::function<EngineStatus(PdfPageHolder&, Param&)>& step,
    const char* call)
{
    const bool undoDisabled = this->GetModel()->GetUndoDisabled();
    EachPdfPage(transaction, [&](PdfPageHolder& holder, Param& parameter, const auto& document) {
        // The step only returns its status; it is checked after the bracket has returned, not
        // inside it.
        const EngineStatus status =
            InBracket(document, undoDisabled, [&](pageedit::CPdfDoc&) { return step(holder, parameter); });
        CheckEngineStatus(status, "%1%(%2%) == %3%", call, holder.GetOriginalIndex());
    });
}

template <class Self, ModelOperation Code, const wchar_t* PlainName, class Param>
void CommentOperation<Self, Code, PlainName, Param>::Replay(const TransactionSmartPtr& transaction, bool forward,
                                                            const std::function<void(PdfPageHolder&, Param&)>& after)
{
    const bool undoDisabled = this->GetModel()->GetUndoDisabled();
    EachPdfPage(transaction, [&](PdfPageHolder& holder, Param& parameter, const auto& document) {
        // Engine first, list second: if the replay throws, the list is not touched.
        ReplayStep(document, undoDisabled, forward);
        after(holder, parameter);
    });
}

// The member templates are defined in this source file alone, so other files link against them
// through these instantiations. They must follow the definitions, and a further operation built on
// the template needs its own line here.
template class CommentOperation<AddComment, OperationAddComment, kAddCommentName, AddCommentParameter>;
template class CommentOperation<DeleteComment, OperationDeleteComment, kDeleteCommentName, DeleteCommentParameter>;
template class CommentOperation<ModifyComment, OperationModifyComment, kModifyCommentName, ModifyCommentParameter>;

// ------------------------------------------------------------- AddComment

void AddComment::Do(TransactionSmartPtr transaction)
{
    auto parameter = AddCommentParameter::DynamicCast(transaction->GetParameter());
    // Checked before any page is touched: kinds 5 to 8 pass, while 4 or 9 throws. The default
    // branch below is thus left with text comments alone.
    if (parameter && (parameter->GetType() < Plumbing::AnnotationTypeHighlightComment ||
                      parameter->GetType() > Plumbing::AnnotationTypeTextComment)) {
        throw invalid_operation("InvalidParameter");
    }
    ForEachPage(
        transaction,
        [](PdfPageHolder& holder, AddCommentParameter& added) {
            CommentSmartPtr comment;
            const auto& points = added.GetPosition();
            switch (added.GetType()) {
            case Plumbing::AnnotationTypeHighlightComment:
                comment = holder.AddHighlightComment(points, added.GetColor(), added.GetTitle(), added.GetContent());
                break;
            case Plumbing::AnnotationTypeStrikeOutComment:
                comment = holder.AddStrikeOutComment(points, added.GetColor(), added.GetTitle(), added.GetContent());
                break;
            case Plumbing::AnnotationTypeUnderlineComment:
                comment = holder.AddUnderlineComment(points, added.GetColor(), added.GetTitle(), added.GetContent());
                break;
            default:
                // A reply is made from its parent, title and content; the points and colour held
                // in the parameter are not passed on.
                comment = added.GetParentComment()
                              ? holder.AddTextComment(added.GetParentComment(), added.GetTitle(), added.GetContent())
                              : holder.AddTextComment(points, added.GetColor(), added.GetTitle(), added.GetContent());
                break;
            }
            // Stored even when empty, so that after a failed step Redo finds no comment to put
            // back.
            added.SetAddedComment(comment);
            added.OnMemorySizeChanged();
            return comment ? EngineStatusCode::Success : EngineStatusCode::Fail;
        },
        "CPdfDoc::AddAnnotation");
}

void AddComment::Redo(TransactionSmartPtr transaction)
{
    Replay(transaction, true, [](PdfPageHolder& holder, AddCommentParameter& added) {
        // The stored object itself returns to the end of the list, not a new one, so other
        // recorded edits that hold it still refer to the comment on the page.
        if (added.GetAddedComment()) {
            WithList(holder, added.GetParentComment(), [&](auto& list) { list.push_back(added.GetAddedComment()); });
        }
    });
}

void AddComment::Undo(TransactionSmartPtr transaction)
{
    Replay(transaction, false, [](PdfPageHolder& holder, AddCommentParameter& added) {
        WithList(holder, added.GetParentComment(), [&](auto& list) { RemoveLast(list, added.GetAddedComment()); });
    });
}

// ---------------------------------------------------------- DeleteComment

void DeleteComment::Do(TransactionSmartPtr transaction)
{
    ForEachPage(
        transaction,
        [](PdfPageHolder& holder, DeleteCommentParameter& deleted) {
            // The getter returns by value, and binding it to a reference keeps that copy, and so
            // the comment, alive until the step ends.
            const CommentSmartPtr& comment = deleted.GetDeletedComment();
            CommentSmartPtr parent;
            int32_t index = IndexIn(holder.GetComments(), comment);
            // Replies are searched only when the holder's own list gave -1, one level deep, and
            // the loop ends at the first parent that has the comment.
            for (int32_t i = 0; index < 0 && i < holder.GetCommentCount(); ++i) {
                CommentSmartPtr candidate = holder.GetComment(i);
                const AnnotationsCollection& replies = candidate->GetReplies();
                auto found = std::find(replies.rbegin(), replies.rend(), comment);
                if (found != replies.rend()) {
                    parent = candidate;
                    // Turns the reverse position into a forward one: for B in [A, B, C] the
                    // distance to rend is 2, so the index is 1.
                    index = static_cast<int32_t>(std::distance(found, replies.rend()) - 1);
                }
            }
            // Recorded before the deletion, as the comment's place can no longer be read once it
            // has left its list. A comment found nowhere is stored as index 0 with found false, so
            // the index means nothing without the flag.
            deleted.SetPlace(parent, std::max(index, 0), index >= 0);
            if (holder.DeleteComment(comment)) {
                return EngineStatusCode::Success;
            }
            // The engine kept the annotation: so does the list.
            if (deleted.GetFound()) {
                WithList(holder, parent, [&](auto& list) {
                    // The comment may still be in its list at this point; the test keeps it from
                    // being entered twice.
                    if (IndexIn(list, comment) < 0) {
                        InsertAt(list, deleted.GetIndex(), comment);
                    }
                });
            }
            return EngineStatusCode::Fail;
        },
        "CPdfDoc::DeleteAnnotations");
}

void DeleteComment::Redo(TransactionSmartPtr transaction)
{
    Replay(transaction, true, [](PdfPageHolder& holder, DeleteCommentParameter& deleted) {
        const CommentSmartPtr& parent = deleted.GetParentComment();
        WithList(holder, parent, [&](auto& list) {
            // Each branch searches in the direction Do used for that list, backwards in replies
            // and forwards in the holder's comments, so the entry removed is the one whose index
            // was recorded.
            if (parent) {
                RemoveLast(list, deleted.GetDeletedComment());
            } else {
                RemoveFirst(list, deleted.GetDeletedComment());
            }
        });
    });
}

void DeleteComment::Undo(TransactionSmartPtr transaction)
{
    Replay(transaction, false, [](PdfPageHolder& holder, DeleteCommentParameter& deleted) {
        // With B deleted from [A, B, C] at index 1, inserting at 1 into [A, C] restores the order.
        // A comment that was in neither list is not added to one now.
        if (deleted.GetFound()) {
            WithList(holder, deleted.GetParentComment(),
                     [&](auto& list) { InsertAt(list, deleted.GetIndex(), deleted.GetDeletedComment()); });
        }
    });
}

// ---------------------------------------------------------- ModifyComment

void ModifyComment::Do(TransactionSmartPtr transaction)
{
    ForEachPage(
        transaction,
        [](PdfPageHolder& holder, ModifyCommentParameter& modified) {
            // All four values are passed each time, so a change of colour alone also sends the
            // position, title and text that the constructor read from the comment.
            return holder.ModifyComment(modified.GetModifiedComment(), modified.GetPosition(), modified.GetColor(),
                                        modified.GetTitle(), modified.GetContent())
                       ? EngineStatusCode::Success
                       : EngineStatusCode::Fail;
        },
        "CPdfDoc::ModifyAnnotation");
}

void ModifyComment::Redo(TransactionSmartPtr transaction)
{
    // A change moves no comment in or out of a list, so the engine step is all there is to replay,
    // here and in Undo.
    Replay(transaction, true, [](PdfPageHolder&, ModifyCommentParameter&) {});
}

void ModifyComment::Undo(TransactionSmartPtr transaction)
{
    Replay(transaction, false, [](PdfPageHolder&, ModifyCommentParameter&) {});
}

} // namespace NorvaFramework::Model::Pdf::Pages::Operations
