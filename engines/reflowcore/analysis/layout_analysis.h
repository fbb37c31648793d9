// Recovers the document printed into the pages: lines, paragraphs and
// reading order on each page, then, over all pages, headers and footers,
// paragraphs and tables that continue, headings, lists, styles, sections,
// bookmarks and the table of contents.
#pragma once

#include "engines/reflowcore/analysis/layout_page.h"
#include "engines/reflowcore/model/reflow_model.h"
#include "engines/reflowcore/model/reflow_options.h"
#include "engines/reflowcore/source/page_content.h"

#include <memory>

namespace reflowcore {

class DocumentBuilder {
public:
    explicit DocumentBuilder(const OptionStore& options);
    ~DocumentBuilder();
    DocumentBuilder(const DocumentBuilder&) = delete;
    DocumentBuilder& operator=(const DocumentBuilder&) = delete;

    // Pages come in the order they are converted (the page range's order).
    // AddPage analyses the page (AnalysePage) and adds the analysis.
    void AddPage(const PageContent& page);
    void AddAnalysis(PageAnalysis analysis);
    // The cross-page passes; the builder is spent afterwards.
    Document Finish(const SourceFacts& facts);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace reflowcore
