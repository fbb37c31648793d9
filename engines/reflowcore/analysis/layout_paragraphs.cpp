// Lines of one column into paragraphs: where one ends (a gap, a change of
// size or weight, an indent, a line that ended early, a list label), the
// paragraph's format from its line edges, and its runs, labels and links.
#include "engines/pdfvault/pdfvault_bidi.h"
#include "engines/reflowcore/analysis/layout_page_parts.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <map>

namespace reflowcore::page_parts {

namespace {

bool IsBulletCharacter(wchar_t c)
{
    static const std::wstring bullets = L"\x2022\x25E6\x25AA\x25A0\x2013-*\x25CF\x25CB\x25A1\x27A2\x25BA\x25B8\x2023"
                                        L"\x2043\x2713\x2714\x25C6\x25C7\x00B7\x2219\x25AB\x2192\x27A4";
    return bullets.find(c) != std::wstring::npos || (c >= 0xE000 && c <= 0xF8FF);
}

bool IsRoman(const std::wstring& s)
{
    if (s.empty() || s.size() > 6)
        return false;
    bool lower = std::iswlower(s[0]) != 0;
    for (wchar_t c : s) {
        wchar_t l = wchar_t(std::towlower(c));
        if (std::wstring(L"ivxlcdm").find(l) == std::wstring::npos || (std::iswlower(c) != 0) != lower)
            return false;
    }
    return true;
}

bool IsDigits(const std::wstring& s, size_t most)
{
    return !s.empty() && s.size() <= most &&
           std::all_of(s.begin(), s.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// A number, letter or roman numeral of a label, without its punctuation.
bool IsLabelCore(const std::wstring& core)
{
    if (IsDigits(core, 3) || IsRoman(core))
        return true;
    if (core.size() == 1 && std::iswalpha(core[0]))
        return true;
    // "1.2" and "2.3.1" numbering of nested items
    size_t start = 0;
    int parts = 0;
    while (start <= core.size()) {
        size_t dot = core.find(L'.', start);
        std::wstring part = core.substr(start, dot == std::wstring::npos ? std::wstring::npos : dot - start);
        if (!IsDigits(part, 3))
            return false;
        ++parts;
        if (dot == std::wstring::npos)
            break;
        start = dot + 1;
    }
    return parts >= 2;
}

// Symbol fonts draw their bullets from private code points; the label
// keeps the character they show.
std::wstring PrintedLabel(const std::wstring& label)
{
    static const std::pair<wchar_t, wchar_t> symbols[] = {{0xF0B7, 0x2022}, {0xF0A7, 0x25AA}, {0xF0D8, 0x27A2},
                                                          {0xF0FC, 0x2713}, {0xF06E, 0x25A0}, {0xF0A8, 0x25A1}};
    if (label.size() == 1)
        for (const auto& [from, to] : symbols)
            if (label[0] == from)
                return std::wstring(1, to);
    return label;
}

// Lower-case letters of the Latin, Greek and Cyrillic scripts, whatever
// locale the process runs in (the C locale knows only ASCII).
bool IsLowerLetter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7) ||
           (c >= 0x100 && c <= 0x17F && c % 2 == 1) || (c >= 0x3AC && c <= 0x3CE) || (c >= 0x430 && c <= 0x45F);
}

bool IsHyphen(wchar_t c)
{
    return c == L'-' || c == 0x00AD || c == 0x2010;
}

bool EndsSentence(const std::wstring& text)
{
    return !text.empty() && std::wstring(L".!?").find(text.back()) != std::wstring::npos;
}

bool AllowedScheme(const std::wstring& uri)
{
    std::wstring lower;
    for (wchar_t c : uri.substr(0, 8))
        lower += wchar_t(std::towlower(c));
    for (const wchar_t* scheme : {L"http://", L"https://", L"mailto:", L"ftp://"})
        if (lower.rfind(scheme, 0) == 0)
            return true;
    return false;
}

double PageBaseline(double frameBaseline, int32_t rotation)
{
    return rotation == 90 || rotation == 180 ? -frameBaseline : frameBaseline;
}

// A line ends inside a paragraph: a space, a kept break, or nothing after
// a hyphen (which goes when it splits a word and soft hyphens are asked).
void EndLine(std::vector<Run>& runs, const std::wstring& next, const ParagraphContext& context)
{
    if (runs.empty())
        return;
    std::wstring& text = runs.back().text;
    // A hyphen set apart from the word before it is a dash: it splits no word.
    auto setApart = [&] {
        if (text.size() >= 2)
            return text[text.size() - 2] == L' ';
        return runs.size() < 2 || runs[runs.size() - 2].text.empty() || runs[runs.size() - 2].text.back() == L' ';
    };
    bool hyphen = !text.empty() && IsHyphen(text.back()) && !setApart();
    if (context.keepLineBreaks) {
        runs.back().lineBreakAfter = true;
    } else if (hyphen) {
        if (context.softHyphens && !next.empty() && IsLowerLetter(next[0])) {
            text.pop_back();
            if (text.empty() && runs.size() > 1)
                runs.pop_back();
        }
    } else {
        text += L' ';
    }
}

using pdfvault::Letters;
using pdfvault::Strength;

// What the paragraph breaks read of a line.
struct LineFacts {
    double left = 0;
    double right = 0;
    double size = 0;
    bool bold = false;
    size_t labelWords = 0; // 1 when the first word is a list label
    double textLeft = 0;   // where the text after the label starts
    double firstWordWidth = 0;
    bool centred = false;
    // Words a tab stop apart, or dot leaders (an entry of a list of
    // contents and its page, a label and its value): such a line stands
    // alone.
    bool tabbed = false;
    bool figure = false; // one number alone ("0.25", "-12", "40%")
};

constexpr double kTabGapEm = 3;
constexpr size_t kLeaderDots = 4; // dot leaders lead to a tab stop too

struct Builder {
    ParagraphContext& context;
    const std::vector<FrameLine>& lines;
    const Rect& column;
    PageAnalysis& analysis;
    std::vector<LineFacts> facts;
    double bodySize = 0;
    double leading = 0;

