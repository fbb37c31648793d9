// The undoable page editing of the PDF engine: one CPdfDoc per open engine
// document, with its own history of steps. Every edit and every replay is
// made inside a bracket (EnableUndoRedo ... DisableUndoRedo); an edit inside
// a recording bracket is one step. Results are engine statuses (0 success);
// a failed call changes nothing.
#pragma once

#include "engines/engine_status.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using PdfDocumentHandle = void*;
using PdfItemHandle = void*;

namespace pageedit {

struct EditContext;
struct AnnotationRecord;

// An annotation as the editing engine knows it: kept in a table of the
// document while the document lives, so that it stays valid across edits,
// undo and redo (0 is no annotation).
using AnnotationHandle = uint64_t;

// x1 y1 x2 y2 x3 y3 x4 y4 of one quadrilateral; all 0 for none.
using QuadPoints = std::array<double, 8>;

class CPdfDoc {
public:
    // The editing view of a live, loaded engine document, made on first
    // use and kept while that document lives; null for any other handle.
    static CPdfDoc* Of(PdfDocumentHandle document);
    // Drops the history of a document that is being closed.
    static void Forget(PdfDocumentHandle document);

    virtual ~CPdfDoc() = default;

    // Opens a bracket; with record false the edits in it leave no step.
    // A bracket already open gives UnavailableAction.
    virtual EngineStatus EnableUndoRedo(bool record) = 0;
    virtual EngineStatus DisableUndoRedo() = 0;
    virtual bool CanUndo() const = 0;
    virtual bool CanRedo() const = 0;
    // One step back or forward; needs an open bracket. Nothing to replay
    // gives UnavailableAction.
    virtual EngineStatus Undo() = 0;
    virtual EngineStatus Redo() = 0;

    virtual EngineStatus GetNumberOfPages(uint32_t* count) = 0;
    // Appends copies of the pages (0-based indices, ascending) after the
    // last page; position must be the page count. Each copy has its own
    // annotations. An index past the last page gives Fail and copies nothing.
    virtual EngineStatus PastePagesByIndex(const std::set<uint32_t>& indices, uint32_t position) = 0;
    // The same after whatever the last page is now: `first` gets the index
    // of the first copy (the page count before the paste).
    virtual EngineStatus AppendPagesByIndex(const std::set<uint32_t>& indices, uint32_t* first) = 0;
    // Adds the angle (a multiple of 90, any sign) to each page's rotation.
    virtual EngineStatus RotatePagesByIndex(const std::set<uint32_t>& indices, int32_t angle) = 0;
    // The rotation a page shows now (0, 90, 180 or 270).
    virtual EngineStatus GetPageRotation(uint32_t index, int32_t* rotation) = 0;

    // Annotation edits of one page (0-based index), each one step like the
    // page edits. `subtype` is 1 Text, 9 Highlight, 10 Underline or 12
    // StrikeOut; the colour is red | green << 8 | blue << 16. The added
    // annotation is described in `added`. An annotation that is not on the
    // page gives Fail and changes nothing.
    EngineStatus AddMarkupAnnotation(uint32_t page, int32_t subtype, const QuadPoints& quadPoints, uint32_t colour,
                                     const std::wstring& title, const std::wstring& content, AnnotationRecord& added);
    // A text annotation in reply to `parent`, placed where the parent is.
    EngineStatus AddReplyAnnotation(uint32_t page, AnnotationHandle parent, const std::wstring& title,
                                    const std::wstring& content, AnnotationRecord& added);
    // Takes the annotations off the page (all or none).
    EngineStatus DeleteAnnotations(uint32_t page, const std::vector<AnnotationHandle>& annotations);
    // Replaces the quadrilateral (and the rectangle around it, unless all
    // eight values are 0), the colour, the title and the contents.
    EngineStatus ModifyAnnotation(uint32_t page, AnnotationHandle annotation, const QuadPoints& quadPoints,
                                  uint32_t colour, const std::wstring& title, const std::wstring& content);

protected:
    // Runs an edit of objects of the document as one step (the objects the
    // body announces through the context are recorded); a failed body puts
    // them back.
    virtual EngineStatus EditObjects(const std::function<EngineStatus(EditContext&)>& body) = 0;
};

// One page of a composed file: the document and its 0-based page index.
struct ComposedPage {
    PdfDocumentHandle document = nullptr;
    uint32_t index = 0;
};

// Document information written into a composed file; empty texts are left out.
struct ComposedInfo {
    std::wstring title;
    std::wstring author;
    std::wstring subject;
    std::wstring keywords;
    std::wstring producer;
    // A PDF date ("D:YYYYMMDDHHmmSS+HH'mm'"), written as ModDate.
    std::string modificationDate;
};

// Writes a new, unencrypted PDF holding copies of the pages in the given
// order (a page named twice is copied twice), with their annotations and
// inherited attributes. The file is written whole or not at all: a failure
// leaves the path as it was.
EngineStatus WriteComposedPdf(const std::vector<ComposedPage>& pages, const ComposedInfo& info,
                              const std::wstring& path);

// An image file as JPEG page files: one per frame of a TIFF, one for any
// other image (a JPEG is copied as it is, others are encoded at quality
// 100). `makeName` gives each new file's path; the files made are
// appended to `files`. Frames that cannot be read are skipped.
EngineStatus SplitImageToJpegs(const std::wstring& path, bool tiff, const std::function<std::wstring()>& makeName,
                               std::vector<std::wstring>& files);

} // namespace pageedit

