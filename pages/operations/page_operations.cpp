/*
 * Carries out edits on a page list model and steps them back and forth. Execute checks what it is
 * given and the rights, then hands the work to the model; Do makes the edit on a transaction, and
 * Undo and Redo replay it. Copies, inserts and moves leave engine documents and page holders mixed
 * in the transaction's entries, which drive their replay, while deleting changes visibility alone.
 * The stack steps let the newest transaction's operation replay itself and only then move that
 * transaction to the other stack. A paste or replay that throws restores the holders before the
 * exception goes on.
 */
#include "pages/operations/page_operations.h"

#include "foundation/exceptions.h"
#include "pages/engine_edit.h"
#include "pages/pages_model.h"
#include "pdf/document/pdf_document.h"

#include <stdexcept>

namespace NorvaFramework::Model::Pdf::Pages::Operations {

namespace {

using DocumentPtr = std::shared_ptr<NorvaFramework::Pdf::PdfDocument>;

bool Selected(PagesModelBase& model)
{
    return !model.GetSelection().empty();
}

// Puts the engine documents back one step each, newest first, after an
// edit that failed part-way; failures here are not the caller's news.
void RevertSteps(const std::vector<DocumentPtr>& documents, bool undoDisabled, bool forward) noexcept
{
    // The flag is settled here, which is why ReplayStep below gets a plain false for it.
    if (undoDisabled) {
        return;
    }
    for (auto document = documents.rbegin(); document != documents.rend(); ++document) {
        // Each step has its own catch: a failure neither keeps the older documents from being put
        // back nor escapes this noexcept function, which would end the program. The caller's own
        // exception stays the one that is rethrown.
        try {
            ReplayStep(*document, false, !forward);
        } catch (...) {
        }
    }
}

// Picks the documents out of the mixed entries, in recorded order. Starting at `from` lets a
// rollback see just what was added after that point: with from = 2 the first two entries are not
// looked at. A `from` at or past the end gives an empty list.
std::vector<DocumentPtr> DocumentEntries(Transaction& transaction, std::size_t from = 0)
{
    std::vector<DocumentPtr> documents;
    auto& entries = transaction.GetEntries();
    for (std::size_t i = from; i < entries.size(); ++i) {
        if (const auto* document = std::get_if<DocumentPtr>(&entries[i])) {
            documents.push_back(*document);
        }
    }
    return documents;
}

// The PDF holders' page indices per document, each index once, documents
// in the order of their first holder.
std::vector<std::pair<DocumentPtr, std::set<uint32_t>>>
GroupPageIndicesByDocument(const IPageHoldersCollection& holders)
{
    // A vector searched from the front, not a map keyed by pointer, keeps the order of first
    // appearance. Holders for page 0 of A, 2 of B, 3 of A and 0 of A again give A with {0, 3},
    // then B with {2}.
    std::vector<std::pair<DocumentPtr, std::set<uint32_t>>> groups;
    for (const IPageHolderSmartPtr& holder : holders) {
        PdfPageHolderSmartPtr pdf = PdfPageHolder::DynamicCast(holder);
        // Image holders fail the cast and are left out; TurnPages turns them separately. A PDF
        // holder without a source has no document to be grouped under.
        if (!pdf || !pdf->GetSource()) {
            continue;
        }
        DocumentPtr document = pdf->GetSource()->GetDocument();
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == document; });
        if (group == groups.end()) {
            groups.emplace_back(document, std::set<uint32_t>());
            // emplace_back may move the vector's storage, so the iterator is taken anew.
            group = groups.end() - 1;
        }
        group->second.insert(static_cast<uint32_t>(pdf->GetOriginalIndex()));
    }
    return groups;
}

void CheckPosition(PagesModelBase& model, int32_t position)
{
    // The sign is tested before the cast, as -1 would become a huge unsigned number. The upper
    // bound is inclusive: with 5 holders 0 to 5 pass and 6 throws, so the place after the last one
    // can be named.
    if (position < 0 || static_cast<std::size_t>(position) > model.GetAllPages().size()) {
        throw std::out_of_range("InvalidParameter");
    }
}

} // namespace

