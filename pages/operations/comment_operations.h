// The comment operations: adding, deleting and changing one comment of a
// page. Each edit is one engine step of the page's document; undo and redo
// replay that step and keep the holder's comment list (or the parent's
// replies) in step with it. The parameter carries what the edit did (the
// added comment, the place of the deleted one) for its undo and redo.
#pragma once

#include "interop/color.h"
#include "pages/annotations.h"
#include "pages/operations/page_operations.h"

namespace NorvaFramework::Model::Pdf::Pages::Operations {

class AddCommentParameter : public Parameter {
public:
    // A new comment of the kind (5 highlight, 6 strike-out, 7 underline,
    // 8 text) on the page.
    AddCommentParameter(IPageHolderSmartPtr holder, uint32_t type, const std::vector<Interop::PointF>& position,
                        const Interop::Color& color, const std::wstring& title, const std::wstring& content);
    // A text reply to the comment, on the comment's page.
    AddCommentParameter(Plumbing::CommentSmartPtr parent, const std::wstring& title, const std::wstring& content);
    uint32_t CalcMemorySize() override;

    IPageHolderSmartPtr GetIPageHolder() const { return m_holder; }
    uint32_t GetType() const { return m_type; }
    const std::vector<Interop::PointF>& GetPosition() const { return m_position; }
    Interop::Color GetColor() const { return m_color; }
    const std::wstring& GetTitle() const { return m_title; }
    const std::wstring& GetContent() const { return m_content; }
    Plumbing::CommentSmartPtr GetParentComment() const { return m_parent; }
    Plumbing::CommentSmartPtr GetAddedComment() const { return m_added; }
    void SetAddedComment(Plumbing::CommentSmartPtr comment) { m_added = std::move(comment); }
    static std::shared_ptr<AddCommentParameter> DynamicCast(ParameterSmartPtr parameter);

private:
    std::wstring m_title;
    std::wstring m_content;
    Plumbing::CommentSmartPtr m_added;
    IPageHolderSmartPtr m_holder;
    uint32_t m_type = Plumbing::AnnotationTypeTextComment;
    std::vector<Interop::PointF> m_position;
    Interop::Color m_color{0, 0, 0, 0};
    Plumbing::CommentSmartPtr m_parent;
};

class DeleteCommentParameter : public Parameter {
public:
    explicit DeleteCommentParameter(Plumbing::CommentSmartPtr comment);
    uint32_t CalcMemorySize() override { return 48 + (m_comment ? m_comment->GetMemorySize() : 0); }

    Plumbing::CommentSmartPtr GetDeletedComment() const { return m_comment; }
    // Where the comment was: in the parent's replies, or (no parent) in
    // the holder's list; found false when it was in neither.
    Plumbing::CommentSmartPtr GetParentComment() const { return m_parent; }
    int32_t GetIndex() const { return m_index; }
    bool GetFound() const { return m_found; }
    void SetPlace(Plumbing::CommentSmartPtr parent, int32_t index, bool found)
    {
        m_parent = std::move(parent);
        m_index = index;
        m_found = found;
    }
    static std::shared_ptr<DeleteCommentParameter> DynamicCast(ParameterSmartPtr parameter);

private:
    Plumbing::CommentSmartPtr m_comment;
    Plumbing::CommentSmartPtr m_parent;
    int32_t m_index = 0;
    bool m_found = false;
};

class ModifyCommentParameter : public Parameter {
public:
    // A value not given is the comment's own (empty for an empty comment).
    ModifyCommentParameter(Plumbing::CommentSmartPtr comment, const std::vector<Interop::PointF>& position,
                           const Interop::Color& color, const std::wstring& title, const std::wstring& content);
    ModifyCommentParameter(Plumbing::CommentSmartPtr comment, const std::vector<Interop::PointF>& position);
    ModifyCommentParameter(Plumbing::CommentSmartPtr comment, const Interop::Color& color);
    ModifyCommentParameter(Plumbing::CommentSmartPtr comment, const std::wstring& title, const std::wstring& content);
    uint32_t CalcMemorySize() override { return 128 + (m_comment ? m_comment->GetMemorySize() : 0); }

    Plumbing::CommentSmartPtr GetModifiedComment() const { return m_comment; }
    const std::vector<Interop::PointF>& GetPosition() const { return m_position; }
    Interop::Color GetColor() const { return m_color; }
    const std::wstring& GetTitle() const { return m_title; }
    const std::wstring& GetContent() const { return m_content; }
    static std::shared_ptr<ModifyCommentParameter> DynamicCast(ParameterSmartPtr parameter);

private:
    Plumbing::CommentSmartPtr m_comment;
    std::vector<Interop::PointF> m_position;
    Interop::Color m_color{0, 0, 0, 0};
    std::wstring m_title;
    std::wstring m_content;
};

inline constexpr wchar_t kAddCommentName[] = L"AddComment";
inline constexpr wchar_t kDeleteCommentName[] = L"DeleteComment";
inline constexpr wchar_t kModifyCommentName[] = L"ModifyComment";

// What the three share: enablement, the execution on one page holder, the
// bracket every step of theirs runs in, and the class's DynamicCast.
template <class Self, ModelOperation Code, const wchar_t* PlainName, class Param>
class CommentOperation : public CodedOperation<Code, PlainName> {
public:
    bool GetEnabled() override;
    bool Execute(ParameterSmartPtr parameter) override;
    static std::shared_ptr<Self> DynamicCast(OperationSmartPtr operation) { return ExactCast<Self>(operation); }

protected:
    // The page the parameter names (empty when there is none).
    static IPageHolderSmartPtr PageOf(const Param& parameter);
    // Runs the step on each PDF holder of the transaction in the bracket of
    // its document; a failed step raises framework_error with the call.
    void ForEachPage(const TransactionSmartPtr& transaction,
                     const std::function<EngineStatus(PdfPageHolder&, Param&)>& step, const char* call);
    // Replays the engine step of each page (forward: redo), then lets
    // `after` bring the lists along.
    void Replay(const TransactionSmartPtr& transaction, bool forward,
                const std::function<void(PdfPageHolder&, Param&)>& after);

private:
    // The body for each PDF holder of the transaction that has a document.
    void EachPdfPage(const TransactionSmartPtr& transaction,
                     const std::function<void(PdfPageHolder&, Param&,
                                              const std::shared_ptr<NorvaFramework::Pdf::PdfDocument>&)>& body);
};

class AddComment : public CommentOperation<AddComment, OperationAddComment, kAddCommentName, AddCommentParameter> {
public:
    void Do(TransactionSmartPtr transaction) override;
    void Redo(TransactionSmartPtr transaction) override;
    void Undo(TransactionSmartPtr transaction) override;
};

class DeleteComment
    : public CommentOperation<DeleteComment, OperationDeleteComment, kDeleteCommentName, DeleteCommentParameter> {
public:
    void Do(TransactionSmartPtr transaction) override;
    void Redo(TransactionSmartPtr transaction) override;
    void Undo(TransactionSmartPtr transaction) override;
};

class ModifyComment
    : public CommentOperation<ModifyComment, OperationModifyComment, kModifyCommentName, ModifyCommentParameter> {
public:
    void Do(TransactionSmartPtr transaction) override;
    void Redo(TransactionSmartPtr transaction) override;
    void Undo(TransactionSmartPtr transaction) override;
};

} // namespace NorvaFramework::Model::Pdf::Pages::Operations

NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Operations::AddCommentParameter);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Operations::DeleteCommentParameter);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Operations::ModifyCommentParameter);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Operations::AddComment);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Operations::DeleteComment);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Operations::ModifyComment);
