// The annotations of a page: reading them as records, and adding, changing
// and removing markup annotations as steps of the editing history. An
// annotation is known by a handle of a per-document table that keeps its
// object, so that a handle still names the same annotation after later
// edits, undo and redo (a direct annotation of /Annots has no number).
#include "engines/pageedit/pageedit.h"

#include "engines/pageedit/pageedit_pages.h"
#include "engines/pdfvault/pdfvault_access.h"
#include "engines/pdfvault/pdfvault_pages.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <mutex>

namespace pageedit {
namespace {

// Deeper chains of replies than this are read as if they ended there.
constexpr int kMaxReplyDepth = 64;

// The position in this table plus one is the type number of a record: "/Highlight" stands at index
// 8 and gives 9. NewAnnotation goes the other way with subtype - 1, so a new entry may only be
// added at the end; one put in between would shift the numbers both ways.
constexpr const char* kSubtypes[] = {
    "/Text",        "/Link",      "/FreeText",       "/Line",     "/Square",    "/Circle", "/Polygon",
    "/PolyLine",    "/Highlight", "/Underline",      "/Squiggly", "/StrikeOut", "/Stamp",  "/Caret",
    "/Ink",         "/Popup",     "/FileAttachment", "/Sound",    "/Movie",     "/Widget", "/Screen",
    "/PrinterMark", "/TrapNet",   "/Watermark",      "/3D",       "/Redact",
};
constexpr int32_t kText = 1;

// ------------------------------------------------------------ handle table

struct AnnotationTable {
    // The serial of the document the entries were made for. TableOf compares it to notice that the
    // same handle value now stands for another document.
    uint32_t serial = 0;
    // Only grows while the serial stays the same. A handle holds a position in it, so removing or
    // reordering entries would make handles already given out name other annotations; a deleted
    // annotation keeps its entry for the same reason.
    std::vector<QPDFObjectHandle> objects;
    // Object number and generation to position in objects, so that an indirect annotation is found
    // without a scan.
    std::map<QPDFObjGen, std::size_t> indirect;
    // The entries of direct annotations, known by identity alone.
    std::vector<std::size_t> direct;
};

// Guards Tables() and what is in it. TableOf does not take it; its callers hold it for as long as
// they use the reference it returns.
std::mutex g_tablesLock;
std::map<PdfDocumentHandle, AnnotationTable>& Tables()
{
    static std::map<PdfDocumentHandle, AnnotationTable> tables;
    return tables;
}

// Called with g_tablesLock held. A document without a table gets an empty one here.
AnnotationTable& TableOf(PdfDocumentHandle document, uint32_t serial)
{
    AnnotationTable& table = Tables()[document];
    // A handle value that came back for a new document starts a new table.
    if (table.serial != serial) {
        table = AnnotationTable();
        table.serial = serial;
    }
    return table;
}

// Gives 0 when the document cannot be viewed; the failure itself is not reported.
uint32_t SerialOf(PdfDocumentHandle document)
{
    pdfvault::DocumentView view;
    return pdfvault::ViewDocument(document, view) == EngineStatusCode::Success ? view.serial : 0;
}

// Registers the annotation at its first sight and finds it again later, so the same annotation of
// a document has the same handle at each call.
AnnotationHandle HandleOf(PdfDocumentHandle document, uint32_t serial, QPDFObjectHandle annotation)
{
    const std::lock_guard<std::mutex> lock(g_tablesLock);
    AnnotationTable& table = TableOf(document, serial);
    std::size_t index = table.objects.size();
    if (annotation.isIndirect()) {
        // emplace leaves an entry that is there untouched, and found->second is then the earlier
        // position. The object is pushed only when the key was new, which keeps the stored
        // position equal to its place in objects.
        auto [found, added] = table.indirect.emplace(annotation.getObjGen(), index);
        index = found->second;
        if (added) {
            table.objects.push_back(annotation);
        }
    } else {
        // A direct object has no number to look up, so the known direct ones are compared by
        // identity. Two annotations with equal contents stay two entries.
        auto found = std::find_if(table.direct.begin(), table.direct.end(),
                                  [&](std::size_t known) { return table.objects[known].isSameObjectAs(annotation); });
        if (found != table.direct.end()) {
            index = *found;
        } else {
            table.direct.push_back(index);
            table.objects.push_back(annotation);
        }
    }
    // The serial fills the upper 32 bits and the position plus one the lower: serial 3 and
    // position 0 give 0x300000001. The added one keeps the lower half from being 0 for the first
    // entry, as 0 means no annotation.
    return (static_cast<AnnotationHandle>(serial) << 32) | (index + 1);
}

// Tells only that the handle was given out for this document, not that the annotation is still on
// a page; AnnotationOnPage adds that check. On false, object is left as it was.
bool ObjectOf(PdfDocumentHandle document, uint32_t serial, AnnotationHandle handle, QPDFObjectHandle& object)
{
    const std::lock_guard<std::mutex> lock(g_tablesLock);
    AnnotationTable& table = TableOf(document, serial);
    const uint64_t index = handle & 0xFFFFFFFFu;
    // The serial check turns away handles of other documents. An index of 0 has to be refused
    // before the subtraction below, where it would wrap around.
    if ((handle >> 32) != serial || index == 0 || index > table.objects.size()) {
        return false;
    }
    object = table.objects[index - 1];
    return true;
}

// ----------------------------------------------------------------- reading

bool ReadNumbers(QPDFObjectHandle array, double* out, std::size_t count)
{
    // A longer array is accepted and read up to count, so of a /QuadPoints with 16 numbers only
    // the first quadrilateral is taken.
    if (!array.isArray() || static_cast<std::size_t>(array.getArrayNItems()) < count) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        QPDFObjectHandle item = array.getArrayItem(static_cast<int>(i));
        if (!item.isNumber()) {
            return false;
        }
        out[i] = item.getNumericValue();
    }
    return true;
}

uint8_t ColourByte(double component)
{
    // Clamped before it is scaled, since a component outside 0 to 1 would not fit the byte.
    // Rounded to the nearest: 0.5 gives 127.5 and so 128; 1.2 gives 255.
    return static_cast<uint8_t>(std::lround(std::clamp(component, 0.0, 1.0) * 255.0));
}

// The number of components chooses the colour space: 1 grey, 3 RGB, 4 CMYK. An empty array,
// another length or an element that is no number counts as no colour. The value for that cannot be
// mistaken for a colour, because the top byte of a real one is 0.
uint32_t ReadColour(QPDFObjectHandle array)
{
    double c[4] = {};
    double rgb[3] = {};
    const int count = array.isArray() ? array.getArrayNItems() : 0;
    if (count == 1 && ReadNumbers(array, c, 1)) {
        rgb[0] = rgb[1] = rgb[2] = c[0];
    } else if (count == 3 && ReadNumbers(array, c, 3)) {
        std::copy(c, c + 3, rgb);
    } else if (count == 4 && ReadNumbers(array, c, 4)) {
        for (int i = 0; i < 3; ++i) {
            // Each ink darkens its own component and black darkens all three: C 0, M 1, Y 1, K 0
            // gives 1, 0, 0, which is pure red, and K 1 gives black whatever the others are.
            rgb[i] = (1.0 - c[i]) * (1.0 - c[3]);
        }
    } else {
        return 0xFFFFFFFFu;
    }
    // Red is in the lowest byte: red 255, green 128 and blue 0 give 0x0080FF.
    return ColourByte(rgb[0]) | (ColourByte(rgb[1]) << 8) | (ColourByte(rgb[2]) << 16);
}

// What the annotation does not say keeps the defaults of the record, width 1 and solid.
void ReadBorder(QPDFObjectHandle annotation, AnnotationRecord& record)
{
    QPDFObjectHandle style = annotation.getKey("/BS");
    if (style.isDictionary()) {
        QPDFObjectHandle width = style.getKey("/W");
        if (width.isNumber()) {
            record.borderWidth = width.getNumericValue();
        }
        QPDFObjectHandle kind = style.getKey("/S");
        if (kind.isName()) {
            static const std::pair<const char*, int32_t> kStyles[] = {
                {"/S", 0}, {"/D", 1}, {"/B", 2}, {"/I", 3}, {"/U", 4}};
            for (const auto& [name, code] : kStyles) {
                if (kind.getName() == name) {
                    record.borderStyle = code;
                }
            }
        }
        // A /BS dictionary takes the place of /Border altogether: when it has no usable /W, the
        // width stays 1 and /Border is not asked.
        return;
    }
    double border[3];
    // The first two numbers of /Border are corner radii and the third is the width, so [0 0 2]
    // gives 2. A dash array after them is not read.
    if (ReadNumbers(annotation.getKey("/Border"), border, 3)) {
        record.borderWidth = border[2];
    }
}

std::wstring TextOf(QPDFObjectHandle annotation, const char* key)
{
    return DecodeTextString(annotation.getKey(key));
}

// A destination array, or the /D of a destination dictionary.
QPDFObjectHandle DestinationArray(QPDFObjectHandle value)
{
    if (value.isDictionary()) {
        value = value.getKey("/D");
    }
    // Anything else becomes null, so a caller has isArray as its single test.
    return value.isArray() ? value : QPDFObjectHandle::newNull();
}

// Every (key, value) of a name tree. Nodes met twice and deeper ones than
// a writer makes are not followed.
void ReadNameTree(QPDFObjectHandle node, std::map<std::string, QPDFObjectHandle>& out, std::vector<QPDFObjGen>& seen,
                  int depth)
{
    // The depth limit bounds the recursion even where each node is a new one and the list of seen
    // nodes does not help.
    if (!node.isDictionary() || depth > kMaxReplyDepth) {
        return;
    }
    if (node.isIndirect()) {
        if (std::find(seen.begin(), seen.end(), node.getObjGen()) != seen.end()) {
            return;
        }
        seen.push_back(node.getObjGen());
    }
    QPDFObjectHandle names = node.getKey("/Names");
    if (names.isArray()) {
        const int count = names.getArrayNItems();
        // Keys and values alternate. With i + 1 as the bound, a last key without a value is
        // dropped: of 5 elements the pairs 0-1 and 2-3 are read.
        for (int i = 0; i + 1 < count; i += 2) {
            QPDFObjectHandle name = names.getArrayItem(i);
            if (name.isString()) {
                // emplace keeps the first entry when a key comes twice in the tree.
                out.emplace(name.getStringValue(), names.getArrayItem(i + 1));
            }
        }
    }
    QPDFObjectHandle kids = node.getKey("/Kids");
    if (kids.isArray()) {
        for (QPDFObjectHandle kid : kids.getArrayAsVector()) {
            ReadNameTree(kid, out, seen, depth + 1);
        }
    }
}

// What links are resolved against, read once per document while its
// content stays as it was: the catalog's /Dests by name, its name tree of
// destinations by string, and the position of each page object in the
// engine's page walk.
struct NamedDestinations {
    // Together with edits this names the state the table was read from; DestinationsOf reads again
    // when either differs.
    uint32_t serial = 0;
    uint64_t edits = 0;
    // Tells a table that was never filled from one filled for a document whose serial and edits
    // happen to be 0.
    bool read = false;
    // The keys keep their slash, as the names of a dictionary do, and are looked up with
    // getName(), which has it too.
    std::map<std::string, QPDFObjectHandle> names;
    std::map<std::string, QPDFObjectHandle> strings;
    // The object number of a page to its 0-based position. Pages that are direct objects have no
    // number and are not in it.
    std::map<int32_t, int32_t> pages;
};

std::mutex g_destinationsLock;
std::map<PdfDocumentHandle, NamedDestinations>& DestinationTables()
{
    static std::map<PdfDocumentHandle, NamedDestinations> tables;
    return tables;
}

// The document's table, read afresh when the document or its content is
// another than when it was read. Called with g_destinationsLock held.
NamedDestinations& DestinationsOf(QPDF& pdf, PdfDocumentHandle document, const pdfvault::DocumentView& view)
{
    NamedDestinations& table = DestinationTables()[document];
    // The serial catches a handle value used again for another document, and edits catches changes
    // of the content, after which page positions and destinations may be others.
    if (table.read && table.serial == view.serial && table.edits == view.edits) {
        return table;
    }
    // Starts from empty maps. The fills below use emplace, which would keep entries of the earlier
    // state.
    table = NamedDestinations();
    table.read = true;
    table.serial = view.serial;
    table.edits = view.edits;
    QPDFObjectHandle catalog = pdf.getRoot();
    QPDFObjectHandle dests = catalog.getKey("/Dests");
    if (dests.isDictionary()) {
        for (const auto& [key, value] : dests.getDictAsMap()) {
            table.names.emplace(key, value);
        }
    }
    QPDFObjectHandle names = catalog.getKey("/Names");
    if (names.isDictionary()) {
        std::vector<QPDFObjGen> seen;
        ReadNameTree(names.getKey("/Dests"), table.strings, seen, 0);
    }
    DocumentPages pages;
    // When the page walk fails, the map stays empty and destinations still resolve to their
    // arrays, only with page index -1. A page object met twice in the walk keeps its first
    // position.
    if (ReadDocumentPages(document, pages) == EngineStatusCode::Success) {
        for (std::size_t i = 0; i < pages.pages.size(); ++i) {
            if (pages.pages[i].page.isIndirect()) {
                table.pages.emplace(pages.pages[i].page.getObjectID(), static_cast<int32_t>(i));
            }
        }
    }
    return table;
}

// The array a named destination stands for (null for a name or string the
// document does not define), or, for an array, the array; with the page
// index of the page its element 0 names.
QPDFObjectHandle ResolveDestination(QPDF& pdf, PdfDocumentHandle document, QPDFObjectHandle value, int32_t& pageIndex)
{
    // Set before anything can return, so each way out without a page leaves -1.
    pageIndex = -1;
    pdfvault::DocumentView view;
    if (pdfvault::ViewDocument(document, view) != EngineStatusCode::Success) {
        return QPDFObjectHandle::newNull();
    }
    // Held until the lookups are done, because another thread asking for the same document could
    // refill the table the reference points into.
    const std::lock_guard<std::mutex> lock(g_destinationsLock);
    NamedDestinations& table = DestinationsOf(pdf, document, view);
    QPDFObjectHandle array = value;
    if (value.isName() || value.isString()) {
        // The two kinds of key have tables of their own, and neither lookup falls back to the
        // other: a name is sought in the catalog's /Dests, a string in the name tree.
        const auto& entries = value.isName() ? table.names : table.strings;
        auto found = entries.find(value.isName() ? value.getName() : value.getStringValue());
        array = found == entries.end() ? QPDFObjectHandle::newNull() : DestinationArray(found->second);
    }
    // Only a reference can name a page here; a plain page number as element 0 leaves -1. If
    // element 0 refers to object 12 and that is the third page of the walk, the index is 2.
    if (array.isArray() && array.getArrayNItems() > 0 && array.getArrayItem(0).isIndirect()) {
        auto page = table.pages.find(array.getArrayItem(0).getObjectID());
        pageIndex = page == table.pages.end() ? -1 : page->second;
    }
    return array;
}

// Keeps what the file wrote (kind, name or bytes) apart from what it resolves to. A name the
// document does not define keeps its kind and text, with an element count of 0 and page index -1.
LinkDestination ReadDestination(QPDF& pdf, PdfDocumentHandle document, QPDFObjectHandle value)
{
    LinkDestination destination;
    QPDFObjectHandle array = value;
    if (value.isName()) {
        destination.kind = LinkDestination::Kind::Name;
        const std::string name = value.getName();
        // Starts at 1 to leave out the slash. Each byte becomes one character; the cast to
        // unsigned char keeps a byte such as 0xE9 from being sign-extended into a wrong character.
        for (std::size_t i = 1; i < name.size(); ++i) {
            destination.name += static_cast<wchar_t>(static_cast<unsigned char>(name[i]));
        }
    } else if (value.isString()) {
        destination.kind = LinkDestination::Kind::String;
        destination.bytes = value.getStringValue();
    } else if (value.isArray()) {
        destination.kind = LinkDestination::Kind::Array;
    } else {
        // A missing key arrives here as null and gives Kind::None.
        return destination;
    }
    array = ResolveDestination(pdf, document, value, destination.pageIndex);
    if (array.isArray()) {
        destination.elementCount = array.getArrayNItems();
        QPDFObjectHandle first = destination.elementCount > 0 ? array.getArrayItem(0) : QPDFObjectHandle::newNull();
        destination.firstIsReference = first.isIndirect();
        destination.pageObjectNumber = first.isIndirect() ? first.getObjectID() : 0;
    }
    return destination;
}

// Reads both /Dest and the action without preferring one; which of them counts is left to the user
// of the record.
void ReadLink(QPDF& pdf, PdfDocumentHandle document, QPDFObjectHandle annotation, AnnotationRecord& record)
{
    record.destination = ReadDestination(pdf, document, annotation.getKey("/Dest"));
    QPDFObjectHandle action = annotation.getKey("/A");
    if (!action.isDictionary()) {
        return;
    }
    QPDFObjectHandle kind = action.getKey("/S");
    if (kind.isName()) {
        record.actionType = kind.getName().substr(1);
    }
    // Read whatever the action's /S is, so actionType has to be looked at before this is used.
    record.actionDestination = ReadDestination(pdf, document, action.getKey("/D"));
    // Kept apart from uriIsString, so that a /URI of the wrong type can be told from an action
    // without one.
    record.hasUri = action.hasKey("/URI");
    QPDFObjectHandle uri = action.getKey("/URI");
    record.uriIsString = uri.isString();
    record.uri = DecodeTextString(uri);
}

// The values of one annotation, without what hangs from it.
AnnotationRecord ReadRecord(QPDF& pdf, PdfDocumentHandle document, uint32_t serial, QPDFObjectHandle annotation)
{
    AnnotationRecord record;
    // Reading is enough to register an annotation: the handle in the record can be passed straight
    // to the edits.
    record.handle = HandleOf(document, serial, annotation);
    QPDFObjectHandle subtype = annotation.getKey("/Subtype");
    if (subtype.isName()) {
        for (std::size_t i = 0; i < std::size(kSubtypes); ++i) {
            if (subtype.getName() == kSubtypes[i]) {
                record.type = static_cast<int32_t>(i + 1);
            }
        }
    }
    // The results are not needed: a missing or too short array leaves the zeros of the record,
    // which for the quadrilateral mean none.
    ReadNumbers(annotation.getKey("/QuadPoints"), record.quadPoints.data(), record.quadPoints.size());
    ReadNumbers(annotation.getKey("/Rect"), record.rect.data(), record.rect.size());
    ReadBorder(annotation, record);
    record.contents = TextOf(annotation, "/Contents");
    record.title = TextOf(annotation, "/T");
    record.creationDate = TextOf(annotation, "/CreationDate");
    record.modificationDate = TextOf(annotation, "/M");
    record.colour = ReadColour(annotation.getKey("/C"));
    // Without /F the annotation is visible. Flags of 4 share no bit with 34 and stay visible; 6
    // contains the hidden bit and does not.
    QPDFObjectHandle flags = annotation.getKey("/F");
    // Hidden (2) and NoView (32) keep an annotation off the screen.
    record.visible = !flags.isInteger() || (flags.getIntValue() & (2 | 32)) == 0;
    if (record.type == 2) {
        ReadLink(pdf, document, annotation, record);
    }
    return record;
}

// The annotations of one /Annots and how they hang together.
class PageAnnotations {
public:
    // Works in two passes, because a reply or its popup may stand before or after the annotation
    // it belongs to: all annotations get their positions first, and only then are /IRT and /Popup
    // looked up among them.
    PageAnnotations(QPDF& pdf, PdfDocumentHandle document, QPDFObjectHandle annots)
        : m_pdf(pdf), m_document(document), m_serial(SerialOf(document))
    {
        for (QPDFObjectHandle annotation : annots.getArrayAsVector()) {
            // Find searches the members filled so far, which drops an annotation listed twice. The
            // map entry is made before the push, while size() is still the position the object
            // will get.
            if (annotation.isDictionary() && Find(annotation) < 0) {
                if (annotation.isIndirect()) {
                    m_indirect.emplace(annotation.getObjGen(), m_objects.size());
                }
                m_objects.push_back(annotation);
            }
        }
        const std::size_t count = m_objects.size();
        m_parent.assign(count, -1);
        m_children.assign(count, {});
        m_popup.assign(count, -1);
        m_claimedPopup.assign(count, false);
        m_emitted.assign(count, false);
        for (std::size_t i = 0; i < count; ++i) {
            // A parent that is not among the annotations of this page gives -1, so such a reply
            // stands at the top level, as does one that names itself.
            const int32_t parent = Find(m_objects[i].getKey("/IRT"));
            m_parent[i] = parent == static_cast<int32_t>(i) ? -1 : parent;
            if (m_parent[i] >= 0) {
                m_children[static_cast<std::size_t>(m_parent[i])].push_back(i);
            }
            const int32_t popup = Find(m_objects[i].getKey("/Popup"));
            // The first annotation to name a popup gets it and later ones go without, so that a
            // popup hangs from one place.
            if (popup >= 0 && popup != static_cast<int32_t>(i) && !m_claimedPopup[static_cast<std::size_t>(popup)]) {
                m_popup[i] = popup;
                m_claimedPopup[static_cast<std::size_t>(popup)] = true;
            }
        }
    }

