// Text layout of a page (poppler's words in reading order), search and
// selection, kept per document and page.
#include "engines/pdfvault/pdfvault_bidi.h"
#include "engines/pdfvault/pdfvault_pages.h"

#include <poppler-global.h>
#include <poppler-page.h>
#include <poppler-rectangle.h>

#include <algorithm>
#include <climits>
#include <cwctype>

namespace pdfvault {

namespace {

std::wstring FromUtf16(const char16_t* text, std::size_t length)
{
    std::wstring out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const char32_t unit = text[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            out.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00)));
            ++i;
        } else if (unit >= 0xD800 && unit < 0xE000) {
            out.push_back(L'\xFFFD');
        } else {
            out.push_back(static_cast<wchar_t>(unit));
        }
    }
    return out;
}

std::wstring FromUString(const poppler::ustring& text)
{
    std::u16string units(text.begin(), text.end());
    return FromUtf16(units.data(), units.size());
}

bool NewLine(const Word& before, const Word& after);
void ReadLinesFromTheirStart(std::vector<Word>& words);

PageText& BuiltText(PageContext& page)
{
    PageText& text = page.Text();
    if (text.built) {
        return text;
    }
    std::vector<Word> words;
    const PageGeometry& g = page.geometry;
    for (const poppler::text_box& box : page.Renderable().text_list()) {
        Word word;
        word.text = FromUString(box.text());
        if (word.text.empty()) {
            continue;
        }
        const poppler::rectf r = box.bbox();
        word.box = g.UserBox(r.left(), r.top(), r.right(), r.bottom());
        word.displayLeft = r.left();
        word.displayTop = r.top();
        word.displayRight = r.right();
        word.displayBottom = r.bottom();
        word.rotation = ((box.rotation() % 4) + 4) % 4;
        word.spaceAfter = box.has_space_after();
        const double step = r.width() / static_cast<double>(word.text.size());
        for (std::size_t i = 0; i < word.text.size(); ++i) {
            poppler::rectf c = box.char_bbox(i);
            // Glyphs and characters may not pair up: the word's box shared out.
            if (c.width() <= 0 && c.height() <= 0) {
                c = poppler::rectf(r.left() + step * static_cast<double>(i), r.top(), step, r.height());
            }
            word.chars.push_back(g.UserBox(c.left(), c.top(), c.right(), c.bottom()));
        }
        const std::vector<std::size_t> order = ReadingOrder(word.text);
        if (!order.empty()) {
            std::vector<Box> chars;
            for (const std::size_t at : order) {
                chars.push_back(word.chars[at]);
            }
            word.text = AsRead(word.text, order);
            word.chars = std::move(chars);
            word.rightToLeft = true;
        }
        words.push_back(std::move(word));
    }
    ReadLinesFromTheirStart(words);
    text.words = std::move(words);
    text.hits.clear();
    text.selection.clear();
    text.built = true;
    return text;
}

// Lines are told apart across the text's own direction: a word of a line
// drawn at 90 degrees lies beside the one before it, not below it.
bool NewLine(const Word& before, const Word& after)
{
    if (before.rotation != after.rotation) {
        return true;
    }
    // Either word's middle inside the other's extent: a raised or lowered
    // mark in smaller type stays on the line of the word beside it.
    const auto inside = [&](const Word& a, const Word& b) {
        if (after.rotation % 2 == 1) {
            const double middle = (a.displayLeft + a.displayRight) / 2;
            return middle >= b.displayLeft && middle <= b.displayRight;
        }
        const double middle = (a.displayTop + a.displayBottom) / 2;
        return middle >= b.displayTop && middle <= b.displayBottom;
    };
    return !inside(after, before) && !inside(before, after);
}

