// Typing the text of a table cell: numbers as printed in either separator
// style, dates in the common spellings, everything else text.
#include "engines/reflowcore/writers/workbook_model.h"

#include <array>
#include <cmath>
#include <cwctype>

namespace reflowcore {
namespace {

// Turns the printed text of a cell into a value and a format code that shows the value again much
// as it was printed. TypeCell tries ParseNumber first and ParseDate only when that fails; text
// both refuse stays text. DetectSeparators and DetectDateOrder look at many texts at once, because
// a single "1,234" or "03/04/2020" does not tell its own style, and answer in the types TypeCell
// takes as arguments. The functions share no mutable state. The parsers report through out
// parameters, which may be partly filled when they return false and count only after true.
bool IsSpace(wchar_t c)
{
    // Besides the blank and the tab these are the no-break, figure, narrow no-break and thin
    // spaces, which turn up between digit groups in typeset text.
    return c == L' ' || c == L'\t' || c == 0xA0 || c == 0x2007 || c == 0x202F || c == 0x2009;
}

// Only the ASCII digits count, so that c - L'0' in the parsers stays within 0 to 9.
bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Returns a view into the caller's characters, so the text must outlive the result. Text of spaces
// only gives an empty view, which callers test before they use front() or back().
std::wstring_view Trimmed(std::wstring_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// One-character signs only: a currency written in letters ("EUR 5") leaves letters in front of the
// digits, and ParseDigits then refuses the text.
bool IsCurrency(wchar_t c)
{
    switch (c) {
    case L'$':
    case 0x20AC: // euro
    case 0xA3:   // pound
    case 0xA5:   // yen
    case 0xA2:   // cent
    case 0x20B9: // rupee
    case 0x20A9: // won
    case 0x20BD: // rouble
    case 0x20BA: // lira
        return true;
    default:
        return false;
    }
}

bool IsMinus(wchar_t c)
{
    // Hyphen, the true minus sign and the en dash. ParseNumber keeps the one it met so that the
    // format code can show it again.
    return c == L'-' || c == 0x2212 || c == 0x2013;
}

// Matches the separator as the options name it; a space stands for every
// space a typesetter groups digits with.
bool IsThousands(wchar_t c, wchar_t thousands)
{
    return thousands == L' ' ? IsSpace(c) : c == thousands;
}

// What one ParseNumber call finds. Start each parse with a fresh object: ParseDigits adds onto
// digits and decimals and does not reset them.
struct ParsedNumber {
    double value = 0;
    // Every digit as one whole number: at most 15 significant digits hold
    // it exactly, so one division by a power of ten gives the double
    // nearest the printed value ("0.6", not 0.6000000000000001).
    double digits = 0;
    // Digits after the decimal mark; sets both the power of ten that digits is divided by and the
    // zeros in the format code.
    int32_t decimals = 0;
    bool grouped = false;
    bool negative = false;
    bool parentheses = false;
    bool percent = false;
    bool plus = false;      // printed with its sign: "+14", a change
    bool noInteger = false; // printed without a digit before the point: ".9%"
    wchar_t minus = L'-';   // the sign a negative number is printed with ("–38", "1,234.00-")
    bool minusAfter = false;
    // 0 when no currency sign was printed.
    wchar_t currency = 0;
    bool currencyAfter = false;
    bool currencySpaced = false; // a space between the currency sign and the figure: "$ 10.000,00"
};

// The digits of a number: [group{sep group}] [decimal digits], where
// grouped digits come in threes after a first group of one to three.
bool ParseDigits(std::wstring_view text, NumberSeparators separators, ParsedNumber& number)
{
    if (text.empty())
        return false;
    // Counts from the first digit that is not a leading zero of the integer part; digits after the
    // decimal mark all count, so "0.05" has two.
    int32_t significant = 0;
    size_t i = 0;
    size_t groupLength = 0;
    size_t integerDigits = 0;
    bool leadingZero = false;
    // When both separators are the same character it can only be read as the decimal mark;
    // otherwise the grouping branch would take it first.
    const bool canGroup = separators.thousands != separators.decimal;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (IsDigit(c)) {
            if (integerDigits == 0 && c == L'0')
                leadingZero = true;
            number.digits = number.digits * 10 + (c - L'0');
            if (significant > 0 || c != L'0')
                ++significant;
            ++integerDigits;
            ++groupLength;
            continue;
        }
        if (canGroup && IsThousands(c, separators.thousands)) {
            // The first group has one to three digits and each later one exactly three:
            // "1,234,567" passes, while "1234,567" and ",123" are refused.
            if (groupLength == 0 || (number.grouped ? groupLength != 3 : groupLength > 3))
                return false;
            number.grouped = true;
            groupLength = 0;
            continue;
        }
        break;
    }
    // The last group has no separator after it, so it is checked here: with a comma for thousands,
    // "12,5" is refused rather than read as 125.
    if (number.grouped && groupLength != 3)
        return false;
    if (leadingZero && integerDigits > 1)
        return false; // "00123", "0123": codes, not quantities
    // The loop stopped at something that is neither a digit nor a group separator. Only the
    // decimal mark may stand here, and from then on only digits, so grouping after the mark is
    // refused.
    if (i < text.size()) {
        if (text[i] != separators.decimal)
            return false;
        ++i;
        for (; i < text.size(); ++i) {
            if (!IsDigit(text[i]))
                return false;
            number.digits = number.digits * 10 + (text[i] - L'0');
            ++number.decimals;
            ++significant;
        }
        // A mark with nothing after it, as in "12.", is not taken as a number.
        if (number.decimals == 0)
            return false;
    } else if (integerDigits == 0) {
        return false;
    }
    number.noInteger = integerDigits == 0;
    if (significant > 15)
        return false; // account and card numbers: a double would round them
    return true;
}

// Peels the text from the outside in: parentheses, sign, leading currency, a sign after it,
// percent, trailing currency, trailing minus. What is left must be bare digits and separators for
// ParseDigits, so the order of the steps decides which spellings pass.
bool ParseNumber(std::wstring_view text, NumberSeparators separators, ParsedNumber& number)
{
    text = Trimmed(text);
    if (text.size() >= 2 && text.front() == L'(' && text.back() == L')') {
        number.parentheses = true;
        text = Trimmed(text.substr(1, text.size() - 2));
    }
    // Called before and after a leading currency sign, so "-$5" and "$-5" both work. A second
    // minus, as in "-$-5", is left in place and makes ParseDigits fail, as does a sign within
    // parentheses, which already mean negative.
    auto takeSign = [&] {
        if (!text.empty() && !number.parentheses && !number.negative &&
            (IsMinus(text.front()) || text.front() == L'+')) {
            number.negative = IsMinus(text.front());
            number.plus = !number.negative;
            if (number.negative)
                number.minus = text.front();
            text = Trimmed(text.substr(1));
        }
    };
    takeSign();
    if (!text.empty() && IsCurrency(text.front())) {
        number.currency = text.front();
        text = text.substr(1);
        // The space must be noted before Trimmed removes it, or the format code could not put it
        // back.
        number.currencySpaced = !text.empty() && IsSpace(text.front());
        text = Trimmed(text);
        takeSign();
    }
    if (!text.empty() && text.back() == L'%') {
        number.percent = true;
        text = Trimmed(text.substr(0, text.size() - 1));
    }
    // At most one currency sign is taken, and after a percent sign none is looked for at the end.
    if (!number.currency && !number.percent && !text.empty() && IsCurrency(text.back())) {
        number.currency = text.back();
        number.currencyAfter = true;
        text = text.substr(0, text.size() - 1);
        number.currencySpaced = !text.empty() && IsSpace(text.back());
        text = Trimmed(text);
    }
    if (!text.empty() && IsMinus(text.back()) && !number.negative && !number.parentheses) {
        number.negative = true; // "1,234.00-" as accounts print a debit
        number.minus = text.back();
        number.minusAfter = true;
        text = text.substr(0, text.size() - 1);
    }
    if (!ParseDigits(text, separators, number))
        return false;
    // Percent adds two to the exponent instead of dividing twice: "12.5%" has digits 125 and one
    // decimal, so 125 / 1000 gives 0.125 with a single rounding.
    number.value = number.digits / std::pow(10.0, number.decimals + (number.percent ? 2 : 0));
    if (number.negative || number.parentheses)
        number.value = -number.value;
    return true;
}

// Quotes make the character a literal in the format code, so it is not read as a format symbol.
void AppendQuoted(std::wstring& code, wchar_t c)
{
    code += L'"';
    code += c;
    code += L'"';
}

// Builds the code from the inside out: figure, percent, currency, then a second section after ';'
// for negatives. The code uses ',' and '.' whatever the print used, as Excel format codes do:
// "1.234,50 €" gives #,##0.00 "€".
std::wstring NumberFormatCode(const ParsedNumber& number)
{
    // A sign other than a hyphen before the figure is shown as printed.
    const bool ownMinus = number.negative && (number.minus != L'-' || number.minusAfter);
    // Nothing to preserve, as in "42" or "-42": the empty code means General.
    if (!number.grouped && number.decimals == 0 && !number.percent && !number.currency && !number.parentheses &&
        !number.plus && !ownMinus)
        return {};
    // Shown as printed: no zero before the point where none was printed.
    std::wstring body = number.grouped ? L"#,##0" : number.noInteger ? L"#" : L"0";
    // The code shows at most ten decimals; the value itself keeps all that were parsed.
    if (number.decimals > 0)
        body += L'.' + std::wstring(size_t(std::min(number.decimals, 10)), L'0');
    if (number.percent)
        body += L'%';
    if (number.currency) {
        std::wstring withSign;
        if (number.currencyAfter) {
            withSign = number.currencySpaced ? body + L' ' : body;
            AppendQuoted(withSign, number.currency);
        } else {
            AppendQuoted(withSign, number.currency);
            if (number.currencySpaced)
                withSign += L' ';
            withSign += body;
        }
        body = std::move(withSign);
    }
    // The value is already negative, so the second section is the one shown: "(1,234)" gives
    // #,##0;(#,##0). Without that section the cell would show a minus instead.
    if (number.parentheses)
        return body + L";(" + body + L')';
    // The second section replaces the automatic minus with the printed one, on the side where it
    // stood: "1,234.00-" gives #,##0.00;#,##0.00"-".
    if (ownMinus) {
        std::wstring sign;
        AppendQuoted(sign, number.minus);
        return body + L';' + (number.minusAfter ? body + sign : sign + body);
    }
    if (number.plus)
        return L'+' + body + L";-" + body; // zero too keeps the sign it was printed with
    return body;
}

// In calendar order, since the index plus one is the month, and in lower case, since MonthOfName
// lowers the word before comparing.
constexpr std::array<const wchar_t*, 12> kMonths = {L"january",   L"february", L"march",    L"april",
                                                    L"may",       L"june",     L"july",     L"august",
                                                    L"september", L"october",  L"november", L"december"};

// 1 to 12 for an English month name or its abbreviation ("Sep", "Sept.");
// 0 otherwise. `full` tells which of the two it was.
int32_t MonthOfName(std::wstring_view word, bool& full)
{
    if (!word.empty() && word.back() == L'.')
        word.remove_suffix(1);
    // Three letters is the shortest accepted form ("may", "sep") and nine the longest name
    // ("september").
    if (word.size() < 3 || word.size() > 9)
        return 0;
    std::wstring lower(word);
    for (wchar_t& c : lower)
        c = wchar_t(std::towlower(wint_t(c)));
    for (size_t m = 0; m < kMonths.size(); ++m) {
        const std::wstring_view name = kMonths[m];
        // The full name is tried before the abbreviation, so "may", which is both, counts as full.
        if (lower == name) {
            full = true;
            return int32_t(m + 1);
        }
        // Any three-letter start of a name is accepted, but of the longer cuts only "sept"; "octo"
        // is refused.
        if ((lower.size() == 3 || (lower == L"sept" && m == 8)) && name.substr(0, lower.size()) == lower) {
            full = false;
            return int32_t(m + 1);
        }
    }
    return 0;
}

// One part of a date, as a view into the text given to Tokens, which must outlive it. A part is
// all digits when number is set, otherwise a word.
struct Token {
    std::wstring_view text;
    bool number = false;
};

// Words and digit runs of a date; `separator` is the one character between
// its parts ('/', '.', '-', ' '), 0 when they mix. A separator before the
// first part or after the last ("- 2014/12/03") is printed text, not a
// date's.
bool Tokens(std::wstring_view text, std::array<Token, 3>& tokens, wchar_t& separator, bool& comma)
{
    size_t count = 0;
    separator = 0;
    comma = false;
    size_t i = 0;
    bool separatorLast = false;
    while (i < text.size()) {
        const wchar_t c = text[i];
        if (c == L',' || c == L' ' || c == L'/' || c == L'-' || c == L'.') {
            if (count == 0)
                return false;
            // Stays set if the text ends here, which makes the final test refuse it.
            separatorLast = true;
            if (c == L',')
                comma = true;
            else if (c != L' ' || separator == 0)
                separator = separator == 0 || separator == L' ' ? c : separator;
            ++i;
            continue;
        }
        // A fourth part is refused before it could be written past the array.
        if (count == tokens.size())
            return false;
        const size_t start = i;
        const bool digits = IsDigit(c);
        // A part ends where digits turn to letters, so "12th March 2009" has four parts and is
        // refused, while "5Sep2014" has three.
        while (i < text.size() && (digits ? IsDigit(text[i]) : bool(std::iswalpha(wint_t(text[i])))))
            ++i;
        // The full stop of an abbreviation belongs to the word; otherwise it would be reported as
        // the separator of the date.
        if (!digits && i < text.size() && text[i] == L'.')
            ++i; // "Sept."
        // A character that is no digit, letter or separator, such as ':', gives an empty run: not
        // a date.
        if (i == start)
            return false;
        tokens[count++] = {text.substr(start, i - start), digits};
        separatorLast = false;
    }
    return count == tokens.size() && !separatorLast;
}

// Expects digits only, which callers make sure of by testing Token::number first.
int32_t Digits(std::wstring_view text)
{
    int32_t value = 0;
    for (wchar_t c : text)
        value = value * 10 + (c - L'0');
    return value;
}

// Two-digit years split at 30: "29" is 2029 and "30" is 1930. Any length other than two or four
// gives -1, which DateSerial refuses.
int32_t FullYear(std::wstring_view digits)
{
    const int32_t year = Digits(digits);
    if (digits.size() == 2)
        return year < 30 ? 2000 + year : 1900 + year;
    return digits.size() == 4 ? year : -1;
}

// Accepts three shapes: all numbers, day then month name then year, and month name then day then
// year. The code is written before DateSerial has checked the date, so both outputs count only
// when the result is true.
bool ParseDate(std::wstring_view text, DateOrder order, double& serial, std::wstring& code)
{
    text = Trimmed(text);
    // Six characters is the shortest numeric date, as in "1/1/09".
    if (text.size() < 6 || text.size() > 40)
        return false;
    std::array<Token, 3> t;
    wchar_t separator = 0;
    bool comma = false;
    if (!Tokens(text, t, separator, comma))
        return false;
    // Parts that touch or have only commas between them report no separator; the format code then
    // uses a space.
    const wchar_t sep = separator == 0 ? L' ' : separator;
    if (t[0].number && t[1].number && t[2].number) {
        if (comma || t[1].text.size() > 2)
            return false;
        // Day and month keep the width they are printed in ("1.12.2009"
        // shows as printed, not as 01.12.2009).
        auto part = [](const Token& token, const wchar_t* one, const wchar_t* two) {
            return std::wstring(token.text.size() == 1 ? one : two);
        };
        // Four digits in front settle the order as year, month, day, so `order` is not consulted:
        // "2014-12-03" gives yyyy-mm-dd.
        if (t[0].text.size() == 4 && t[2].text.size() <= 2 && (sep == L'-' || sep == L'/' || sep == L'.')) {
            code = std::wstring(L"yyyy") + sep + part(t[1], L"m", L"mm") + sep + part(t[2], L"d", L"dd");
            return DateSerial(Digits(t[0].text), Digits(t[1].text), Digits(t[2].text), serial);
        }
        if (t[0].text.size() > 2 || (sep != L'/' && sep != L'.' && sep != L'-'))
            return false;
        const int32_t year = FullYear(t[2].text);
        const int32_t a = Digits(t[0].text);
        const int32_t b = Digits(t[1].text);
        if (order == DateOrder::Unknown) {
            // Neither this date nor its column tells day from month: it is
            // written as printed, as text, rather than guessed.
            if (a <= 12 && b <= 12 && a != b)
                return false;
            // Here one part is above 12 or both are equal. A first part above 12 must be the day;
            // equal parts ("5/5/2014") give the same date either way; otherwise the second part is
            // the day.
            order = a > 12 || a == b ? DateOrder::DayFirst : DateOrder::MonthFirst;
        }
        const bool dayFirst = order == DateOrder::DayFirst;
        const std::wstring yearCode = t[2].text.size() == 2 ? L"yy" : L"yyyy";
        const std::wstring first = dayFirst ? part(t[0], L"d", L"dd") : part(t[0], L"m", L"mm");
        const std::wstring second = dayFirst ? part(t[1], L"m", L"mm") : part(t[1], L"d", L"dd");
        // With the day first, "1.12.2009" gives d.mm.yyyy. A date that does not fit the order of
        // its column, such as "25/12/2009" with the month first, has month 25 and is refused by
        // DateSerial.
        code = first + sep + second + sep + yearCode;
        return DateSerial(year, dayFirst ? b : a, dayFirst ? a : b, serial);
    }
    bool full = false;
    if (t[0].number && !t[1].number && t[2].number && t[0].text.size() <= 2) {
        const int32_t month = MonthOfName(t[1].text, full);
        if (month == 0)
            return false;
        const std::wstring yearCode = t[2].text.size() == 2 ? L"yy" : L"yyyy";
        code = std::wstring(L"d") + sep + (full ? L"mmmm" : L"mmm") + sep + yearCode;
        return DateSerial(FullYear(t[2].text), month, Digits(t[0].text), serial);
    }
    if (!t[0].number && t[1].number && t[2].number && t[1].text.size() <= 2) {
        const int32_t month = MonthOfName(t[0].text, full);
        if (month == 0)
            return false;
        // The comma is kept where it was printed: "September 5, 2014" gives mmmm d, yyyy.
        code = std::wstring(full ? L"mmmm" : L"mmm") + L" d" + (comma ? L", " : L" ") +
               (t[2].text.size() == 2 ? L"yy" : L"yyyy");
        return DateSerial(FullYear(t[2].text), month, Digits(t[1].text), serial);
    }
    return false;
}

// The two numeric parts of a d/m/y or m/d/y date; false for other text.
bool DayMonthParts(std::wstring_view text, int32_t& a, int32_t& b)
{
    std::array<Token, 3> t;
    wchar_t separator = 0;
    bool comma = false;
    if (!Tokens(Trimmed(text), t, separator, comma) || comma)
        return false;
    // A four-digit first part means the year leads; such a date says nothing about the order of
    // day and month.
    if (!t[0].number || !t[1].number || !t[2].number || t[0].text.size() > 2 || t[1].text.size() > 2)
        return false;
    a = Digits(t[0].text);
    b = Digits(t[1].text);
    return true;
}

} // namespace

bool DateSerial(int32_t year, int32_t month, int32_t day, double& serial)
{
    // February has 29 here; the leap year test below refuses the 29th in other years.
    static constexpr int32_t kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be checked before the day, because it indexes kDays.
    if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1])
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29 && !leap)
        return false;
    if (year == 1900 && month < 3)
        return false; // the serials of early 1900 count a day that never was
    // Days from the civil date (proleptic Gregorian), era-based.
    const int32_t y = month <= 2 ? year - 1 : year;
    const int32_t era = y / 400;
    const int32_t yoe = y - era * 400;
    // Days since 1 March: the year is counted from March so that the leap day falls at its end and
    // does not shift other months. For April, (153 * 1 + 2) / 5 gives the 31 days of March.
    const int32_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 Gregorian years.
    const int64_t days = int64_t(era) * 146097 + doe - 719468; // since 1970-01-01
    // 25569 is the serial of 1970-01-01. For 1900-03-01, days is -25508 and the serial 61.
    serial = double(days + 25569);
    return true;
}

