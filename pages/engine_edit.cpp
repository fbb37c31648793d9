/*
 * Runs edits on a PDF document through the engine's editor, each inside an undo bracket. EditorOf
 * finds the editor, InBracket opens the bracket, runs the body and closes it again, and ReplayStep
 * uses that to undo or redo one step.
 */
#include "pages/engine_edit.h"

#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"
#include "foundation/native_document.h"
#include "pdf/document/pdf_document.h"

namespace NorvaFramework::Model::Pdf::Pages {

pageedit::CPdfDoc& EditorOf(const std::shared_ptr<NorvaFramework::Pdf::PdfDocument>& document)
{
    // The document is tested before its native handle is requested; a null document, a closed one
    // and a missing editor end in the same exception.
    pageedit::CPdfDoc* editor =
        document && NorvaFramework::Plumbing::NativeDocument::IsValidDocument(document)
            ? pageedit::CPdfDoc::Of(NorvaFramework::Plumbing::NativeDocument::GetNativeHandle(document))
            : nullptr;
    if (editor == nullptr) {
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    }
    return *editor;
}

EngineStatus InBracket(const std::shared_ptr<NorvaFramework::Pdf::PdfDocument>& document, bool undoDisabled,
                       const std::function<EngineStatus(pageedit::CPdfDoc&)>& body)
{
    pageedit::CPdfDoc& editor = EditorOf(document);
    // The flag is inverted: undoDisabled true opens a bracket that records nothing. When opening
    // fails, the body does not run and nothing is closed.
    EngineStatus status = editor.EnableUndoRedo(!undoDisabled);
    if (status != EngineStatusCode::Success) {
        return status;
    }
    try {
        status = body(editor);
    } catch (...) {
        editor.DisableUndoRedo();
        document->ResetPageCache();
        throw;
    }
    editor.DisableUndoRedo();
    document->ResetPageCache();
    return status;
}

void ReplayStep(const std::shared_ptr<NorvaFramework::Pdf::PdfDocument>& document, bool undoDisabled, bool forward)
{
    const EngineStatus status = InBracket(document, undoDisabled, [forward](pageedit::CPdfDoc& editor) {
        if (forward) {
            // Having nothing to redo or undo counts as success, so ReplayStep then does not throw.
            return editor.CanRedo() ? editor.Redo() : EngineStatusCode::Success;
        }
        return editor.CanUndo() ? editor.Undo() : EngineStatusCode::Success;
    });
    if (forward) {
        CheckEngineStatus(status, "CPdfDoc::Redo() == %1%");
    } else {
        CheckEngineStatus(status, "CPdfDoc::Undo() == %1%");
    }
}

} // namespace NorvaFramework::Model::Pdf::Pages
