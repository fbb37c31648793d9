// Words into lines: one sort by baseline and a sweep, a cut at wide gaps and
// at rules, and raised or lowered small words (footnote marks, indices)
// taken into the line they belong to.
#include "engines/reflowcore/analysis/layout_page_parts.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace reflowcore::page_parts {

int32_t NormalRotation(int32_t rotation)
{
    int32_t turned = ((rotation % 360) + 360) % 360;
    return (turned + 45) / 90 % 4 * 90;
}

Rect ToFrame(const Rect& p, int32_t rotation)
{
    switch (rotation) {
    case 90:
        return {p.top, -p.right, p.bottom, -p.left};
    case 180:
        return {-p.right, -p.bottom, -p.left, -p.top};
    case 270:
        return {-p.bottom, p.left, -p.top, p.right};
    default:
        return p;
    }
}

Rect FromFrame(const Rect& f, int32_t rotation)
{
    switch (rotation) {
    case 90:
        return {-f.bottom, f.left, -f.top, f.right};
    case 180:
        return {-f.right, -f.bottom, -f.left, -f.top};
    case 270:
        return {f.top, -f.right, f.bottom, -f.left};
    default:
        return f;
    }
}

namespace {

// The page's baseline value seen on the frame's y axis: the reader gives
// the coordinate across the text direction.
double FrameBaseline(double baseline, int32_t rotation)
{
    return rotation == 90 || rotation == 180 ? -baseline : baseline;
}

bool Finite(const Rect& r)
{
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

} // namespace

// Whether a rule (rules sorted by x) stands between left and right over
// most of the height from top to bottom.
bool RuleBetween(const std::vector<VerticalRule>& rules, double left, double right, double top, double bottom)
{
    auto first =
        std::lower_bound(rules.begin(), rules.end(), left, [](const VerticalRule& r, double x) { return r.x < x; });
    for (auto it = first; it != rules.end() && it->x <= right; ++it)
        if (it->top <= top + 0.3 * (bottom - top) && it->bottom >= bottom - 0.3 * (bottom - top))
            return true;
    return false;
}

std::vector<FrameWord> MakeFrameWords(const PageContent& page)
{
    // Words past the page's bound are not read at all.
    std::vector<FrameWord> frame(std::min(page.words.size(), size_t(kMaxWordsPerPage)));
    for (size_t i = 0; i < frame.size(); ++i) {
        const SourceWord& word = page.words[i];
        FrameWord& f = frame[i];
        f.rotation = NormalRotation(word.rotation);
        Rect box = Finite(word.box) ? word.box : Rect{};
        if (box.right < box.left)
            std::swap(box.left, box.right);
        if (box.bottom < box.top)
            std::swap(box.top, box.bottom);
        f.box = ToFrame(box, f.rotation);
        double height = f.box.Height();
        f.size = std::isfinite(word.fontSize) && word.fontSize > 0 ? word.fontSize : height / 1.15;
        f.size = std::clamp(f.size, 1.0, 2000.0);
        double baseline = FrameBaseline(word.baseline, f.rotation);
        bool plausible = std::isfinite(baseline) && baseline >= f.box.top - 0.5 && baseline <= f.box.bottom + 0.5 &&
                         (height <= 0 || baseline > f.box.top + 0.3 * height);
        f.baseline = plausible ? baseline : f.box.bottom - 0.2 * height;
    }
    return frame;
}

namespace {

struct LineBuilder {
    const std::vector<FrameWord>& frame;
    const PageContent& page;
    const std::vector<VerticalRule>& rules; // sorted by x

