// Word logic of the reader over plain values (see pdf_source_words.h).
#include "engines/reflowcore/source/pdf_source_words.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <limits>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace reflowcore::source {

namespace {

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string WithoutSubsetPrefix(const std::string& name)
{
    if (name.size() > 7 && name[6] == '+' &&
        std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; })) {
        return name.substr(7);
    }
    return name;
}

// "TimesNewRomanPS-BoldMT" -> "Times New Roman": the part before the style,
// without the maker's tail, its words spaced.
std::wstring FamilyOf(const std::string& base)
{
    std::string family = base.substr(0, std::min(base.find('-'), base.find(',')));
    for (const char* tail : {"PSMT", "MT", "PS"}) {
        if (family.size() > std::char_traits<char>::length(tail) + 2 && EndsWith(family, tail)) {
            family.erase(family.end() - std::ptrdiff_t(std::char_traits<char>::length(tail)), family.end());
            break;
        }
    }
    std::vector<std::string> parts;
    std::string part;
    for (size_t i = 0; i < family.size(); ++i) {
        const char c = family[i];
        if (c == ' ' || c == '_') {
            if (!part.empty()) {
                parts.push_back(part);
            }
            part.clear();
            continue;
        }
        if (std::isupper(static_cast<unsigned char>(c)) && !part.empty() &&
            std::islower(static_cast<unsigned char>(part.back()))) {
            parts.push_back(part);
            part.clear();
        }
        part.push_back(c);
    }
    if (!part.empty()) {
        parts.push_back(part);
    }
    // "DejaVuSans" is "DejaVu Sans": a piece of one or two letters belongs
    // to the word before it.
    for (size_t i = 1; i < parts.size();) {
        if (parts[i].size() <= 2) {
            parts[i - 1] += parts[i];
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    while (parts.size() > 1) {
        const std::string& last = parts.back();
        if (last == "Bold" || last == "Italic" || last == "Oblique" || last == "Regular" || last == "Semibold") {
            parts.pop_back();
        } else {
            break;
        }
    }
    std::wstring out;
    for (const std::string& p : parts) {
        if (!out.empty()) {
            out.push_back(L' ');
        }
        for (unsigned char c : p) {
            out.push_back(static_cast<wchar_t>(c));
        }
    }
    return out;
}

} // namespace

FontTraits TraitsOfFontName(const std::string& name)
{
    FontTraits traits;
    const std::string base = WithoutSubsetPrefix(name);
    traits.family = FamilyOf(base);
    std::string lower = base;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (Contains(lower, "semibold") || Contains(lower, "demi")) {
        traits.weight = 600;
    } else if (Contains(lower, "bold") || Contains(lower, "black") || Contains(lower, "heavy")) {
        traits.weight = 700;
    }
    const size_t dash = lower.find_first_of("-,");
    const std::string style = dash == std::string::npos ? std::string() : lower.substr(dash + 1);
    traits.italic = Contains(lower, "italic") || Contains(lower, "oblique") || EndsWith(style, "it");
    traits.monospace = Contains(lower, "mono") || Contains(lower, "courier") || Contains(lower, "consol");
    traits.symbolic = Contains(lower, "symbol") || Contains(lower, "dingbat") || Contains(lower, "wingding") ||
                      Contains(lower, "webding");
    return traits;
}

namespace {

constexpr double kBin = 16; // points of page height per bin of shows

int32_t BinOf(double y)
{
    return static_cast<int32_t>(std::floor(std::clamp(y, -1e6, 1e6) / kBin));
}

// The page's shows by bands of its height, for finding the shows whose
// baseline runs through a point; `only` picks the shows it holds (all when
// empty).
class ShowIndex {
public:
    explicit ShowIndex(const std::vector<TextShow>& shows, const std::vector<bool>& only = {}) : m_shows(shows)
    {
        m_runs.resize(shows.size());
        m_bins.reserve(shows.size());
        for (size_t i = 0; i < shows.size(); ++i) {
            const TextShow& s = shows[i];
            m_runs[i].dx = s.end.x - s.start.x;
            m_runs[i].dy = s.end.y - s.start.y;
            m_runs[i].length = std::hypot(m_runs[i].dx, m_runs[i].dy);
            if (!only.empty() && !only[i]) {
                continue;
            }
            const double reach = std::max(1.0, s.size);
            int32_t first = BinOf(std::min(s.start.y, s.end.y) - reach);
            int32_t last = BinOf(std::max(s.start.y, s.end.y) + reach);
            last = std::min(last, first + 256);
            for (int32_t b = first; b <= last; ++b) {
                m_bins[b].push_back(static_cast<uint32_t>(i));
            }
        }
    }

    // Calls visit(show, across, outside, t) for each show whose baseline
    // passes within `reach` (or the show's size) of (x, y) and whose run
    // along it, give or take half a size, holds it: `across` is the distance
    // from the baseline, `outside` the distance past either end of the run,
    // t where along the show the point lies (0 at its start, 1 at its end).
    template <class Visit>
    void Near(double x, double y, double reach, Visit&& visit) const
    {
        auto found = m_bins.find(BinOf(y));
        if (found == m_bins.end()) {
            return;
        }
        for (uint32_t index : found->second) {
            const TextShow& s = m_shows[index];
            const Run& run = m_runs[index];
            const double limit = std::max(reach, s.size);
            const double slack = std::max(1.0, 0.5 * s.size);
            double along = 0;
            double across = 0;
            double t = 0;
            if (run.length > 1e-6) {
                along = ((x - s.start.x) * run.dx + (y - s.start.y) * run.dy) / run.length;
                across = std::fabs((x - s.start.x) * run.dy - (y - s.start.y) * run.dx) / run.length;
                t = along / run.length;
            } else {
                const double ex = x - s.start.x;
                const double ey = y - s.start.y;
                if (ex * ex + ey * ey > limit * limit) {
                    continue;
                }
                across = std::sqrt(ex * ex + ey * ey);
            }
            if (across > limit || along < -slack || along > run.length + slack) {
                continue;
            }
            const double outside = along < 0 ? -along : along > run.length ? along - run.length : 0;
            visit(index, across, outside, std::clamp(t, 0.0, 1.0));
        }
    }

    // Whether a show it holds runs within its size of `box`.
    bool AnyNear(const Rect& box) const
    {
        for (int32_t b = BinOf(box.top), last = std::min(BinOf(box.bottom), b + 256); b <= last; ++b) {
            auto found = m_bins.find(b);
            if (found == m_bins.end()) {
                continue;
            }
            for (uint32_t index : found->second) {
                const TextShow& s = m_shows[index];
                const double reach = std::max(1.0, s.size);
                const Rect run{std::min(s.start.x, s.end.x) - reach, std::min(s.start.y, s.end.y) - reach,
                               std::max(s.start.x, s.end.x) + reach, std::max(s.start.y, s.end.y) + reach};
                if (run.Intersects(box)) {
                    return true;
                }
            }
        }
        return false;
    }

private:
    struct Run {
        double dx = 0;
        double dy = 0;
        double length = 0;
    };
    const std::vector<TextShow>& m_shows;
    std::vector<Run> m_runs;
    std::unordered_map<int32_t, std::vector<uint32_t>> m_bins;
};

} // namespace

void MatchShows(std::vector<SourceWord>& words, const PageObjects& objects)
{
    const ShowIndex index(objects.shows);
    std::vector<FontTraits> traits(objects.fonts.size());
    std::vector<bool> known(objects.fonts.size(), false);
    for (SourceWord& word : words) {
        // A word's box spans its font's ascent and descent, about 1.2 sizes.
        const double across = word.rotation == 90 || word.rotation == 270 ? word.box.Width() : word.box.Height();
        word.fontSize = std::round(across / 1.2 * 2) / 2;
        word.baseline = word.box.bottom - 0.2 * word.fontSize;
        const double reach = std::max({word.box.Height(), word.box.Width() < 1 ? 1.0 : 0.0, word.fontSize}) * 0.9;
        const TextShow* best = nullptr;
        double bestScore = 0;
        double bestT = 0;
        index.Near(word.box.CentreX(), word.box.CentreY(), reach,
                   [&](uint32_t at, double off, double outside, double t) {
                       const double score = off + 4 * outside;
                       // Equal scores go to the later show, which paints over.
                       if (best == nullptr || score <= bestScore) {
                           best = &objects.shows[at];
                           bestScore = score;
                           bestT = t;
                       }
                   });
        if (best == nullptr) {
            continue;
        }
        word.colour = best->colour;
        if (best->size > 0) {
            word.fontSize = best->size;
        }
        if (best->font >= 0 && static_cast<size_t>(best->font) < traits.size()) {
            const auto at = static_cast<size_t>(best->font);
            if (!known[at]) {
                const FontFacts& facts = objects.fonts[at];
                traits[at] = TraitsOfFontName(facts.name);
                traits[at].weight = std::max(traits[at].weight, facts.weight);
                traits[at].italic = traits[at].italic || facts.italic;
                traits[at].monospace = traits[at].monospace || facts.fixedPitch;
                traits[at].serif = facts.serif;
                known[at] = true;
            }
            const FontTraits& t = traits[at];
            word.font = t.family;
            word.weight = t.weight;
            word.italic = t.italic;
            word.monospace = t.monospace;
            word.symbolic = t.symbolic;
            word.serif = t.serif;
        }
        word.invisible = best->renderMode == 3 || best->renderMode == 7;
        // Glyphs filled and stroked over (render modes 2 and 6) are a bold
        // made from a regular face, as with fonts that have no bold.
        if (best->renderMode == 2 || best->renderMode == 6)
            word.weight = std::max(word.weight, 700);
        word.italic = word.italic || best->slanted;
        if (word.rotation == 0 && std::fabs(best->end.y - best->start.y) < 0.01 * std::max(1.0, best->size)) {
            word.baseline = best->start.y + bestT * (best->end.y - best->start.y);
        }
    }
}

namespace {

enum class Glyph : uint8_t { Kept, Dropped, EndsWord };

// A glyph's box as its word's text runs: where it starts and ends along the
// run, its low and high edge across it.
struct RunExtent {
    double start;
    double end;
    double low;
    double high;
};

RunExtent ExtentOf(const Rect& r, int32_t rotation)
{
    switch (rotation) {
    case 90:
        return {r.top, r.bottom, r.left, r.right};
    case 180:
        return {-r.right, -r.left, r.top, r.bottom};
    case 270:
        return {-r.bottom, -r.top, r.left, r.right};
    default:
        return {r.left, r.right, r.top, r.bottom};
    }
}

PointF CentreOf(const Rect& r)
{
    return {r.CentreX(), r.CentreY()};
}

// The share of `box` that `clip` lets show; a box of no area by its centre.
double ShownShare(const Rect& box, const Rect& clip)
{
    if (box.Empty()) {
        return clip.Contains(CentreOf(box)) ? 1 : 0;
    }
    return box.OverlapX(clip) * box.OverlapY(clip) / (box.Width() * box.Height());
}

// The glyphs [from, to) of a word that has a box for each, as a word of
// their own: the same font and direction, the box round those glyphs.
SourceWord PieceOf(const SourceWord& word, size_t from, size_t to)
{
    SourceWord piece = word;
    piece.text = word.text.substr(from, to - from);
    piece.charBoxes.assign(word.charBoxes.begin() + std::ptrdiff_t(from), word.charBoxes.begin() + std::ptrdiff_t(to));
    piece.box = piece.charBoxes.front();
    for (const Rect& r : piece.charBoxes) {
        piece.box = {std::min(piece.box.left, r.left), std::min(piece.box.top, r.top),
                     std::max(piece.box.right, r.right), std::max(piece.box.bottom, r.bottom)};
    }
    return piece;
}

// Each word whose glyphs are marked (one mark per glyph, or none) again:
// without its dropped glyphs, cut after each glyph that ends a word there
// (a reader sees the break, so the piece is followed by a space), and cut
// where glyphs were dropped. A word left without glyphs goes.
void Rebuild(std::vector<SourceWord>& words, const std::vector<std::vector<Glyph>>& marks)
{
    std::vector<SourceWord> out;
    out.reserve(words.size());
    for (size_t w = 0; w < words.size(); ++w) {
        SourceWord& word = words[w];
        const std::vector<Glyph>& mark = marks[w];
        if (mark.empty() || std::all_of(mark.begin(), mark.end(), [](Glyph g) { return g == Glyph::Kept; })) {
            out.push_back(std::move(word));
            continue;
        }
        size_t from = 0;
        while (from < mark.size()) {
            if (mark[from] == Glyph::Dropped) {
                ++from;
                continue;
            }
            size_t to = from;
            while (to + 1 < mark.size() && mark[to] == Glyph::Kept && mark[to + 1] != Glyph::Dropped) {
                ++to;
            }
            SourceWord piece = PieceOf(word, from, to + 1);
            piece.spaceAfter = mark[to] == Glyph::EndsWord || (to + 1 == mark.size() && word.spaceAfter);
            out.push_back(std::move(piece));
            from = to + 1;
        }
    }
    words = std::move(out);
}

bool SameClip(const Rect* a, const Rect* b)
{
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    constexpr double kSame = 0.01;
    return std::fabs(a->left - b->left) < kSame && std::fabs(a->top - b->top) < kSame &&
           std::fabs(a->right - b->right) < kSame && std::fabs(a->bottom - b->bottom) < kSame;
}

bool HasGlyphBoxes(const SourceWord& word)
{
    return !word.text.empty() && word.charBoxes.size() == word.text.size();
}

// A rectangle of whole cells, both ends included; empty until one is added.
struct Cells {
    int64_t fromX = std::numeric_limits<int64_t>::max();
    int64_t toX = std::numeric_limits<int64_t>::min();
    int64_t fromY = std::numeric_limits<int64_t>::max();
    int64_t toY = std::numeric_limits<int64_t>::min();

    static Cells Of(int64_t fromX, int64_t toX, int64_t fromY, int64_t toY)
    {
        Cells c;
        c.fromX = fromX;
        c.toX = toX;
        c.fromY = fromY;
        c.toY = toY;
        return c;
    }
    bool Empty() const { return fromX > toX || fromY > toY; }
    bool Holds(int64_t x, int64_t y) const { return fromX <= x && x <= toX && fromY <= y && y <= toY; }
    bool Meets(const Cells& o) const { return fromX <= o.toX && o.fromX <= toX && fromY <= o.toY && o.fromY <= toY; }
    void Add(const Cells& o)
    {
        fromX = std::min(fromX, o.fromX);
        toX = std::max(toX, o.toX);
        fromY = std::min(fromY, o.fromY);
        toY = std::max(toY, o.toY);
    }
};

} // namespace

void CutAtClips(std::vector<SourceWord>& words, const PageObjects& objects)
{
    // A glyph of which less than this share shows is not seen: its box
    // (the font's ascent to descent) only grazes the clip.
    constexpr double kSeen = 0.02;
    // Only a show that may reach outside its clip can hide a glyph or part
    // two: words far from every such show stay as they are.
    std::vector<bool> tight(objects.shows.size(), false);
    bool anyTight = false;
    for (size_t i = 0; i < objects.shows.size(); ++i) {
        const TextShow& s = objects.shows[i];
        if (!s.clipped) {
            continue;
        }
        const double reach = 1.2 * std::max(1.0, s.size);
        tight[i] =
            std::min(s.start.x, s.end.x) - reach < s.clip.left || std::max(s.start.x, s.end.x) + reach > s.clip.right ||
            std::min(s.start.y, s.end.y) - reach < s.clip.top || std::max(s.start.y, s.end.y) + reach > s.clip.bottom;
        anyTight = anyTight || tight[i];
    }
    if (!anyTight) {
        return;
    }
    const ShowIndex index(objects.shows);
    const ShowIndex near(objects.shows, tight);
    std::vector<std::vector<Glyph>> marks(words.size());
    std::vector<const Rect*> clips;
    std::vector<bool> held;
    for (size_t w = 0; w < words.size(); ++w) {
        const SourceWord& word = words[w];
        if (!HasGlyphBoxes(word) || !near.AnyNear(word.box)) {
            continue;
        }
        const double across = word.rotation == 90 || word.rotation == 270 ? word.box.Width() : word.box.Height();
        const double reach = std::max(1.0, across) * 0.9;
        const size_t n = word.text.size();
        std::vector<Glyph>& mark = marks[w];
        mark.assign(n, Glyph::Kept);
        clips.assign(n, nullptr);
        // A glyph was drawn by the shows whose run holds its centre; a show
        // whose run is a guess (a font without widths) holds only the glyph
        // that starts where it starts. The glyph shows through the clip of
        // the one that lets most of it show (a glyph drawn again over itself
        // is seen if one copy is); of those, the one whose baseline runs
        // closest. A glyph that no show holds goes on in the show of the
        // glyph before it (after it, for the first) and its clip.
        held.assign(n, false);
        for (size_t i = 0; i < n; ++i) {
            const Rect& box = word.charBoxes[i];
            const double start = ExtentOf(box, word.rotation).start;
            const TextShow* best = nullptr;
            double bestShown = 0;
            double bestScore = 0;
            index.Near(box.CentreX(), box.CentreY(), reach, [&](uint32_t at, double off, double outside, double) {
                const TextShow& s = objects.shows[at];
                const double slack = 0.1 * std::max(1.0, s.size);
                const bool known =
                    !s.guessedWidths && std::fabs(s.end.x - s.start.x) + std::fabs(s.end.y - s.start.y) > 1e-6;
                const double from = ExtentOf({s.start.x, s.start.y, s.start.x, s.start.y}, word.rotation).start;
                if (known ? outside > slack : std::fabs(from - start) > slack) {
                    return;
                }
                const double shown = s.clipped ? ShownShare(box, s.clip) : 1;
                if (best == nullptr || shown > bestShown + 1e-9 || (shown > bestShown - 1e-9 && off <= bestScore)) {
                    best = &s;
                    bestShown = shown;
                    bestScore = off;
                }
            });
            if (best != nullptr) {
                held[i] = true;
                clips[i] = best->clipped ? &best->clip : nullptr;
                mark[i] = bestShown < kSeen ? Glyph::Dropped : Glyph::Kept;
            }
        }
        const auto firstHeld = std::find(held.begin(), held.end(), true);
        if (firstHeld == held.end()) {
            continue;
        }
        const Rect* through = clips[size_t(firstHeld - held.begin())];
        for (size_t i = 0; i < n; ++i) {
            if (held[i]) {
                through = clips[i];
                continue;
            }
            clips[i] = through;
            if (through != nullptr && ShownShare(word.charBoxes[i], *through) < kSeen) {
                mark[i] = Glyph::Dropped;
            }
        }
        // A clip's edge parts two glyphs shown through different clips when
        // the centre of either lies outside the other's clip. Glyphs of one
        // clip stay together, one cut through by its edge too.
        size_t last = n;
        for (size_t i = 0; i < n; ++i) {
            if (mark[i] == Glyph::Dropped) {
                continue;
            }
            if (last < n && !SameClip(clips[last], clips[i])) {
                const PointF here = CentreOf(word.charBoxes[i]);
                const PointF before = CentreOf(word.charBoxes[last]);
                if ((clips[last] != nullptr && !clips[last]->Contains(here)) ||
                    (clips[i] != nullptr && !clips[i]->Contains(before))) {
                    mark[last] = Glyph::EndsWord;
                }
            }
            last = i;
        }
    }
    Rebuild(words, marks);
}

void DropOverdrawn(std::vector<SourceWord>& words)
{
    // A copy of a glyph is sought among the glyphs of its character whose
    // centre lies in the cells of this many points that the glyph's centre
    // reaches by half its height. A centre that is no number has a cell of
    // its own below every other.
    static constexpr double kCell = 8, kFar = 1e6;
    static constexpr int64_t kNoCell = -static_cast<int64_t>(kFar / kCell) - 1;
    const auto cellOf = [](double at) {
        if (std::isnan(at)) {
            return kNoCell;
        }
        // The floor by truncation, exact at these magnitudes and without
        // a call into the maths library for each of six values a glyph.
        const double cells = std::clamp(at, -kFar, kFar) / kCell;
        const auto cell = static_cast<int64_t>(cells);
        return cells < static_cast<double>(cell) ? cell - 1 : cell;
    };
    struct GlyphCells {
        int64_t x, y;  // the cell of the glyph's centre
        Cells reached; // the cells a copy's centre may lie in
    };
    // Each word's glyphs from `first[w]` in `glyphs`; a word's cells hold its
    // glyphs' centres, the cells it reaches those its glyphs reach.
    std::vector<size_t> first(words.size() + 1, 0);
    std::vector<GlyphCells> glyphs;
    size_t glyphCount = 0;
    for (const SourceWord& word : words) {
        glyphCount += word.charBoxes.size();
    }
    glyphs.reserve(glyphCount);
    std::vector<Cells> held(words.size()), reached(words.size());
    std::vector<std::vector<Glyph>> marks(words.size());
    for (size_t w = 0; w < words.size(); ++w) {
        first[w] = glyphs.size();
        if (!HasGlyphBoxes(words[w])) {
            continue;
        }
        marks[w].assign(words[w].text.size(), Glyph::Kept);
        for (const Rect& box : words[w].charBoxes) {
            const RunExtent extent = ExtentOf(box, words[w].rotation);
            const double reach = 0.5 * (extent.high - extent.low);
            const GlyphCells g{cellOf(box.CentreX()), cellOf(box.CentreY()),
                               Cells::Of(cellOf(box.CentreX() - reach), cellOf(box.CentreX() + reach),
                                         cellOf(box.CentreY() - reach), cellOf(box.CentreY() + reach))};
            held[w].Add(Cells::Of(g.x, g.x, g.y, g.y));
            if (!g.reached.Empty()) {
                reached[w].Add(g.reached);
            }
            glyphs.push_back(g);
        }
    }
    first[words.size()] = glyphs.size();
    // The longer word keeps a glyph both draw: the shorter is more likely a
    // piece drawn again (a slice of a line under a thin clip, a shadow).
    std::vector<uint32_t> order(words.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<uint32_t>(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return words[a].text.size() > words[b].text.size(); });
    std::vector<uint32_t> rank(words.size());
    for (size_t r = 0; r < order.size(); ++r) {
        rank[order[r]] = static_cast<uint32_t>(r);
    }
    // Words that may hold a copy: of one direction and visibility, by the
    // lowest cell across their run. A word spans few cells across its run,
    // so the words whose cells a word reaches lie close in this order.
    const auto across = [](int32_t rotation) { return rotation == 90 || rotation == 270; };
    const auto acrossFrom = [&](size_t w, const Cells& c) { return across(words[w].rotation) ? c.fromX : c.fromY; };
    const auto acrossTo = [&](size_t w, const Cells& c) { return across(words[w].rotation) ? c.toX : c.toY; };
    struct Holder {
        int32_t rotation;
        bool invisible;
        int64_t from;
        uint32_t word;
        bool operator<(const Holder& o) const
        {
            return std::tie(rotation, invisible, from, word) < std::tie(o.rotation, o.invisible, o.from, o.word);
        }
    };
    std::vector<Holder> holders;
    holders.reserve(words.size());
    int64_t widest = 0;
    for (size_t w = 0; w < words.size(); ++w) {
        if (!marks[w].empty()) {
            holders.push_back(
                {words[w].rotation, words[w].invisible, acrossFrom(w, held[w]), static_cast<uint32_t>(w)});
            widest = std::max(widest, acrossTo(w, held[w]) - acrossFrom(w, held[w]));
        }
    }
    std::sort(holders.begin(), holders.end());
    bool any = false;
    std::vector<uint32_t> near;
    // Each glyph, the longer words' first, is drawn again when a glyph of a
    // word before it that stays is the same glyph at the same place.
    for (const uint32_t w : order) {
        const SourceWord& word = words[w];
        if (marks[w].empty() || reached[w].Empty()) {
            continue;
        }
        near.clear();
        const Holder lowest{word.rotation, word.invisible, acrossFrom(w, reached[w]) - widest, 0};
        for (auto h = std::lower_bound(holders.begin(), holders.end(), lowest);
             h != holders.end() && h->rotation == word.rotation && h->invisible == word.invisible &&
             h->from <= acrossTo(w, reached[w]);
             ++h) {
            if (rank[h->word] < rank[w] && reached[w].Meets(held[h->word])) {
                near.push_back(h->word);
            }
        }
        for (size_t i = 0; i < word.text.size() && !near.empty(); ++i) {
            const Cells& reach = glyphs[first[w] + i].reached;
            if (reach.Empty()) {
                continue;
            }
            const RunExtent here = ExtentOf(word.charBoxes[i], word.rotation);
            const double slack = 0.2 * (here.high - here.low);
            bool drawn = false;
            for (size_t n = 0; n < near.size() && !drawn; ++n) {
                const uint32_t u = near[n];
                if (!reach.Meets(held[u])) {
                    continue;
                }
                const SourceWord& other = words[u];
                for (size_t g = 0; g < other.text.size() && !drawn; ++g) {
                    const GlyphCells& there = glyphs[first[u] + g];
                    if (other.text[g] != word.text[i] || !reach.Holds(there.x, there.y) ||
                        marks[u][g] == Glyph::Dropped) {
                        continue;
                    }
                    // The same glyph starts at the same place: its end
                    // may differ by the spacing a copy was drawn with.
                    const RunExtent at = ExtentOf(other.charBoxes[g], other.rotation);
                    drawn = std::fabs(here.start - at.start) <= slack && std::fabs(here.low - at.low) <= slack &&
                            std::fabs(here.high - at.high) <= slack;
                }
            }
            if (drawn) {
                marks[w][i] = Glyph::Dropped;
                any = true;
            }
        }
    }
    if (any) {
        Rebuild(words, marks);
    }
}

namespace {

// Where the figure after a leader that starts at `from` begins, or npos
// when no leader of four dots runs from there into a figure.
size_t FigureAfterLeader(const std::wstring& text, size_t from)
{
    size_t at = from;
    size_t dots = 0;
    while (at < text.size() && IsLeaderMark(text[at])) {
        dots += LeaderDotsOf(text[at]);
        ++at;
    }
    if (dots < 4) {
        return std::wstring::npos;
    }
    constexpr std::wstring_view kBeforeDigits = L"(+-\x2212\x2013$\x20AC\x00A3\x00A5";
    size_t digit = at;
    while (digit < text.size() && digit - at < 2 && kBeforeDigits.find(text[digit]) != std::wstring_view::npos) {
        ++digit;
    }
    return digit < text.size() && text[digit] >= L'0' && text[digit] <= L'9' ? at : std::wstring::npos;
}

} // namespace

void SplitLeaders(std::vector<SourceWord>& words)
{
    std::vector<SourceWord> out;
    for (size_t w = 0; w < words.size(); ++w) {
        SourceWord& word = words[w];
        // A right-to-left word's glyphs are not in the order they are set.
        std::vector<size_t> cuts;
        if (HasGlyphBoxes(word) && !word.rightToLeft) {
            for (size_t at = 0; at < word.text.size(); ++at) {
                if (!IsLeaderMark(word.text[at]) || (at > 0 && IsLeaderMark(word.text[at - 1]))) {
                    continue;
                }
                const size_t figure = FigureAfterLeader(word.text, at);
                if (figure != std::wstring::npos) {
                    cuts.push_back(figure);
                }
            }
        }
        if (cuts.empty()) {
            if (!out.empty()) {
                out.push_back(std::move(word));
            }
            continue;
        }
        if (out.empty()) {
            out.reserve(words.size() + cuts.size());
            std::move(words.begin(), words.begin() + std::ptrdiff_t(w), std::back_inserter(out));
        }
        cuts.push_back(word.text.size());
        size_t from = 0;
        for (const size_t to : cuts) {
            SourceWord piece = PieceOf(word, from, to);
            piece.spaceAfter = to == word.text.size() && word.spaceAfter;
            out.push_back(std::move(piece));
            from = to;
        }
    }
    if (!out.empty()) {
        words = std::move(out);
    }
}

bool LooksScanned(const PageContent& page)
{
    if (std::any_of(page.words.begin(), page.words.end(), [](const SourceWord& w) { return !w.invisible; })) {
        return false;
    }
    const Rect whole{0, 0, page.width, page.height};
    const double area = page.width * page.height;
    if (area <= 0) {
        return false;
    }
    for (const SourceImage& image : page.images) {
        if (image.box.Intersects(whole) && image.box.OverlapX(whole) * image.box.OverlapY(whole) >= 0.8 * area) {
            return true;
        }
    }
    return false;
}

int32_t TextTurn(const PageContent& page)
{
    size_t counts[4] = {0, 0, 0, 0};
    size_t all = 0;
    for (const SourceWord& word : page.words) {
        if (word.invisible) {
            continue;
        }
        const size_t at = static_cast<size_t>(((word.rotation / 90) % 4 + 4) % 4);
        counts[at] += word.text.size();
        all += word.text.size();
    }
    size_t best = 0;
    for (size_t at = 1; at < 4; ++at) {
        if (counts[at] > counts[best]) {
            best = at;
        }
    }
    return best != 0 && counts[best] * 2 > all ? static_cast<int32_t>(best) * 90 : 0;
}

void TurnPage(PageContent& page, int32_t turn)
{
    turn = ((turn % 360) + 360) % 360;
    if (turn != 90 && turn != 180 && turn != 270) {
        return;
    }
    const double width = page.width;
    const double height = page.height;
    const auto to = [&](const Rect& r) { return TurnRect(r, turn, width, height); };
    for (SourceWord& word : page.words) {
        word.box = to(word.box);
        for (Rect& box : word.charBoxes) {
            box = to(box);
        }
        word.rotation = ((word.rotation - turn) % 360 + 360) % 360;
        if (word.rotation == 0) {
            // The show's baseline ran across the page; upright now, it lies
            // where an upright word's would.
            word.baseline = word.box.bottom - 0.2 * word.fontSize;
        }
    }
    for (SourcePath& path : page.paths) {
        path.box = to(path.box);
        for (PointF& point : path.points) {
            point = TurnPoint(point, turn, width, height);
        }
    }
    for (SourceImage& image : page.images) {
        image.box = to(image.box);
    }
    for (SourceLink& link : page.links) {
        link.box = to(link.box);
    }
    if (turn != 180) {
        std::swap(page.width, page.height);
    }
    page.autoRotation = turn;
}

} // namespace reflowcore::source