// An option counts only when it is a single character that is not a digit; otherwise the default
// of NumberSeparators stays.
NumberSeparators ReadNumberSeparators(const OptionStore& options)
{
    NumberSeparators separators;
    const std::wstring decimal = options.GetString(L"converter.options.numerics.decimalseparator", L".");
    const std::wstring thousands = options.GetString(L"converter.options.numerics.thousandseparator", L",");
    if (decimal.size() == 1 && !IsDigit(decimal[0]) && !IsSpace(decimal[0]))
        separators.decimal = decimal[0];
    // Any kind of space is stored as a plain one, the value for which IsThousands accepts every
    // space.
    if (thousands.size() == 1 && !IsDigit(thousands[0]))
        separators.thousands = IsSpace(thousands[0]) ? L' ' : thousands[0];
    // The decimal mark wins a clash: with only the decimal option set to ',', the default
    // thousands ',' becomes '.'.
    if (separators.thousands == separators.decimal)
        separators.thousands = separators.decimal == L',' ? L'.' : L',';
    return separators;
}

// Each text casts at most one vote, for a dot or a comma as the decimal mark, and the majority
// decides.
NumberSeparators DetectSeparators(const std::vector<std::wstring_view>& texts, NumberSeparators fallback)
{
    int64_t dotDecimal = 0;
    int64_t commaDecimal = 0;
    for (std::wstring_view raw : texts) {
        const std::wstring_view text = Trimmed(raw);
        size_t dots = 0, commas = 0, lastDot = 0, lastComma = 0, digits = 0;
        bool numeric = !text.empty();
        // Any character that cannot belong to a printed figure, such as a letter, takes the whole
        // text out of the vote.
        for (size_t i = 0; i < text.size() && numeric; ++i) {
            const wchar_t c = text[i];
            if (IsDigit(c))
                ++digits;
            else if (c == L'.')
                ++dots, lastDot = i;
            else if (c == L',')
                ++commas, lastComma = i;
            else if (!(IsSpace(c) || IsCurrency(c) || IsMinus(c) || c == L'+' || c == L'%' || c == L'(' || c == L')'))
                numeric = false;
        }
        if (!numeric || digits == 0 || dots + commas == 0)
            continue;
        auto digitsAfter = [&](size_t at) {
            size_t n = 0;
            while (at + 1 + n < text.size() && IsDigit(text[at + 1 + n]))
                ++n;
            return n;
        };
        // With both marks present the later one is the decimal: "1.234,56" votes for the comma. A
        // mark that repeats must be grouping, so the other one gets the vote. A single mark with
        // exactly three digits after it ("1,234") could be either and does not vote.
        if (dots > 0 && commas > 0)
            (lastDot > lastComma ? dotDecimal : commaDecimal) += 1;
        else if (dots > 1)
            ++commaDecimal;
        else if (commas > 1)
            ++dotDecimal;
        else if (dots == 1 && digitsAfter(lastDot) != 3)
            ++dotDecimal;
        else if (commas == 1 && digitsAfter(lastComma) != 3)
            ++commaDecimal;
    }
    // Covers a tie as well as no votes at all.
    if (dotDecimal == commaDecimal)
        return fallback;
    NumberSeparators detected;
    detected.decimal = dotDecimal > commaDecimal ? L'.' : L',';
    // Grouping by spaces is kept from the fallback, since the vote only weighs dots against
    // commas.
    detected.thousands = fallback.thousands == L' ' ? L' ' : detected.decimal == L'.' ? L',' : L'.';
    return detected;
}