    // The baseline and size most of the line's characters sit on, and each
    // word's rise above it.
    void Settle(FrameLine& line) const
    {
        std::map<double, size_t> characters;
        for (int32_t w : line.words)
            characters[std::round(frame[w].size * 2) / 2] += std::max<size_t>(1, page.words[w].text.size());
        double size = 0;
        size_t most = 0;
        for (const auto& [s, count] : characters)
            if (count > most || (count == most && s > size)) {
                size = s;
                most = count;
            }
        line.size = std::max(1.0, size);
        double baseline = 0;
        bool found = false;
        for (int32_t w : line.words)
            if (std::abs(frame[w].size - line.size) <= 0.26) {
                baseline = found ? std::max(baseline, frame[w].baseline) : frame[w].baseline;
                found = true;
            }
        line.baseline = found ? baseline : frame[line.words.front()].baseline;
        Measure(line);
    }

    // Each word's rise above the line's baseline, and the line's box.
    void Measure(FrameLine& line) const
    {
        line.rises.assign(line.words.size(), 0);
        line.box = Rect{};
        for (size_t i = 0; i < line.words.size(); ++i) {
            const FrameWord& f = frame[line.words[i]];
            double rise = line.baseline - f.baseline;
            if (std::abs(rise) > 0.08 * line.size)
                line.rises[i] = rise;
            // A word with no width still has a place, so no United here.
            line.box = i == 0 ? f.box
                              : Rect{std::min(line.box.left, f.box.left), std::min(line.box.top, f.box.top),
                                     std::max(line.box.right, f.box.right), std::max(line.box.bottom, f.box.bottom)};
        }
    }

    bool RuleBetween(double left, double right, double top, double bottom) const
    {
        return page_parts::RuleBetween(rules, left, right, top, bottom);
    }

    // The words of each baseline, left to right, with the furthest right
    // end reached so far: whether a point lies between words is one search.
    struct Baseline {
        std::vector<int32_t> words;
        std::vector<double> lefts;
        std::vector<double> reach;
        double baseline = 0;
        double size = 0;
    };
    std::vector<Baseline> baselines;

    // Left to right; words that start at one x (an exponent over an index
    // beside one letter) in the order they were drawn, as they were set.
    void SortByLeft(std::vector<int32_t>& words) const
    {
        std::sort(words.begin(), words.end(), [&](int32_t a, int32_t b) {
            return frame[a].box.left < frame[b].box.left || (frame[a].box.left == frame[b].box.left && a < b);
        });
    }

    void Add(std::vector<int32_t> words, double baseline, double size)
    {
        SortByLeft(words);
        Baseline b;
        b.baseline = baseline;
        b.size = size;
        double reach = -1e300;
        for (int32_t w : words) {
            b.lefts.push_back(frame[w].box.left);
            reach = std::max(reach, frame[w].box.right);
            b.reach.push_back(reach);
        }
        b.words = std::move(words);
        baselines.push_back(std::move(b));
    }

    // Whether x lies in a gap of at least `width` between words.
    bool Free(const Baseline& b, double x, double width) const
    {
        size_t at = size_t(std::upper_bound(b.lefts.begin(), b.lefts.end(), x) - b.lefts.begin());
        double from = at == 0 ? -1e300 : b.reach[at - 1];
        double to = at == b.lefts.size() ? 1e300 : b.lefts[at];
        return from < x && to - from >= width;
    }

    // A wide gap at x runs down through the lines next to baseline i (all
    // of four above it, or of four below, at least two): a gutter, not a
    // wide space between words.
    bool River(size_t i, double x, double width) const
    {
        const Baseline& here = baselines[i];
        auto side = [&](int step) {
            int free = 0, seen = 0;
            for (int k = 1; k <= 4; ++k) {
                std::ptrdiff_t j = std::ptrdiff_t(i) + step * k;
                if (j < 0 || size_t(j) >= baselines.size())
                    break;
                const Baseline& there = baselines[size_t(j)];
                if (std::abs(there.baseline - here.baseline) > 2.5 * k * std::max(here.size, there.size))
                    break;
                ++seen;
                free += Free(there, x, width) ? 1 : 0;
            }
            return seen >= 2 && free == seen;
        };
        return side(-1) || side(1);
    }

