// Glyphs drawn again over themselves, on seeded pages crowded with copies:
// what the reader keeps is what the rule gives when every glyph is held
// against every other, whatever index the reader looks copies up in.
#include "engines/reflowcore/source/pdf_source_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace reflowcore;

// A glyph's box as its word's text runs: start, end, low edge, high edge.
struct Run {
    double start, end, low, high;
};

// The box turned back by its run's direction: along the run and across it.
Run RunOf(const Rect& r, int32_t rotation)
{
    const bool upright = rotation != 90 && rotation != 270;
    const bool backwards = rotation == 180 || rotation == 270;
    const double alongFrom = upright ? r.left : r.top, alongTo = upright ? r.right : r.bottom;
    const double acrossFrom = upright ? r.top : r.left, acrossTo = upright ? r.bottom : r.right;
    return backwards ? Run{-alongTo, -alongFrom, acrossFrom, acrossTo} : Run{alongFrom, alongTo, acrossFrom, acrossTo};
}

Rect BoxOf(const Run& g, int32_t rotation)
{
    switch (rotation) {
    case 90:
        return {g.low, g.start, g.high, g.end};
    case 180:
        return {-g.end, g.low, -g.start, g.high};
    case 270:
        return {g.low, -g.end, g.high, -g.start};
    default:
        return {g.start, g.low, g.end, g.high};
    }
}

// The cell of 8 points a coordinate lies in, far coordinates at the edge of
// a million points, a coordinate that is no number below every cell.
int64_t CellOf(double at)
{
    if (std::isnan(at)) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(std::floor(std::clamp(at, -1e6, 1e6) / 8));
}

// The glyphs that stay, found glyph against glyph: the longer words first
// (ties in the words' order), a glyph goes when a glyph that stays, of a
// word before it of the same direction and visibility, is the same
// character with its centre in the cells the first's centre reaches by half
// the glyph's height across the run, starting and lying across the run
// within a fifth of that height of the first.
std::vector<std::vector<bool>> KeptGlyphs(const std::vector<SourceWord>& words)
{
    std::vector<size_t> order(words.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return words[a].text.size() > words[b].text.size(); });
    const auto boxed = [&](size_t w) {
        return !words[w].text.empty() && words[w].charBoxes.size() == words[w].text.size();
    };
    std::vector<std::vector<bool>> kept(words.size());
    for (size_t w = 0; w < words.size(); ++w) {
        kept[w].assign(words[w].text.size(), true);
    }
    for (size_t r = 0; r < order.size(); ++r) {
        const size_t w = order[r];
        if (!boxed(w)) {
            continue;
        }
        const SourceWord& word = words[w];
        for (size_t i = 0; i < word.text.size(); ++i) {
            const Rect& box = word.charBoxes[i];
            const Run here = RunOf(box, word.rotation);
            const double reach = 0.5 * (here.high - here.low), slack = 0.2 * (here.high - here.low);
            for (size_t before = 0; before < r && kept[w][i]; ++before) {
                const size_t u = order[before];
                const SourceWord& other = words[u];
                if (!boxed(u) || other.rotation != word.rotation || other.invisible != word.invisible) {
                    continue;
                }
                for (size_t g = 0; g < other.text.size() && kept[w][i]; ++g) {
                    const Rect& at = other.charBoxes[g];
                    const int64_t x = CellOf(at.CentreX()), y = CellOf(at.CentreY());
                    if (!kept[u][g] || other.text[g] != word.text[i] || x < CellOf(box.CentreX() - reach) ||
                        x > CellOf(box.CentreX() + reach) || y < CellOf(box.CentreY() - reach) ||
                        y > CellOf(box.CentreY() + reach)) {
                        continue;
                    }
                    const Run there = RunOf(at, other.rotation);
                    kept[w][i] =
                        !(std::fabs(here.start - there.start) <= slack && std::fabs(here.low - there.low) <= slack &&
                          std::fabs(here.high - there.high) <= slack);
                }
            }
        }
    }
    return kept;
}

// Each glyph as a word keeps it: its character and box, in reading order.
struct KeptGlyph {
    wchar_t c;
    Rect box;
    bool operator==(const KeptGlyph& o) const
    {
        const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
        return c == o.c && same(box.left, o.box.left) && same(box.top, o.box.top) && same(box.right, o.box.right) &&
               same(box.bottom, o.box.bottom);
    }
};

void PrintTo(const KeptGlyph& g, std::ostream* os)
{
    *os << char(g.c) << "@" << g.box.left << "," << g.box.top;
}

