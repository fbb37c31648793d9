// Word recall and reading order of the Text converter, and word recall of
// the PDF engine's page text layer, against poppler's own reading
// (`pdftotext`, raw layout off: its reading order), with `pdftotext
// -layout` scored the same way beside it. Recall: the reference's words
// found in the output (as a multiset) / reference words. Order: the longest
// common subsequence of the two word sequences / reference words. Words are
// compared case-folded, without the punctuation around them and the
// hyphens inside them (a word hyphenated at a line end reads the same
// joined or not), ligatures spelt out, minus signs as hyphens and glyphs
// of the private use area left out, as the Text converter writes them by
// default.
//
//     build/bench/reading_order/nf_reading_order_bench [--headers-once] [path filter]
//         (the Text converter's own setting by default: running headers and
//         footers stay on every page, "headers.and.footers" 1; --headers-once:
//         0, one copy per section, as the office converters send)
//     build/bench/reading_order/nf_reading_order_bench --text file.pdf      (the converter's text of one file)
//     build/bench/reading_order/nf_reading_order_bench --selected file.pdf  (page 1 as the text layer selects it)
//     build/bench/reading_order/nf_reading_order_bench --missing file.pdf   (reference words the text lacks,
//         then those page 1's selection lacks)
//     build/bench/reading_order/nf_reading_order_bench --docx file.pdf out.docx  (to judge through an office reader)
//
// One line per file, then the totals (words summed over the files).
#include "corpus_files.h"
#include "reflow/reflow_bench_calls.h"

#include "engines/pdfvault/pdfvault.h"
#include "engines/reflowcore/model/reflow_options.h"
#include "engines/reflowcore/reflowcore.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& path)
{
    return "'" + path + "'";
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::wstring FromUtf8(const std::string& bytes)
{
    std::wstring out;
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        uint32_t code = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < length && i + size_t(k) < bytes.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(bytes[i + size_t(k)]) & 0x3F);
        out.push_back(static_cast<wchar_t>(code));
        i += size_t(length);
    }
    return out;
}

bool Kept(wchar_t c)
{
    return std::iswalnum(static_cast<wint_t>(c)) || c > 0x2FF;
}