    // Whether `inner`'s letters come, in order, in `outer` (a word drawn
    // again in part: "ft" of "Hefty").
    static bool PartOf(const std::wstring& inner, const std::wstring& outer)
    {
        if (inner.size() >= outer.size())
            return false;
        size_t at = 0;
        for (wchar_t c : outer)
            if (at < inner.size() && c == inner[at])
                ++at;
        return at == inner.size();
    }

    // Words of the baseline that a longer word drawn over the same place
    // already holds: a sliver of the line painted again under a clip, or
    // a shadow of a few of its letters. Only a few neighbours either side
    // are looked at, so that a crowded baseline costs no more than its sort.
    std::vector<bool> DrawnAgain(const std::vector<int32_t>& cluster) const
    {
        constexpr size_t kNeighbours = 6;
        std::vector<bool> again(cluster.size(), false);
        for (size_t k = 0; k < cluster.size(); ++k) {
            const FrameWord& inner = frame[cluster[k]];
            const double slack = 0.15 * inner.size;
            const size_t from = k > kNeighbours ? k - kNeighbours : 0;
            const size_t to = std::min(cluster.size(), k + kNeighbours + 1);
            for (size_t j = from; j < to && !again[k]; ++j) {
                const FrameWord& outer = frame[cluster[j]];
                again[k] = j != k && !again[j] && inner.box.left >= outer.box.left - slack &&
                           inner.box.right <= outer.box.right + slack && inner.box.OverlapY(outer.box) > 0 &&
                           PartOf(page.words[cluster[k]].text, page.words[cluster[j]].text);
            }
        }
        return again;
    }

    // Whether the baseline next to baseline i above it or below it starts
    // (`start`) or ends where x is, within a fifth of an em: an edge of a
    // justified line.
    bool EdgeBeside(size_t i, double x, bool start) const
    {
        const Baseline& here = baselines[i];
        for (int step : {-1, 1}) {
            const std::ptrdiff_t j = std::ptrdiff_t(i) + step;
            if (j < 0 || size_t(j) >= baselines.size())
                continue;
            const Baseline& there = baselines[size_t(j)];
            if (!there.words.empty() &&
                std::abs(there.baseline - here.baseline) <= 2.5 * std::max(here.size, there.size) &&
                std::abs((start ? there.lefts.front() : there.reach.back()) - x) <= 0.2 * here.size)
                return true;
        }
        return false;
    }

    // Whether the gap before cluster[k] is one of a justified line's even
    // spaces: no wider than the space before it in the piece and the space
    // after it. The lines below may leave its place open (a short last
    // line, a table's head), yet it is no gutter: a column's gutter is
    // wider than the spaces of the lines either side. The gaps after the
    // baseline's first word and before its last one have a space on one
    // side only: such a gap is even where it is no wider than the two
    // spaces on that side (one, in a line of three words) and the word
    // starts, or ends, where the line above or below does (lines whose
    // first or last words are of one length have those gaps one under
    // another, and they are no gutter; a paragraph's last word alone in
    // the next column ends short of it).
    bool EvenSpace(size_t index, const std::vector<bool>& again, size_t k, double gap, double spaceBefore,
                   double spaceEarlier, int32_t opening) const
    {
        const std::vector<int32_t>& cluster = baselines[index].words;
        auto nextKept = [&](size_t from) {
            size_t next = from + 1;
            while (next < cluster.size() && again[next])
                ++next;
            return next;
        };
        auto even = [&](double space) { return space > 0 && gap <= 1.1 * space + 0.5; };
        const size_t next = nextKept(k);
        const double spaceAfter =
            next == cluster.size() ? -1 : frame[cluster[next]].box.left - frame[cluster[k]].box.right;
        if (spaceBefore < 0) {
            if (opening < 0 || spaceAfter < 0 || !even(spaceAfter))
                return false;
            const size_t then = nextKept(next);
            return (then == cluster.size() || even(frame[cluster[then]].box.left - frame[cluster[next]].box.right)) &&
                   EdgeBeside(index, frame[opening].box.left, true);
        }
        if (spaceAfter < 0)
            return even(spaceBefore) && (spaceEarlier < 0 || even(spaceEarlier)) &&
                   EdgeBeside(index, frame[cluster[k]].box.right, false);
        return even(spaceBefore) && even(spaceAfter);
    }