    const SourceWord& Word(int32_t w) const { return context.page.words[w]; }
    const FrameWord& Frame(int32_t w) const { return context.frame[w]; }

    void Measure()
    {
        facts.resize(lines.size());
        double centre = column.CentreX();
        for (size_t i = 0; i < lines.size(); ++i) {
            const FrameLine& line = lines[i];
            LineFacts& f = facts[i];
            f.left = line.box.left;
            f.right = line.box.right;
            f.size = line.size;
            size_t bold = 0, all = 0;
            for (int32_t w : line.words) {
                size_t n = Word(w).text.size();
                all += n;
                if (Word(w).weight >= 600)
                    bold += n;
            }
            f.bold = all > 0 && bold == all;
            const FrameWord& first = Frame(line.words.front());
            f.firstWordWidth = first.box.Width();
            f.textLeft = f.left;
            if (line.words.size() >= 2 && ListLabelLength(Word(line.words[0]).text, Word(line.words[0]).symbolic) > 0) {
                double gap = Frame(line.words[1]).box.left - first.box.right;
                if (gap >= 0.4 * line.size) {
                    f.labelWords = 1;
                    f.textLeft = Frame(line.words[1]).box.left;
                }
            }
            size_t leaders = 0; // dots in a row, alone or as one word
            for (size_t k = 0; k < line.words.size() && !f.tabbed; ++k) {
                const std::wstring& text = Word(line.words[k]).text;
                const bool dots = !text.empty() && text.find_first_not_of(L".\u2026\u00B7") == std::wstring::npos;
                leaders = dots ? leaders + text.size() : 0;
                f.tabbed = leaders >= kLeaderDots ||
                           (k > 0 &&
                            Frame(line.words[k]).box.left - Frame(line.words[k - 1]).box.right > kTabGapEm * line.size);
            }
            const std::wstring& only = Word(line.words.front()).text;
            f.figure = line.words.size() == 1 &&
                       only.find_first_not_of(L"0123456789.,+-%\x2212") == std::wstring::npos &&
                       only.find_first_of(L"0123456789") != std::wstring::npos;
            double tolerance = std::max(2.0, 0.3 * line.size);
            f.centred = std::abs(line.box.CentreX() - centre) <= tolerance && line.box.left > column.left + 2;
        }
        // The usual distance between baselines, from pairs of lines of one size.
        std::vector<double> sizes, deltas;
        for (const FrameLine& line : lines)
            sizes.push_back(line.size);
        for (size_t i = 1; i < lines.size(); ++i) {
            double delta = lines[i].baseline - lines[i - 1].baseline;
            if (std::abs(lines[i].size - lines[i - 1].size) <= 0.1 * lines[i].size && delta > 0.5 * lines[i].size &&
                delta < 3 * lines[i].size)
                deltas.push_back(delta / lines[i].size);
        }
        std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
        bodySize = sizes[sizes.size() / 2];
        if (deltas.empty()) {
            leading = 1.2;
        } else {
            std::nth_element(deltas.begin(), deltas.begin() + deltas.size() / 2, deltas.end());
            leading = deltas[deltas.size() / 2];
            // Two or three lines tell little: a gap between them may be the
            // space between paragraphs rather than the leading.
            if (deltas.size() < 3)
                leading = std::min(leading, 1.25);
        }
    }

