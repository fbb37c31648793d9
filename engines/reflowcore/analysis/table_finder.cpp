// Tables of a page: grids drawn by rules first, then text aligned in
// columns (framed by rules above and below, or on its own) outside them.
#include "engines/reflowcore/analysis/table_finder.h"

#include "engines/reflowcore/analysis/table_finder_internal.h"

namespace reflowcore {

std::vector<TableGrid> FindTables(const PageContent& page, const std::vector<TextLine>& lines,
                                  const OptionStore& options)
{
    if (!options.GetBool(keys::kDetectTables, true))
        return {};
    tables::RuleSet rules = tables::CollectRules(page);
    tables::WordIndex words(page);
    std::vector<tables::Rule> loose;
    std::vector<TableGrid> grids = tables::FindRuledTables(page, rules, words, loose);
    std::vector<Rect> taken;
    taken.reserve(grids.size());
    for (const TableGrid& grid : grids)
        taken.push_back(grid.bounds);
    std::vector<TableGrid> aligned = tables::FindAlignedTables(page, lines, rules, loose, taken);
    grids.insert(grids.end(), std::make_move_iterator(aligned.begin()), std::make_move_iterator(aligned.end()));
    std::sort(grids.begin(), grids.end(), [](const TableGrid& a, const TableGrid& b) {
        return a.bounds.top != b.bounds.top ? a.bounds.top < b.bounds.top : a.bounds.left < b.bounds.left;
    });
    return grids;
}

} // namespace reflowcore