    // For A, its reply B and its popup C, gives one record for A with B in children and C in
    // associated.
    std::vector<AnnotationRecord> Read()
    {
        std::vector<AnnotationRecord> records;
        for (std::size_t i = 0; i < m_objects.size(); ++i) {
            // Starts trees only at annotations that will not be reached from another. An /IRT loop
            // is opened here too: with X and Y replying to each other, neither chain ends, so X,
            // the first in page order, is emitted and Y becomes its child.
            if (!m_emitted[i] && !m_claimedPopup[i] && !RepliesToAnother(i)) {
                records.push_back(Emit(i, 0));
            }
        }
        // What a loop of /IRT or /Popup left over stands on its own.
        for (std::size_t i = 0; i < m_objects.size(); ++i) {
            // Also takes the replies below the depth limit: the deepest record was emitted without
            // its children, and each of them starts a new tree here.
            if (!m_emitted[i]) {
                records.push_back(Emit(i, 0));
            }
        }
        return records;
    }

private:
    // The position in m_objects, or -1. Null and other values that are no dictionary give -1, so
    // callers can pass a key that may be missing.
    int32_t Find(QPDFObjectHandle object) const
    {
        if (!object.isDictionary()) {
            return -1;
        }
        if (object.isIndirect()) {
            auto found = m_indirect.find(object.getObjGen());
            return found == m_indirect.end() ? -1 : static_cast<int32_t>(found->second);
        }
        for (std::size_t i = 0; i < m_objects.size(); ++i) {
            if (m_objects[i].isSameObjectAs(object)) {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }

    // Whether the chain of /IRT from the annotation reaches one that replies
    // to nothing (a chain that loops does not).
    bool RepliesToAnother(std::size_t index) const
    {
        int32_t at = m_parent[index];
        // A chain without a loop cannot have more links than there are annotations, so going on
        // past that count means a loop. For C replying to B and B to A, the walk starts at B,
        // finds that A has no parent and gives true.
        for (std::size_t steps = 0; at >= 0 && steps <= m_objects.size(); ++steps) {
            if (m_parent[static_cast<std::size_t>(at)] < 0) {
                return true;
            }
            at = m_parent[static_cast<std::size_t>(at)];
        }
        return false;
    }

    AnnotationRecord Emit(std::size_t index, int depth)
    {
        // Marked before the recursion, so that a loop leading back to this annotation finds it
        // done and ends.
        m_emitted[index] = true;
        AnnotationRecord record = ReadRecord(m_pdf, m_document, m_serial, m_objects[index]);
        if (depth >= kMaxReplyDepth) {
            return record;
        }
        for (std::size_t child : m_children[index]) {
            if (!m_emitted[child]) {
                record.children.push_back(Emit(child, depth + 1));
            }
        }
        const int32_t popup = m_popup[index];
        // The popup may already have been emitted, for instance as a reply to the same annotation.
        if (popup >= 0 && !m_emitted[static_cast<std::size_t>(popup)]) {
            record.associated.push_back(Emit(static_cast<std::size_t>(popup), depth + 1));
        }
        return record;
    }

    QPDF& m_pdf;
    PdfDocumentHandle m_document;
    uint32_t m_serial;
    std::vector<QPDFObjectHandle> m_objects;
    std::map<QPDFObjGen, std::size_t> m_indirect;
    // The position of the annotation each one replies to, -1 for none.
    std::vector<int32_t> m_parent;
    // The replies of each, in page order.
    std::vector<std::vector<std::size_t>> m_children;
    std::vector<int32_t> m_popup;
    // Set for annotations that are the popup of another; the first pass of Read leaves them to
    // their owner.
    std::vector<bool> m_claimedPopup;
    std::vector<bool> m_emitted;
};

// ----------------------------------------------------------------- writing

QPDFObjectHandle PageOf(EditContext& context, uint32_t page)
{
    // The empty handle is no dictionary, so the callers' isDictionary check covers an index past
    // the last page as well.
    if (page >= context.pages.pages.size()) {
        return QPDFObjectHandle();
    }
    return context.pages.pages[page].page;
}

// The annotation's position in the page's /Annots; -1 when it is not there.
int32_t PositionOnPage(QPDFObjectHandle page, QPDFObjectHandle annotation)
{
    QPDFObjectHandle annots = page.getKey("/Annots");
    if (!annots.isArray()) {
        return -1;
    }
    const int count = annots.getArrayNItems();
    for (int i = 0; i < count; ++i) {
        // Compares identity, not contents, so it also works for direct annotations and does not
        // confuse two that look alike.
        if (annots.getArrayItem(i).isSameObjectAs(annotation)) {
            return i;
        }
    }
    return -1;
}

// The annotation named by the handle, when it is on the page.
bool AnnotationOnPage(EditContext& context, QPDFObjectHandle page, AnnotationHandle handle, QPDFObjectHandle& object)
{
    // A deleted annotation still has its table entry but no position on the page, so an edit of it
    // fails here until it is back on the page.
    return ObjectOf(context.document, SerialOf(context.document), handle, object) && object.isDictionary() &&
           PositionOnPage(page, object) >= 0;
}

// The page's /Annots becomes `elements`: an indirect array is changed in
// place, a direct one replaced, so that the recorded states keep the old.
void SetAnnots(EditContext& context, QPDFObjectHandle page, const std::vector<QPDFObjectHandle>& elements)
{
    QPDFObjectHandle annots = page.getKey("/Annots");
    if (annots.isArray() && annots.isIndirect()) {
        // Announced before the change: what is recorded has to be the state to go back to.
        context.touch(annots);
        annots.setArrayFromVector(elements);
        return;
    }
    // A direct array is part of the page, so the page is what has to be recorded. A new array is
    // put in place instead of changing the old one, which a recorded state may still share.
    context.touch(page);
    page.replaceKey("/Annots", QPDFObjectHandle::newArray(elements));
}

std::vector<QPDFObjectHandle> AnnotsOf(QPDFObjectHandle page)
{
    QPDFObjectHandle annots = page.getKey("/Annots");
    // Gives a list of its own, empty for a page without /Annots; changing it does not change the
    // page until SetAnnots is called.
    return annots.isArray() ? annots.getArrayAsVector() : std::vector<QPDFObjectHandle>();
}

QPDFObjectHandle NowDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // UTC, which is what the Z at the end of the text says. The text has 17 characters and fits
    // the buffer.
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof(text), "D:%Y%m%d%H%M%SZ", &parts);
    return QPDFObjectHandle::newString(text);
}

QPDFObjectHandle ColourArray(uint32_t colour)
{
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    for (int shift : {0, 8, 16}) {
        // Four decimals are enough to get the same byte back: 128 is written as 0.502, and 0.502
        // times 255 is 128.01, which ColourByte rounds to 128. Bits above the lower 24 are
        // ignored.
        array.appendItem(QPDFObjectHandle::newReal(static_cast<double>((colour >> shift) & 0xFFu) / 255.0, 4));
    }
    return array;
}

bool HasQuadrilateral(const QuadPoints& quadPoints)
{
    return std::any_of(quadPoints.begin(), quadPoints.end(), [](double v) { return v != 0.0; });
}

QPDFObjectHandle NumberArray(const double* values, std::size_t count)
{
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    for (std::size_t i = 0; i < count; ++i) {
        array.appendItem(QPDFObjectHandle::newReal(values[i], 4));
    }
    return array;
}

// The quadrilateral, and the rectangle around it, on the annotation; a
// text annotation has no quadrilateral of its own.
void PlaceAnnotation(QPDFObjectHandle annotation, const QuadPoints& quadPoints, bool text)
{
    // Starts from the first point and not from zeros, which would pull the page origin into the
    // box. The points (10,20), (50,20), (10,8) and (50,8) give 10 8 50 20.
    double box[4] = {quadPoints[0], quadPoints[1], quadPoints[0], quadPoints[1]};
    for (std::size_t i = 0; i < quadPoints.size(); i += 2) {
        box[0] = std::min(box[0], quadPoints[i]);
        box[1] = std::min(box[1], quadPoints[i + 1]);
        box[2] = std::max(box[2], quadPoints[i]);
        box[3] = std::max(box[3], quadPoints[i + 1]);
    }
    annotation.replaceKey("/Rect", NumberArray(box, 4));
    if (!text) {
        annotation.replaceKey("/QuadPoints", NumberArray(quadPoints.data(), quadPoints.size()));
    }
}

// Writes both texts even when they are empty, so an empty one replaces what was there, and sets
// the modification date with them.
void WriteTexts(QPDFObjectHandle annotation, const std::wstring& title, const std::wstring& content)
{
    annotation.replaceKey("/T", TextString(title));
    annotation.replaceKey("/Contents", TextString(content));
    annotation.replaceKey("/M", NowDate());
}

// The subtype must be a valid number of kSubtypes, as it is used as an index unchecked; the
// callers see to that. The annotation is not on the page until Append is called.
QPDFObjectHandle NewAnnotation(QPDF& pdf, QPDFObjectHandle page, int32_t subtype, const std::wstring& title,
                               const std::wstring& content)
{
    QPDFObjectHandle annotation = QPDFObjectHandle::newDictionary();
    annotation.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
    annotation.replaceKey("/Subtype", QPDFObjectHandle::newName(kSubtypes[subtype - 1]));
    // A placeholder, since an annotation must have a /Rect. PlaceAnnotation or the parent's
    // rectangle replaces it when there is one.
    annotation.replaceKey("/Rect", NumberArray(std::array<double, 4>{}.data(), 4));
    // 4 is the Print flag: the annotation is printed with the page, and ReadRecord sees it as
    // visible.
    annotation.replaceKey("/F", QPDFObjectHandle::newInteger(4));
    annotation.replaceKey("/P", page);
    annotation.replaceKey("/CreationDate", NowDate());
    WriteTexts(annotation, title, content);
    if (subtype == kText) {
        annotation.replaceKey("/Name", QPDFObjectHandle::newName("/Comment"));
    }
    // Made indirect so that replies can refer to it and the handle table can find it by its
    // number.
    return pdf.makeIndirectObject(annotation);
}

void Append(EditContext& context, QPDFObjectHandle page, QPDFObjectHandle annotation)
{
    std::vector<QPDFObjectHandle> elements = AnnotsOf(page);
    elements.push_back(annotation);
    SetAnnots(context, page, elements);
}

} // namespace