    double Expected(size_t i) const { return leading * std::max(lines[i].size, lines[i - 1].size); }

    bool EndsWithHyphen(size_t i) const
    {
        const std::wstring& text = Word(lines[i].words.back()).text;
        return !text.empty() && IsHyphen(text.back());
    }

    // Whether line i starts a new paragraph; `first` is the current
    // paragraph's first line, `reach` and `leftReach` the right and left
    // ends of its lines so far, `centred` whether each of them is centred
    // and `rightToLeft` whether most of their letters read so.
    bool Breaks(size_t first, size_t i, double reach, double leftReach, bool centred, bool rightToLeft) const
    {
        const LineFacts& p = facts[i - 1];
        const LineFacts& c = facts[i];
        double em = std::max(p.size, c.size);
        double delta = lines[i].baseline - lines[i - 1].baseline;
        if (delta > 1.3 * Expected(i) + 1 || delta < 0.3 * em)
            return true;
        if (lines[i].box.OverlapX(lines[i - 1].box) <= 0)
            return true;
        if (std::abs(c.size - p.size) > 0.1 * em || c.bold != p.bold)
            return true;
        // Figures set one under another (a chart's axis, a column of
        // amounts) are items of their own, not the lines of a text.
        if (c.labelWords > 0 || c.tabbed || p.tabbed || (c.figure && p.figure))
            return true;
        if (!(centred && c.centred)) {
            reach = std::max(reach, c.right);
            if (rightToLeft) {
                // Read from the right, the line's first word is its
                // rightmost, and the line before ends at its left: whether
                // the word would have fitted there is told by widths,
                // wherever the lines are set.
                const double first = Frame(lines[i].words.back()).box.Width();
                const double room = p.right - p.left + 0.3 * c.size + first;
                if (room < reach - leftReach - 0.5)
                    return true;
                if (EndsSentence(Word(lines[i - 1].words.front()).text) && room < column.Width() - 0.5)
                    return true;
            } else {
                // The first word of this line would have fitted on the last one.
                if (!EndsWithHyphen(i - 1) && p.right + 0.3 * c.size + c.firstWordWidth < reach - 0.5)
                    return true;
                // A sentence that ends where the next word would have fitted in
                // the column ended its paragraph (unless the paragraph has a
                // right indent, which is rare and costs a break only here).
                if (EndsSentence(Word(lines[i - 1].words.back()).text) &&
                    p.right + 0.3 * c.size + c.firstWordWidth < column.right - 0.5)
                    return true;
            }
            double slack = 0.5 * em;
            if (i - first == 1) {
                const LineFacts& f = facts[first];
                if (f.labelWords > 0)
                    return std::abs(c.left - f.textLeft) > slack && std::abs(c.left - f.left) > slack;
                return c.left > f.left + slack;
            }
            return std::abs(c.left - facts[first + 1].left) > slack;
        }
        return false;
    }

    TextStyle StyleOf(int32_t w, double rise)
    {
        const SourceWord& word = Word(w);
        TextStyle style;
        auto known = context.fontNames.find(word.font);
        if (known == context.fontNames.end())
            known = context.fontNames.emplace(word.font, ModelFontName(word.font)).first;
        style.font = known->second;
        style.size = std::round(Frame(w).size * 2) / 2;
        style.weight = word.weight >= 600 ? 700 : 400;
        style.italic = word.italic;
        style.fontKind = word.symbolic    ? FontKind::Symbol
                         : word.monospace ? FontKind::FixedPitch
                         : word.serif     ? FontKind::Serif
                                          : FontKind::Unknown;
        style.colour = word.colour == kNoColour ? 0 : word.colour;
        style.textRise = std::round(rise * 2) / 2;
        if (size_t(w) < context.underlined.size() && context.underlined[w])
            style.underline = Underline::Single;
        return style;
    }

    int32_t LinkOf(int32_t w)
    {
        if (context.linkBins.empty())
            return -1;
        const Rect& box = Word(w).box;
        PointF centre{box.CentreX(), box.CentreY()};
        double bin = std::floor(centre.y / context.linkBinHeight);
        if (!(bin >= 0 && bin < double(context.linkBins.size())))
            return -1;
        for (int32_t s : context.linkBins[size_t(bin)]) {
            const SourceLink& link = context.page.links[s];
            if (!link.box.Contains(centre))
                continue;
            if (context.linkOfSource[s] < 0) {
                bool external = AllowedScheme(link.uri);
                if (!external && link.destinationPage < 0)
                    continue;
                context.linkOfSource[s] = int32_t(analysis.links.size());
                analysis.links.push_back({external ? link.uri : std::wstring(), -1});
                analysis.linkPages.push_back(external ? -1 : link.destinationPage);
                analysis.linkTops.push_back(external ? 0 : link.destinationTop);
            }
            return context.linkOfSource[s];
        }
        return -1;
    }

