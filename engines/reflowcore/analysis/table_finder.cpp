// Tables of a page: grids drawn by rules first, then text aligned in
// columns (framed by rules above and below, or on its own) outside them.
#include "engines/reflowcore/analysis/table_finder.h"

#include "engines/reflowcore/analysis/table_finder_internal.h"
#include "engines/reflowcore/analysis/table_finder_prose.h"

namespace reflowcore {

namespace {

// Text in columns over a drawing is the drawing's labels: the parts of a
// chart (shapes that are no boxes, in several colours, over much of the
// text's area; a band behind a row is no part), or boxes of a chart of
// flows, each framing its own few words (not a frame round the text),
// that hold most of the text.
// A table's cells are not framed one by one apart from each other: such
// frames would have made a ruled grid.
bool LabelsOfADrawing(const PageContent& page, const tables::WordIndex& words, const TableGrid& grid)
{
    const Rect& bounds = grid.bounds;
    const double area = bounds.Width() * bounds.Height();
    if (!(area > 0))
        return false;
    double shaped = 0;
    std::vector<uint32_t> colours;
    std::vector<Rect> frames;
    const size_t count = std::min(page.paths.size(), size_t(kMaxPathsPerPage));
    for (size_t i = 0; i < count; ++i) {
        const SourcePath& path = page.paths[i];
        if (!tables::Finite(path.box) || path.box.OverlapX(bounds) <= 0 || path.box.OverlapY(bounds) <= 0)
            continue;
        const bool box = path.kind == PathKind::Rectangle || tables::IsBoxPolygon(path);
        if (path.filled && !box && path.kind != PathKind::Line && path.box.Width() < 0.8 * bounds.Width()) {
            shaped += path.box.OverlapX(bounds) * path.box.OverlapY(bounds);
            if (std::find(colours.begin(), colours.end(), path.fillColour) == colours.end())
                colours.push_back(path.fillColour);
        } else if (box && path.stroked && path.box.OverlapX(bounds) * path.box.OverlapY(bounds) < 0.5 * area) {
            frames.push_back(path.box);
        }
    }
    if (colours.size() >= 2 && shaped >= 0.15 * area)
        return true;
    if (frames.size() < 3)
        return false;
    size_t total = 0, framed = 0;
    std::vector<bool> holds(frames.size(), false);
    words.ForEachIn(bounds, [&](int32_t w) {
        const Rect& box = page.words[size_t(w)].box;
        ++total;
        for (size_t f = 0; f < frames.size(); ++f)
            if (frames[f].Contains({box.CentreX(), box.CentreY()})) {
                holds[f] = true;
                ++framed;
                return;
            }
    });
    return std::count(holds.begin(), holds.end(), true) >= 3 && framed * 2 >= total;
}

} // namespace

std::vector<TableGrid> FindTables(const PageContent& page, const std::vector<TextLine>& lines,
                                  const OptionStore& options, std::vector<TableGrid>* textColumns)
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
    aligned.erase(std::remove_if(aligned.begin(), aligned.end(),
                                 [&](const TableGrid& grid) {
                                     if (LabelsOfADrawing(page, words, grid) || tables::ReadsAsList(page, lines, grid))
                                         return true;
                                     TableGrid columns = grid;
                                     if (!tables::ReadsAsTextColumns(page, lines, grid) &&
                                         !tables::ReadsAsJustifiedLines(page, lines, grid, columns))
                                         return false;
                                     if (textColumns != nullptr)
                                         textColumns->push_back(std::move(columns));
                                     return true;
                                 }),
                  aligned.end());
    grids.insert(grids.end(), std::make_move_iterator(aligned.begin()), std::make_move_iterator(aligned.end()));
    std::sort(grids.begin(), grids.end(), [](const TableGrid& a, const TableGrid& b) {
        return a.bounds.top != b.bounds.top ? a.bounds.top < b.bounds.top : a.bounds.left < b.bounds.left;
    });
    // Tables side by side read from the left: those that start above the
    // bottom of the first of a run stand beside it, whichever top is a
    // few points higher.
    for (size_t start = 0; start < grids.size();) {
        size_t end = start + 1;
        while (end < grids.size() && grids[end].bounds.top < grids[start].bounds.bottom &&
               grids[end].bounds.OverlapX(grids[start].bounds) <= 0)
            ++end;
        std::stable_sort(grids.begin() + std::ptrdiff_t(start), grids.begin() + std::ptrdiff_t(end),
                         [](const TableGrid& a, const TableGrid& b) { return a.bounds.left < b.bounds.left; });
        start = end;
    }
    return grids;
}

} // namespace reflowcore