void ForgetAnnotations(PdfDocumentHandle document)
{
    {
        // The scope ends before the second lock is taken, so the two are not held together here.
        const std::lock_guard<std::mutex> lock(g_tablesLock);
        Tables().erase(document);
    }
    const std::lock_guard<std::mutex> lock(g_destinationsLock);
    DestinationTables().erase(document);
}

EngineStatus ReadPageAnnotations(PdfDocumentHandle document, PdfItemHandle page, std::vector<AnnotationRecord>& records)
{
    // Emptied first, so that the early returns below leave no records of an earlier call.
    records.clear();
    try {
        pdfvault::DocumentView view;
        EngineStatus status = pdfvault::ViewDocument(document, view);
        QPDFObjectHandle object;
        if (status == EngineStatusCode::Success) {
            status = pdfvault::ItemObject(document, page, object);
        }
        if (status != EngineStatusCode::Success) {
            return status;
        }
        if (!object.isDictionary()) {
            return EngineStatusCode::Fail;
        }
        QPDFObjectHandle annots = object.getKey("/Annots");
        // A page without annotations is a success with no records.
        if (annots.isArray()) {
            records = PageAnnotations(*view.pdf, document, annots).Read();
        }
        return EngineStatusCode::Success;
    } catch (...) {
        // An exception becomes a status here and does not reach the caller.
        records.clear();
        return pdfvault::StatusOfCurrentException();
    }
}