// Words of one line are written together only where they touch (a word
// the reader cut at a change of font); where the page leaves a gap wider
// than a thin space between them, as between the cells of a table or a
// title and its page number, the reader sees a space.
bool Touching(const Word& before, const Word& after)
{
    if (before.spaceAfter || NewLine(before, after)) {
        return false;
    }
    // Either way along the line: a line read from its right end has its
    // words the other way round.
    const bool across = after.rotation % 2 == 1;
    const double gap = across
                           ? std::max(after.displayTop - before.displayBottom, before.displayTop - after.displayBottom)
                           : std::max(after.displayLeft - before.displayRight, before.displayLeft - after.displayRight);
    const double size =
        std::max(across ? before.displayRight - before.displayLeft : before.displayBottom - before.displayTop, 0.0);
    // A word drawn over another (a sliver of the line painted again under a
    // clip) is another drawing, not the rest of the word; a mark in smaller
    // type before a word (a note's number) is a word of its own, while one
    // after it ("1st", a note's number after a figure) belongs to it.
    const double otherSize =
        std::max(across ? after.displayRight - after.displayLeft : after.displayBottom - after.displayTop, 0.0);
    const bool leadingMark = size < 0.75 * otherSize;
    return !leadingMark && gap <= 0.15 * size && gap >= -0.15 * size;
}

// A line that ends in a word broken at a hyphen (a letter, then the
// hyphen) goes on with the rest of that word when the next line starts
// in small letters: the word reads whole. A soft hyphen is dropped, a
// printed one kept.
bool BrokenAtLineEnd(const std::wstring& before, const std::wstring& after)
{
    // Whatever the process's locale: ASCII and Latin-1 letters by their
    // codes, the others as the locale knows them.
    const auto letter = [](wchar_t c) {
        return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
               (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7) || std::iswalpha(static_cast<wint_t>(c));
    };
    const auto small = [](wchar_t c) {
        return (c >= L'a' && c <= L'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7) ||
               std::iswlower(static_cast<wint_t>(c));
    };
    if (before.size() < 2 || after.empty() || !letter(before[before.size() - 2]) || !small(after.front())) {
        return false;
    }
    const wchar_t last = before.back();
    return last == L'-' || last == 0x00AD || last == 0x2010;
}

// A line whose words are mostly of right-to-left scripts reads from its
// right end, word by word, except that a run of Latin words and numbers
// reads in its own order ("New York" stays so); in another line a run of
// words of those scripts reads from its right end (ReadLine). The renderer
// gives the words left to right; each gap stays between the words it lies
// between on the page.
void ReadLinesFromTheirStart(std::vector<Word>& words)
{
    for (std::size_t first = 0; first < words.size();) {
        std::size_t end = first + 1;
        while (end < words.size() && !NewLine(words[end - 1], words[end])) {
            ++end;
        }
        std::size_t rtl = 0, ltr = 0;
        for (std::size_t k = first; k < end; ++k) {
            (words[k].rightToLeft ? rtl : ltr) += words[k].text.size();
        }
        if (rtl > 0 && end - first > 1) {
            std::vector<Strength> strengths;
            std::vector<bool> spaces;
            for (std::size_t k = first; k < end; ++k) {
                strengths.push_back(StrengthOf(words[k].text, words[k].rightToLeft));
                spaces.push_back(words[k].spaceAfter);
            }
            const LineAsRead read = ReadLine(strengths, rtl > ltr);
            std::vector<Word> line;
            line.reserve(end - first);
            for (std::size_t n = 0; n < read.places.size(); ++n) {
                line.push_back(std::move(words[first + read.places[n]]));
                // The space after a word read is the one on the page before
                // the next word read; the line's last word read keeps the
                // line's end.
                line.back().spaceAfter = n + 1 < read.places.size() ? spaces[read.spaces[n + 1].first] : spaces.back();
            }
            std::move(line.begin(), line.end(), words.begin() + static_cast<std::ptrdiff_t>(first));
        }
        first = end;
    }
}

// Sorted by word and place, overlapping and touching spans joined.
std::vector<Span> Merged(std::vector<Span> spans)
{
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.word != b.word ? a.word < b.word : a.begin < b.begin; });
    std::vector<Span> out;
    for (const Span& span : spans) {
        if (span.begin >= span.end) {
            continue;
        }
        if (!out.empty() && out.back().word == span.word && span.begin <= out.back().end) {
            out.back().end = std::max(out.back().end, span.end);
        } else {
            out.push_back(span);
        }
    }
    return out;
}

