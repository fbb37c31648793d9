// What the page-service tests share: an engine document opened on a file,
// its pages as the page wrapper holds them (the page dictionary's item),
// small PDF files written by the test, and the poppler-utils programs that
// judge the engine's output.
#pragma once

#include "engines/pdfvault/pdfvault.h"

#include "tests/common/pdf_file.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace pagetest {

inline std::u16string U16(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

inline std::string Corpus(const std::string& relative)
{
    return (std::filesystem::path(NF_CORPUS_DIR) / relative).string();
}

// The dictionary an object, reference or dictionary item stands for (null
// when there is none).
inline PdfItemHandle DictionaryOf(PdfDocumentHandle document, PdfItemHandle item)
{
    int32_t type = 0;
    if (item == nullptr || PdfObjectGetType(item, &type) != 0) {
        return nullptr;
    }
    if (type == 2) {
        PdfItemHandle object = nullptr;
        PdfReferenceGetObject(document, item, &object);
        return DictionaryOf(document, object);
    }
    if (type == 1) {
        PdfItemHandle content = nullptr;
        PdfObjectGetItem(item, &content);
        return DictionaryOf(document, content);
    }
    return type == 3 ? item : nullptr;
}

// An engine document open on a file, closed at the end of the test.
class OpenPdf {
public:
    explicit OpenPdf(const std::string& path, const std::string& password = "")
    {
        const uint32_t challenge = 0x2468ACE0u;
        EXPECT_EQ(PdfDocumentCreate(&document, challenge, PdfVaultHandshakeAnswer(challenge)), 0u);
        PdfDocumentSetPath(document, U16(path).c_str());
        status = PdfDocumentLoad(document, U16(password).c_str());
    }
    ~OpenPdf() { PdfDocumentClose(document); }
    OpenPdf(const OpenPdf&) = delete;
    OpenPdf& operator=(const OpenPdf&) = delete;

    // The page dictionary of page `index` (0 the first) of a page tree
    // whose leaves are in order, null when the walk finds none.
    PdfItemHandle Page(int index) const
    {
        PdfItemHandle root = nullptr;
        PdfDocumentGetRoot(document, &root);
        PdfItemHandle node = nullptr;
        PdfDictionaryGetValueByKey(DictionaryOf(document, root), "Pages", &node);
        std::vector<PdfItemHandle> pages;
        Leaves(DictionaryOf(document, node), pages, 0);
        return index < static_cast<int>(pages.size()) ? pages[static_cast<std::size_t>(index)] : nullptr;
    }

    EngineStatus status = 0;
    PdfDocumentHandle document = nullptr;

private:
    void Leaves(PdfItemHandle node, std::vector<PdfItemHandle>& pages, int depth) const
    {
        if (node == nullptr || depth > 32) {
            return;
        }
        PdfItemHandle kids = nullptr;
        PdfDictionaryGetValueByKey(node, "Kids", &kids);
        int32_t type = 0;
        if (kids == nullptr || PdfObjectGetType(kids, &type) != 0 || type != 4) {
            pages.push_back(node);
            return;
        }
        int32_t count = 0;
        PdfArrayGetCount(kids, &count);
        for (int32_t i = 0; i < count; ++i) {
            PdfItemHandle kid = nullptr;
            PdfArrayGetValue(kids, i, &kid);
            Leaves(DictionaryOf(document, kid), pages, depth + 1);
        }
    }
};

// A stream object's body.
inline std::string Stream(const std::string& dictionary, const std::string& data)
{
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// A one-page file of 200 x 260 points: the page's content and resources, a
// Helvetica font F1 (WinAnsi), the extra objects given (numbered from 5) and further
// entries of the page dictionary.
inline std::string OnePagePdf(const std::string& content, const std::string& resources,
                              const std::vector<std::string>& extra = {}, const std::string& pageEntries = "")
{
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 260] /Contents 4 0 R /Resources << /Font << /F1 << "
        "/Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> >> " +
            resources + " >> " + pageEntries + " >>",
        Stream("", content)};
    objects.insert(objects.end(), extra.begin(), extra.end());
    return nf_test::PdfFileOf(objects);
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a command line; true when it exits with 0.
inline bool RunQuietly(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string Quoted(const std::string& text)
{
    std::string out = "'";
    for (const char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// Every PDF file of the corpus, in order.
inline std::vector<std::string> CorpusFiles()
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(NF_CORPUS_DIR)) {
        if (entry.is_regular_file() && entry.path().extension() == ".pdf") {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The password a corpus file opens with, as its name or the corpus notes
// give it (empty for the others).
inline std::string CorpusPassword(const std::string& path)
{
    const std::string name = std::filesystem::path(path).stem().string();
    if (const std::size_t at = name.find("U="); at != std::string::npos) {
        return name.substr(at + 2,
                           name.find(',', at) == std::string::npos ? std::string::npos : name.find(',', at) - at - 2);
    }
    const std::pair<const char*, const char*> known[] = {{"libreoffice-writer-password", "openpassword"},
                                                         {"c-r2", "user1"},
                                                         {"c-r3", "user2"},
                                                         {"c-r4", "user2"},
                                                         {"c-r5-in", "user3"},
                                                         {"c-r6-in", "owner4"},
                                                         {"enc-long-password", "asdf asdf asdf asdf asdf asdf qwer"}};
    for (const auto& [file, password] : known) {
        if (name == file) {
            return password;
        }
    }
    return "";
}

} // namespace pagetest