EngineStatus CPdfDoc::AddMarkupAnnotation(uint32_t page, int32_t subtype, const QuadPoints& quadPoints, uint32_t colour,
                                          const std::wstring& title, const std::wstring& content,
                                          AnnotationRecord& added)
{
    // Checked before EditObjects, so a wrong subtype starts no edit, and NewAnnotation gets only
    // numbers its table has.
    if (subtype != kText && subtype != 9 && subtype != 10 && subtype != 12) {
        return EngineStatusCode::Fail;
    }
    return EditObjects([&](EditContext& context) -> EngineStatus {
        QPDFObjectHandle target = PageOf(context, page);
        if (!target.isDictionary()) {
            return EngineStatusCode::Fail;
        }
        QPDFObjectHandle annotation = NewAnnotation(*context.pages.pdf, target, subtype, title, content);
        annotation.replaceKey("/C", ColourArray(colour));
        if (HasQuadrilateral(quadPoints)) {
            PlaceAnnotation(annotation, quadPoints, subtype == kText);
        }
        Append(context, target, annotation);
        // Read back from the object, so the record has the values as they were written, rounded to
        // four decimals, and the handle is registered by it.
        added = ReadRecord(*context.pages.pdf, context.document, SerialOf(context.document), annotation);
        return EngineStatusCode::Success;
    });
}