DateOrder DetectDateOrder(const std::vector<std::wstring_view>& texts)
{
    bool dayFirst = false;
    bool monthFirst = false;
    for (std::wstring_view text : texts) {
        int32_t a = 0, b = 0;
        if (!DayMonthParts(text, a, b))
            continue;
        // One part above 12 must be the day, provided the other can be a month: "25/12/2009" shows
        // day first, while "14/15/2009" shows nothing.
        dayFirst = dayFirst || (a > 12 && b <= 12);
        monthFirst = monthFirst || (b > 12 && a <= 12);
    }
    // Equal flags mean either no evidence or dates that contradict each other; both leave the
    // order open.
    if (dayFirst == monthFirst)
        return DateOrder::Unknown;
    return dayFirst ? DateOrder::DayFirst : DateOrder::MonthFirst;
}

void TypeCell(WorkbookCell& cell, NumberSeparators separators, DateOrder order)
{
    // Kind and format are set anew, so a cell can be typed again. Text of spaces only is Text, not
    // Empty.
    cell.kind = cell.text.empty() ? CellKind::Empty : CellKind::Text;
    cell.numberFormat.clear();
    if (cell.text.empty() || cell.text.size() > 64)
        return;
    ParsedNumber number;
    // Numbers go first, so text that could be read both ways becomes a number.
    if (ParseNumber(cell.text, separators, number)) {
        cell.kind = CellKind::Number;
        cell.number = number.value;
        cell.numberFormat = NumberFormatCode(number);
        return;
    }
    double serial = 0;
    // Kept apart from the cell because ParseDate may fill it and still refuse the date; a text
    // cell must keep an empty format.
    std::wstring code;
    if (ParseDate(cell.text, order, serial, code)) {
        cell.kind = CellKind::Date;
        cell.number = serial;
        cell.numberFormat = std::move(code);
    }
}

} // namespace reflowcore