// A page of words in every direction, a third of them copies of others
// (slices, shifted a little, spaced otherwise, in another direction or
// visibility), glyphs on half points so that centres fall on the edges of
// cells, some words without glyph boxes, far out or with no number.
std::vector<SourceWord> CrowdedPage(uint32_t seed)
{
    std::mt19937 random(seed);
    const auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const auto chance = [&](double p) { return uniform(0, 1) < p; };
    const auto halfPoints = [&](double low, double high) { return std::round(uniform(low, high) * 2) / 2; };
    const int32_t rotations[] = {0, 90, 180, 270};
    const std::wstring letters = L"ab1.";
    std::vector<SourceWord> words;
    for (int n = 0; n < 160; ++n) {
        SourceWord word;
        word.rotation = rotations[random() % 4];
        word.invisible = chance(0.1);
        const int32_t drawnAs = chance(0.1) ? rotations[random() % 4] : word.rotation;
        const double height = halfPoints(4, 14), low = halfPoints(-60, 60);
        double start = halfPoints(-60, 60);
        for (size_t i = 1 + random() % 7; i > 0; --i) {
            word.text += letters[random() % letters.size()];
            const double width = halfPoints(0.5, 0.7 * height);
            word.charBoxes.push_back(BoxOf({start, start + width, low, low + height}, drawnAs));
            start += width + (chance(0.2) ? halfPoints(0, 2) : 0);
        }
        words.push_back(word);
    }
    for (int n = 0; n < 80; ++n) {
        const SourceWord& of = words[random() % words.size()];
        SourceWord copy = of;
        const size_t from = random() % of.text.size();
        const size_t count = 1 + random() % (of.text.size() - from);
        copy.text = of.text.substr(from, count);
        copy.charBoxes.assign(of.charBoxes.begin() + std::ptrdiff_t(from),
                              of.charBoxes.begin() + std::ptrdiff_t(from + count));
        const double height =
            RunOf(copy.charBoxes.front(), copy.rotation).high - RunOf(copy.charBoxes.front(), copy.rotation).low;
        const double dx = chance(0.3) ? 0 : uniform(-0.3, 0.3) * height;
        const double dy = chance(0.3) ? 0 : uniform(-0.3, 0.3) * height;
        const double stretch = chance(0.5) ? 0 : uniform(-0.5, 0.5);
        for (Rect& box : copy.charBoxes) {
            box = {box.left + dx, box.top + dy, box.right + dx + stretch, box.bottom + dy};
        }
        if (chance(0.1)) {
            copy.rotation = rotations[random() % 4];
        }
        if (chance(0.1)) {
            copy.invisible = !copy.invisible;
        }
        words.insert(words.begin() + std::ptrdiff_t(random() % (words.size() + 1)), copy);
    }
    for (SourceWord& word : words) {
        if (chance(0.03)) {
            word.charBoxes.clear();
        } else if (chance(0.02)) {
            const double far = chance(0.5) ? 5e6 : -3e6;
            for (Rect& box : word.charBoxes) {
                box = {box.left + far, box.top + far, box.right + far, box.bottom + far};
            }
        } else if (chance(0.02)) {
            word.charBoxes[random() % word.charBoxes.size()].right = std::numeric_limits<double>::quiet_NaN();
        }
        word.box = word.charBoxes.empty() ? Rect{0, 0, 1, 1} : word.charBoxes.front();
        for (const Rect& box : word.charBoxes) {
            word.box = word.box.United(box);
        }
    }
    return words;
}

TEST(DropOverdrawnTest, KeepsWhatGlyphAgainstGlyphKeeps)
{
    size_t dropped = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        std::vector<SourceWord> words = CrowdedPage(seed);
        const std::vector<std::vector<bool>> kept = KeptGlyphs(words);
        std::vector<KeptGlyph> expected, read;
        for (size_t w = 0; w < words.size(); ++w) {
            for (size_t i = 0; i < words[w].text.size(); ++i) {
                if (!kept[w][i]) {
                    ++dropped;
                } else if (!words[w].charBoxes.empty()) {
                    expected.push_back({words[w].text[i], words[w].charBoxes[i]});
                }
            }
        }
        source::DropOverdrawn(words);
        for (const SourceWord& word : words) {
            for (size_t i = 0; i < word.charBoxes.size(); ++i) {
                read.push_back({word.text[i], word.charBoxes[i]});
            }
        }
        EXPECT_EQ(read, expected) << "seed " << seed;
    }
    // The pages hold copies enough that the rule has work on each.
    EXPECT_GT(dropped, 60u * 40);
}

} // namespace
