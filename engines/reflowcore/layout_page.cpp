// Placeholder until the page analysis lands.
#include "engines/reflowcore/layout_page.h"

namespace reflowcore {
PageAnalysis AnalysePage(const PageContent& page, const OptionStore&)
{
    PageAnalysis analysis;
    analysis.sourcePage = page.index;
    analysis.width = page.width;
    analysis.height = page.height;
    return analysis;
}
} // namespace reflowcore