namespace pageedit {

// The object number of every page, in the order of the engine's page walk
// (bounded and cycle-safe); a direct page has 0.
EngineStatus GetPageObjectNumbers(PdfDocumentHandle document, std::vector<int32_t>& numbers);

// The catalog's XMP metadata stream, decoded whatever its filters (empty
// when the document has none or it cannot be decoded).
EngineStatus ReadMetadataText(PdfDocumentHandle document, std::string& text);

} // namespace pageedit

namespace pageedit {

// A link's destination as the file gives it, and the destination array it
// stands for (a named one looked up in the document's own destinations).
struct LinkDestination {
    enum class Kind { None, Name, String, Array };
    Kind kind = Kind::None;
    std::wstring name; // a name's text, without its slash
    std::string bytes; // a string's raw bytes
    // The array: its length, and whether element 0 is a reference (and
    // the object number it names).
    int32_t elementCount = 0;
    bool firstIsReference = false;
    int32_t pageObjectNumber = 0;
    // The position of that page in the engine's page walk; -1 for none.
    int32_t pageIndex = -1;
};

// One annotation of a page, with what hangs from it.
struct AnnotationRecord {
    AnnotationHandle handle = 0;
    // The annotations in reply to it (their /IRT names it), in page order.
    std::vector<AnnotationRecord> children;
    // Its popup, when it has one of the page's annotations (0 or 1 entry).
    std::vector<AnnotationRecord> associated;
    // The subtype numbered from 1 in the order of the standard's table of
    // annotation types (1 Text, 2 Link, 9 Highlight, 10 Underline, 11
    // Squiggly, 12 StrikeOut, 16 Popup ...); 0 for a subtype not there.
    int32_t type = 0;
    QuadPoints quadPoints{};
    // x1, y1, x2, y2 as the file gives them.
    std::array<double, 4> rect{};
    double borderWidth = 1.0;
    // 0 solid, 1 dashed, 2 beveled, 3 inset, 4 underline.
    int32_t borderStyle = 0;
    std::wstring contents;
    std::wstring title;
    std::wstring creationDate;
    std::wstring modificationDate;
    // red | green << 8 | blue << 16; all bits set when it has none.
    uint32_t colour = 0xFFFFFFFFu;
    bool visible = true;
    // Links: the /Dest and the action.
    LinkDestination destination;
    std::string actionType;            // the action's /S without its slash, empty for none
    LinkDestination actionDestination; // a GoTo action's /D
    bool hasUri = false;               // the action has a /URI key
    bool uriIsString = false;
    std::wstring uri; // decoded, as the file has it
};

// The annotations of a page (an item of the document), in the order of its
// /Annots (replies and popups under the annotation they belong to; each
// annotation once, so loops of /IRT or /Popup end). Fail for an item that
// is no dictionary of the document.
EngineStatus ReadPageAnnotations(PdfDocumentHandle document, PdfItemHandle page,
                                 std::vector<AnnotationRecord>& records);

} // namespace pageedit

// ------------------------------------------------------------ saving

#include "engines/npal/npal_secure_text.h"

#include <optional>

namespace pageedit {

// The viewer settings a composed file's catalog carries. Names are PDF
// names without their slash; an empty name leaves the entry out.
struct ComposedView {
    // The open action: a destination to the page at this position of the
    // composed file (none when negative), of the fit given, with its
    // arguments (a missing one is written as null).
    int32_t openPage = -1;
    std::string fit;
    std::vector<std::optional<double>> arguments;
    std::string pageMode;
    std::string pageLayout;
    // Viewer preferences set to true, in the order given, and the
    // NonFullScreenPageMode name.
    std::vector<std::string> viewerFlags;
    std::string nonFullScreenPageMode;
};

// What the write does with protection. Preserve keeps that of the
// document of the first page (none when it has none); Remove writes no
// protection; Protect writes the standard handler with these values.
// The passwords are wiped with the object.
struct ComposedSecurity {
    enum class Mode { Preserve, Remove, Protect };
    Mode mode = Mode::Preserve;
    uint32_t algorithm = 0;
    uint32_t permissions = 0;
    norva::pal::SecureText<char16_t> ownerPassword;
    norva::pal::SecureText<char16_t> userPassword;
};

struct ComposedFile {
    ComposedInfo info;
    ComposedView view;
    ComposedSecurity security;
    // Object streams generated; without it the objects are written as
    // they are.
    bool optimized = false;
};

// WriteComposedPdf with the catalog's view, the protection and the write
// mode; the same whole-or-nothing write. A protected file is encrypted as
// it is written: no unprotected copy of it reaches the disk.
EngineStatus WriteComposedPdf(const std::vector<ComposedPage>& pages, const ComposedFile& file,
                              const std::wstring& path);

} // namespace pageedit