    // One baseline's words, left to right, cut into pieces.
    void Cut(size_t index, std::vector<FrameLine>& out) const
    {
        const std::vector<int32_t>& cluster = baselines[index].words;
        const std::vector<bool> again = DrawnAgain(cluster);
        FrameLine line;
        line.rotation = frame[cluster.front()].rotation;
        double reach = -1e300;
        double spaceBefore = -1;  // the last gap inside the piece, -1 for none
        double spaceEarlier = -1; // the gap before that one
        bool cutBefore = false;
        for (size_t k = 0; k < cluster.size(); ++k) {
            const int32_t w = cluster[k];
            const FrameWord& f = frame[w];
            if (again[k])
                continue;
            double gap = 0;
            if (!line.words.empty()) {
                int32_t last = line.words.back();
                const FrameWord& p = frame[last];
                // The same word painted twice (a poor man's bold) is read once.
                if (page.words[last].text == page.words[w].text && std::abs(p.box.left - f.box.left) < 0.2 * f.size &&
                    std::abs(p.box.top - f.box.top) < 0.2 * f.size)
                    continue;
                gap = f.box.left - reach;
                double em = std::max(p.size, f.size);
                // The baseline's first word, alone in its piece so far.
                const int32_t opening = !cutBefore && line.words.size() == 1 ? last : -1;
                bool cut = gap > 1.5 * em ||
                           (gap > 0.6 * em && !EvenSpace(index, again, k, gap, spaceBefore, spaceEarlier, opening) &&
                            River(index, (reach + f.box.left) / 2, 0.6 * em));
                if (!cut && gap > 0.1 * em && !rules.empty())
                    cut = RuleBetween(reach - 0.5, f.box.left + 0.5, std::min(p.box.top, f.box.top),
                                      std::max(p.box.bottom, f.box.bottom));
                if (cut) {
                    cutBefore = true;
                    out.push_back(std::move(line));
                    line = FrameLine{};
                    line.rotation = f.rotation;
                    reach = -1e300;
                }
            }
            spaceEarlier = line.words.empty() ? -1 : spaceBefore;
            spaceBefore = line.words.empty() ? -1 : gap;
            line.words.push_back(w);
            reach = std::max(reach, f.box.right);
        }
        if (!line.words.empty())
            out.push_back(std::move(line));
    }

    static void DropGone(std::vector<FrameLine>& lines, const std::vector<bool>& gone)
    {
        size_t kept = 0;
        for (size_t i = 0; i < lines.size(); ++i)
            if (!gone[i]) {
                if (kept != i)
                    lines[kept] = std::move(lines[i]);
                ++kept;
            }
        lines.resize(kept);
    }

