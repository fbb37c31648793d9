// Word logic of the reader over plain values (see pdf_source_words.h).
#include "engines/reflowcore/source/pdf_source_words.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>

namespace reflowcore::source {

namespace {

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string WithoutSubsetPrefix(const std::string& name)
{
    if (name.size() > 7 && name[6] == '+' &&
        std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; })) {
        return name.substr(7);
    }
    return name;
}

// "TimesNewRomanPS-BoldMT" -> "Times New Roman": the part before the style,
// without the maker's tail, its words spaced.
std::wstring FamilyOf(const std::string& base)
{
    std::string family = base.substr(0, std::min(base.find('-'), base.find(',')));
    for (const char* tail : {"PSMT", "MT", "PS"}) {
        if (family.size() > std::char_traits<char>::length(tail) + 2 && EndsWith(family, tail)) {
            family.erase(family.end() - std::ptrdiff_t(std::char_traits<char>::length(tail)), family.end());
            break;
        }
    }
    std::vector<std::string> parts;
    std::string part;
    for (size_t i = 0; i < family.size(); ++i) {
        const char c = family[i];
        if (c == ' ' || c == '_') {
            if (!part.empty()) {
                parts.push_back(part);
            }
            part.clear();
            continue;
        }
        if (std::isupper(static_cast<unsigned char>(c)) && !part.empty() &&
            std::islower(static_cast<unsigned char>(part.back()))) {
            parts.push_back(part);
            part.clear();
        }
        part.push_back(c);
    }
    if (!part.empty()) {
        parts.push_back(part);
    }
    // "DejaVuSans" is "DejaVu Sans": a piece of one or two letters belongs
    // to the word before it.
    for (size_t i = 1; i < parts.size();) {
        if (parts[i].size() <= 2) {
            parts[i - 1] += parts[i];
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    while (parts.size() > 1) {
        const std::string& last = parts.back();
        if (last == "Bold" || last == "Italic" || last == "Oblique" || last == "Regular" || last == "Semibold") {
            parts.pop_back();
        } else {
            break;
        }
    }
    std::wstring out;
    for (const std::string& p : parts) {
        if (!out.empty()) {
            out.push_back(L' ');
        }
        for (unsigned char c : p) {
            out.push_back(static_cast<wchar_t>(c));
        }
    }
    return out;
}

} // namespace

FontTraits TraitsOfFontName(const std::string& name)
{
    FontTraits traits;
    const std::string base = WithoutSubsetPrefix(name);
    traits.family = FamilyOf(base);
    std::string lower = base;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (Contains(lower, "semibold") || Contains(lower, "demi")) {
        traits.weight = 600;
    } else if (Contains(lower, "bold") || Contains(lower, "black") || Contains(lower, "heavy")) {
        traits.weight = 700;
    }
    const size_t dash = lower.find_first_of("-,");
    const std::string style = dash == std::string::npos ? std::string() : lower.substr(dash + 1);
    traits.italic = Contains(lower, "italic") || Contains(lower, "oblique") || EndsWith(style, "it");
    traits.monospace = Contains(lower, "mono") || Contains(lower, "courier") || Contains(lower, "consol");
    traits.symbolic = Contains(lower, "symbol") || Contains(lower, "dingbat") || Contains(lower, "wingding") ||
                      Contains(lower, "webding");
    return traits;
}

namespace {

constexpr double kBin = 16; // points of page height per bin of shows

int32_t BinOf(double y)
{
    return static_cast<int32_t>(std::floor(std::clamp(y, -1e6, 1e6) / kBin));
}

} // namespace

void MatchShows(std::vector<SourceWord>& words, const PageObjects& objects)
{
    const std::vector<TextShow>& shows = objects.shows;
    std::vector<FontTraits> traits(objects.fonts.size());
    std::vector<bool> known(objects.fonts.size(), false);
    std::unordered_map<int32_t, std::vector<uint32_t>> bins;
    bins.reserve(shows.size());
    for (size_t i = 0; i < shows.size(); ++i) {
        const TextShow& s = shows[i];
        const double reach = std::max(1.0, s.size);
        int32_t first = BinOf(std::min(s.start.y, s.end.y) - reach);
        int32_t last = BinOf(std::max(s.start.y, s.end.y) + reach);
        last = std::min(last, first + 256);
        for (int32_t b = first; b <= last; ++b) {
            bins[b].push_back(static_cast<uint32_t>(i));
        }
    }
    for (SourceWord& word : words) {
        // A word's box spans its font's ascent and descent, about 1.2 sizes.
        const double across = word.rotation == 90 || word.rotation == 270 ? word.box.Width() : word.box.Height();
        word.fontSize = std::round(across / 1.2 * 2) / 2;
        word.baseline = word.box.bottom - 0.2 * word.fontSize;
        auto found = bins.find(BinOf(word.box.CentreY()));
        if (found == bins.end()) {
            continue;
        }
        const double cx = word.box.CentreX();
        const double cy = word.box.CentreY();
        const double reach = std::max({word.box.Height(), word.box.Width() < 1 ? 1.0 : 0.0, word.fontSize}) * 0.9;
        const TextShow* best = nullptr;
        double bestScore = 0;
        double bestT = 0;
        for (uint32_t index : found->second) {
            const TextShow& s = shows[index];
            const double dx = s.end.x - s.start.x;
            const double dy = s.end.y - s.start.y;
            const double length = std::hypot(dx, dy);
            double along = 0;
            double across = std::hypot(cx - s.start.x, cy - s.start.y);
            double t = 0;
            if (length > 1e-6) {
                along = ((cx - s.start.x) * dx + (cy - s.start.y) * dy) / length;
                across = std::fabs((cx - s.start.x) * dy - (cy - s.start.y) * dx) / length;
                t = along / length;
            }
            const double slack = std::max(1.0, 0.5 * s.size);
            if (across > std::max(reach, s.size) || along < -slack || along > length + slack) {
                continue;
            }
            const double outside = along < 0 ? -along : along > length ? along - length : 0;
            const double score = across + 4 * outside;
            // Equal scores go to the later show, which paints over.
            if (best == nullptr || score <= bestScore) {
                best = &s;
                bestScore = score;
                bestT = std::clamp(t, 0.0, 1.0);
            }
        }
        if (best == nullptr) {
            continue;
        }
        word.colour = best->colour;
        if (best->size > 0) {
            word.fontSize = best->size;
        }
        if (best->font >= 0 && static_cast<size_t>(best->font) < traits.size()) {
            const auto at = static_cast<size_t>(best->font);
            if (!known[at]) {
                const FontFacts& facts = objects.fonts[at];
                traits[at] = TraitsOfFontName(facts.name);
                traits[at].weight = std::max(traits[at].weight, facts.weight);
                traits[at].italic = traits[at].italic || facts.italic;
                traits[at].monospace = traits[at].monospace || facts.fixedPitch;
                traits[at].serif = facts.serif;
                known[at] = true;
            }
            const FontTraits& t = traits[at];
            word.font = t.family;
            word.weight = t.weight;
            word.italic = t.italic;
            word.monospace = t.monospace;
            word.symbolic = t.symbolic;
            word.serif = t.serif;
        }
        word.invisible = best->renderMode == 3 || best->renderMode == 7;
        // Glyphs filled and stroked over (render modes 2 and 6) are a bold
        // made from a regular face, as with fonts that have no bold.
        if (best->renderMode == 2 || best->renderMode == 6)
            word.weight = std::max(word.weight, 700);
        word.italic = word.italic || best->slanted;
        if (word.rotation == 0 && std::fabs(best->end.y - best->start.y) < 0.01 * std::max(1.0, best->size)) {
            word.baseline = best->start.y + bestT * (best->end.y - best->start.y);
        }
    }
}

bool LooksScanned(const PageContent& page)
{
    if (std::any_of(page.words.begin(), page.words.end(), [](const SourceWord& w) { return !w.invisible; })) {
        return false;
    }
    const Rect whole{0, 0, page.width, page.height};
    const double area = page.width * page.height;
    if (area <= 0) {
        return false;
    }
    for (const SourceImage& image : page.images) {
        if (image.box.Intersects(whole) && image.box.OverlapX(whole) * image.box.OverlapY(whole) >= 0.8 * area) {
            return true;
        }
    }
    return false;
}

int32_t TextTurn(const PageContent& page)
{
    size_t counts[4] = {0, 0, 0, 0};
    size_t all = 0;
    for (const SourceWord& word : page.words) {
        if (word.invisible) {
            continue;
        }
        const size_t at = static_cast<size_t>(((word.rotation / 90) % 4 + 4) % 4);
        counts[at] += word.text.size();
        all += word.text.size();
    }
    size_t best = 0;
    for (size_t at = 1; at < 4; ++at) {
        if (counts[at] > counts[best]) {
            best = at;
        }
    }
    return best != 0 && counts[best] * 2 > all ? static_cast<int32_t>(best) * 90 : 0;
}

void TurnPage(PageContent& page, int32_t turn)
{
    turn = ((turn % 360) + 360) % 360;
    if (turn != 90 && turn != 180 && turn != 270) {
        return;
    }
    const double width = page.width;
    const double height = page.height;
    const auto to = [&](const Rect& r) { return TurnRect(r, turn, width, height); };
    for (SourceWord& word : page.words) {
        word.box = to(word.box);
        for (Rect& box : word.charBoxes) {
            box = to(box);
        }
        word.rotation = ((word.rotation - turn) % 360 + 360) % 360;
        if (word.rotation == 0) {
            // The show's baseline ran across the page; upright now, it lies
            // where an upright word's would.
            word.baseline = word.box.bottom - 0.2 * word.fontSize;
        }
    }
    for (SourcePath& path : page.paths) {
        path.box = to(path.box);
        for (PointF& point : path.points) {
            point = TurnPoint(point, turn, width, height);
        }
    }
    for (SourceImage& image : page.images) {
        image.box = to(image.box);
    }
    for (SourceLink& link : page.links) {
        link.box = to(link.box);
    }
    if (turn != 180) {
        std::swap(page.width, page.height);
    }
    page.autoRotation = turn;
}

} // namespace reflowcore::source