std::wstring SelectedText(const PageText& text)
{
    std::wstring out;
    const Span* previous = nullptr;
    // The line break moved past the end of a word that went on from the
    // line before.
    bool breakPending = false;
    for (const Span& span : text.selection) {
        const Word& word = text.words[span.word];
        if (previous != nullptr) {
            const Word& before = text.words[previous->word];
            const bool whole = previous->end == before.text.size() && span.begin == 0;
            if (previous->word != span.word && NewLine(before, word)) {
                if (whole && !breakPending && BrokenAtLineEnd(before.text, word.text)) {
                    if (!out.empty() && out.back() == 0x00AD) {
                        out.pop_back();
                    }
                    breakPending = true;
                } else {
                    out += L'\n';
                    breakPending = false;
                }
            } else if (!(span.word == previous->word + 1 && Touching(before, word) && whole)) {
                out += breakPending ? L'\n' : L' ';
                breakPending = false;
            }
        }
        out.append(word.text, span.begin, span.end - span.begin);
        previous = &span;
    }
    return out;
}

Box SelectionBox(const PageText& text)
{
    Box box;
    for (const Span& span : text.selection) {
        for (uint32_t i = span.begin; i < span.end; ++i) {
            box = box.Union(text.words[span.word].chars[i]);
        }
    }
    return box;
}

// The words (or characters) whose centres lie inside the rectangle.
std::vector<Span> Inside(const PageText& text, const Box& rectangle, bool characters)
{
    const Box r = rectangle.Normalized();
    const auto centreInside = [&](const Box& b) { return r.Contains((b.left + b.right) / 2, (b.bottom + b.top) / 2); };
    std::vector<Span> spans;
    for (uint32_t w = 0; w < text.words.size(); ++w) {
        const Word& word = text.words[w];
        if (!characters) {
            if (centreInside(word.box)) {
                spans.push_back({w, 0, static_cast<uint32_t>(word.text.size())});
            }
            continue;
        }
        for (uint32_t i = 0; i < word.chars.size(); ++i) {
            if (centreInside(word.chars[i])) {
                spans.push_back({w, i, i + 1});
            }
        }
    }
    return Merged(std::move(spans));
}

EngineStatus Select(PdfDocumentHandle document, PdfItemHandle page, double left, double right, double bottom,
                    double top, uint8_t option, uint8_t* selected, bool characters)
{
    if (selected == nullptr) {
        return EngineStatusCode::Fail;
    }
    return WithPage(document, page, [&](PageContext& context) {
        PageText& text = BuiltText(context);
        std::vector<Span> spans = Inside(text, Box{left, right, bottom, top}, characters);
        if (option != 0) {
            spans.insert(spans.end(), text.selection.begin(), text.selection.end());
        }
        text.selection = Merged(std::move(spans));
        *selected = text.selection.empty() ? 0 : 1;
        return EngineStatusCode::Success;
    });
}

// The text into the caller's buffer when it fits (length: capacity in,
// the length needed with the terminator out).
EngineStatus CopyOut(const std::wstring& text, wchar_t* buffer, int32_t* length)
{
    const auto needed = static_cast<int64_t>(text.size()) + 1;
    if (needed > INT32_MAX) {
        *length = 0;
        return EngineStatusCode::NotEnoughMemory;
    }
    if (*length >= needed) {
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = L'\0';
    }
    *length = static_cast<int32_t>(needed);
    return EngineStatusCode::Success;
}