    Rect PageBox(const Rect& frame) const { return FromFrame(frame, lines.front().rotation); }

    static bool Marked(const Run& run)
    {
        return run.hyperlink >= 0 || run.style.underline != Underline::None || run.style.textRise != 0;
    }

    void Format(Paragraph& paragraph, size_t first, size_t last, const Paragraph* previous, size_t previousLast)
    {
        ParagraphFormat& format = paragraph.format;
        const LineFacts& f = facts[first];
        double reach = 0;
        bool centred = true, right = true, justified = last > first;
        // Justified lines end where their last glyph's box ends, which
        // scatters them by a point or two about the column's edge. Several
        // full lines may scatter so (the last one counts when it is full too:
        // the paragraph goes on on the next page); one alone must sit closer,
        // as a ragged line ends that near the edge often enough by chance.
        const double slack = std::max(1.5, 0.2 * f.size);
        size_t full = 0;
        for (size_t k = first; k <= last; ++k) {
            reach = std::max(reach, facts[k].right);
            centred = centred && facts[k].centred;
            right = right && std::abs(facts[k].right - column.right) <= 1;
            const double off = std::abs(facts[k].right - column.right);
            full += off <= slack ? 1 : 0;
            if (k < last)
                justified = justified && off <= slack;
        }
        if (justified && full < 2)
            justified = std::abs(facts[first].right - column.right) <= 1;
        bool indented = f.left > column.left + f.size;
        if (centred && !(justified && !indented)) {
            format.alignment = Alignment::Center;
        } else if (right && indented && last == first) {
            format.alignment = Alignment::Right;
        } else {
            format.alignment = justified ? Alignment::Justify : Alignment::Left;
            auto snap = [](double v) { return std::abs(v) < 1 ? 0.0 : std::round(v * 2) / 2; };
            if (f.labelWords > 0) {
                format.leftIndent = snap(std::max(0.0, f.textLeft - column.left));
                format.firstLineIndent = snap(f.left - f.textLeft);
            } else {
                double body = last > first ? facts[first + 1].left : f.left;
                format.leftIndent = snap(std::max(0.0, body - column.left));
                format.firstLineIndent = snap(f.left - body);
            }
            if (justified && reach < column.right - f.size)
                format.rightIndent = snap(column.right - reach);
        }
        if (last > first) {
            std::vector<double> deltas;
            for (size_t k = first + 1; k <= last; ++k)
                deltas.push_back(lines[k].baseline - lines[k - 1].baseline);
            std::nth_element(deltas.begin(), deltas.begin() + deltas.size() / 2, deltas.end());
            // A multiple of the single line height common fonts print (1.15 em).
            double multiple = deltas[deltas.size() / 2] / (1.15 * std::max(1.0, lines[first].size));
            format.lineSpacing = std::clamp(std::round(multiple * 20) / 20, 0.5, 5.0);
        }
        if (previous != nullptr) {
            double delta = lines[first].baseline - lines[previousLast].baseline;
            double usual = leading * std::max(lines[first].size, lines[previousLast].size);
            format.spaceBefore = std::max(0.0, std::round((delta - usual) * 2) / 2);
        }
    }

    // Digits, or the asterisks, daggers and section signs of notes.
    static bool FootnoteMark(const std::wstring& text)
    {
        return !text.empty() && text.size() <= 4 && std::all_of(text.begin(), text.end(), [](wchar_t c) {
            return (c >= L'0' && c <= L'9') || c == L'*' || c == 0x2020 || c == 0x2021 || c == 0x00A7;
        });
    }

    // More letters in words of right-to-left scripts than in others.
    bool RightToLeftLine(const FrameLine& line) const { return RightToLeftLean(context.page, line) > 0; }

    // Whether the line holds words of a right-to-left script and words of
    // Latin (or other left-to-right) letters.
    bool MixedLine(const FrameLine& line) const
    {
        bool right = false, left = false;
        for (int32_t w : line.words) {
            const Strength strength = pdfvault::StrengthOf(Word(w).text, Word(w).rightToLeft);
            right = right || strength == Strength::RightToLeft;
            left = left || strength == Strength::LeftToRight;
        }
        return right && left;
    }

    // The direction a paragraph is read in: that of most of its letters.
    // A line of both directions reads in it, however many Latin letters
    // it holds (a company's name at the end of a line of Arabic), as the
    // bidirectional algorithm reads a paragraph's lines in one direction;
    // a line of one direction reads in its own.
    bool RightToLeftParagraph(size_t first, size_t last) const
    {
        int64_t lean = 0;
        for (size_t k = first; k <= last; ++k)
            lean += RightToLeftLean(context.page, lines[k]);
        return lean > 0;
    }

