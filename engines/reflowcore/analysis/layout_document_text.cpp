// The passes over the body text: its dominant size and font, the notes at
// the page bottoms, paragraphs that go on over a page or column break, and
// the headings.
#include "engines/reflowcore/analysis/layout_document_passes.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <map>
#include <unordered_map>

namespace reflowcore::docbuild {
namespace {

size_t VisibleChars(const std::wstring& text)
{
    size_t visible = 0;
    for (wchar_t c : text)
        visible += IsBlankChar(c) ? 0 : 1;
    return visible;
}

// Returns 0 for blank text, which matches none of the punctuation tests that use the result.
wchar_t LastVisible(const std::wstring& text)
{
    for (size_t i = text.size(); i-- > 0;)
        if (!IsBlankChar(text[i]))
            return text[i];
    return 0;
}

wchar_t FirstVisible(const std::wstring& text)
{
    for (wchar_t c : text)
        if (!IsBlankChar(c))
            return c;
    return 0;
}

// FindFootnotes compares this pointer with the addresses of the runs, so it has to point into the
// paragraph itself and not to a copy.
const Run* FirstTextRun(const Paragraph& paragraph)
{
    for (const Run& run : paragraph.runs)
        if (VisibleChars(run.text) > 0)
            return &run;
    return nullptr;
}

const Run* LastTextRun(const Paragraph& paragraph)
{
    for (size_t i = paragraph.runs.size(); i-- > 0;)
        if (VisibleChars(paragraph.runs[i].text) > 0)
            return &paragraph.runs[i];
    return nullptr;
}

// Asterisk, dagger, double dagger, section sign and pilcrow.
bool IsFootnoteSymbol(wchar_t c)
{
    return c == L'*' || c == 0x2020 || c == 0x2021 || c == 0x00A7 || c == 0x00B6;
}

// The mark a note starts with: a number or a run of note symbols.
std::wstring LeadingMark(const std::wstring& text)
{
    size_t i = 0;
    while (i < text.size() && IsBlankChar(text[i]))
        ++i;
    const size_t start = i;
    // Up to three digits make a mark, and a longer number makes none: "12 See" gives "12", while
    // "1234" gives an empty mark, which keeps years and the like out.
    if (i < text.size() && std::iswdigit(wint_t(text[i]))) {
        while (i < text.size() && i - start < 3 && std::iswdigit(wint_t(text[i])))
            ++i;
        if (i < text.size() && std::iswdigit(wint_t(text[i])))
            return {};
    } else {
        while (i < text.size() && i - start < 3 && IsFootnoteSymbol(text[i]))
            ++i;
    }
    return text.substr(start, i - start);
}

// A run that stands raised or shrunk beside its paragraph's text and holds
// only a short mark.
bool IsReferenceMark(const Run& run, double paragraphSize)
{
    const std::wstring mark = Trimmed(run.text);
    // The whole run has to be the mark, so "1a" fails: its leading mark is only "1".
    if (mark.empty() || mark.size() > 3 || LeadingMark(mark) != mark)
        return false;
    // In text of size 10 an unraised run of 7 counts as a mark, one of 8 does not.
    return run.style.textRise > 0 || run.style.size < paragraphSize * 0.8;
}

// Takes the mark off the start of a note, and the blanks around it, which
// may lie in runs of their own (a raised mark, then the text).
void StripLeadingMark(Paragraph& paragraph, size_t length)
{
    // `length` is what is left of the mark to remove. For a mark "12" in the runs " 1", "2 " and
    // "Text", the first gives up its blank and the "1", the second the "2" and its blank, and the
    // third is reached untouched.
    bool blanksAfter = false;
    for (Run& run : paragraph.runs) {
        size_t i = 0;
        while (i < run.text.size() && IsBlankChar(run.text[i]))
            ++i;
        const size_t cut = std::min(length, run.text.size() - i);
        length -= cut;
        run.text.erase(0, i + cut);
        if (length > 0)
            continue;
        if (blanksAfter || cut > 0) {
            blanksAfter = true;
            size_t blanks = 0;
            while (blanks < run.text.size() && IsBlankChar(run.text[blanks]))
                ++blanks;
            run.text.erase(0, blanks);
        }
        // Once a run has text left, the note proper has begun and the blanks further on are its
        // own.
        if (!run.text.empty())
            break;
    }
    // Runs emptied by the cut go, but one that holds an inline image stays although it has no
    // text.
    paragraph.runs.erase(std::remove_if(paragraph.runs.begin(), paragraph.runs.end(),
                                        [](const Run& run) { return run.text.empty() && run.inlineImage < 0; }),
                         paragraph.runs.end());
}

// Follows the aliases to a paragraph that stands for itself. A negative index ends the walk and is
// returned as it is; the 64 steps bound it should the aliases ever form a ring.
int32_t Root(const Work& work, int32_t paragraph)
{
    for (int32_t step = 0; step < 64 && paragraph >= 0 && work.paragraphAlias[size_t(paragraph)] != paragraph; ++step)
        paragraph = work.paragraphAlias[size_t(paragraph)];
    return paragraph;
}

bool HasLetter(const std::wstring& text)
{
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return std::iswalpha(wint_t(c)) != 0; });
}