// The search's case rule, independent of the process's locale (the C
// library lowers only ASCII in the "C" locale): ASCII, Latin-1, Latin
// Extended-A, Greek and Cyrillic capitals to their small letters.
wchar_t Folded(wchar_t c, bool matchCase)
{
    if (matchCase) {
        return c;
    }
    const auto u = static_cast<uint32_t>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7) || (u >= 0x391 && u <= 0x3AB && u != 0x3A2) ||
        (u >= 0x410 && u <= 0x42F)) {
        return static_cast<wchar_t>(u + 0x20);
    }
    if (u >= 0x400 && u <= 0x40F) {
        return static_cast<wchar_t>(u + 0x50);
    }
    // Latin Extended-A pairs capitals with the next code point, except
    // where the run shifts by one (0x139..0x148, 0x179..0x17E).
    if (u >= 0x100 && u <= 0x17F && u != 0x130 && u != 0x138 && u != 0x149 && u != 0x178) {
        const bool shifted = (u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E);
        return static_cast<wchar_t>((u % 2 == (shifted ? 1u : 0u)) ? u + 1 : u);
    }
    return c;
}

// Letters and digits, and any character of a script beyond ASCII that is
// not a space, a mark of punctuation or a symbol of the common blocks.
bool IsWordCharacter(wchar_t c)
{
    const auto u = static_cast<uint32_t>(c);
    if (u < 0x80) {
        return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    }
    return u >= 0xC0 && u != 0xD7 && u != 0xF7 && !(u >= 0x2000 && u <= 0x2BFF) && !(u >= 0x3000 && u <= 0x303F) &&
           !(u >= 0xFE30 && u <= 0xFE4F) && !(u >= 0xFF00 && u <= 0xFF20);
}

std::vector<std::vector<Span>> Search(const PageText& text, const std::wstring& needle, bool matchCase, bool wholeWords)
{
    // The page's text, each character with its word and place (a joining
    // space has none).
    struct Place {
        uint32_t word;
        uint32_t index;
    };
    constexpr uint32_t kJoin = UINT32_MAX;
    std::wstring hay;
    std::vector<Place> places;
    for (uint32_t w = 0; w < text.words.size(); ++w) {
        const Word& word = text.words[w];
        if (w > 0) {
            const Word& before = text.words[w - 1];
            if (!Touching(before, word)) {
                hay += L' ';
                places.push_back({kJoin, 0});
            }
        }
        for (uint32_t i = 0; i < word.text.size(); ++i) {
            hay += Folded(word.text[i], matchCase);
            places.push_back({w, i});
        }
    }
    std::wstring wanted;
    for (const wchar_t c : needle) {
        wanted += Folded(c, matchCase);
    }
    std::vector<std::vector<Span>> hits;
    if (wanted.empty()) {
        return hits;
    }
    const auto isWordChar = [&](std::size_t at) { return IsWordCharacter(hay[at]); };
    for (std::size_t at = hay.find(wanted); at != std::wstring::npos; at = hay.find(wanted, at)) {
        const std::size_t end = at + wanted.size();
        if (wholeWords && ((at > 0 && isWordChar(at - 1)) || (end < hay.size() && isWordChar(end)))) {
            ++at;
            continue;
        }
        std::vector<Span> spans;
        for (std::size_t i = at; i < end; ++i) {
            if (places[i].word != kJoin) {
                spans.push_back({places[i].word, places[i].index, places[i].index + 1});
            }
        }
        hits.push_back(Merged(std::move(spans)));
        at = end;
    }
    return hits;
}

} // namespace

} // namespace pdfvault

using namespace pdfvault;