    // A line's words in reading order (pdfvault::ReadLine): places in the
    // line, and the gap before each word read after the first, measured
    // where the two meet on the page (where a run read the other way
    // starts or ends, the neighbour on the page is another word than the
    // one read before).
    void WordsAsRead(const FrameLine& line, bool rtl, std::vector<size_t>& at, std::vector<double>& gaps) const
    {
        std::vector<Strength> strengths;
        strengths.reserve(line.words.size());
        bool mixed = false;
        for (int32_t w : line.words) {
            strengths.push_back(pdfvault::StrengthOf(Word(w).text, Word(w).rightToLeft));
            mixed = mixed || Word(w).rightToLeft;
        }
        pdfvault::LineAsRead read = pdfvault::ReadLine(strengths, rtl);
        auto box = [&](size_t place) -> const Rect& { return Frame(line.words[place]).box; };
        if (!rtl && !mixed) {
            ReadFractions(line, read.places, gaps);
            at = std::move(read.places);
            return;
        }
        for (size_t n = 0; n < read.places.size(); ++n) {
            const auto [left, right] = read.spaces[n];
            gaps.push_back(n == 0 ? 0 : box(right).left - box(left).right);
        }
        at = std::move(read.places);
    }

    // A left-to-right line's places (left to right on entry) in reading
    // order, with the gap before each: a fraction set in the line (small
    // type joined to it, its numerator over its denominator, the two
    // centred on each other) reads numerator first, then denominator,
    // rather than the two shuffled by their left edges. A clump is a run
    // of words with no space between them; it is a fraction where a level
    // parts it into words wholly above and words wholly below, the parts
    // overlap across and stand centred but not flush left (an index and
    // an exponent stacked on one letter start at one x and keep the order
    // they were drawn in), and the upper part holds a letter or a digit
    // (an accent drawn over a letter is no numerator).
    void ReadFractions(const FrameLine& line, std::vector<size_t>& places, std::vector<double>& gaps) const
    {
        auto box = [&](size_t place) -> const Rect& { return Frame(line.words[place]).box; };
        const size_t count = places.size();
        std::vector<bool> spaceBefore(count, false);
        for (size_t from = 0; from < count;) {
            size_t to = from + 1;
            double reach = box(places[from]).right;
            while (to < count && box(places[to]).left - reach < 0.12 * Frame(line.words[places[to]]).size) {
                reach = std::max(reach, box(places[to]).right);
                ++to;
            }
            // A fraction is a few words; a script set with no spaces (a
            // run of ideographs) is no clump to search for one.
            constexpr size_t kMostClump = 32;
            if (to - from >= 2 && to - from <= kMostClump)
                StackFraction(line, places, from, to, spaceBefore);
            from = to;
        }
        gaps.clear();
        for (size_t n = 0; n < count; ++n)
            gaps.push_back(n == 0           ? 0
                           : spaceBefore[n] ? Frame(line.words[places[n]]).size
                                            : box(places[n]).left - box(places[n - 1]).right);
    }

    // One clump [from, to) of places read as a fraction where it is one;
    // the denominator's first word gets a space before it.
    void StackFraction(const FrameLine& line, std::vector<size_t>& places, size_t from, size_t to,
                       std::vector<bool>& spaceBefore) const
    {
        auto box = [&](size_t place) -> const Rect& { return Frame(line.words[place]).box; };
        std::vector<size_t> byTop(places.begin() + std::ptrdiff_t(from), places.begin() + std::ptrdiff_t(to));
        std::sort(byTop.begin(), byTop.end(), [&](size_t a, size_t b) { return box(a).top < box(b).top; });
        // The level with the widest gap under every word above it.
        size_t split = 0;
        double widest = -0.1 * line.size;
        double lowest = -1e300;
        for (size_t k = 0; k + 1 < byTop.size(); ++k) {
            lowest = std::max(lowest, box(byTop[k]).bottom);
            double highest = 1e300;
            for (size_t j = k + 1; j < byTop.size(); ++j)
                highest = std::min(highest, box(byTop[j]).top);
            if (highest - lowest >= widest) {
                widest = highest - lowest;
                split = k + 1;
            }
        }
        if (split == 0)
            return;
        auto extent = [&](size_t first, size_t last) {
            Rect r = box(byTop[first]);
            for (size_t k = first + 1; k < last; ++k)
                r = r.United(box(byTop[k]));
            return r;
        };
        const Rect upper = extent(0, split);
        const Rect lower = extent(split, byTop.size());
        const double across = std::min(upper.right, lower.right) - std::max(upper.left, lower.left);
        const double wider = std::max(upper.Width(), lower.Width());
        bool figure = false;
        for (size_t k = 0; k < split && !figure; ++k)
            for (wchar_t c : Word(line.words[byTop[k]]).text)
                figure = figure || std::iswalnum(c) != 0;
        if (!figure || across < 0.5 * std::min(upper.Width(), lower.Width()) ||
            std::abs(upper.CentreX() - lower.CentreX()) > 0.15 * wider + 0.5 ||
            std::abs(upper.left - lower.left) <= 0.3)
            return;
        auto byLeft = [&](size_t a, size_t b) {
            return box(a).left < box(b).left || (box(a).left == box(b).left && a < b);
        };
        std::sort(byTop.begin(), byTop.begin() + std::ptrdiff_t(split), byLeft);
        std::sort(byTop.begin() + std::ptrdiff_t(split), byTop.end(), byLeft);
        std::copy(byTop.begin(), byTop.end(), places.begin() + std::ptrdiff_t(from));
        spaceBefore[from + split] = true;
    }