EngineStatus CPdfDoc::AddReplyAnnotation(uint32_t page, AnnotationHandle parent, const std::wstring& title,
                                         const std::wstring& content, AnnotationRecord& added)
{
    return EditObjects([&](EditContext& context) -> EngineStatus {
        QPDFObjectHandle target = PageOf(context, page);
        QPDFObjectHandle parentObject;
        // The parent must be on this very page; a reply elsewhere would not be found as its child
        // when the page is read.
        if (!target.isDictionary() || !AnnotationOnPage(context, target, parent, parentObject)) {
            return EngineStatusCode::Fail;
        }
        QPDFObjectHandle annotation = NewAnnotation(*context.pages.pdf, target, kText, title, content);
        annotation.replaceKey("/IRT", parentObject);
        for (const char* key : {"/Rect", "/C"}) {
            if (parentObject.hasKey(key)) {
                // Copied so that the reply gets arrays of its own; a shared direct array would let
                // a change in place to one annotation show in the other.
                annotation.replaceKey(key, parentObject.getKey(key).shallowCopy());
            }
        }
        Append(context, target, annotation);
        added = ReadRecord(*context.pages.pdf, context.document, SerialOf(context.document), annotation);
        return EngineStatusCode::Success;
    });
}

EngineStatus CPdfDoc::DeleteAnnotations(uint32_t page, const std::vector<AnnotationHandle>& annotations)
{
    return EditObjects([&](EditContext& context) -> EngineStatus {
        QPDFObjectHandle target = PageOf(context, page);
        if (!target.isDictionary()) {
            return EngineStatusCode::Fail;
        }
        // All handles are resolved before the page is changed, so one unknown handle fails the
        // call with the page untouched.
        std::vector<QPDFObjectHandle> doomed;
        for (AnnotationHandle handle : annotations) {
            QPDFObjectHandle object;
            if (!AnnotationOnPage(context, target, handle, object)) {
                return EngineStatusCode::Fail;
            }
            doomed.push_back(object);
        }
        std::vector<QPDFObjectHandle> kept;
        for (QPDFObjectHandle element : AnnotsOf(target)) {
            // Each occurrence of a listed annotation goes, also when /Annots names it twice.
            // Replies and popups are not followed: they stay unless they are listed too.
            if (std::none_of(doomed.begin(), doomed.end(),
                             [&](const QPDFObjectHandle& gone) { return gone.isSameObjectAs(element); })) {
                kept.push_back(element);
            }
        }
        // Only the list changes. The annotation objects are left alone and stay in the handle
        // table, so their handles work again once an undo puts the list back.
        SetAnnots(context, target, kept);
        return EngineStatusCode::Success;
    });
}

EngineStatus CPdfDoc::ModifyAnnotation(uint32_t page, AnnotationHandle annotation, const QuadPoints& quadPoints,
                                       uint32_t colour, const std::wstring& title, const std::wstring& content)
{
    return EditObjects([&](EditContext& context) -> EngineStatus {
        QPDFObjectHandle target = PageOf(context, page);
        QPDFObjectHandle object;
        if (!target.isDictionary() || !AnnotationOnPage(context, target, annotation, object)) {
            return EngineStatusCode::Fail;
        }
        // Has to come before the first replaceKey, and after the checks, so that a failed call has
        // announced nothing.
        context.touch(object);
        if (HasQuadrilateral(quadPoints)) {
            // The subtype comes from the annotation itself, as the caller does not pass it; it
            // decides whether /QuadPoints is written besides /Rect.
            QPDFObjectHandle subtype = object.getKey("/Subtype");
            PlaceAnnotation(object, quadPoints, subtype.isName() && subtype.getName() == "/Text");
        }
        object.replaceKey("/C", ColourArray(colour));
        WriteTexts(object, title, content);
        return EngineStatusCode::Success;
    });
}

} // namespace pageedit
