// Shared state of the PPTX writer: what the slides of one deck agree on
// (the media written so far, which slide shows which paragraph) and the
// slide writer the package calls once per page.
#pragma once

#include "engines/reflowcore/model/reflow_model.h"
#include "engines/reflowcore/writers/writer_docx_internal.h"

#include <cstdint>
#include <string>
#include <vector>

namespace reflowcore::pptx {

inline constexpr const char* kRelationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
inline std::string RelType(const char* part)
{
    return std::string(kRelationship) + part;
}

// Namespaces of every slide, layout and master part.
inline constexpr const char* kMainNamespace = "http://schemas.openxmlformats.org/presentationml/2006/main";
inline constexpr const char* kDrawingNamespace = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr const char* kRelationshipNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

struct Deck {
    explicit Deck(const Document& document);

    const Document& document;
    std::vector<docx::Part> parts;       // every part but the package's own
    std::vector<std::string> media;      // per model image: its name under ppt/ ("media/image1.png"), once written
    std::vector<int32_t> paragraphSlide; // the first slide (0-based) that shows each paragraph, -1 none
    // A paragraph that runs over pages is on the layout of each: its lines
    // are shared out among those slides in order.
    std::vector<int32_t> paragraphPlaces;
    std::vector<int32_t> paragraphShown;
    std::vector<size_t> paragraphNextLine;
    // A table that runs over pages shares out its rows the same way.
    std::vector<int32_t> tablePlaces;
    std::vector<int32_t> tableShown;
    std::vector<size_t> tableNextRow;
    // A table or a grouped shape is written once, which also bounds the
    // work on a model whose containers point back into each other.
    std::vector<uint8_t> tableWritten;
    std::vector<uint8_t> shapeWritten;

    // The media part of an image, written on first use; empty when the
    // image has nothing a slide can show.
    const std::string& MediaFor(int32_t image);
};

// A presentation part's root with the three namespaces its content uses.
XmlWriter StartSlidePart(std::string& out, std::string_view root, size_t expectedSize = 1024);
// The group properties every shape tree (master, layout, slide) begins with.
void EmptyShapeTree(XmlWriter& xml);

// The slide of one page, with the relationships it needs (the layout's
// first, as rId1).
std::string SlideXml(Deck& deck, size_t slide, docx::Relationships& relationships);

} // namespace reflowcore::pptx