// Colon and semicolon count as closing too, along with the ellipsis and the ideographic full stop,
// so a lead-in such as "as follows:" is never joined to what comes after it.
bool ClosesSentence(wchar_t c)
{
    return c == L'.' || c == L'!' || c == L'?' || c == L':' || c == L';' || c == 0x2026 || c == 0x3002;
}

bool SameTextStyle(const Run& a, const Run& b)
{
    return std::abs(a.style.size - b.style.size) < 0.6 && a.style.font == b.style.font &&
           a.style.Bold() == b.style.Bold();
}

// Decides from the text on both sides of a break whether one paragraph goes on. A list label or a
// first-line indent after the break marks a new paragraph at once, whatever the words say.
bool Continues(const Paragraph& before, const Paragraph& after)
{
    if (!after.listLabel.empty() || after.format.firstLineIndent > 1)
        return false;
    const Run* last = LastTextRun(before);
    const Run* first = FirstTextRun(after);
    if (last == nullptr || first == nullptr || !SameTextStyle(*last, *first))
        return false;
    // A number alone (a page number left in the flow) goes on nowhere.
    if (!HasLetter(before.Text()))
        return false;
    const wchar_t end = LastVisible(last->text);
    if (ClosesSentence(end))
        return false;
    const wchar_t start = FirstVisible(first->text);
    const bool midSentence = end == L',' || end == L'-' || end == 0x2010 || end == 0x00AD;
    // "the house" goes on with "was sold", and "Smith," goes on with "London", but "the house"
    // does not go on with "London", which may open a new paragraph.
    return std::iswlower(wint_t(start)) || midSentence;
}

// Moves the text of `next` to the end of `survivor`. The two must differ. The emptied paragraph
// stays in doc.paragraphs so that all other indices hold, and JoinInto records where its text
// went.
void JoinParagraph(Work& work, int32_t survivor, int32_t next)
{
    Paragraph& into = work.doc.paragraphs[size_t(survivor)];
    Paragraph& from = work.doc.paragraphs[size_t(next)];
    // The break is mended before the runs are appended, while the last run of `into` is still the
    // one that ends at the break.
    if (!into.runs.empty() && !from.runs.empty()) {
        std::wstring& tail = into.runs.back().text;
        const bool softHyphens = work.options.GetBool(keys::kDetectSoftHyphens, true);
        const wchar_t end = tail.empty() ? 0 : tail.back();
        // A word split at the break is closed up: "exam-" and "ple" become "example". The hyphen
        // is removed only before a lower-case letter, as otherwise it may belong to the word.
        if (softHyphens && (end == L'-' || end == 0x00AD) &&
            std::iswlower(wint_t(FirstVisible(from.runs.front().text))))
            tail.pop_back();
        else if (!IsBlankChar(end) && !from.runs.front().text.empty() && !IsBlankChar(from.runs.front().text.front()))
            tail += L' ';
    }
    for (Run& run : from.runs)
        into.runs.push_back(std::move(run));
    for (LayoutLine& line : from.lines)
        into.lines.push_back(std::move(line));
    into.lastPage = std::max(into.lastPage, from.lastPage);
    from.runs.clear();
    from.lines.clear();
    work.JoinInto(next, survivor);
}