// Copying changes no page of a file: a read-only model may copy, and the
// right to extract suffices. Comments are annotations: the right to modify
// annotations is theirs.
bool MayEdit(PagesModelBase& model, ModelOperation code)
{
    if (code == OperationCopy) {
        return model.EditPermitted({8, 16, 1024});
    }
    if (code == OperationAddComment || code == OperationDeleteComment || code == OperationModifyComment) {
        return !model.GetReadOnly() && model.EditPermitted({32});
    }
    // Every code not handled above ends here, so Insert, Move, Rotate and Delete share one answer.
    return !model.GetReadOnly() && model.EditPermitted({8, 1024});
}

void RequireEditable(PagesModelBase& model, ModelOperation code)
{
    if (!MayEdit(model, code)) {
        throw invalid_operation("OperationNotPermitted");
    }
}

// ------------------------------------------------------------------- Copy

bool Copy::GetEnabled()
{
    PagesModelBase& model = *GetModel();
    return MayEdit(model, OperationCopy) && Selected(model);
}

// Copy and Move differ here only in `code`, which picks the rights asked for and the operation
// recorded. A parameter that is no IntParameter gives false; missing rights or a bad position
// throw. The checks stand before RecordTransaction so that a refused call records nothing.
bool Copy::ExecuteAt(ParameterSmartPtr parameter, ModelOperation code)
{
    std::shared_ptr<IntParameter> position = IntParameter::DynamicCast(parameter);
    if (!position) {
        return false;
    }
    PagesModelBase& model = *GetModel();
    RequireEditable(model, code);
    OperationSmartPtr recorded = model.GetOperation(code);
    CheckPosition(model, position->GetValue());
    model.ValidateIndices(model.GetSelection());
    model.RecordTransaction(model.GetSelection(), recorded, parameter);
    model.NotifyPagesChanged(recorded);
    return true;
}

bool Copy::Execute(ParameterSmartPtr parameter)
{
    return ExecuteAt(std::move(parameter), OperationCopy);
}

void Copy::Paste(const TransactionSmartPtr& transaction, int32_t position, bool keepEntries)
{
    IPageHoldersCollection holders = transaction->GetPageHolders();
    if (holders.empty()) {
        return;
    }
    PagesModelBase& model = *GetModel();
    // Marks where the paste's own entries begin. A move with two holders already recorded has kept
    // = 2, and a failure cuts back to those two. Without keepEntries the old entries go first, so
    // Do on the same transaction starts from none and kept is 0.
    const std::size_t kept = keepEntries ? transaction->GetEntries().size() : 0;
    if (!keepEntries) {
        transaction->GetEntries().clear();
    }
    // Saved before PastePages touches the lists, since the catch has nothing else to restore them
    // from.
    PagesModelBase::ListsState before = model.SaveLists();
    try {
        // The position counts visible pages, but the model's list also keeps hidden holders, so it
        // is converted to a raw index first.
        model.PastePages(model.VisibleIndexToRawIndex(position), holders, transaction);
    } catch (...) {
        // Nothing of a failed paste stays: the engine steps it made go back,
        // and so do the holders, the sources and the entries.
        RevertSteps(DocumentEntries(*transaction, kept), model.GetUndoDisabled(), true);
        model.RestoreLists(std::move(before));
        // Cut only now, because DocumentEntries above needed the new entries to find the documents
        // to step back.
        transaction->GetEntries().resize(kept);
        throw;
    }
}

void Copy::Do(TransactionSmartPtr transaction)
{
    if (auto position = IntParameter::DynamicCast(transaction->GetParameter())) {
        Paste(transaction, position->GetValue(), false);
    }
}

// Both directions walk the entries in recorded order: a document gets one engine step, a holder a
// new visibility. Without flip the pasted holders are just shown or hidden. With flip each one is
// inverted, which serves a move either way: Do leaves originals hidden and copies shown, Undo
// makes that originals shown and copies hidden, and Redo swaps them again.
void Copy::Replay(const TransactionSmartPtr& transaction, bool forward, bool flip)
{
    PagesModelBase& model = *GetModel();
    auto& entries = transaction->GetEntries();
    std::vector<std::pair<IPageHolderSmartPtr, bool>> flags;
    std::vector<DocumentPtr> replayed;
    try {
        for (auto& entry : entries) {
            if (const auto* document = std::get_if<DocumentPtr>(&entry)) {
                ReplayStep(*document, model.GetUndoDisabled(), forward);
                // Listed only after its step succeeded, so the catch reverses finished steps and
                // not the one that threw.
                replayed.push_back(*document);
            } else if (const auto& holder = std::get<IPageHolderSmartPtr>(entry)) {
                // The old value is noted before the change; with flip it could not be worked out
                // from `forward` afterwards.
                flags.emplace_back(holder, holder->GetVisible());
                holder->SetVisible(flip ? !holder->GetVisible() : forward);
            }
        }
    } catch (...) {
        RevertSteps(replayed, model.GetUndoDisabled(), forward);
        for (auto& [holder, visible] : flags) {
            holder->SetVisible(visible);
        }
        throw;
    }
}