// The words of a text: split at white space, punctuation around them
// dropped, case folded; a word of punctuation alone is no word.
std::vector<std::wstring> Words(const std::wstring& text)
{
    std::vector<std::wstring> words;
    std::wstring word;
    auto close = [&](bool atEnd) {
        // A word that ends in a hyphen after a letter or digit goes on in
        // the next ("G-" "1/Lot" and "G-1/Lot" read alike), in both texts.
        if (!atEnd && word.size() > 1 && word.back() == L'-' &&
            std::iswalnum(static_cast<wint_t>(word[word.size() - 2])))
            return;
        word.erase(std::remove(word.begin(), word.end(), L'-'), word.end());
        size_t first = 0, last = word.size();
        while (first < last && !Kept(word[first]))
            ++first;
        while (last > first && !Kept(word[last - 1]))
            --last;
        if (last > first) {
            std::wstring cut = word.substr(first, last - first);
            for (wchar_t& c : cut)
                c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
            words.push_back(std::move(cut));
        }
        word.clear();
    };
    for (wchar_t c : text) {
        // pdftotext marks right-to-left text with embedding controls.
        if (c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
            continue;
        static const wchar_t* const kLigatures[] = {L"ff", L"fi", L"fl", L"ffi", L"ffl", L"st", L"st"};
        if (std::iswspace(static_cast<wint_t>(c)) || c == 0xA0 || c == 0x0C)
            close(false);
        else if (c >= 0xFB00 && c <= 0xFB06)
            word += kLigatures[c - 0xFB00];
        else if (c == 0x2010 || c == 0x2011 || c == 0x2212)
            word.push_back(L'-');
        // Glyphs without a character (U+FFFD, control codes) are no text.
        else if (!(c >= 0xE000 && c <= 0xF8FF) && c != 0xAD && c != 0x200B && c != 0xFFFD && c >= 0x20)
            word.push_back(c);
    }
    close(true);
    return words;
}

// Reference words found in the output, as a multiset.
size_t Found(const std::vector<std::wstring>& reference, const std::vector<std::wstring>& output)
{
    std::unordered_map<std::wstring, long> counts;
    for (const std::wstring& w : output)
        ++counts[w];
    size_t found = 0;
    for (const std::wstring& w : reference)
        if (--counts[w] >= 0)
            ++found;
    return found;
}

// The longest common subsequence's length, 64 reference words a step
// (bit-parallel rows over the reference).
size_t Lcs(const std::vector<std::wstring>& reference, const std::vector<std::wstring>& output)
{
    std::unordered_map<std::wstring, uint32_t> ids;
    for (const std::wstring& w : reference)
        ids.emplace(w, uint32_t(ids.size()));
    const size_t blocks = (reference.size() + 63) / 64;
    if (blocks == 0)
        return 0;
    std::vector<std::vector<uint64_t>> match(ids.size(), std::vector<uint64_t>());
    for (size_t i = 0; i < reference.size(); ++i) {
        std::vector<uint64_t>& m = match[ids[reference[i]]];
        if (m.empty())
            m.assign(blocks, 0);
        m[i / 64] |= uint64_t(1) << (i % 64);
    }
    std::vector<uint64_t> row(blocks, ~uint64_t(0));
    for (const std::wstring& w : output) {
        auto id = ids.find(w);
        if (id == ids.end())
            continue;
        const std::vector<uint64_t>& m = match[id->second];
        uint64_t carry = 0, borrow = 0;
        for (size_t b = 0; b < blocks; ++b) {
            const uint64_t u = row[b] & m[b];
            const uint64_t sum = row[b] + u + carry;
            carry = sum < row[b] || (carry && sum == row[b]) ? 1 : 0;
            row[b] = sum | (row[b] - u);
            (void)borrow;
        }
    }
    size_t zeros = 0;
    for (size_t b = 0; b < blocks; ++b) {
        const size_t valid = b + 1 == blocks && reference.size() % 64 ? reference.size() % 64 : 64;
        const uint64_t mask = valid == 64 ? ~uint64_t(0) : (uint64_t(1) << valid) - 1;
        zeros += size_t(__builtin_popcountll(~row[b] & mask));
    }
    return zeros;
}

std::vector<std::wstring> Pdftotext(const std::string& path, const std::string& flags, const fs::path& out)
{
    std::remove(out.c_str());
    std::system(
        ("pdftotext -q -enc UTF-8 " + flags + " " + Quoted(path) + " " + Quoted(out.string()) + " >/dev/null 2>&1")
            .c_str());
    return Words(FromUtf8(ReadAll(out)));
}

bool g_headersInFlow = true;

constexpr int32_t kWrongPassword = 31;
int32_t g_lastStatus = 0;

std::vector<std::wstring> Converted(const std::string& path, const fs::path& out)
{
    std::remove(out.c_str());
    g_lastStatus = bench_reflow::OneFile(PdfConverterConvertEx, path, out,
                                         {{reflowcore::keys::kTargetFormat, int32_t(reflowcore::TargetFormat::Text)},
                                          {reflowcore::keys::kHeadersAndFooters, g_headersInFlow ? 1 : 0}});
    return Words(FromUtf8(ReadAll(out)));
}

PdfItemHandle Dictionary(PdfDocumentHandle document, PdfItemHandle item)
{
    for (int depth = 0; depth < 8 && item != nullptr; ++depth) {
        int32_t type = 0;
        PdfObjectGetType(item, &type);
        PdfItemHandle next = nullptr;
        if (type == 2)
            PdfReferenceGetObject(document, item, &next);
        else if (type == 1)
            PdfObjectGetItem(item, &next);
        else
            return item;
        item = next;
    }
    return item;
}

// The first page's text as the page text layer selects it whole.
std::wstring SelectedTextOfFirstPage(const std::string& path)
{
    PdfDocumentHandle document = nullptr;
    const uint32_t challenge = 7;
    PdfDocumentCreate(&document, challenge, PdfVaultHandshakeAnswer(challenge));
    const std::u16string name(path.begin(), path.end());
    PdfDocumentSetPath(document, name.c_str());
    std::wstring words;
    if (PdfDocumentLoad(document, u"") == 0) {
        PdfItemHandle root = nullptr, pages = nullptr, kids = nullptr, first = nullptr;
        PdfDocumentGetRoot(document, &root);
        PdfDictionaryGetValueByKey(Dictionary(document, root), "Pages", &pages);
        PdfDictionaryGetValueByKey(Dictionary(document, pages), "Kids", &kids);
        PdfArrayGetValue(Dictionary(document, kids), 0, &first);
        PdfItemHandle page = Dictionary(document, first);
        // Nested page trees: down the first kids to a leaf.
        for (int depth = 0; depth < 16 && page != nullptr; ++depth) {
            PdfItemHandle more = nullptr;
            if (PdfDictionaryGetValueByKey(page, "Kids", &more) != 0 || more == nullptr)
                break;
            PdfItemHandle next = nullptr;
            PdfArrayGetValue(Dictionary(document, more), 0, &next);
            page = Dictionary(document, next);
        }
        uint8_t selected = 0;
        if (page != nullptr && PdfPageSelectText(document, page, -1e6, 1e6, -1e6, 1e6, 0, &selected) == 0) {
            int32_t length = 0;
            std::vector<wchar_t> probe(1);
            length = 1;
            PdfPageGetSelectedText(document, page, probe.data(), &length);
            std::vector<wchar_t> text(size_t(std::max(1, length)));
            if (PdfPageGetSelectedText(document, page, text.data(), &length) == 0)
                words = text.data();
        }
    }
    PdfDocumentClose(document);
    return words;
}

std::vector<std::wstring> SelectedOnFirstPage(const std::string& path)
{
    return Words(SelectedTextOfFirstPage(path));
}

std::string ToUtf8(const std::wstring& text)
{
    std::string out;
    for (wchar_t w : text) {
        const auto c = static_cast<uint32_t>(w);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The reference's words that the output lacks, most frequent first.
void PrintMissing(const std::vector<std::wstring>& reference, const std::vector<std::wstring>& output)
{
    std::unordered_map<std::wstring, long> counts, missing;
    for (const std::wstring& w : output)
        ++counts[w];
    for (const std::wstring& w : reference)
        if (--counts[w] < 0)
            ++missing[w];
    std::vector<std::pair<long, std::wstring>> sorted;
    for (const auto& [word, count] : missing)
        sorted.emplace_back(-count, word);
    std::sort(sorted.begin(), sorted.end());
    for (const auto& [count, word] : sorted)
        std::printf("%ld %s\n", -count, ToUtf8(word).c_str());
}

struct Score {
    size_t words = 0, found = 0, ordered = 0;
    void Add(const std::vector<std::wstring>& reference, const std::vector<std::wstring>& output, bool order)
    {
        words += reference.size();
        found += Found(reference, output);
        if (order)
            ordered += Lcs(reference, output);
    }
    double Recall() const { return words ? 100.0 * double(found) / double(words) : 100; }
    double Order() const { return words ? 100.0 * double(ordered) / double(words) : 100; }
};

// The corpus's text documents: sample files, table documents, and the
// qpdf files that open without a password and hold text.
bool Chosen(const std::string& path, const std::string& filter)
{
    if (!filter.empty() && path.find(filter) == std::string::npos)
        return false;
    return path.find("/damaged/") == std::string::npos &&
           (path.find("/sample-files/") != std::string::npos || path.find("/tables/") != std::string::npos ||
            path.find("/qpdf/") != std::string::npos);
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    if (argc > 1 && std::string(argv[1]) == "--headers-once") {
        g_headersInFlow = false;
        --argc;
        ++argv;
    }
    const std::string filter = argc > 1 ? argv[1] : "";
    const fs::path scratch = bench_reflow::MakeScratch("nf_reading_order_");
    if (filter == "--text" && argc > 2) {
        Converted(argv[2], scratch / "ours.txt");
        std::fputs(ReadAll(scratch / "ours.txt").c_str(), stdout);
        fs::remove_all(scratch);
        return 0;
    }
    if (filter == "--docx" && argc > 3) {
        const int32_t status =
            bench_reflow::OneFile(PdfConverterConvertEx, argv[2], argv[3],
                                  {{reflowcore::keys::kTargetFormat, int32_t(reflowcore::TargetFormat::Docx)}});
        fs::remove_all(scratch);
        return status == 0 ? 0 : 1;
    }
    if (filter == "--missing" && argc > 2) {
        PrintMissing(Pdftotext(argv[2], "", scratch / "reference.txt"), Converted(argv[2], scratch / "ours.txt"));
        std::fputs("-- page 1 selection:\n", stdout);
        PrintMissing(Pdftotext(argv[2], "-f 1 -l 1", scratch / "first.txt"), SelectedOnFirstPage(argv[2]));
        fs::remove_all(scratch);
        return 0;
    }
    if (filter == "--selected" && argc > 2) {
        std::fputs(ToUtf8(SelectedTextOfFirstPage(argv[2])).c_str(), stdout);
        fs::remove_all(scratch);
        return 0;
    }
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(NF_CORPUS_DIR))
        if (entry.is_regular_file() && entry.path().extension() == ".pdf" && Chosen(entry.path().string(), filter))
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    Score ours, layout, selected;
    size_t behind = 0, shortRecall = 0, shortSelected = 0, scored = 0;
    std::printf("%-60s %7s %7s %7s %7s %7s | %7s %7s\n", "file", "words", "recall", "order", "layout", "l.order",
                "p1words", "select");
    for (const std::string& path : files) {
        std::vector<std::wstring> reference = Pdftotext(path, "", scratch / "reference.txt");
        if (reference.size() < 20)
            continue; // no text to read, or a password to give
        ++scored;
        Score file, fileLayout, page;
        const std::vector<std::wstring> converted = Converted(path, scratch / "ours.txt");
        // A file whose user password is not the empty one cannot be opened
        // without it; poppler reads the page text of such a file anyway when
        // only its attachments are encrypted.
        if (g_lastStatus == kWrongPassword) {
            --scored;
            std::printf("%-60s needs a password\n", fs::relative(path, NF_CORPUS_DIR).string().substr(0, 60).c_str());
            continue;
        }
        file.Add(reference, converted, true);
        fileLayout.Add(reference, Pdftotext(path, "-layout", scratch / "layout.txt"), true);
        std::vector<std::wstring> first = Pdftotext(path, "-f 1 -l 1", scratch / "first.txt");
        page.Add(first, SelectedOnFirstPage(path), false);
        for (auto [total, one] : {std::pair{&ours, &file}, {&layout, &fileLayout}, {&selected, &page}}) {
            total->words += one->words;
            total->found += one->found;
            total->ordered += one->ordered;
        }
        behind += file.ordered < fileLayout.ordered ? 1 : 0;
        shortRecall += file.Recall() < 99 ? 1 : 0;
        shortSelected += page.words > 0 && page.Recall() < 99 ? 1 : 0;
        std::string name = fs::relative(path, NF_CORPUS_DIR).string();
        if (name.size() > 60)
            name = "..." + name.substr(name.size() - 57);
        std::printf("%-60s %7zu %6.1f%% %6.1f%% %6.1f%% %6.1f%% | %7zu %6.1f%%%s\n", name.c_str(), file.words,
                    file.Recall(), file.Order(), fileLayout.Recall(), fileLayout.Order(), page.words, page.Recall(),
                    file.ordered < fileLayout.ordered ? "  order behind -layout" : "");
        std::fflush(stdout);
    }
    std::printf("\n%zu files, %zu words: recall %.2f%% (-layout %.2f%%), order %.2f%% (-layout %.2f%%); "
                "page 1 selected recall %.2f%% of %zu words\n",
                scored, ours.words, ours.Recall(), layout.Recall(), ours.Order(), layout.Order(), selected.Recall(),
                selected.words);
    std::printf("files with recall under 99%%: %zu; order behind -layout: %zu; page 1 selection under 99%%: %zu\n",
                shortRecall, behind, shortSelected);
    fs::remove_all(scratch);
    return 0;
}