    void Texts(Paragraph& paragraph, size_t first, size_t last)
    {
        std::vector<Run>& runs = paragraph.runs;
        bool label = facts[first].labelWords > 0 && context.detectLists;
        int32_t previousWord = -1;
        bool previousGlued = false; // the previous word went on the one before it with no space
        const bool rightToLeft = RightToLeftParagraph(first, last);
        if (rightToLeft) {
            paragraph.format.rightToLeft = true;
            label = false;
        }
        for (size_t k = first; k <= last; ++k) {
            const FrameLine& line = lines[k];
            LayoutLine layout;
            layout.box = PageBox(line.box);
            layout.baseline = PageBaseline(line.baseline, line.rotation);
            // A line of a right-to-left script is read from its right end.
            const bool rtl = MixedLine(line) ? rightToLeft : RightToLeftLine(line);
            std::vector<size_t> at;
            std::vector<double> gaps;
            WordsAsRead(line, rtl, at, gaps);
            std::vector<int32_t> order;
            std::vector<double> rises;
            for (size_t place : at) {
                order.push_back(line.words[place]);
                if (line.rises.size() == line.words.size())
                    rises.push_back(line.rises[place]);
            }
            if (k > first)
                EndLine(runs, Word(order.front()).text, context);
            for (size_t n = 0; n < order.size(); ++n) {
                int32_t w = order[n];
                LayoutWord word;
                const std::wstring& text = Word(w).text;
                word.text = text;
                word.box = Word(w).box;
                if (k == first && n == 0 && label) {
                    paragraph.listLabel = PrintedLabel(Word(w).text);
                    word.listLabel = true;
                    layout.words.push_back(std::move(word));
                    continue;
                }
                bool space = false;
                if (previousWord >= 0 && n > 0 && !runs.empty()) {
                    const double gap = gaps[n];
                    // Words stacked over each other on baselines apart (a
                    // fraction's numerator and denominator, an index under
                    // a sum) are two words, however they overlap; glyphs
                    // drawn over each other on one baseline are one sign,
                    // and so are the index and the mark stacked on a letter
                    // the first of them touches (a prime over a subscript).
                    const FrameWord& before = Frame(previousWord);
                    const bool stacked = -gap > 0.5 * std::min(before.box.Width(), Frame(w).box.Width()) &&
                                         std::abs(before.baseline - Frame(w).baseline) > 0.3 * Frame(w).size &&
                                         !previousGlued;
                    // A raised mark that opens the paragraph (a footnote's
                    // number set close to its text) numbers the text rather
                    // than ending its first word.
                    const bool opening = k == first && n == 1 && rises.size() == order.size() && rises[0] > 0 &&
                                         rises[1] == 0 && FootnoteMark(Word(previousWord).text);
                    space = Word(previousWord).spaceAfter || gap >= 0.12 * Frame(w).size || stacked || opening;
                }
                previousGlued = previousWord >= 0 && n > 0 && !space;
                TextStyle style = StyleOf(w, n < rises.size() ? rises[n] : 0);
                style.rightToLeft = rtl && Word(w).rightToLeft;
                int32_t link = LinkOf(w);
                if (runs.empty() || runs.back().lineBreakAfter || !(runs.back().style == style) ||
                    runs.back().hyperlink != link) {
                    // The space between two runs stays out of a link, an
                    // underline or a raised mark when it can.
                    const Run* last = runs.empty() ? nullptr : &runs.back();
                    if (space && last != nullptr && !Marked(*last)) {
                        runs.back().text += L' ';
                        space = false;
                    }
                    Run run;
                    run.style = std::move(style);
                    run.hyperlink = link;
                    runs.push_back(std::move(run));
                }
                if (space)
                    runs.back().text += L' ';
                runs.back().text += text;
                word.run = int32_t(runs.size() - 1);
                layout.words.push_back(std::move(word));
                previousWord = w;
            }
            paragraph.bounds = paragraph.bounds.United(layout.box);
            paragraph.lines.push_back(std::move(layout));
        }
    }