EngineStatus PdfPageBuildLayout(PdfDocumentHandle document, PdfItemHandle page)
{
    return WithPage(document, page, [](PageContext& context) {
        BuiltText(context);
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfPageResetLayout(PdfDocumentHandle document, PdfItemHandle page)
{
    return WithPage(document, page, [](PageContext& context) {
        context.Text() = PageText{};
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfPageLoad(PdfDocumentHandle document, PdfItemHandle page)
{
    return WithPage(document, page, [](PageContext& context) {
        context.Renderable();
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfPageGetLayoutWordCount(PdfDocumentHandle document, PdfItemHandle page, int32_t* count)
{
    if (count == nullptr) {
        return EngineStatusCode::Fail;
    }
    return WithPage(document, page, [&](PageContext& context) {
        *count = static_cast<int32_t>(BuiltText(context).words.size());
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfPageGetLayoutWord(PdfDocumentHandle document, PdfItemHandle page, int32_t index, wchar_t* text,
                                  int32_t* length, double* left, double* right, double* bottom, double* top)
{
    if (text == nullptr || length == nullptr || left == nullptr || right == nullptr || bottom == nullptr ||
        top == nullptr) {
        return EngineStatusCode::Fail;
    }
    return WithPage(document, page, [&](PageContext& context) {
        const PageText& layout = BuiltText(context);
        if (index < 0 || static_cast<std::size_t>(index) >= layout.words.size()) {
            *length = 0;
            return EngineStatusCode::Fail;
        }
        const Word& word = layout.words[static_cast<std::size_t>(index)];
        *left = word.box.left;
        *right = word.box.right;
        *bottom = word.box.bottom;
        *top = word.box.top;
        return CopyOut(word.text, text, length);
    });
}

EngineStatus PdfPageSearchText(PdfDocumentHandle document, PdfItemHandle page, const char16_t* text, uint8_t matchCase,
                               uint8_t wholeWords, int32_t* hits)
{
    if (hits == nullptr) {
        return EngineStatusCode::Fail;
    }
    *hits = 0;
    const std::u16string needle = text == nullptr ? std::u16string() : std::u16string(text);
    return WithPage(document, page, [&](PageContext& context) {
        PageText& layout = BuiltText(context);
        layout.hits = Search(layout, FromUtf16(needle.data(), needle.size()), matchCase != 0, wholeWords != 0);
        layout.selection = layout.hits.empty() ? std::vector<Span>{} : layout.hits.front();
        *hits = static_cast<int32_t>(std::min<std::size_t>(layout.hits.size(), INT32_MAX));
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfPageSelectText(PdfDocumentHandle document, PdfItemHandle page, double left, double right, double bottom,
                               double top, uint8_t option, uint8_t* selected)
{
    return Select(document, page, left, right, bottom, top, option, selected, false);
}

EngineStatus PdfPageSelectTextWithRect(PdfDocumentHandle document, PdfItemHandle page, double left, double right,
                                       double bottom, double top, uint8_t option, uint8_t* selected)
{
    return Select(document, page, left, right, bottom, top, option, selected, true);
}

EngineStatus PdfPageCanSelectTextWithRect(PdfDocumentHandle document, PdfItemHandle page, double left, double right,
                                          double bottom, double top, uint8_t* selectable)
{
    if (selectable == nullptr) {
        return EngineStatusCode::Fail;
    }
    return WithPage(document, page, [&](PageContext& context) {
        *selectable = Inside(BuiltText(context), Box{left, right, bottom, top}, true).empty() ? 0 : 1;
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfPageSetTextSelection(PdfDocumentHandle document, PdfItemHandle page, int32_t index, double* left,
                                     double* right, double* bottom, double* top)
{
    if (left == nullptr || right == nullptr || bottom == nullptr || top == nullptr) {
        return EngineStatusCode::Fail;
    }
    *left = *right = *bottom = *top = 0;
    return WithPage(document, page, [&](PageContext& context) {
        PageText& layout = BuiltText(context);
        if (index >= 0) {
            if (static_cast<std::size_t>(index) >= layout.hits.size()) {
                return EngineStatusCode::Fail;
            }
            layout.selection = layout.hits[static_cast<std::size_t>(index)];
        }
        const Box box = SelectionBox(layout);
        *left = box.left;
        *right = box.right;
        *bottom = box.bottom;
        *top = box.top;
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfPageGetSelectedText(PdfDocumentHandle document, PdfItemHandle page, wchar_t* text, int32_t* length)
{
    if (length == nullptr) {
        return EngineStatusCode::Fail;
    }
    if (text == nullptr) {
        *length = 0;
        return EngineStatusCode::Fail;
    }
    const EngineStatus status = WithPage(
        document, page, [&](PageContext& context) { return CopyOut(SelectedText(BuiltText(context)), text, length); });
    if (status != EngineStatusCode::Success) {
        *length = 0;
    }
    return status;
}
