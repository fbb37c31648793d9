// Small PDF files written byte by byte for the object tests: object 1 is the
// catalog, 2 an empty page tree, and the objects given in PDF syntax follow
// as 3, 4, ..., listed in the catalog's /Fixtures array. "@k" in a text
// stands for "n 0 R" of the k-th given object (k from 0 to 9).
#pragma once

#include "tests/common/pdf_file.h"

#include <fstream>
#include <string>
#include <vector>

namespace fe {

inline int FixtureNumber(int k)
{
    return k + 3;
}

inline void WriteFixture(const std::string& path, const std::vector<std::string>& objects)
{
    std::vector<std::string> bodies;
    std::string fixtures;
    for (std::size_t k = 0; k < objects.size(); ++k) {
        fixtures += " " + std::to_string(FixtureNumber(static_cast<int>(k))) + " 0 R";
    }
    bodies.push_back("<< /Type /Catalog /Pages 2 0 R /Fixtures [" + fixtures + " ] >>");
    bodies.push_back("<< /Type /Pages /Kids [] /Count 0 >>");
    for (std::string text : objects) {
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@')) {
            text.replace(at, 2, std::to_string(FixtureNumber(text[at + 1] - '0')) + " 0 R");
        }
        bodies.push_back(text);
    }
    std::ofstream(path, std::ios::binary) << nf_test::PdfFileOf(bodies);
}

} // namespace fe