std::shared_ptr<Copy> Copy::DynamicCast(OperationSmartPtr operation)
{
    return ExactCast<Copy>(operation);
}

// ----------------------------------------------------------------- Insert

bool Insert::GetEnabled()
{
    // No selection is needed, unlike for Copy, Move, Rotate and Delete, because the pages come
    // from the parameter's sources.
    return MayEdit(*GetModel(), OperationInsert);
}

bool Insert::Execute(ParameterSmartPtr parameter)
{
    PagesModelBase& model = *GetModel();
    OperationSmartPtr recorded = model.GetOperation(OperationInsert);
    std::shared_ptr<InsertParameter> insert = InsertParameter::DynamicCast(parameter);
    if (!insert) {
        return false;
    }
    RequireEditable(model, OperationInsert);
    CheckPosition(model, insert->GetPosition());
    model.InsertRange(insert->GetPosition(), insert->GetSources());
    model.NotifyPagesChanged(recorded);
    return true;
}

void Insert::Do(TransactionSmartPtr transaction)
{
    if (auto insert = InsertParameter::DynamicCast(transaction->GetParameter())) {
        // Paste takes the pages from the transaction's holders, so they must be in it before Do
        // runs; with none it returns without touching the entries.
        Paste(transaction, insert->GetPosition(), false);
    }
}

std::shared_ptr<Insert> Insert::DynamicCast(OperationSmartPtr operation)
{
    return ExactCast<Insert>(operation);
}

// ------------------------------------------------------------------- Move

bool Move::GetEnabled()
{
    PagesModelBase& model = *GetModel();
    return MayEdit(model, OperationMove) && Selected(model);
}

bool Move::Execute(ParameterSmartPtr parameter)
{
    return ExecuteAt(std::move(parameter), OperationMove);
}

void Move::Do(TransactionSmartPtr transaction)
{
    auto position = IntParameter::DynamicCast(transaction->GetParameter());
    if (!position) {
        return;
    }
    // Taken before Paste adds the copies, so that the loop below hides the originals and nothing
    // else.
    IPageHoldersCollection moved = transaction->GetPageHolders();
    Paste(transaction, position->GetValue(), true);
    // Hiding comes last: the target position is resolved while the originals still count as
    // visible, and if Paste throws they have not been hidden.
    for (const IPageHolderSmartPtr& holder : moved) {
        holder->SetVisible(false);
    }
}

std::shared_ptr<Move> Move::DynamicCast(OperationSmartPtr operation)
{
    return ExactCast<Move>(operation);
}

// ----------------------------------------------------------------- Rotate

bool Rotate::GetEnabled()
{
    PagesModelBase& model = *GetModel();
    // MayEdit answers alike for the move and rotate codes, so this agrees with the check Execute
    // makes.
    return MayEdit(model, OperationMove) && Selected(model);
}

bool Rotate::Execute(ParameterSmartPtr parameter)
{
    std::shared_ptr<IntParameter> angle = IntParameter::DynamicCast(parameter);
    if (!angle) {
        return false;
    }
    PagesModelBase& model = *GetModel();
    RequireEditable(model, OperationRotate);
    OperationSmartPtr recorded = model.GetOperation(OperationRotate);
    const int32_t normalized = NormalizeAngle(angle->GetValue());
    // Only quarter turns that change the page get through: 450 becomes 90 and passes, while 0, 360
    // and 45 throw. The normalized value serves this check alone; the parameter is recorded as
    // given.
    if (normalized != 90 && normalized != 180 && normalized != 270) {
        throw invalid_operation("PageRotationAngleInvalid");
    }
    model.ValidateIndices(model.GetSelection());
    model.RecordTransaction(model.GetSelection(), recorded, parameter);
    model.NotifyPagesChanged(recorded);
    return true;
}

