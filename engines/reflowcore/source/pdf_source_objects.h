// Shared by the reader's qpdf files: the matrix from user space to page
// space, the content-stream pass and the image encoder. Includes qpdf, so
// it builds as C++17 under clang (no reflow_model.h here).
#pragma once

#include "engines/reflowcore/source/page_content.h"
#include "engines/reflowcore/source/pdf_source_lexer.h"
#include "engines/reflowcore/source/pdf_source_qpdf.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace reflowcore::source {

// [a b c d e f] as PDF writes matrices: x' = a x + c y + e, y' = b x + d y + f.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    PointF Apply(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
    // This matrix applied first, then `outer`.
    Matrix Then(const Matrix& outer) const
    {
        Matrix m;
        m.a = a * outer.a + b * outer.c;
        m.b = a * outer.b + b * outer.d;
        m.c = c * outer.a + d * outer.c;
        m.d = c * outer.b + d * outer.d;
        m.e = e * outer.a + f * outer.c + outer.e;
        m.f = e * outer.b + f * outer.d + outer.f;
        return m;
    }
    // How much the matrix scales a length (the root of its determinant).
    double Scale() const;
};

// A matrix from six numbers of an array; identity when it is not one.
Matrix MatrixOf(QPDFObjectHandle array);
// A number of any numeric object, `fallback` for anything else.
double NumberOf(QPDFObjectHandle value, double fallback = 0);

// An inheritable page attribute, followed up the page tree (bounded).
QPDFObjectHandle Inherited(QPDFObjectHandle page, const char* key);

// How a page shows: the crop box (within the media box) turned by /Rotate.
struct PageFrame {
    Matrix toPage; // user space to page space
    double width = 0;
    double height = 0;
    int32_t rotation = 0;
};
PageFrame FrameOf(QPDFObjectHandle page);

// Glyph advances of one font, in thousandths of the text size.
struct FontMetrics {
    FontFacts facts;
    bool twoByte = false; // codes of two bytes (a Type0 font)
    double fallback = 500;
    int32_t firstChar = 0;
    std::vector<double> widths;          // simple fonts, from firstChar
    std::map<int32_t, double> cidWidths; // Type0 fonts (/W)
    // The font gives its glyphs' widths (a Type0 font always does, by its
    // default width); else every glyph is taken to be `fallback` wide.
    bool KnowsWidths() const { return twoByte || !widths.empty(); }
    double Advance(int32_t code) const;
    // How far a shown string moves the text position, in text space before
    // the horizontal scale.
    double ShownWidth(const std::string& bytes, double size, double charSpacing, double wordSpacing) const;
};
using FontCache = std::map<QPDFObjGen, std::shared_ptr<const FontMetrics>>;

// The text parameters of the graphics state.
struct TextParameters {
    std::shared_ptr<const FontMetrics> font;
    double fontSize = 0;
    double charSpacing = 0;
    double wordSpacing = 0;
    double horizontalScale = 1; // Tz as a fraction
    double leading = 0;
    double rise = 0;
};

// The text and line matrices of a text object, and how text moves them.
class TextPosition {
public:
    void Begin() { m_text = m_line = Matrix{}; }
    void Set(const Matrix& m) { m_text = m_line = m; }
    void MoveLine(double tx, double ty)
    {
        m_line = Matrix{1, 0, 0, 1, tx, ty}.Then(m_line);
        m_text = m_line;
    }
    void Advance(double tx) { m_text = Matrix{1, 0, 0, 1, tx, 0}.Then(m_text); }
    const Matrix& Text() const { return m_text; }

    // Through a show's operand (a string, or the array of TJ): `strings`
    // gets each string (and moves the position past it); a number moves
    // the position and goes to `numbers`.
    template <typename Strings, typename Numbers>
    void Walk(const Operand& text, double fontSize, double horizontalScale, Strings strings, Numbers numbers)
    {
        if (text.kind == Operand::Kind::String) {
            strings(text.text);
            return;
        }
        if (text.kind != Operand::Kind::Array) {
            return;
        }
        for (size_t i = 0; i < text.itemCount; ++i) {
            const Operand& item = text.items[i];
            if (item.kind == Operand::Kind::String) {
                strings(item.text);
            } else if (item.kind == Operand::Kind::Number) {
                Advance(-item.number / 1000 * fontSize * horizontalScale);
                numbers(item.number);
            }
        }
    }

private:
    Matrix m_text;
    Matrix m_line;
};
std::shared_ptr<const FontMetrics> MetricsOf(QPDFObjectHandle font, FontCache& cache);

enum class SpaceKind { Gray, Rgb, Cmyk, Tint, Indexed, Pattern, Lab };

struct ColourSpace {
    SpaceKind kind = SpaceKind::Gray;
    SpaceKind base = SpaceKind::Rgb; // an indexed space's base
    int baseComponents = 3;
    std::string lookup; // an indexed space's table
    int Components() const
    {
        switch (kind) {
        case SpaceKind::Rgb:
        case SpaceKind::Lab:
            return 3;
        case SpaceKind::Cmyk:
            return 4;
        default:
            return 1;
        }
    }
};
// A colour space operand or entry (a device name, a name of the resources'
// /ColorSpace, or an array); spaces it does not know read as gray.
ColourSpace SpaceOf(QPDFObjectHandle value, QPDFObjectHandle resources, int depth = 0);
// Components in the space (0..1; an index for an indexed space) as a
// colour; by their count where the space says too little.
uint32_t ColourIn(const ColourSpace& space, const double* v, int n);

// An image of the page to encode after the pass: `index` into the page's
// images, `copyOf` the earlier index of the same XObject (decoded once).
struct PendingImage {
    size_t index = 0;
    size_t copyOf = SIZE_MAX;
    QPDFObjectHandle xobject;
    QPDFObjectHandle resources;
};

// Where the images of a page wait for their encoding. Inline images become
// streams of a scratch document of their own, never of the PDF read (which
// may be the PDF engine's open document).
struct PendingImages {
    std::vector<PendingImage> images;
    std::unique_ptr<QPDF> scratch;
};

// A content stream's decoded bytes and a line break after them; false
// (nothing added) when it is not a stream or cannot be decoded.
bool AppendContentData(QPDFObjectHandle stream, std::string& data);

// Everything the content of a page draws: paths, images (their encoding
// into `pending` when given) and text origins.
void ReadPageContent(QPDFObjectHandle page, const PageFrame& frame, PendingImages* pending, FontCache& fonts,
                     PageContent& content, PageObjects& objects);

// The image XObject's bytes as a file into `image` (format and encoded):
// its own JPEG for a DCT image in gray or RGB, else PNG of the decoded
// samples; nothing for an image too large or that cannot be decoded.
void EncodeImage(QPDFObjectHandle image, QPDFObjectHandle resources, SourceImage& out);

// A destination (array, name or string, or a dictionary with /D) as a page
// index and the top of the view in that page's space.
struct DestinationLookup {
    QPDF* pdf = nullptr;
    const std::map<QPDFObjGen, int32_t>* pageIndex = nullptr;
    const std::vector<QPDFObjectHandle>* pages = nullptr;
    bool Resolve(QPDFObjectHandle destination, int32_t& page, double& top) const;
};

} // namespace reflowcore::source
