// Small PDF files of whole pages written by a test: a page tree over the
// pages given, each with the same resources.
#pragma once

#include "tests/common/pdf_file.h"

#include <fstream>
#include <string>
#include <vector>

namespace nf_test {

// A page of a generated file: its media box ("0 0 200 100") and content.
// Every page has the font /F1 (Helvetica) and the image /Im (2 x 2 grey
// samples) among its resources.
struct FixturePage {
    std::string mediaBox;
    std::string content;
};

inline void WritePageFixture(const std::string& path, const std::vector<FixturePage>& pages)
{
    auto stream = [](const std::string& dictionary, const std::string& data) {
        return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
    };
    // 1 catalog, 2 tree, 3 font, 4 image, then each page and its content.
    std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                                       stream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace "
                                              "/DeviceGray /BitsPerComponent 8",
                                              std::string("\x00\xff\xff\x00", 4))};
    std::string kids;
    for (const FixturePage& page : pages) {
        const std::size_t number = bodies.size() + 1;
        kids += " " + std::to_string(number) + " 0 R";
        bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [" + page.mediaBox +
                         "] /Resources << /Font << /F1 3 0 R >> /XObject << /Im 4 0 R >> >> /Contents " +
                         std::to_string(number + 1) + " 0 R >>");
        bodies.push_back(stream("", page.content));
    }
    bodies[1] = "<< /Type /Pages /Kids [" + kids + " ] /Count " + std::to_string(pages.size()) + " >>";
    std::ofstream(path, std::ios::binary) << nf_test::PdfFileOf(bodies);
}

} // namespace nf_test