// Leading "1.2.3" numbering: its depth, 0 when there is none.
int32_t NumberingDepth(const std::wstring& text)
{
    // "2.3.1 Results" gives 3 and "2. Results" gives 1. "2024 Budget" gives 0, as a part may have
    // three digits at most, and so does "3rd", because no blank follows the number.
    int32_t depth = 0;
    size_t i = 0;
    while (i < text.size() && IsBlankChar(text[i]))
        ++i;
    while (i < text.size() && std::iswdigit(wint_t(text[i]))) {
        const size_t start = i;
        while (i < text.size() && std::iswdigit(wint_t(text[i])))
            ++i;
        if (i - start > 3)
            return 0;
        ++depth;
        // A point is taken as a separator only when a digit follows; the closing point of "2." is
        // left for the step after the loop.
        if (i < text.size() && text[i] == L'.' && i + 1 < text.size() && std::iswdigit(wint_t(text[i + 1])))
            ++i;
        else
            break;
    }
    if (depth == 0)
        return 0;
    if (i < text.size() && text[i] == L'.')
        ++i;
    return i < text.size() && IsBlankChar(text[i]) ? depth : 0;
}

} // namespace

// Has to run before the other passes that compare with the body size or font. Each run weighs by
// its visible characters, so a few large headings cannot outvote the running text.
void MeasureBody(Work& work)
{
    std::map<double, size_t> sizes;
    std::unordered_map<std::wstring, size_t> fonts;
    ForEachBodyParagraph(work, [&](size_t, size_t, int32_t index) {
        for (const Run& run : work.doc.paragraphs[size_t(index)].runs) {
            const size_t visible = VisibleChars(run.text);
            if (visible == 0)
                continue;
            // Sizes are gathered in halves, so that 10.9 and 11.1 both count for 11 and do not
            // split the vote.
            sizes[std::round(run.style.size * 2) / 2] += visible;
            fonts[run.style.font] += visible;
        }
    });
    work.bodySize = MostCounted(sizes, work.bodySize);
    work.bodyFont = MostCounted(fonts, work.bodyFont);
}

