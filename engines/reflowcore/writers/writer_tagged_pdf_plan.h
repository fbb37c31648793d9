// The tagged-PDF writer's two halves meet here: the model side
// (writer_tagged_pdf.cpp) turns a Document into a plan of structure
// elements with the page boxes of what each one shows, and the qpdf side
// (writer_tagged_pdf_qpdf.cpp, C++17 under clang) marks the source's
// content by those boxes and writes the structure tree. No model types
// here, so that both halves can include it.
#pragma once

#include "engines/engine_status.h"
#include "engines/reflowcore/model/reflow_geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace reflowcore {
struct Document;
}

namespace reflowcore::tagging {

// A box on a page (0-based, page space as the model keeps it).
struct TagArea {
    int32_t page = 0;
    Rect box;
};

struct TagElement {
    std::string type;             // the standard structure type: "P", "H1", "L", "LI", "Table", "Figure", ...
    int32_t parent = -1;          // an earlier element; -1 for a child of the document element
    std::vector<TagArea> text;    // where the text it owns shows
    std::vector<TagArea> figures; // where the images it owns show
    std::string alt;              // UTF-8 alternate text of a figure
};

// Elements in reading order, each after its parent.
struct TagPlan {
    std::vector<TagElement> elements;
    std::string language; // UTF-8, empty when unknown
    bool hasTitle = false;
};

// The plan of a model (writer_tagged_pdf.cpp).
TagPlan BuildTagPlan(const Document& document);

struct TagSource {
    std::string path;      // UTF-8; empty when the PDF is the engine's open document
    uint64_t database = 0; // that document's object database
    std::string password;  // UTF-8
};

// Writes the source to `targetPath` (UTF-8) tagged by the plan. A source
// that is tagged already is written as it is. With a database the open
// document receives the same tags, so that saving it keeps them.
EngineStatus WriteTagPlan(const TagPlan& plan, const TagSource& source, const std::string& targetPath);

} // namespace reflowcore::tagging