    // A piece of a few words whose boxes are level with a line's words
    // beside it but whose baseline is off (the reader took it from an accent
    // drawn over a letter: a tilde or a hat over a symbol) is part of that
    // line, and no raised mark: it is joined to the line, and where it
    // fills a gap that cut the line in two, the two parts are joined too.
    void JoinLevelPieces(std::vector<FrameLine>& lines) const
    {
        const size_t window = 12;
        constexpr size_t kMaxWords = 3;
        constexpr double kMaxEms = 4;
        // A symbol's box may run well above and below the letters beside it
        // (a relation built of a tilde over an equals sign, of a symbol
        // font's height): level is the one box within the other, about one
        // middle.
        auto level = [&](const Rect& a, const Rect& b) {
            return a.OverlapY(b) >= 0.85 * std::min(a.Height(), b.Height()) &&
                   std::abs(a.CentreY() - b.CentreY()) <= 0.15 * std::max(a.Height(), b.Height());
        };
        std::vector<bool> gone(lines.size(), false);
        for (size_t i = 0; i < lines.size(); ++i) {
            const FrameLine& piece = lines[i];
            if (gone[i] || piece.words.size() > kMaxWords || piece.box.Width() > kMaxEms * piece.size)
                continue;
            const Rect& first = frame[piece.words.front()].box;
            const Rect& last = frame[piece.words.back()].box;
            size_t left = lines.size(), right = lines.size();
            bool inside = false;
            const size_t from = i > window ? i - window : 0;
            const size_t to = std::min(lines.size(), i + window + 1);
            for (size_t j = from; j < to; ++j) {
                const FrameLine& host = lines[j];
                if (j == i || gone[j] || std::abs(host.size - piece.size) > 0.15 * host.size ||
                    std::abs(host.baseline - piece.baseline) <= 0.2 * host.size ||
                    std::abs(host.baseline - piece.baseline) > 0.35 * host.size)
                    continue;
                // The host's words next to the piece on either side.
                const Rect* before = nullptr;
                const Rect* after = nullptr;
                bool over = false;
                for (int32_t w : host.words) {
                    const Rect& box = frame[w].box;
                    over = over || box.OverlapX(piece.box) > 0;
                    if (box.right <= first.left && (before == nullptr || box.right > before->right))
                        before = &box;
                    if (box.left >= last.right && (after == nullptr || box.left < after->left))
                        after = &box;
                }
                if (over)
                    continue;
                if (before != nullptr && first.left - before->right <= 1.5 * host.size && level(*before, first)) {
                    left = j;
                    inside = after != nullptr;
                } else if (after != nullptr && after->left - last.right <= 1.5 * host.size && level(*after, last)) {
                    right = j;
                }
            }
            // Inside one line there is nothing to bridge.
            if (inside)
                right = lines.size();
            if (left != lines.size() && right != lines.size() &&
                (std::abs(lines[left].baseline - lines[right].baseline) > 0.2 * lines[left].size + 0.5 ||
                 RuleBetween(lines[left].box.right, lines[right].box.left, lines[left].box.top,
                             lines[left].box.bottom)))
                right = lines.size();
            const size_t into = left != lines.size() ? left : right;
            if (into == lines.size())
                continue;
            FrameLine& host = lines[into];
            gone[i] = true;
            host.words.insert(host.words.end(), piece.words.begin(), piece.words.end());
            if (into == left && right != lines.size()) {
                host.words.insert(host.words.end(), lines[right].words.begin(), lines[right].words.end());
                gone[right] = true;
            }
            SortByLeft(host.words);
            Settle(host);
            for (size_t k = 0; k < host.words.size(); ++k)
                if (std::find(piece.words.begin(), piece.words.end(), host.words[k]) != piece.words.end())
                    host.rises[k] = 0;
        }
        DropGone(lines, gone);
    }