    std::vector<int32_t> Build()
    {
        std::vector<int32_t> made;
        if (lines.empty())
            return made;
        Measure();
        size_t first = 0;
        double reach = facts[0].right;
        double leftReach = facts[0].left;
        bool centred = facts[0].centred;
        int64_t lean = RightToLeftLean(context.page, lines[0]);
        for (size_t i = 1; i <= lines.size(); ++i) {
            if (i < lines.size() && !Breaks(first, i, reach, leftReach, centred, lean > 0)) {
                reach = std::max(reach, facts[i].right);
                leftReach = std::min(leftReach, facts[i].left);
                centred = centred && facts[i].centred;
                lean += RightToLeftLean(context.page, lines[i]);
                continue;
            }
            Paragraph paragraph;
            paragraph.page = context.page.index;
            paragraph.lastPage = context.page.index;
            const Paragraph* previous = made.empty() ? nullptr : &analysis.paragraphs[size_t(made.back())];
            Format(paragraph, first, i - 1, previous, first - 1);
            Texts(paragraph, first, i - 1);
            labelLefts.push_back(paragraph.listLabel.empty() ? -1e300 : facts[first].left);
            made.push_back(int32_t(analysis.paragraphs.size()));
            analysis.paragraphs.push_back(std::move(paragraph));
            first = i;
            if (i < lines.size()) {
                reach = facts[i].right;
                leftReach = facts[i].left;
                centred = facts[i].centred;
                lean = RightToLeftLean(context.page, lines[i]);
            }
        }
        Levels(made, labelLefts);
        return made;
    }

    // The items of a list in a row of paragraphs: each deeper label indent
    // is one level more. A list that starts deep (its first items were on
    // an earlier page) starts at the level half an inch steps give.
    void Levels(const std::vector<int32_t>& made, const std::vector<double>& lefts) const
    {
        for (size_t start = 0; start < made.size();) {
            if (lefts[start] == -1e300) {
                ++start;
                continue;
            }
            size_t end = start;
            std::vector<double> indents;
            while (end < made.size() && lefts[end] != -1e300)
                indents.push_back(lefts[end++]);
            std::sort(indents.begin(), indents.end());
            std::vector<double> steps;
            for (double x : indents)
                if (steps.empty() || x > steps.back() + 3)
                    steps.push_back(x);
            int32_t base = std::clamp(int32_t(std::floor((steps.front() - column.left) / 36 + 0.25)), 0, 8);
            for (size_t k = start; k < end; ++k) {
                auto step = std::upper_bound(steps.begin(), steps.end(), lefts[k] + 3) - steps.begin() - 1;
                analysis.paragraphs[size_t(made[k])].listLevel = std::clamp(base + int32_t(step), 0, 8);
            }
            start = end;
        }
    }

