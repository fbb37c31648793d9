// The undoable editing of a source document through the engine's CPdfDoc:
// every call runs in one bracket, and the document's page list is read
// again afterwards, since the engine's pages changed under it.
#pragma once

#include "engines/pageedit/pageedit.h"

#include <functional>
#include <memory>

namespace NorvaFramework::Pdf {
class PdfDocument;
}

namespace NorvaFramework::Model::Pdf::Pages {

// The editing view of the document; "DontUseNativeDocumentAfterClose" when
// the document is gone.
pageedit::CPdfDoc& EditorOf(const std::shared_ptr<NorvaFramework::Pdf::PdfDocument>& document);

// Runs the body in a bracket (recording unless undoDisabled) and returns
// its status; the bracket is closed on every path.
EngineStatus InBracket(const std::shared_ptr<NorvaFramework::Pdf::PdfDocument>& document, bool undoDisabled,
                       const std::function<EngineStatus(pageedit::CPdfDoc&)>& body);

// One step back (forward = false) or forward, when the engine has one.
// framework_error when the engine fails.
void ReplayStep(const std::shared_ptr<NorvaFramework::Pdf::PdfDocument>& document, bool undoDisabled, bool forward);

} // namespace NorvaFramework::Model::Pdf::Pages
