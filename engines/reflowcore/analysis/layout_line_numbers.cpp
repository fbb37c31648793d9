// Whether numbers down a page count its lines: the line numbers of a
// transcript or a filing, printed beside every line or every fifth one,
// against the row labels of a chart or a table (years, amounts) and the
// section numbers of a list of contents.
#include "engines/reflowcore/analysis/layout_page_parts.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <string>

namespace reflowcore::page_parts {

namespace {

// A number cut off its line stands at least this far (in ems) before the
// next word.
constexpr double kNumberGapEm = 1;

// The value of a line number: up to four digits, else -1.
int32_t NumberOf(const std::wstring& text)
{
    if (text.empty() || text.size() > 4 || text.find_first_not_of(L"0123456789") != std::wstring::npos)
        return -1;
    return std::stoi(text);
}

// Whether no other piece of line i's row stands left of it.
bool FirstOfRow(const std::vector<FrameLine>& lines, size_t i)
{
    const FrameLine& line = lines[i];
    auto sameRow = [&](size_t j) { return std::abs(lines[j].baseline - line.baseline) <= 0.2 * line.size; };
    for (size_t j = i; j-- > 0 && sameRow(j);)
        if (lines[j].box.left < line.box.left)
            return false;
    for (size_t j = i + 1; j < lines.size() && sameRow(j); ++j)
        if (lines[j].box.left < line.box.left)
            return false;
    return true;
}

// The middle value of a non-empty list.
double Middle(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Most of the steps (four in five) have to agree.
bool Most(size_t agreeing, size_t steps)
{
    return agreeing * 5 >= steps * 4;
}

} // namespace

int32_t LineNumberStep(std::vector<std::pair<double, int32_t>> numbers, double lineHeight)
{
    if (numbers.size() < 3)
        return 0;
    std::sort(numbers.begin(), numbers.end());
    const size_t steps = numbers.size() - 1;
    std::map<int32_t, size_t> byStep;
    for (size_t i = 1; i < numbers.size(); ++i)
        if (numbers[i].second >= 0 && numbers[i - 1].second >= 0)
            ++byStep[numbers[i].second - numbers[i - 1].second];
    if (Most(byStep[1], steps))
        return 1;
    // Every k-th line numbered: the values go up by k, each k lines below
    // the one before, so that each unit of value is one line's pitch, at
    // least a line high. Years over a chart's rows grow by more units than
    // the rows are lines apart.
    int32_t step = 0;
    size_t most = 0;
    for (const auto& [k, count] : byStep)
        if (k >= 2 && count > most) {
            step = k;
            most = count;
        }
    if (step == 0 || !Most(most, steps))
        return 0;
    const size_t multiples =
        size_t(std::count_if(numbers.begin(), numbers.end(), [&](const auto& n) { return n.second % step == 0; }));
    if (!Most(multiples, numbers.size()))
        return 0;
    std::vector<double> pitches;
    for (size_t i = 1; i < numbers.size(); ++i)
        if (numbers[i].second - numbers[i - 1].second == step)
            pitches.push_back((numbers[i].first - numbers[i - 1].first) / step);
    const double pitch = Middle(pitches);
    if (!(pitch >= 0.9 * lineHeight))
        return 0;
    const size_t even = size_t(
        std::count_if(pitches.begin(), pitches.end(), [&](double p) { return std::abs(p - pitch) <= 0.15 * pitch; }));
    return Most(even, pitches.size()) ? step : 0;
}

bool CountsLines(std::vector<std::pair<double, int32_t>> numbers, double lineHeight)
{
    return LineNumberStep(std::move(numbers), lineHeight) > 0;
}

void SplitLineNumbers(const std::vector<FrameWord>& frame, const PageContent& page, std::vector<FrameLine>& lines)
{
    struct Number {
        double baseline;
        int32_t value;
    };
    std::vector<Number> column;
    std::vector<double> sizes;
    double left = 1e300, right = -1e300;
    for (size_t i = 0; i < lines.size(); ++i) {
        const FrameLine& line = lines[i];
        const int32_t value = line.words.size() == 1 ? NumberOf(page.words[size_t(line.words[0])].text) : -1;
        if (value < 0 || !FirstOfRow(lines, i))
            continue;
        column.push_back({line.baseline, value});
        sizes.push_back(line.size);
        left = std::min(left, line.box.left);
        right = std::max(right, line.box.right);
    }
    if (column.size() < 3)
        return;
    const double size = Middle(std::move(sizes));
    std::vector<std::pair<double, int32_t>> numbers;
    for (const Number& n : column)
        numbers.emplace_back(n.baseline, n.value);
    const int32_t step = LineNumberStep(std::move(numbers), size);
    if (step == 0)
        return;
    // One unit of value is one line's pitch.
    std::sort(column.begin(), column.end(), [](const Number& a, const Number& b) { return a.baseline < b.baseline; });
    std::vector<double> pitches;
    for (size_t i = 1; i < column.size(); ++i)
        if (column[i].value > column[i - 1].value)
            pitches.push_back((column[i].baseline - column[i - 1].baseline) / (column[i].value - column[i - 1].value));
    if (pitches.empty())
        return;
    const double pitch = Middle(std::move(pitches));
    if (!(pitch > 0))
        return;
    auto counted = [&](double baseline, int32_t value) {
        auto nearest = std::min_element(column.begin(), column.end(), [&](const Number& a, const Number& b) {
            return std::abs(a.baseline - baseline) < std::abs(b.baseline - baseline);
        });
        const double expected = nearest->value + (baseline - nearest->baseline) / pitch;
        return std::abs(expected - value) <= 0.3 && value % step == 0;
    };
    bool split = false;
    std::vector<FrameLine> cut;
    for (size_t i = 0; i < lines.size(); ++i) {
        const FrameLine& line = lines[i];
        if (line.words.size() < 2)
            continue;
        const FrameWord& first = frame[size_t(line.words[0])];
        const FrameWord& next = frame[size_t(line.words[1])];
        const int32_t value = NumberOf(page.words[size_t(line.words[0])].text);
        if (value < 0 || first.box.left < left - 0.5 * size || first.box.right > right + 0.5 * size ||
            next.box.left - first.box.right < kNumberGapEm * line.size || !counted(line.baseline, value) ||
            !FirstOfRow(lines, i))
            continue;
        cut.push_back(SettledLine(frame, page, {line.words[0]}));
        lines[i] = SettledLine(frame, page, std::vector<int32_t>(line.words.begin() + 1, line.words.end()));
        split = true;
    }
    if (!split)
        return;
    std::move(cut.begin(), cut.end(), std::back_inserter(lines));
    std::sort(lines.begin(), lines.end(), [](const FrameLine& a, const FrameLine& b) {
        return a.baseline < b.baseline || (a.baseline == b.baseline && a.box.left < b.box.left);
    });
}

} // namespace reflowcore::page_parts