namespace {

// Turns the pages of the transaction by the angle: PDF pages in the engine
// (one step per document), image pages by their own rotation. A failure
// puts back what was already turned.
void TurnPages(PagesModelBase& model, const TransactionSmartPtr& transaction, int32_t angle,
               const std::function<EngineStatus(pageedit::CPdfDoc&, const std::set<uint32_t>&)>& step)
{
    IPageHoldersCollection holders = transaction->GetPageHolders();
    std::vector<DocumentPtr> done;
    try {
        for (const auto& group : GroupPageIndicesByDocument(holders)) {
            const DocumentPtr& document = group.first;
            const std::set<uint32_t>& indices = group.second;
            // One call covers all of a document's pages, so undoing takes one engine step per
            // document however many pages were turned.
            const EngineStatus status = InBracket(document, model.GetUndoDisabled(),
                                                  [&](pageedit::CPdfDoc& editor) { return step(editor, indices); });
            CheckEngineStatus(status, "CPdfDoc::RotatePagesByIndex(%1%, %2%) == %3%", indices.size(), angle);
            // Added only once the status has passed, so a document whose step failed is not on the
            // list.
            done.push_back(document);
        }
    } catch (...) {
        RevertSteps(done, model.GetUndoDisabled(), angle >= 0);
        throw;
    }
    // Images are turned after all engine steps have succeeded, so a failure above finds them
    // unchanged. PDF holders need nothing here, as their GetRotation asks the engine.
    for (const IPageHolderSmartPtr& holder : holders) {
        if (ImagePageHolderSmartPtr image = ImagePageHolder::DynamicCast(holder)) {
            image->SetRotation(image->GetRotation() + angle);
        }
    }
}

// On Undo and Redo the engine replays its own history, while image pages are turned by this angle.
// A missing parameter gives 0, which leaves them as they are.
int32_t AngleOf(const TransactionSmartPtr& transaction)
{
    auto angle = IntParameter::DynamicCast(transaction->GetParameter());
    return angle ? NormalizeAngle(angle->GetValue()) : 0;
}

} // namespace

void Rotate::Do(TransactionSmartPtr transaction)
{
    auto angle = IntParameter::DynamicCast(transaction->GetParameter());
    if (!angle || angle->GetValue() == 0) {
        return;
    }
    const int32_t value = angle->GetValue();
    TurnPages(*GetModel(), transaction, value, [value](pageedit::CPdfDoc& editor, const std::set<uint32_t>& indices) {
        return editor.RotatePagesByIndex(indices, value);
    });
}

void Rotate::Redo(TransactionSmartPtr transaction)
{
    TurnPages(*GetModel(), transaction, AngleOf(transaction), [](pageedit::CPdfDoc& editor, const std::set<uint32_t>&) {
        // The indices go unused because the engine's history knows which pages the step turned. An
        // editor with nothing to redo counts as success and does not stop the other documents.
        return editor.CanRedo() ? editor.Redo() : EngineStatusCode::Success;
    });
}

void Rotate::Undo(TransactionSmartPtr transaction)
{
    // Image pages get the negated angle: one that was turned from 90 to 180 goes back by -90.
    TurnPages(*GetModel(), transaction, -AngleOf(transaction),
              [](pageedit::CPdfDoc& editor, const std::set<uint32_t>&) {
                  return editor.CanUndo() ? editor.Undo() : EngineStatusCode::Success;
              });
}

std::shared_ptr<Rotate> Rotate::DynamicCast(OperationSmartPtr operation)
{
    return ExactCast<Rotate>(operation);
}

// ----------------------------------------------------------------- Delete

bool Delete::GetEnabled()
{
    PagesModelBase& model = *GetModel();
    if (!MayEdit(model, OperationMove) || !Selected(model)) {
        return false;
    }
    // Unless the model may become empty, one page has to remain: of 3 pages, selecting 2 enables
    // the command and selecting 3 disables it.
    return model.GetEmptyModelAllowed() || static_cast<int32_t>(model.GetSelection().size()) < model.GetPageCount();
}

bool Delete::Execute()
{
    PagesModelBase& model = *GetModel();
    RequireEditable(model, OperationDelete);
    OperationSmartPtr recorded = model.GetOperation(OperationDelete);
    model.ValidateIndices(model.GetSelection());
    model.RecordTransaction(model.GetSelection(), recorded, nullptr);
    model.NotifyPagesChanged(recorded);
    return true;
}