// On each page it collects the marks in the text, finds the block of notes at the end of the body,
// and pairs the two. It needs the body size from MeasureBody.
void FindFootnotes(Work& work)
{
    // A mode outside 0 to 2 is treated as the footnote mode.
    int32_t mode = work.options.GetInt(keys::kFootnotes, 1);
    if (mode < 0 || mode > 2)
        mode = int32_t(FootnoteHandling::AsFootnote);
    const auto handling = FootnoteHandling(mode);
    if (handling == FootnoteHandling::KeepInFlow)
        return;
    Document& doc = work.doc;
    for (PageFlow& page : work.pages) {
        // The marks the page refers to: raised runs inside its paragraphs
        // (a run that opens its paragraph is a note's own mark).
        std::unordered_map<std::wstring, std::pair<size_t, size_t>> marks; // mark -> body item, run
        // Positions are kept as body item and run index, so neither the body nor the runs of a
        // referring paragraph may change size until the notes are paired. Of two equal marks the
        // first one is kept.
        for (size_t i = 0; i < page.body.size(); ++i) {
            if (page.body[i].block.kind != BlockKind::Paragraph)
                continue;
            const Paragraph& paragraph = doc.paragraphs[size_t(page.body[i].block.index)];
            const Run* opening = FirstTextRun(paragraph);
            const double size = ParagraphSize(paragraph);
            for (size_t r = 0; r < paragraph.runs.size(); ++r)
                if (&paragraph.runs[r] != opening && paragraph.runs[r].footnote < 0 &&
                    IsReferenceMark(paragraph.runs[r], size))
                    marks.emplace(Trimmed(paragraph.runs[r].text), std::make_pair(i, r));
        }
        // Without a mark there is nothing to tie a note to, so small print at the foot of such a
        // page stays in the flow.
        if (marks.empty())
            continue;
        // The notes close the page's flow, in its lower half: smaller text,
        // or text of the body's size that opens with a mark made above it.
        size_t firstNote = page.body.size();
        // Climbs from the end of the page and stops at the first item that cannot be a note, so
        // the notes are always one unbroken block at the end.
        while (firstNote > 0) {
            const FlowItem& item = page.body[firstNote - 1];
            if (item.block.kind != BlockKind::Paragraph || item.bounds.Empty() || item.bounds.top < page.height * 0.5)
                break;
            const Paragraph& paragraph = doc.paragraphs[size_t(item.block.index)];
            const double size = ParagraphSize(paragraph);
            if (size <= 0 || size > work.bodySize + 0.25)
                break;
            // With a body size of 10, text below 9.2 passes by its size alone; from 9.2 to 10.25
            // it must open with a mark that was made in an item above it.
            if (size >= work.bodySize * 0.92) {
                auto found = marks.find(LeadingMark(paragraph.Text()));
                if (found == marks.end() || found->second.first >= firstNote - 1)
                    break;
            }
            --firstNote;
        }
        if (firstNote == page.body.size())
            continue;
        std::vector<bool> gone(page.body.size(), false);
        // Negative until the first note is found. Small text ahead of it belongs to no note and
        // stays in the body.
        int32_t openNote = -1;
        for (size_t i = firstNote; i < page.body.size(); ++i) {
            const int32_t index = page.body[i].block.index;
            Paragraph& paragraph = doc.paragraphs[size_t(index)];
            const std::wstring mark = LeadingMark(paragraph.Text());
            auto found = mark.empty() ? marks.end() : marks.find(mark);
            // A mark made inside the note block is no reference from the text, so it does not
            // count.
            if (found != marks.end() && found->second.first >= firstNote)
                found = marks.end();
            if (found == marks.end()) {
                if (openNote < 0)
                    continue;
                // The note goes on in a paragraph of its own.
                gone[i] = true;
                if (handling == FootnoteHandling::Drop)
                    work.Drop(index);
                else
                    doc.footnotes[size_t(openNote)].content.push_back({BlockKind::Paragraph, index});
                continue;
            }
            gone[i] = true;
            // The pair is copied out, since the erase on the next step ends the life of what
            // `found` points to. With the mark erased, a second paragraph with the same mark
            // becomes part of the open note.
            auto [markItem, markRun] = found->second;
            marks.erase(found);
            Run& reference = doc.paragraphs[size_t(page.body[markItem].block.index)].runs[markRun];
            // The PDF's link from the mark to its note is what the reference
            // itself now does; kept, it would point somewhere in the body.
            reference.hyperlink = -1;
            if (handling == FootnoteHandling::Drop) {
                work.Drop(index);
                reference.text.clear();
                // In this mode the value is no index into doc.footnotes, just a sign that a note
                // is open, so that its further paragraphs are dropped as well.
                openNote = 0;
                continue;
            }
            // The mark is kept in the footnote's own field, so it leaves the text, where it would
            // appear twice.
            StripLeadingMark(paragraph, mark.size());
            // The index is taken before the push_back below, so it is the one the new footnote
            // will have.
            openNote = int32_t(doc.footnotes.size());
            reference.footnote = openNote;
            Footnote note;
            note.mark = mark;
            note.content.push_back({BlockKind::Paragraph, index});
            doc.footnotes.push_back(std::move(note));
        }
        std::vector<FlowItem> body;
        for (size_t i = 0; i < page.body.size(); ++i) {
            if (!gone[i])
                body.push_back(page.body[i]);
            else if (handling == FootnoteHandling::AsFootnote)
                page.notesArea = page.notesArea.United(page.body[i].bounds);
        }
        page.body = std::move(body);
    }
}

// Joins paragraphs over column breaks and page breaks. A joined item leaves the body, so the later
// passes meet each paragraph once, where it begins.
void JoinContinuedParagraphs(Work& work)
{
    auto tryJoin = [&](const FlowItem& before, const FlowItem& after) {
        if (before.block.kind != BlockKind::Paragraph || after.block.kind != BlockKind::Paragraph)
            return false;
        // The item's paragraph may have been joined into another, and the text has to go to the
        // one that now holds it. A negative result refuses the join.
        const int32_t survivor = Root(work, before.block.index);
        if (survivor < 0 ||
            !Continues(work.doc.paragraphs[size_t(survivor)], work.doc.paragraphs[size_t(after.block.index)]))
            return false;
        JoinParagraph(work, survivor, after.block.index);
        return true;
    };
    for (size_t p = 0; p < work.pages.size(); ++p) {
        std::vector<FlowItem>& body = work.pages[p].body;
        // Column breaks on the page, then the break to the next page.
        std::vector<FlowItem> kept;
        kept.reserve(body.size());
        for (const FlowItem& item : body) {
            // Only a change of column is tried; two paragraphs in one column were already told
            // apart and stay so.
            if (!kept.empty() && item.column != kept.back().column && tryJoin(kept.back(), item))
                continue;
            kept.push_back(item);
        }
        body = std::move(kept);
        // The page's own columns are settled by now, so its first item holds all that runs on over
        // them before it moves to the page before. No join is made when either page has an empty
        // body.
        if (p == 0 || body.empty() || work.pages[p - 1].body.empty())
            continue;
        if (tryJoin(work.pages[p - 1].body.back(), body.front()))
            body.erase(body.begin());
    }
}

