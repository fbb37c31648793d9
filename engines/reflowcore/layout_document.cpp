// Placeholder until the document builder lands.
#include "engines/reflowcore/layout_analysis.h"

namespace reflowcore {
struct DocumentBuilder::State {
    // Held by reference, not copied, so the caller's OptionStore must outlive the builder: every
    // AddPage passes it on.
    const OptionStore& options;
};
DocumentBuilder::DocumentBuilder(const OptionStore& options) : state_(new State{options}) {}
// Defaulted here, below the definition of State, where its type is complete.
DocumentBuilder::~DocumentBuilder() = default;
void DocumentBuilder::AddPage(const PageContent& page) { AddAnalysis(AnalysePage(page, state_->options)); }
void DocumentBuilder::AddAnalysis(PageAnalysis) {}
Document DocumentBuilder::Finish(const SourceFacts&) { return {}; }
} // namespace reflowcore
