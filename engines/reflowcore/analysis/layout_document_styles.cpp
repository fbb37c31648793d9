// The style sheet (Normal from the body text, a style per heading level,
// Title, List Paragraph) and the lists the labelled paragraphs form.
#include "engines/reflowcore/analysis/layout_document_passes.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <map>

namespace reflowcore::docbuild {
namespace {

// The pointer looks into paragraph.runs and holds only until the runs change; nullptr means that
// no run has visible text.
const Run* FirstVisibleRun(const Paragraph& paragraph)
{
    for (const Run& run : paragraph.runs)
        if (!Trimmed(run.text).empty())
            return &run;
    return nullptr;
}

TextStyle StyleText(const Run* run, const TextStyle& fallback)
{
    if (run == nullptr)
        return fallback;
    TextStyle text = run->style;
    // A raised or lowered first run, such as a mark, must not shift all the text that uses the
    // style.
    text.textRise = 0;
    return text;
}

// `basedOn` is an index into doc.styles, -1 for none. Tab stops are cleared whatever the caller
// passes, so no style carries any.
Style MakeStyle(const wchar_t* name, int32_t basedOn, TextStyle text, ParagraphFormat format)
{
    Style style;
    style.name = name;
    style.basedOn = basedOn;
    style.text = std::move(text);
    format.tabs.clear();
    style.paragraph = std::move(format);
    return style;
}

// A label taken apart: "(c)" gives the prefix "(", the value 3 and the suffix ")". For a bullet
// only `bullet` is filled, and the value stays 1.
struct Label {
    ListFormat format = ListFormat::Bullet;
    std::wstring bullet;
    std::wstring prefix;
    std::wstring suffix;
    long value = 1;
};

// Tests only the letters and a length of up to 8, not their order; ParseLabel decides whether a
// core that passes is really read as roman.
bool IsRoman(const std::wstring& core)
{
    return !core.empty() && core.size() <= 8 && std::all_of(core.begin(), core.end(), [](wchar_t c) {
        c = wchar_t(std::towlower(wint_t(c)));
        return c == L'i' || c == L'v' || c == L'x' || c == L'l' || c == L'c' || c == L'd' || c == L'm';
    });
}

long RomanValue(const std::wstring& core)
{
    auto digit = [](wchar_t c) -> long {
        switch (std::towlower(wint_t(c))) {
        case L'i':
            return 1;
        case L'v':
            return 5;
        case L'x':
            return 10;
        case L'l':
            return 50;
        case L'c':
            return 100;
        case L'd':
            return 500;
        case L'm':
            return 1000;
        }
        return 0;
    };
    long total = 0;
    for (size_t i = 0; i < core.size(); ++i) {
        const long v = digit(core[i]);
        // A digit before a larger one is subtracted: "xiv" adds 10, takes 1 away and adds 5, which
        // makes 14.
        total += i + 1 < core.size() && digit(core[i + 1]) > v ? -v : v;
    }
    return std::max(total, 1L);
}

bool IsNumbered(ListFormat format)
{
    return format != ListFormat::Bullet;
}

// `known` is the format the level already has: it settles "i" (a roman one
// or the ninth letter).
Label ParseLabel(const std::wstring& text, const ListFormat* known)
{
    // The label is split around its first run of letters and digits: "(12)." becomes "(", "12" and
    // ").". The format then follows from the middle part alone.
    Label label;
    size_t begin = 0;
    while (begin < text.size() && !std::iswalnum(wint_t(text[begin])))
        ++begin;
    size_t end = begin;
    while (end < text.size() && std::iswalnum(wint_t(text[end])))
        ++end;
    const std::wstring core = text.substr(begin, end - begin);
    label.prefix = text.substr(0, begin);
    label.suffix = text.substr(end);
    // Six digits at most, so that the stol below stays within the range of long.
    const bool digits = !core.empty() && core.size() <= 6 &&
                        std::all_of(core.begin(), core.end(), [](wchar_t c) { return std::iswdigit(wint_t(c)) != 0; });
    const bool letter = core.size() == 1 && std::iswalpha(wint_t(core[0]));
    const bool letterLevel =
        known != nullptr && (*known == ListFormat::LowerLetter || *known == ListFormat::UpperLetter);
    // A single "i" is roman unless the level already counts in letters, where it is 9. Other
    // single letters such as "v" are roman only in a level known to be roman, and otherwise
    // letters, here 22.
    const bool romanLevel = known != nullptr && (*known == ListFormat::LowerRoman || *known == ListFormat::UpperRoman);
    if (digits) {
        label.format = ListFormat::Decimal;
        label.value = std::stol(core);
    } else if (IsRoman(core) && (core.size() > 1 || romanLevel || (!letterLevel && (core == L"i" || core == L"I")))) {
        label.format = std::iswupper(wint_t(core[0])) ? ListFormat::UpperRoman : ListFormat::LowerRoman;
        label.value = RomanValue(core);
    } else if (letter) {
        const bool upper = std::iswupper(wint_t(core[0])) != 0;
        label.format = upper ? ListFormat::UpperLetter : ListFormat::LowerLetter;
        label.value = long(std::towlower(wint_t(core[0])) - L'a') + 1;
    } else {
        // Starting from a fresh label drops the prefix and suffix split off above, as a bullet is
        // kept whole in its own field. A label of "-" has no letters or digits and ends here.
        label = Label{};
        label.bullet = text.empty() ? std::wstring(L"\x2022") : text.substr(0, 1);
        label.suffix.clear();
    }
    return label;
}

// Builds a level from the first item seen at it. `depth` counts from 0 and serves only for the
// indent when the paragraph has none of its own.
ListLevel LevelFrom(const Label& label, const Paragraph& paragraph, size_t depth, double textLeft)
{
    ListLevel level;
    level.format = label.format;
    if (label.format == ListFormat::Bullet) {
        level.bullet = label.bullet;
        level.suffix.clear();
    } else {
        level.prefix = label.prefix;
        level.suffix = label.suffix;
        // The parsed value can be far larger than a sensible start, so it is clamped before it is
        // narrowed to int32_t.
        level.start = int32_t(std::clamp(label.value, 0L, 32767L));
    }
    // Without a left indent the level steps in by 36 per depth: 36 at depth 0, 72 at depth 1.
    level.indent = paragraph.format.leftIndent > 0 ? paragraph.format.leftIndent : 36.0 * double(depth + 1);
    const double gap = textLeft - paragraph.bounds.left;
    // The hanging part comes from a negative first-line indent when there is one, so -18 gives 18;
    // else from the distance between paragraph and text, if over 1; else it is 18.
    level.hanging = paragraph.format.firstLineIndent < 0 ? -paragraph.format.firstLineIndent : gap > 1 ? gap : 18;
    if (const Run* run = FirstVisibleRun(paragraph))
        level.labelStyle = StyleText(run, level.labelStyle);
    return level;
}

// Where the item's text begins: its first word after the label.
double TextLeftOf(const Paragraph& paragraph)
{
    // Only the first line can hold the label. With no lines, or a first line made of label words
    // alone, the text is taken to begin 18 to the right of the paragraph.
    if (!paragraph.lines.empty())
        for (const LayoutWord& word : paragraph.lines.front().words)
            if (!word.listLabel)
                return word.box.left;
    return paragraph.bounds.left + 18;
}

} // namespace

// Needs the body size and font from MeasureBody and the levels from FindHeadings. doc.styles must
// be empty on entry, because index 0 is taken to be Normal both for the paragraphs and as the base
// of the other styles.
void BuildStyles(Work& work)
{
    Document& doc = work.doc;
    TextStyle normalText;
    if (!work.bodyFont.empty())
        normalText.font = work.bodyFont;
    normalText.size = work.bodySize;
    ParagraphFormat normalFormat;
    std::map<double, size_t> spaceAfter;
    bool found = false;
    ForEachBodyParagraph(work, [&](size_t, size_t, int32_t index) {
        const Paragraph& paragraph = doc.paragraphs[size_t(index)];
        if (work.headingLevel[size_t(index)] != 0)
            return;
        // Counted before the `found` test, so that every paragraph that is no heading has a say in
        // the spacing, not just those up to the sample run.
        spaceAfter[std::round(paragraph.format.spaceAfter)] += 1;
        if (found)
            return;
        // The size is rounded to halves just as in MeasureBody, so a run of 10.9 matches a body
        // size of 11. Without the rounding the exact comparison would miss such runs.
        for (const Run& run : paragraph.runs)
            if (!Trimmed(run.text).empty() && std::round(run.style.size * 2) / 2 == work.bodySize &&
                run.style.font == work.bodyFont && !run.style.Bold() && !run.style.italic && run.style.textRise == 0) {
                normalText = run.style;
                normalFormat.lineSpacingType = paragraph.format.lineSpacingType;
                normalFormat.lineSpacing = paragraph.format.lineSpacing;
                found = true;
                break;
            }
    });
    size_t best = 0;
    // The map runs from the smallest spacing up and only a higher count replaces the best, so on a
    // tie the smaller spacing wins: 0 and 6 with five paragraphs each give 0.
    for (const auto& [space, count] : spaceAfter)
        if (count > best) {
            best = count;
            normalFormat.spaceAfter = space;
        }
    doc.styles.push_back(MakeStyle(L"Normal", -1, normalText, normalFormat));
    for (Paragraph& paragraph : doc.paragraphs)
        paragraph.style = 0;
    // Without style detection Normal stays the only style, and listParagraphStyle is left as it
    // was; BuildLists checks it for that reason.
    if (!work.options.GetBool(keys::kDetectStyles, true))
        return;

    // A style per heading level that occurs, from its first heading.
    std::vector<int32_t> firstOfLevel(10, -1);
    int32_t title = -1;
    for (size_t i = 0; i < work.headingLevel.size(); ++i) {
        const int32_t level = work.headingLevel[i];
        if (level == kTitleLevel && title < 0)
            title = int32_t(i);
        else if (level > 0 && firstOfLevel[size_t(level)] < 0)
            firstOfLevel[size_t(level)] = int32_t(i);
    }
    // Levels that do not occur get no style, so a level is not its style's index: with levels 1
    // and 3 only, their styles are 1 and 2.
    std::vector<int32_t> styleOfLevel(10, -1);
    static const wchar_t* const kHeadingNames[] = {L"",          L"Heading 1", L"Heading 2", L"Heading 3",
                                                   L"Heading 4", L"Heading 5", L"Heading 6", L"Heading 7",
                                                   L"Heading 8", L"Heading 9"};
    for (int32_t level = 1; level <= 9; ++level) {
        const int32_t first = firstOfLevel[size_t(level)];
        if (first < 0)
            continue;
        const Paragraph& paragraph = doc.paragraphs[size_t(first)];
        ParagraphFormat format;
        format.outlineLevel = level;
        format.keepWithNext = true;
        format.spaceBefore = paragraph.format.spaceBefore;
        format.spaceAfter = paragraph.format.spaceAfter;
        styleOfLevel[size_t(level)] = int32_t(doc.styles.size());
        doc.styles.push_back(
            MakeStyle(kHeadingNames[level], 0, StyleText(FirstVisibleRun(paragraph), normalText), format));
    }
    int32_t titleStyle = -1;
    if (title >= 0) {
        // The title gets no outline level, which keeps it apart from the headings, but it does
        // keep its alignment.
        ParagraphFormat format;
        format.keepWithNext = true;
        format.alignment = doc.paragraphs[size_t(title)].format.alignment;
        titleStyle = int32_t(doc.styles.size());
        doc.styles.push_back(
            MakeStyle(L"Title", 0, StyleText(FirstVisibleRun(doc.paragraphs[size_t(title)]), normalText), format));
    }
    ParagraphFormat listFormat = normalFormat;
    listFormat.leftIndent = 36;
    // BuildLists reads this index, so the styles have to be built before the lists.
    work.listParagraphStyle = int32_t(doc.styles.size());
    doc.styles.push_back(MakeStyle(L"List Paragraph", 0, normalText, listFormat));

    // Both loops read the same levels, so each level met here has its style by now. Body
    // paragraphs keep the 0 set above.
    for (size_t i = 0; i < work.headingLevel.size(); ++i) {
        const int32_t level = work.headingLevel[i];
        if (level == kTitleLevel)
            doc.paragraphs[i].style = titleStyle;
        else if (level > 0)
            doc.paragraphs[i].style = styleOfLevel[size_t(level)];
    }
}

// Goes through the body in reading order with at most one list open. Nothing closes it at the end
// of a page, so a list runs on over a page break. The pass does its work on headings even when
// list detection is off.
void BuildLists(Work& work)
{
    Document& doc = work.doc;
    const bool detect = work.options.GetBool(keys::kDetectLists, true);
    // `indents` and `lastValue` grow and shrink together and have one entry per open level; `list`
    // is an index into doc.lists, -1 while none is open.
    struct Open {
        int32_t list = -1;
        std::vector<double> indents; // label left per level, outermost first
        std::vector<long> lastValue; // per level
        double textLeft = 0;         // of the last item
    } open;
    auto close = [&] { open = Open{}; };
    for (PageFlow& page : work.pages) {
        for (const FlowItem& item : page.body) {
            if (item.block.kind != BlockKind::Paragraph) {
                close();
                continue;
            }
            const int32_t index = item.block.index;
            Paragraph& paragraph = doc.paragraphs[size_t(index)];
            const std::wstring text = Trimmed(paragraph.listLabel);
            if (work.headingLevel[size_t(index)] != 0) {
                // A numbered heading keeps its number as text.
                if (!text.empty() && paragraph.Text().rfind(paragraph.listLabel, 0) != 0) {
                    // Copying the first run gives the number the heading's look; the link and the
                    // line break are reset, as they belong to the text and not to the number.
                    Run label = paragraph.runs.empty() ? Run{} : paragraph.runs.front();
                    label.text = paragraph.listLabel + L" ";
                    label.hyperlink = -1;
                    label.lineBreakAfter = false;
                    paragraph.runs.insert(paragraph.runs.begin(), std::move(label));
                }
                // The number is text by now, and a label left in place would give it twice.
                paragraph.listLabel.clear();
                close();
                continue;
            }
            if (!detect)
                continue;
            if (text.empty()) {
                // Text under an item's text belongs to the item.
                if (open.list >= 0 && paragraph.bounds.left >= open.textLeft - 3) {
                    // Only the style is set, not the list, so the paragraph gets no label of its
                    // own. With the item's text at 90, a paragraph from 87 rightwards belongs to
                    // it, and the list stays open.
                    if (work.listParagraphStyle >= 0)
                        paragraph.style = work.listParagraphStyle;
                    continue;
                }
                close();
                continue;
            }
            const double left = paragraph.bounds.left;
            size_t depth = 0;
            if (open.list >= 0) {
                // Leaves the levels that lie further in than this label, but never the outermost.
                // With levels at 72, 108 and 144, a label at 90 drops the last two and then opens
                // a level of its own below.
                while (open.indents.size() > 1 && left < open.indents.back() - 4) {
                    open.indents.pop_back();
                    open.lastValue.pop_back();
                }
                // The slack of 4 absorbs small shifts between labels of one level. Nine levels are
                // the limit, and deeper labels stay on the ninth.
                if (left > open.indents.back() + 4 && open.indents.size() < 9) {
                    open.indents.push_back(left);
                    open.lastValue.push_back(0);
                }
                depth = open.indents.size() - 1;
            }
            // This pointer and `known` look into doc.lists, whose elements may move at the
            // emplace_back below, so neither may be used after it.
            const List* list = open.list >= 0 ? &doc.lists[size_t(open.list)] : nullptr;
            const ListFormat* known =
                list != nullptr && depth < list->levels.size() ? &list->levels[depth].format : nullptr;
            const Label label = ParseLabel(text, known);
            // A numbering that starts again, or a new kind of label at the
            // outer level, is a new list.
            if (list != nullptr && depth == 0 && known != nullptr &&
                (*known != label.format || (IsNumbered(label.format) && label.value <= open.lastValue[0])))
                close();
            // After "3" at the outer level a "1" has closed the list above and opens a new one
            // here, while a "4" goes on. A fresh list starts at depth 0 whatever depth was found
            // before.
            if (open.list < 0) {
                open.list = int32_t(doc.lists.size());
                doc.lists.emplace_back();
                open.indents = {left};
                open.lastValue = {0};
                depth = 0;
            }
            List& target = doc.lists[size_t(open.list)];
            const double textLeft = TextLeftOf(paragraph);
            // The first item at a depth defines the level. Levels stay in the list when their
            // indents are popped, so a later item at that depth finds the level and does not
            // define it again.
            while (target.levels.size() <= depth) {
                ListLevel level = LevelFrom(label, paragraph, target.levels.size(), textLeft);
                if (target.levels.size() < depth) {
                    // A level skipped over keeps the default bullet.
                    level = ListLevel{};
                    level.indent = 36.0 * double(target.levels.size() + 1);
                }
                target.levels.push_back(std::move(level));
            }
            open.lastValue[depth] = label.value;
            // The next unlabelled paragraph is measured against this edge to tell whether it still
            // belongs to the item.
            open.textLeft = textLeft;
            paragraph.list = open.list;
            paragraph.listLevel = int32_t(depth);
            if (work.listParagraphStyle >= 0)
                paragraph.style = work.listParagraphStyle;
        }
    }
}

} // namespace reflowcore::docbuild
