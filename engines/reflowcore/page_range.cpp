#include "engines/reflowcore/page_range.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace reflowcore {
namespace {

constexpr int64_t kOpenEnd = INT64_MAX;
// A page number past this reads as an open end: no document has that many
// pages, and the digits cannot overflow.
constexpr int64_t kGreatestPage = int64_t(1) << 40;

struct Run {
    int64_t first;
    int64_t last; // kOpenEnd for "7-"
};

enum class Token { Number, Dash, Comma };

struct Lexer {
    const std::wstring& text;
    std::size_t at = 0;
    int64_t number = 0;

    // Blanks only separate; nullopt at the end, or Comma for a character
    // that belongs to no token (the caller then sees failed).
    std::optional<Token> Next()
    {
        while (at < text.size() && (text[at] == L' ' || text[at] == L'\t'))
            ++at;
        if (at == text.size())
            return std::nullopt;
        const wchar_t c = text[at];
        if (c == L'-' || c == L',') {
            ++at;
            return c == L'-' ? Token::Dash : Token::Comma;
        }
        if (c < L'0' || c > L'9') {
            failed = true;
            return std::nullopt;
        }
        number = 0;
        for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at)
            number = std::min(kGreatestPage, number * 10 + (text[at] - L'0'));
        return Token::Number;
    }

    bool failed = false;
};

std::wstring FoldAsciiCase(const std::wstring& text)
{
    std::wstring folded = text;
    for (wchar_t& c : folded) {
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return folded;
}

// The runs of a list text, or nullopt when the text is none. Entries are
// "N", "N-M", "N-", "-M" and "-", separated by commas or blanks.
std::optional<std::vector<Run>> ParseRuns(const std::wstring& text)
{
    std::vector<Run> runs;
    Lexer lexer{text};
    std::optional<Token> token = lexer.Next();
    while (token) {
        if (*token == Token::Comma) {
            token = lexer.Next();
            continue;
        }
        Run run{1, 1};
        if (*token == Token::Number) {
            run.first = run.last = lexer.number;
            token = lexer.Next();
        }
        if (token && *token == Token::Dash) {
            token = lexer.Next();
            if (token && *token == Token::Number) {
                run.last = lexer.number;
                token = lexer.Next();
            } else {
                run.last = kOpenEnd;
            }
            if (token && *token == Token::Dash)
                return std::nullopt;
        }
        if (run.last < run.first)
            std::swap(run.first, run.last);
        runs.push_back(run);
    }
    if (lexer.failed)
        return std::nullopt;
    return runs;
}

enum class Parity { All, Odd, Even };

std::optional<Parity> ParityOf(const std::wstring& folded)
{
    if (folded.empty() || folded == L"all")
        return Parity::All;
    if (folded == L"odd")
        return Parity::Odd;
    if (folded == L"even")
        return Parity::Even;
    return std::nullopt;
}

} // namespace

bool IsPageRangeText(const std::wstring& text)
{
    const std::wstring folded = FoldAsciiCase(text);
    return ParityOf(folded).has_value() || ParseRuns(folded).has_value();
}

bool SelectPages(const std::wstring& text, int32_t pageCount, PageSelection& selection)
{
    selection = PageSelection();
    const int64_t count = std::max<int32_t>(pageCount, 0);
    const std::wstring folded = FoldAsciiCase(text);
    if (const std::optional<Parity> parity = ParityOf(folded)) {
        const int32_t step = *parity == Parity::All ? 1 : 2;
        for (int32_t index = *parity == Parity::Even ? 1 : 0; index < count; index += step)
            selection.pages.push_back(index);
        return true;
    }
    std::optional<std::vector<Run>> runs = ParseRuns(folded);
    if (!runs)
        return false;
    // Sorted and merged first, so that many overlapping runs cost their
    // number plus the pages, never their number times the pages.
    std::sort(runs->begin(), runs->end(), [](const Run& a, const Run& b) { return a.first < b.first; });
    int64_t next = 1; // the first page not yet selected
    for (const Run& run : *runs) {
        if (run.first < 1 || (run.last != kOpenEnd && run.last > count) || run.first > count)
            selection.pagesOutside = true;
        const int64_t last = std::min(run.last, count);
        for (int64_t page = std::max(run.first, next); page <= last; ++page)
            selection.pages.push_back(static_cast<int32_t>(page - 1));
        next = std::max(next, last + 1);
    }
    return true;
}

} // namespace reflowcore
