// Small files made to cost far more than their size: forms that draw each
// other many times over, images that declare more pixels than their data
// holds, structures nested past every reader's bound, a page tree that
// claims more pages than it has. Each page also shows a line of text, so a
// reader that copes keeps something to show.
#pragma once

#include "tests/common/pdf_file.h"

#include <string>
#include <vector>

namespace nf_test {

// A stream object's body.
inline std::string StreamBody(const std::string& entries, const std::string& data)
{
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// One page (object 3) of US Letter, its content (object 4) and font
// (object 5) first; `extra` objects follow from number 6. The page tree
// claims `claimed` pages.
inline std::string OnePagePdf(const std::string& resources, const std::string& content,
                              const std::vector<std::string>& extra, const std::string& pageEntries = "",
                              int claimed = 1)
{
    std::vector<std::string> bodies = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count " + std::to_string(claimed) + " >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> " +
            resources + " >> " + pageEntries + " >>",
        StreamBody("", "BT /F1 24 Tf 72 700 Td (Hostile page) Tj ET\n" + content),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    bodies.insert(bodies.end(), extra.begin(), extra.end());
    return PdfFileOf(bodies);
}

// `forms` form XObjects, each drawing the next `repeats` times; the last
// fills a square. Drawn in full, the page paints repeats^forms squares.
inline std::string FormBombPdf(int forms, int repeats)
{
    std::vector<std::string> extra;
    for (int i = 0; i < forms; ++i) {
        const bool last = i + 1 == forms;
        std::string data;
        for (int r = 0; r < repeats && !last; ++r) {
            data += "q 1 0 0 1 0.1 0.1 cm /X Do Q\n";
        }
        if (last) {
            data = "0 0 1 1 re f\n";
        }
        const std::string resources =
            last ? "" : "/Resources << /XObject << /X " + std::to_string(7 + i) + " 0 R >> >>";
        extra.push_back(StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 612 792] " + resources, data));
    }
    return OnePagePdf("/XObject << /X 6 0 R >>", "q /X Do Q", extra);
}

// Images whose declared size no data backs: 2,000,000 x 2,000,000 RGB over
// 100 bytes and 65536 x 65536 CMYK at 7 bits per component, with one sound
// 2 x 2 grey image beside them.
inline std::string HugeImagesPdf()
{
    const std::string hundred(100, '\x7f');
    const std::vector<std::string> extra = {
        StreamBody("/Type /XObject /Subtype /Image /Width 2000000 /Height 2000000 /ColorSpace /DeviceRGB "
                   "/BitsPerComponent 8",
                   hundred),
        StreamBody("/Type /XObject /Subtype /Image /Width 65536 /Height 65536 /ColorSpace /DeviceCMYK "
                   "/BitsPerComponent 7",
                   hundred),
        StreamBody("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8",
                   std::string("\x00\xff\xff\x00", 4)),
    };
    return OnePagePdf("/XObject << /Huge 6 0 R /Cmyk 7 0 R /Small 8 0 R >>",
                      "q 200 0 0 200 72 400 cm /Huge Do Q q 200 0 0 200 300 400 cm /Cmyk Do Q "
                      "q 100 0 0 100 72 200 cm /Small Do Q",
                      extra);
}

// A page whose dictionary holds arrays nested `depth` deep.
inline std::string NestedArraysPdf(int depth)
{
    return OnePagePdf("", "", {},
                      "/Nested " + std::string(static_cast<std::size_t>(depth), '[') +
                          std::string(static_cast<std::size_t>(depth), ']'));
}

// A page tree that claims `claimed` pages and holds one.
inline std::string ClaimedPagesPdf(int claimed)
{
    return OnePagePdf("", "", {}, "", claimed);
}

} // namespace nf_test