// Deletes the one page named by the parameter, whatever is selected.
bool Delete::Execute(ParameterSmartPtr parameter)
{
    std::shared_ptr<IntParameter> index = IntParameter::DynamicCast(parameter);
    if (!index) {
        return false;
    }
    PagesModelBase& model = *GetModel();
    RequireEditable(model, OperationDelete);
    OperationSmartPtr recorded = model.GetOperation(OperationDelete);
    model.ValidateIndices({index->GetValue()});
    // No parameter is recorded, for Show works from the transaction's holders alone.
    model.RecordTransaction(PagesArray{index->GetValue()}, recorded, nullptr);
    model.NotifyPagesChanged(recorded);
    return true;
}

// Deleting takes nothing out of the list or the engine, so undoing it is just showing the same
// holders again, with no engine step.
void Delete::Show(const TransactionSmartPtr& transaction, bool visible)
{
    for (const IPageHolderSmartPtr& holder : transaction->GetPageHolders()) {
        holder->SetVisible(visible);
    }
}

std::shared_ptr<Delete> Delete::DynamicCast(OperationSmartPtr operation)
{
    return ExactCast<Delete>(operation);
}

// ------------------------------------------------------------- Undo, Redo

namespace {

// Moves the newest transaction of `from` to `to` after its operation
// replayed it; an exception leaves it where it was.
bool Step(PagesModelBase& model, TransactionCollection& from, TransactionCollection& to, bool forward)
{
    if (from.empty() || !from.front()) {
        return false;
    }
    // A shared copy keeps the transaction alive through the erase below.
    TransactionSmartPtr transaction = from.front();
    OperationSmartPtr operation = transaction->GetOperation();
    if (!operation) {
        return false;
    }
    // The rights asked for are those of the recorded operation, not of undo or redo: a read-only
    // model blocks undoing a Rotate, but being read-only does not block undoing a Copy.
    RequireEditable(model, operation->GetModelOperation());
    if (forward) {
        operation->Redo(transaction);
    } else {
        operation->Undo(transaction);
    }
    // Reached only when the replay returned normally. The front is the newest on both stacks, so
    // the opposite command takes this transaction first.
    from.erase(from.begin());
    to.insert(to.begin(), transaction);
    return true;
}

std::wstring Described(Operation& self, const TransactionCollection& stack)
{
    std::wstring text = self.GetName();
    // Untranslated, this reads "Undo Rotate" when a rotation is on top; an empty stack leaves the
    // plain name.
    if (!stack.empty() && stack.front() && stack.front()->GetOperation()) {
        text += L" " + stack.front()->GetOperation()->GetName();
    }
    return text;
}

} // namespace

template <ModelOperation Code, const wchar_t* PlainName, bool Forward>
bool StackStep<Code, PlainName, Forward>::GetEnabled()
{
    PagesModelBase& model = *this->GetModel();
    return Forward ? model.CanRedo() : model.CanUndo();
}

template <ModelOperation Code, const wchar_t* PlainName, bool Forward>
bool StackStep<Code, PlainName, Forward>::Execute()
{
    PagesModelBase& model = *this->GetModel();
    return Forward ? Step(model, model.GetRedoStack(), model.GetUndoStack(), true)
                   : Step(model, model.GetUndoStack(), model.GetRedoStack(), false);
}

template <ModelOperation Code, const wchar_t* PlainName, bool Forward>
std::wstring StackStep<Code, PlainName, Forward>::ToString()
{
    PagesModelBase& model = *this->GetModel();
    return Described(*this, Forward ? model.GetRedoStack() : model.GetUndoStack());
}

// The member templates are defined in this source file, so both forms are instantiated here for
// Undo and Redo to link wherever they are used.
template class StackStep<OperationUndo, kUndoName, false>;
template class StackStep<OperationRedo, kRedoName, true>;

std::shared_ptr<Undo> Undo::DynamicCast(OperationSmartPtr operation)
{
    return ExactCast<Undo>(operation);
}

std::shared_ptr<Redo> Redo::DynamicCast(OperationSmartPtr operation)
{
    return ExactCast<Redo>(operation);
}

} // namespace NorvaFramework::Model::Pdf::Pages::Operations