// Gathers candidates, sorts out display text, ranks the rest by look and then gives levels. It
// reads neighbours in the page bodies, so notes and continued paragraphs must be out of them by
// then.
void FindHeadings(Work& work)
{
    Document& doc = work.doc;
    work.headingLevel.assign(doc.paragraphs.size(), 0);
    std::unordered_map<std::wstring, int32_t> outline;
    // Outline levels count from 0, so they are raised by one and held within 1 to 9. When a title
    // occurs twice, its first entry counts.
    for (const SourceOutlineEntry& entry : work.facts.outline)
        outline.emplace(NormalisedKey(entry.title, false), std::clamp(entry.level + 1, 1, 9));

    // Filled by position from a brace list below, so the order of the fields matters. Page and
    // item tell whether two candidates stand next to each other.
    struct Candidate {
        int32_t paragraph = 0;
        size_t page = 0;
        size_t item = 0; // in the page's body
        double size = 0;
        bool bold = false;
        int32_t outlineLevel = 0; // from the outline, 0 when it has no entry
    };
    std::vector<Candidate> candidates;
    // At least one unit above the body size, or 12% if that is more: a body of 10 asks for 11.2, a
    // body of 8 for 9.
    const double larger = work.bodySize + std::max(1.0, work.bodySize * 0.12);
    ForEachBodyParagraph(work, [&](size_t p, size_t i, int32_t index) {
        const Paragraph& paragraph = doc.paragraphs[size_t(index)];
        const std::wstring text = Trimmed(paragraph.Text());
        // A heading has a letter, at most 200 characters and at most 3 lines. These limits hold
        // for outline titles too.
        if (text.empty() || text.size() > 200 || LineCount(paragraph) > 3 || !HasLetter(text))
            return;
        Candidate candidate{index, p, i, ParagraphSize(paragraph), ParagraphBold(paragraph), 0};
        auto found = outline.find(NormalisedKey(text, false));
        if (found == outline.end())
            found = outline.find(NormalisedKey(WithoutNumbering(text), false));
        // A title found in the outline is taken at once; the tests of size, spacing and closing
        // punctuation below are only for text the outline does not name.
        if (found != outline.end()) {
            candidate.outlineLevel = found->second;
            candidates.push_back(candidate);
            return;
        }
        const wchar_t end = text.back();
        if (end == L'.' || end == L',' || end == L';')
            return;
        // A bulleted item is no heading; a numbered one may be.
        if (!paragraph.listLabel.empty() && !std::iswdigit(wint_t(paragraph.listLabel.front())))
            return;
        // Bold text needs space above it to count, or a bold first line within a block of text
        // would pass as a heading. At size 12, a gap of 3.6 to the item before is enough.
        bool apart = i == 0 || paragraph.format.spaceBefore >= 2;
        if (!apart) {
            const FlowItem& previous = work.pages[p].body[i - 1];
            apart = work.pages[p].body[i].bounds.top - previous.bounds.bottom >= candidate.size * 0.3;
        }
        const bool byBold = candidate.bold && candidate.size >= work.bodySize - 0.25 && apart;
        if (candidate.size >= larger || byBold)
            candidates.push_back(candidate);
    });

    // Lines of one look that follow each other with nothing between (an
    // author and a date under a title, a cover page) are one block of
    // display text, not headings of empty sections.
    auto numbered = [&](const Candidate& c) {
        // Label and text are put together because the number may stand in either one.
        const Paragraph& paragraph = doc.paragraphs[size_t(c.paragraph)];
        return NumberingDepth(paragraph.listLabel + L" " + paragraph.Text()) > 0;
    };
    // The numbers and the outline are proof of a heading, so a candidate that has either never
    // counts as display text.
    auto follows = [&](const Candidate& a, const Candidate& b) {
        return a.outlineLevel == 0 && b.outlineLevel == 0 && a.page == b.page && a.item + 1 == b.item &&
               a.size == b.size && a.bold == b.bold && !numbered(a) && !numbered(b);
    };
    // Needs an item with another before it. That holds here, since it is only asked for candidates
    // that follow another one in a block.
    auto gapBefore = [&](const Candidate& c) {
        const std::vector<FlowItem>& body = work.pages[c.page].body;
        return body[c.item].bounds.top - body[c.item - 1].bounds.bottom;
    };
    std::vector<bool> display(candidates.size(), false);
    for (size_t begin = 0; begin < candidates.size();) {
        size_t end = begin + 1;
        while (end < candidates.size() && follows(candidates[end - 1], candidates[end]))
            ++end;
        if (end - begin >= 2) {
            // The last line of the block may be a heading set apart below it.
            double widest = 0;
            for (size_t k = begin + 1; k + 1 < end; ++k)
                widest = std::max(widest, gapBefore(candidates[k]));
            // Three lines with gaps of 4 and 12: the widest inner gap is 4, and 12 is more than
            // 1.5 * 4 + 1 = 7, so the last line stays a candidate. A block of two has no inner gap
            // to compare with, so both lines are display text.
            const bool lastApart = end - begin >= 3 && gapBefore(candidates[end - 1]) > 1.5 * widest + 1;
            for (size_t k = begin; k < end; ++k)
                display[k] = !(lastApart && k + 1 == end);
        }
        begin = end;
    }
    size_t keptCandidates = 0;
    // Closes the gaps in place and keeps the reading order.
    for (size_t k = 0; k < candidates.size(); ++k)
        if (!display[k])
            candidates[keptCandidates++] = candidates[k];
    candidates.resize(keptCandidates);

    // Levels by size, largest first; at one size bold ranks above plain.
    std::vector<std::pair<double, bool>> classes;
    for (const Candidate& c : candidates)
        if (c.outlineLevel == 0)
            classes.emplace_back(c.size, c.bold);
    // Sizes of 18 plain, 14 bold and 14 plain rank 0, 1 and 2. The sort also brings equal classes
    // together, which std::unique needs.
    std::sort(classes.begin(), classes.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    });
    classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
    std::map<std::pair<double, bool>, int32_t> ranks;
    for (size_t k = 0; k < classes.size(); ++k)
        ranks.emplace(classes[k], int32_t(k));
    // Ask only for candidates without an outline level: the others add no class, and operator[]
    // would insert rank 0 for a missing one.
    auto rankOf = [&](const Candidate& c) { return ranks[{c.size, c.bold}]; };
    // The title: alone in the largest class, on the first page, above other
    // headings; or, without other headings, a large first line of the document.
    int32_t titleParagraph = -1;
    // With a single class there is nothing to outrank, so size and place decide: for a body of 10
    // the text must be at least 16 and among the first two items of the first page.
    const bool lone = classes.size() == 1 && classes[0].first >= work.bodySize * 1.6;
    if (classes.size() > 1 || lone) {
        int32_t inTop = 0;
        for (const Candidate& c : candidates)
            if (c.outlineLevel == 0 && rankOf(c) == 0) {
                ++inTop;
                // The title must be truly larger than the next class; being bold at the same size
                // is not enough.
                const bool above = lone ? c.item < 2 : classes[0].first > classes[1].first;
                titleParagraph = c.page == 0 && above ? c.paragraph : -1;
            }
        // Two or more candidates in the top class are headings of equal rank, so none of them is
        // the title.
        if (inTop != 1)
            titleParagraph = -1;
    }
    // A title uses up rank 0, so the next class moves up to level 1: sizes 24, 16 and 13 give the
    // title, 1 and 2, but 1, 2 and 3 when there is no title.
    const int32_t shift = titleParagraph >= 0 ? 1 : 0;
    for (const Candidate& c : candidates) {
        int32_t level = c.outlineLevel;
        if (c.paragraph == titleParagraph) {
            level = kTitleLevel;
        } else if (level == 0) {
            const Paragraph& paragraph = doc.paragraphs[size_t(c.paragraph)];
            const int32_t depth = NumberingDepth(paragraph.listLabel + L" " + paragraph.Text());
            // Numbering beats the look: "2.3 Scope" is level 2 whatever its size. Only an
            // unnumbered heading takes its level from its rank.
            level = depth > 0 ? depth : rankOf(c) + 1 - shift;
        }
        // The title's level is a marker and not a depth, so it is kept out of the clamp. The
        // others must stay within 1 to 9, as BuildStyles uses them as indexes.
        level = level == kTitleLevel ? level : std::clamp(level, 1, 9);
        work.headingLevel[size_t(c.paragraph)] = level;
        Paragraph& paragraph = doc.paragraphs[size_t(c.paragraph)];
        paragraph.format.outlineLevel = level == kTitleLevel ? 0 : level;
        paragraph.format.keepWithNext = true;
    }
}

} // namespace reflowcore::docbuild
