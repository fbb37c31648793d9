// A page of Hebrew with English inside it, written by a test. The font /F2
// draws Helvetica's glyphs, but its ToUnicode map reads the letters "a" to
// "z" as the Hebrew letters from alef on; a word shown as "abcde" stands as
// a Hebrew word stands on a page, its first letter read at its right end.
// /F1 is Helvetica. The page is 200 x 260 points.
#pragma once

#include "tests/common/pdf_file.h"

#include <string>

namespace nf_test {

inline std::string HebrewPagePdf(const std::string& content)
{
    auto stream = [](const std::string& data) {
        return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
    };
    const std::string cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
                             "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def "
                             "/CMapName /Adobe-Identity-UCS def /CMapType 2 def "
                             "1 begincodespacerange <00> <FF> endcodespacerange "
                             "1 beginbfrange <61> <7A> <05D0> endbfrange 1 beginbfchar <20> <0020> endbfchar "
                             "endcmap CMapName currentdict /CMap defineresource pop end end";
    return PdfFileOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 260] /Contents 4 0 R "
                      "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                      "/Encoding /WinAnsiEncoding >> /F2 << /Type /Font /Subtype /Type1 "
                      "/BaseFont /Helvetica /Encoding /WinAnsiEncoding /ToUnicode 5 0 R >> >> >> >>",
                      stream(content), stream(cmap)});
}

// The Hebrew word shown as `shown` (letters "a" to "z") as it is read.
inline std::u16string HebrewAsRead(const std::string& shown)
{
    std::u16string read;
    for (auto c = shown.rbegin(); c != shown.rend(); ++c) {
        read.push_back(static_cast<char16_t>(0x05D0 + (*c - 'a')));
    }
    return read;
}

} // namespace nf_test