    // Small raised or lowered pieces become part of the line beside them.
    // A piece of more words, or wider, is a line of small type of its own
    // (the lines of a footer beside a large page number), whose words
    // would otherwise be shuffled into the other line's.
    void JoinScripts(std::vector<FrameLine>& lines) const
    {
        const size_t window = 12;
        constexpr size_t kMaxScriptWords = 3;
        constexpr double kMaxScriptEms = 4; // of the host line's size
        std::vector<bool> gone(lines.size(), false);
        for (size_t i = 0; i < lines.size(); ++i) {
            const FrameLine& small = lines[i];
            // The host is the line whose baseline is nearest; but of the
            // pieces of one line cut at a gap (their baselines a little
            // apart where a symbol set the one), the piece the script
            // stands over, or else the one it touches, is its host rather
            // than one whose baseline is a shade nearer: a numerator over
            // the first piece taken by the second would make that one
            // overlap the first, and the two would no longer be read as
            // one line.
            size_t best = lines.size();
            double bestDistance = 1e300;
            int bestPlace = 2;
            size_t from = i > window ? i - window : 0;
            size_t to = std::min(lines.size(), i + window + 1);
            for (size_t j = from; j < to; ++j) {
                const FrameLine& host = lines[j];
                if (j == i || gone[j] || small.size > 0.85 * host.size || small.words.size() > kMaxScriptWords ||
                    small.box.Width() > kMaxScriptEms * host.size)
                    continue;
                double distance = std::abs(host.baseline - small.baseline);
                if (distance > 0.55 * host.size || small.box.OverlapY(host.box) <= 0)
                    continue;
                if (small.box.left > host.box.right + 0.6 * host.size ||
                    small.box.right < host.box.left - 0.6 * host.size)
                    continue;
                // Over the piece, right beside it, or further off.
                const double apart = std::max(small.box.left - host.box.right, host.box.left - small.box.right);
                const int place = small.box.OverlapX(host.box) > 0 ? 0 : apart <= 0.1 * host.size ? 1 : 2;
                const bool onePiece = best != lines.size() && std::abs(lines[best].baseline - host.baseline) <=
                                                                  0.2 * std::max(lines[best].size, host.size) + 0.5;
                const bool nearer = best == lines.size() ||
                                    (onePiece && place != bestPlace ? place < bestPlace : distance < bestDistance);
                if (nearer) {
                    bestDistance = distance;
                    bestPlace = place;
                    best = j;
                }
            }
            if (best == lines.size())
                continue;
            FrameLine& host = lines[best];
            host.words.insert(host.words.end(), small.words.begin(), small.words.end());
            SortByLeft(host.words);
            // The line keeps its own type's size and baseline however many
            // characters its scripts hold (a fraction's numerator and
            // denominator beside a short "x ="): its words are not raised.
            const double size = host.size;
            const double baseline = host.baseline;
            Settle(host);
            if (host.size < size) {
                host.size = size;
                host.baseline = baseline;
                Measure(host);
            }
            gone[i] = true;
        }
        DropGone(lines, gone);
    }
};

void SortLines(std::vector<FrameLine>& lines)
{
    std::sort(lines.begin(), lines.end(), [](const FrameLine& a, const FrameLine& b) {
        return a.baseline < b.baseline || (a.baseline == b.baseline && a.box.left < b.box.left);
    });
}

} // namespace

std::vector<FrameLine> BuildLines(const std::vector<FrameWord>& frame, const PageContent& page,
                                  const std::vector<int32_t>& words, const std::vector<VerticalRule>& rules)
{
    std::vector<FrameLine> lines;
    if (words.empty())
        return lines;
    LineBuilder builder{frame, page, rules, {}};
    std::vector<int32_t> sorted = words;
    std::sort(sorted.begin(), sorted.end(), [&](int32_t a, int32_t b) {
        return frame[a].baseline < frame[b].baseline || (frame[a].baseline == frame[b].baseline && a < b);
    });
    std::vector<int32_t> cluster;
    double start = 0;
    double size = 0;
    for (int32_t w : sorted) {
        const FrameWord& f = frame[w];
        if (!cluster.empty() && f.baseline - start > 0.2 * std::max(size, f.size) + 0.5) {
            builder.Add(std::move(cluster), start, size);
            cluster.clear();
        }
        // The line sits on the baseline of its largest type: a small raised
        // letter that comes first (the "A" of a logo set in small raised
        // type) does not hold the line above its lowered letters.
        if (cluster.empty() || f.size > 1.15 * size)
            start = f.baseline;
        size = cluster.empty() ? f.size : std::max(size, f.size);
        cluster.push_back(w);
    }
    builder.Add(std::move(cluster), start, size);
    for (size_t i = 0; i < builder.baselines.size(); ++i)
        builder.Cut(i, lines);
    for (FrameLine& line : lines)
        builder.Settle(line);
    SortLines(lines);
    builder.JoinLevelPieces(lines);
    builder.JoinScripts(lines);
    SortLines(lines);
    return lines;
}

FrameLine SettledLine(const std::vector<FrameWord>& frame, const PageContent& page, std::vector<int32_t> words)
{
    FrameLine line;
    if (words.empty())
        return line;
    static const std::vector<VerticalRule> kNoRules;
    LineBuilder builder{frame, page, kNoRules, {}};
    builder.SortByLeft(words);
    line.rotation = frame[size_t(words.front())].rotation;
    line.words = std::move(words);
    builder.Settle(line);
    return line;
}

std::vector<FrameLine> JoinLinePieces(std::vector<FrameLine> lines, const std::vector<VerticalRule>& rules)
{
    SortLines(lines);
    std::vector<FrameLine> joined;
    // Pieces of one baseline are gathered first and put together once, left
    // to right, so that many pieces cost no more than their sort.
    // A piece that falls between pieces of the baseline without touching
    // them (a label set in the space between two others) is of that line
    // too: only a piece that overlaps one of them lies on another line.
    std::map<double, double> taken; // left -> right of the pieces gathered, disjoint
    auto overlaps = [&](const Rect& b) {
        auto after = taken.lower_bound(b.left);
        if (after != taken.end() && after->first < b.right)
            return true;
        return after != taken.begin() && std::prev(after)->second > b.left;
    };
    for (size_t first = 0; first < lines.size();) {
        size_t end = first + 1;
        Rect box = lines[first].box;
        taken.clear();
        taken.emplace(box.left, box.right);
        while (end < lines.size()) {
            const FrameLine& next = lines[end];
            double tolerance = 0.2 * std::max(lines[first].size, next.size) + 0.5;
            if (std::abs(next.baseline - lines[first].baseline) > tolerance || overlaps(next.box))
                break;
            taken.emplace(next.box.left, next.box.right);
            box = box.United(next.box);
            ++end;
        }
        if (end == first + 1) {
            joined.push_back(std::move(lines[first]));
            first = end;
            continue;
        }
        std::vector<size_t> pieces;
        for (size_t k = first; k < end; ++k)
            pieces.push_back(k);
        std::sort(pieces.begin(), pieces.end(),
                  [&](size_t a, size_t b) { return lines[a].box.left < lines[b].box.left; });
        // A rule drawn between two pieces (the rule between narrow
        // columns) keeps them apart: each side is a line of its own.
        for (size_t from = 0; from < pieces.size();) {
            size_t to = from + 1;
            while (to < pieces.size()) {
                const Rect& left = lines[pieces[to - 1]].box;
                const Rect& right = lines[pieces[to]].box;
                if (!rules.empty() && RuleBetween(rules, left.right - 0.5, right.left + 0.5,
                                                  std::min(left.top, right.top), std::max(left.bottom, right.bottom)))
                    break;
                ++to;
            }
            FrameLine merged;
            merged.rotation = lines[first].rotation;
            size_t widest = pieces[from];
            for (size_t n = from; n < to; ++n) {
                const FrameLine& piece = lines[pieces[n]];
                merged.words.insert(merged.words.end(), piece.words.begin(), piece.words.end());
                merged.rises.insert(merged.rises.end(), piece.rises.begin(), piece.rises.end());
                merged.box = n == from ? piece.box : merged.box.United(piece.box);
                if (piece.box.Width() > lines[widest].box.Width())
                    widest = pieces[n];
            }
            merged.baseline = lines[widest].baseline;
            merged.size = lines[widest].size;
            joined.push_back(std::move(merged));
            from = to;
        }
        first = end;
    }
    return joined;
}

} // namespace reflowcore::page_parts