    std::vector<double> labelLefts;
};

} // namespace

int32_t RightToLeftLean(const PageContent& page, const FrameLine& line)
{
    int64_t lean = 0;
    for (int32_t w : line.words) {
        const SourceWord& word = page.words[size_t(w)];
        lean += (word.rightToLeft ? 1 : -1) * int64_t(Letters(word.text));
    }
    return int32_t(std::clamp<int64_t>(lean, INT32_MIN, INT32_MAX));
}

size_t ListLabelLength(const std::wstring& word, bool symbolicFont)
{
    if (word.empty() || word.size() > 12)
        return 0;
    if (word.size() == 1 && (IsBulletCharacter(word[0]) || (symbolicFont && !std::iswalnum(word[0]))))
        return 1;
    std::wstring core = word;
    bool open = core.front() == L'(';
    if (open)
        core.erase(0, 1);
    if (core.size() < 2 || (core.back() != L'.' && core.back() != L')'))
        return 0;
    if (open && core.back() != L')')
        return 0;
    core.pop_back();
    return IsLabelCore(core) ? word.size() : 0;
}

std::wstring ModelFontName(const std::wstring& font)
{
    std::wstring name = font;
    size_t plus = name.find(L'+');
    if (plus == 6 && std::all_of(name.begin(), name.begin() + 6, [](wchar_t c) { return c >= L'A' && c <= L'Z'; }))
        name.erase(0, 7);
    name = name.substr(0, name.find(L','));
    size_t dash = name.find(L'-');
    if (dash != std::wstring::npos && dash > 0)
        name.erase(dash);
    for (const wchar_t* tail : {L"PSMT", L"MT", L"PS"}) {
        std::wstring t = tail;
        if (name.size() > t.size() + 2 && name.compare(name.size() - t.size(), t.size(), t) == 0) {
            name.erase(name.size() - t.size());
            break;
        }
    }
    for (const wchar_t* tail : {L" Bold Italic", L" Italic", L" Bold", L" Oblique", L" Regular"}) {
        std::wstring t = tail;
        if (name.size() > t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0)
            name.erase(name.size() - t.size());
    }
    if (name.find(L' ') == std::wstring::npos && name != L"OpenSymbol") {
        std::wstring spaced;
        for (size_t i = 0; i < name.size(); ++i) {
            if (i > 0 && std::iswupper(name[i]) && std::iswlower(name[i - 1]))
                spaced += L' ';
            spaced += name[i];
        }
        name = spaced;
    }
    while (!name.empty() && name.back() == L' ')
        name.pop_back();
    return name.empty() ? L"Times New Roman" : name;
}

bool ContinuesParagraph(const Paragraph& previous, const Paragraph& next)
{
    if (previous.runs.empty() || next.runs.empty() || !next.listLabel.empty() || previous.lines.empty())
        return false;
    std::wstring end = previous.Text();
    while (!end.empty() && end.back() == L' ')
        end.pop_back();
    const std::wstring& start = next.runs.front().text;
    if (end.empty() || start.empty() || std::wstring(L".!?:").find(end.back()) != std::wstring::npos ||
        !IsLowerLetter(start[0]))
        return false;
    const TextStyle& a = previous.runs.back().style;
    const TextStyle& b = next.runs.front().style;
    return std::abs(a.size - b.size) < 0.6 && a.Bold() == b.Bold();
}

void JoinParagraphs(Paragraph& into, Paragraph&& next, const ParagraphContext& context)
{
    EndLine(into.runs, next.runs.front().text, context);
    // Runs of one look on both sides of the join are one run.
    const Run& last = into.runs.back();
    const Run& first = next.runs.front();
    bool same = !last.lineBreakAfter && last.style == first.style && last.hyperlink == first.hyperlink;
    int32_t shift = int32_t(into.runs.size()) - (same ? 1 : 0);
    for (LayoutLine& line : next.lines)
        for (LayoutWord& word : line.words)
            if (word.run >= 0)
                word.run += shift;
    auto from = next.runs.begin();
    if (same)
        into.runs.back().text += (from++)->text;
    into.runs.insert(into.runs.end(), std::make_move_iterator(from), std::make_move_iterator(next.runs.end()));
    into.lines.insert(into.lines.end(), std::make_move_iterator(next.lines.begin()),
                      std::make_move_iterator(next.lines.end()));
}

ParagraphContext MakeParagraphContext(const PageContent& page, const std::vector<FrameWord>& frame,
                                      const std::vector<bool>& underlined, const OptionStore& options)
{
    ParagraphContext context{page, frame, underlined, false, false, true, {}, 16, {}, {}};
    context.keepLineBreaks = options.GetBool(keys::kKeepLineBreaks, false);
    context.softHyphens = options.GetBool(keys::kDetectSoftHyphens, false);
    context.detectLists = options.GetBool(keys::kDetectLists, true);
    context.linkOfSource.assign(page.links.size(), -1);
    if (!page.links.empty() && std::isfinite(page.height) && page.height > 0) {
        const size_t most = 1024;
        context.linkBinHeight = std::max(16.0, page.height / double(most));
        size_t bins = size_t(std::ceil(page.height / context.linkBinHeight)) + 1;
        context.linkBins.resize(bins);
        for (size_t s = 0; s < page.links.size(); ++s) {
            const Rect& box = page.links[s].box;
            if (!(box.bottom >= box.top) || !std::isfinite(box.top) || !std::isfinite(box.bottom))
                continue;
            double from = std::clamp(std::floor(box.top / context.linkBinHeight), 0.0, double(bins - 1));
            double to = std::clamp(std::floor(box.bottom / context.linkBinHeight), 0.0, double(bins - 1));
            for (size_t b = size_t(from); b <= size_t(to); ++b)
                context.linkBins[b].push_back(int32_t(s));
        }
    }
    return context;
}

std::vector<int32_t> BuildParagraphs(ParagraphContext& context, const std::vector<FrameLine>& lines, const Rect& column,
                                     PageAnalysis& analysis)
{
    Builder builder{context, lines, column, analysis, {}, 0, 0, {}};
    return builder.Build();
}

} // namespace reflowcore::page_parts
