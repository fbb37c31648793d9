#include "engines/pdfvault/pdfvault_bidi.h"

#include <algorithm>
#include <cwctype>

namespace pdfvault {

bool StrongRightToLeft(wchar_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC);
}

std::vector<std::size_t> ReadingOrder(const std::wstring& shown)
{
    if (std::none_of(shown.begin(), shown.end(), StrongRightToLeft)) {
        return {};
    }
    // Starts from the full reverse, then turns runs of digits and Latin back. Two digits standing
    // left of two Hebrew letters start as 3, 2, 1, 0 and end as 3, 2, 0, 1.
    std::vector<std::size_t> order(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        order[i] = shown.size() - 1 - i;
    }
    const auto alnum = [&](std::size_t at) { return std::iswalnum(static_cast<wint_t>(shown[order[at]])) != 0; };
    const auto leftToRight = [&](std::size_t at) {
        const wchar_t c = shown[order[at]];
        return !StrongRightToLeft(c) && (alnum(at) || c == L'.' || c == L',');
    };
    // Runs of digits and Latin letters (with the points and commas inside
    // a number) turn back to the order they stand in.
    for (std::size_t i = 0; i < order.size();) {
        if (StrongRightToLeft(shown[order[i]]) || !alnum(i)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < order.size() && leftToRight(end)) {
            ++end;
        }
        // A point or comma at the end of a run belongs to the text around it and stays reversed.
        // Place i is alphanumeric, so the run keeps at least one place and the outer loop moves
        // on.
        while (end > i + 1 && !alnum(end - 1)) {
            --end;
        }
        std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(end));
        i = end;
    }
    return order;
}

std::wstring AsRead(const std::wstring& shown, const std::vector<std::size_t>& order)
{
    // The empty order that ReadingOrder gives a word without right-to-left letters ends here, so
    // its brackets are not turned.
    if (order.size() != shown.size()) {
        return shown;
    }
    std::wstring read;
    read.reserve(shown.size());
    for (const std::size_t at : order) {
        const wchar_t c = shown[at];
        read.push_back(c == L'(' ? L')' : c == L')' ? L'(' : c);
    }
    return read;
}

std::size_t Letters(const std::wstring& text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](wchar_t c) {
        return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= 0xC0 && (c < 0x2000 || c > 0x2BFF));
    }));
}

Strength StrengthOf(const std::wstring& text, bool rightToLeft)
{
    // Arabic-Indic digits keep to the right-to-left order around them;
    // European and Eastern Arabic-Indic digits join a Latin run before them.
    const auto arabicIndic = [](wchar_t c) { return c >= 0x0660 && c <= 0x0669; };
    const auto easternDigit = [](wchar_t c) { return c >= 0x06F0 && c <= 0x06F9; };
    if (rightToLeft || std::any_of(text.begin(), text.end(), arabicIndic)) {
        return Strength::RightToLeft;
    }
    // Letters counts Eastern Arabic-Indic digits too, so they are weighed against their own count:
    // three such digits alone compare 3 > 3, fail, and go on to be a Number.
    if (Letters(text) > static_cast<std::size_t>(std::count_if(text.begin(), text.end(), easternDigit))) {
        return Strength::LeftToRight;
    }
    const bool number =
        std::any_of(text.begin(), text.end(), [&](wchar_t c) { return (c >= L'0' && c <= L'9') || easternDigit(c); });
    return number ? Strength::Number : Strength::Neutral;
}

namespace {

// Right to left: a piece per word from the right end, and a piece read left
// to right for each run of Latin words with the numbers after them.
std::vector<LinePiece> RightToLeftLine(const std::vector<Strength>& words)
{
    std::vector<LinePiece> pieces;
    for (std::size_t start = 0; start < words.size();) {
        std::size_t end = start;
        while (end < words.size() && words[end] != Strength::RightToLeft) {
            ++end;
        }
        std::size_t first = start;
        while (first < end && words[first] != Strength::LeftToRight) {
            ++first;
        }
        std::size_t last = end;
        while (last > first && words[last - 1] != Strength::LeftToRight && words[last - 1] != Strength::Number) {
            --last;
        }
        for (std::size_t w = start; w < end; ++w) {
            if (w == first && first < last) {
                pieces.push_back({first, last - 1, false});
                w = last - 1;
            } else {
                pieces.push_back({w, w, false});
            }
        }
        if (end < words.size()) {
            pieces.push_back({end, end, false});
        }
        start = end + 1;
    }
    std::reverse(pieces.begin(), pieces.end());
    return pieces;
}

// Left to right: the stretches between right-to-left runs read left to
// right, each run (from its rightmost right-to-left word over the words
// that are not Latin left of it, up to the leftmost such word or number)
// from its right end.
std::vector<LinePiece> LeftToRightLine(const std::vector<Strength>& words)
{
    std::vector<LinePiece> pieces;
    std::size_t from = 0; // the first place not yet in a piece
    for (std::size_t start = 0; start < words.size();) {
        if (words[start] == Strength::LeftToRight) {
            ++start;
            continue;
        }
        std::size_t end = start;
        std::size_t rightmost = words.size();
        while (end < words.size() && words[end] != Strength::LeftToRight) {
            if (words[end] == Strength::RightToLeft) {
                rightmost = end;
            }
            ++end;
        }
        if (rightmost < words.size()) {
            std::size_t first = start;
            while (words[first] == Strength::Neutral) {
                ++first;
            }
            if (from < first) {
                pieces.push_back({from, first - 1, false});
            }
            pieces.push_back({first, rightmost, true});
            from = rightmost + 1;
        }
        start = end;
    }
    if (from < words.size()) {
        pieces.push_back({from, words.size() - 1, false});
    }
    return pieces;
}

} // namespace

std::vector<LinePiece> LinePieces(const std::vector<Strength>& words, bool rightToLeft)
{
    return rightToLeft ? RightToLeftLine(words) : LeftToRightLine(words);
}

LineAsRead ReadLine(const std::vector<Strength>& words, bool rightToLeft)
{
    const std::vector<LinePiece> pieces = LinePieces(words, rightToLeft);
    LineAsRead read;
    read.places.reserve(words.size());
    read.spaces.reserve(words.size());
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const LinePiece& piece = pieces[p];
        for (std::size_t n = 0; n <= piece.last - piece.first; ++n) {
            const std::size_t place = piece.fromRight ? piece.last - n : piece.first + n;
            if (read.places.empty()) {
                read.spaces.emplace_back(place, place);
            } else if (n > 0) {
                const std::size_t before = read.places.back();
                read.spaces.emplace_back(std::min(before, place), std::max(before, place));
            } else {
                // Between two pieces the space is where they meet on the page.
                const LinePiece& previous = pieces[p - 1];
                read.spaces.emplace_back(piece.first > previous.last ? std::pair{previous.last, piece.first}
                                                                     : std::pair{piece.last, previous.first});
            }
            read.places.push_back(place);
        }
    }
    return read;
}

} // namespace pdfvault
