// The kinds of sections, headers and footers, shapes, text boxes, graphics,
// fills, tables and cells: their type codes, members and records.
//
// Units of the members: page sizes, margins and column widths in
// twentieths of a point (integral); every other length in points (double).
#include "engines/norvacore/norvacore_frames.h"
#include "engines/norvacore/norvacore_store.h"

#include <cmath>
#include <optional>
#include <type_traits>

namespace norvacore {
namespace {

using reflowcore::BlockKind;
using reflowcore::BlockRef;
using reflowcore::Document;
namespace Status = EngineStatusCode;

constexpr int32_t kNone = -1; // the "no colour" and "no line" value of the members

// The lookup used for indexes that come from the model. A negative index, the model's way to say
// "none", and one past the end both give null. The sign is tested before the cast, since -1 as
// size_t would be a huge number. The pointer refers to the vector's own item, so it must not be
// kept across a change to the vector.
template <class T>
const T* At(const std::vector<T>& items, int32_t index)
{
    return index >= 0 && size_t(index) < items.size() ? &items[size_t(index)] : nullptr;
}

// Rounds to the nearest twentieth, halves away from zero: 612 points give 12240, and 0.125 points
// (2.5 twentieths) give 3.
int32_t Twentieths(double points)
{
    return int32_t(std::lround(points * 20.0));
}

// Calls `use` with the element kind and the document's item a block names;
// `none` when the document has no such item.
template <class Use, class Result>
Result WithBlock(const Document& document, const BlockRef& block, Use use, Result none)
{
    // The lists hold different item types, so this lambda is generic and is compiled once for each
    // list. `use` must therefore accept each item type and return something that converts to the
    // type of `none`.
    auto with = [&](Element element, const auto& items) {
        const auto* item = At(items, block.index);
        return item != nullptr ? use(element, *item) : none;
    };
    switch (block.kind) {
    case BlockKind::Paragraph:
        return with(Element::Paragraph, document.paragraphs);
    case BlockKind::Table:
        return with(Element::Table, document.tables);
    case BlockKind::Image:
        return with(Element::Image, document.images);
    case BlockKind::Shape:
        return with(Element::Shape, document.shapes);
    case BlockKind::TextBox:
        return with(Element::TextBox, document.textBoxes);
    }
    // Reached only for a kind value without a case above; it is treated like an index out of
    // range. There is no default label, so a compiler can warn when BlockKind gains a value.
    return none;
}

// The objects of a container's blocks, made with the container as parent;
// a block whose item the document does not have is left out.
std::vector<uint64_t> BlockIds(ModelStore& store, const std::vector<BlockRef>& blocks, uint64_t parent)
{
    std::vector<uint64_t> ids;
    ids.reserve(blocks.size());
    for (const BlockRef& block : blocks) {
        // IdOf is called only once the item is known to exist, so a bad index makes no object. 0
        // stands for "no object" here, which means the result can be shorter than `blocks` and
        // positions in the two lists need not match.
        const uint64_t id = WithBlock(
            store.Document(), block,
            [&](Element element, const auto&) { return store.IdOf(element, block.index, 0, parent); }, uint64_t{0});
        if (id != 0) {
            ids.push_back(id);
        }
    }
    return ids;
}

// Works for each block kind because all five item types have a `bounds` member. The result is
// empty, not a zero rectangle, when the item does not exist, so callers can tell the two apart.
std::optional<reflowcore::Rect> BlockBounds(const Document& document, const BlockRef& block)
{
    return WithBlock(
        document, block, [](Element, const auto& item) { return std::optional<reflowcore::Rect>(item.bounds); },
        std::optional<reflowcore::Rect>());
}

// Adds a member to one of a kind's tables. `get` takes what `resolve` found
// for the object and gives the value; a getter that also takes the member
// index answers false for an index the object does not have.
template <class Facts, class Value, class Map, class Resolve, class Get>
void Add(Map& map, const wchar_t* name, Resolve resolve, Get get)
{
    // The stored function keeps its own copies of `resolve` and `get`, so it does not depend on
    // the registering scope. The facts are worked out again on each call, so a getter sees the
    // document as it is at that moment. An object that cannot be resolved answers BadData before
    // `get` runs.
    map[name] = [resolve, get](const MemberCall& call, Value& value) -> EngineStatus {
        const std::optional<Facts> facts = resolve(call.store, call.entry);
        if (!facts) {
            return Status::BadData;
        }
        // The getter's signature picks the branch at compile time. An indexed getter may write
        // `value` and still answer false, so callers must go by the status and not by the value.
        if constexpr (std::is_invocable_v<Get, const Facts&, uint32_t, Value&>) {
            return get(*facts, call.index, value) ? Status::Success : Status::BadData;
        } else {
            // The index is ignored for plain getters: PageWidth gives the same value for index 0
            // and index 5.
            value = get(*facts);
            return Status::Success;
        }
    };
}

template <class Facts, class Resolve>
struct Members {
    // A reference to the registry's own entry, so each chained call writes straight into the
    // type's tables. The Members object itself can be a temporary, because Add copies `resolve`
    // into each stored function.
    TypeTraits& traits;
    Resolve resolve;

    // Returns the object itself so that calls can be chained. Each of the three methods fills a
    // separate table, so one name can stand in more than one of them with different values.
    template <class Get>
    Members& Integral(const wchar_t* name, Get get)
    {
        Add<Facts, int32_t>(traits.integral, name, resolve, get);
        return *this;
    }
    template <class Get>
    Members& Double(const wchar_t* name, Get get)
    {
        Add<Facts, double>(traits.doubles, name, resolve, get);
        return *this;
    }
    template <class Get>
    Members& String(const wchar_t* name, Get get)
    {
        Add<Facts, std::wstring>(traits.strings, name, resolve, get);
        return *this;
    }
};

// Lets the caller name Facts and leaves Resolve to be deduced, which is needed when the resolver
// is a lambda whose type cannot be written out.
template <class Facts, class Resolve>
Members<Facts, Resolve> MembersOf(TypeTraits& traits, Resolve resolve)
{
    return Members<Facts, Resolve>{traits, resolve};
}

// ---------------------------------------------------------------------------
// Sections: a section of the model, or the content of a text box.

struct PageSetup {
    // Lengths are held in points here and turned into twentieths only in the getters. The defaults
    // matter: the content of a text box sets just a few fields and keeps zero margins, one column
    // and no background.
    double width = 0;
    double height = 0;
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
    int32_t columns = 1;
    double spacing = 0;
    // May be shorter than `columns`, or empty; ColumnWidth fills in the rest.
    std::vector<double> columnWidths;
    uint32_t background = reflowcore::kNoColour;
    int32_t textDirection = 0;
    int32_t sectionBreak = 0; // 0 continuous, 2 new page
    int32_t originalPage = 1;
    int32_t patternType = 1; // 1 one header for all pages, 3 another on the first page
    // Points into the document and is not owned. PageSetupOf sets it on both paths that return a
    // setup, which is why the children function can dereference it without a test.
    const std::vector<BlockRef>* body = nullptr;
    // An index into headersFooters, or -1 for none. PageSetupOf stores only indexes that exist.
    int32_t header = -1;
    int32_t footer = -1;

    // A width listed for the column wins; otherwise the column gets an equal share of the text
    // width. With a width of 612, margins of 72, two columns and a spacing of 36, the share is
    // (612 - 144 - 36) / 2 = 216 points.
    double ColumnWidth(uint32_t i) const
    {
        if (i < columnWidths.size()) {
            return columnWidths[i];
        }
        const double text = width - left - right - spacing * double(columns - 1);
        // The test keeps a column count of zero from dividing by zero.
        return columns > 0 ? text / double(columns) : 0.0;
    }
};

// Brings two sources to one form, so that a model section and the content of a text box answer the
// same members. Any other entry, or an index the document does not have, gives an empty result,
// which the members report as BadData.
std::optional<PageSetup> PageSetupOf(ModelStore& store, const Entry& entry)
{
    const Document& document = store.Document();
    PageSetup setup;
    if (entry.element == Element::Section) {
        const reflowcore::Section* section = At(document.sections, entry.index);
        if (section == nullptr) {
            return std::nullopt;
        }
        setup.width = section->pageWidth;
        setup.height = section->pageHeight;
        setup.left = section->leftMargin;
        setup.right = section->rightMargin;
        setup.top = section->topMargin;
        setup.bottom = section->bottomMargin;
        setup.columns = section->columns;
        setup.spacing = section->columnSpacing;
        setup.columnWidths = section->columnWidths;
        setup.background = section->background;
        setup.sectionBreak = 2;
        // The model counts pages from 0 and the member from 1, so firstPage 0 is reported as page
        // 1.
        setup.originalPage = section->firstPage + 1;
        setup.body = &section->body;
        // An index without a matching part becomes -1 here. The loop below relies on this when it
        // indexes headersFooters directly.
        setup.header = At(document.headersFooters, section->header) ? section->header : -1;
        setup.footer = At(document.headersFooters, section->footer) ? section->footer : -1;
        // One first-page part is enough, whether it is the header or the footer, to report pattern
        // 3 for the section.
        for (const int32_t part : {setup.header, setup.footer}) {
            if (part >= 0 && document.headersFooters[size_t(part)].firstPageOnly) {
                setup.patternType = 3;
            }
        }
        return setup;
    }
    // The box and its content section share element and index; only `sub` tells them apart.
    // Without the test on `sub`, the box itself would pass as a section.
    if (entry.element == Element::TextBox && entry.sub == kContentSectionSub) {
        const reflowcore::TextBox* box = At(document.textBoxes, entry.index);
        if (box == nullptr) {
            return std::nullopt;
        }
        // The box's own rectangle serves as the page. With the default margins and single column,
        // the text width comes out as the full width of the box.
        setup.width = box->bounds.Width();
        setup.height = box->bounds.Height();
        setup.textDirection = box->textDirection;
        setup.originalPage = box->page + 1;
        setup.body = &box->content;
        return setup;
    }
    return std::nullopt;
}

void RegisterSections(TypeRegistry& types)
{
    types.SetTypeOf(Element::Section, [](const Document&, int32_t, int32_t) { return kSectionType; });
    TypeTraits& traits = types.Type(kSectionType);
    // The resolver accepts both sources, so this one set of members also serves text box content,
    // which RegisterShapes gives the same type code.
    MembersOf<PageSetup>(traits, PageSetupOf)
        .Integral(L"PageWidth", [](const PageSetup& s) { return Twentieths(s.width); })
        .Integral(L"PageHeight", [](const PageSetup& s) { return Twentieths(s.height); })
        .Integral(L"LeftMargin", [](const PageSetup& s) { return Twentieths(s.left); })
        .Integral(L"RightMargin", [](const PageSetup& s) { return Twentieths(s.right); })
        .Integral(L"TopMargin", [](const PageSetup& s) { return Twentieths(s.top); })
        .Integral(L"BottomMargin", [](const PageSetup& s) { return Twentieths(s.bottom); })
        .Integral(L"IsSoftPageBreak", [](const PageSetup&) { return 0; })
        .Integral(L"HeaderFooterPatternType", [](const PageSetup& s) { return s.patternType; })
        .Integral(L"SlideLayout", [](const PageSetup&) { return 0; })
        .Integral(L"SectionBreak", [](const PageSetup& s) { return s.sectionBreak; })
        .Integral(L"TextDirection", [](const PageSetup& s) { return s.textDirection; })
        .Integral(L"PageBackgroundColor", [](const PageSetup& s) { return int32_t(s.background); })
        .Integral(L"OriginalPageNumber", [](const PageSetup& s) { return s.originalPage; })
        .Integral(L"ColumnsNumber", [](const PageSetup& s) { return s.columns; })
        .Integral(L"ColumnWidth",
                  [](const PageSetup& s, uint32_t i, int32_t& v) {
                      // Computing the width first does no harm, as ColumnWidth accepts any index.
                      // The return value then decides: with two columns, indexes 0 and 1 succeed
                      // and 2 gives BadData.
                      v = Twentieths(s.ColumnWidth(i));
                      return s.columns > 0 && i < uint32_t(s.columns);
                  })
        .Integral(L"ColumnSpace",
                  [](const PageSetup& s, uint32_t i, int32_t& v) {
                      // The model holds one spacing for the whole section, so each valid column
                      // index gets the same value.
                      v = Twentieths(s.spacing);
                      return s.columns > 0 && i < uint32_t(s.columns);
                  })
        .Integral(L"PageBorderColor", [](const PageSetup&) { return kNone; })
        .Double(L"PageBorderWeight", [](const PageSetup&) { return 0.0; })
        .Double(L"LeftBorderMargin", [](const PageSetup&) { return 0.0; })
        .Double(L"RightBorderMargin", [](const PageSetup&) { return 0.0; })
        .Double(L"TopBorderMargin", [](const PageSetup&) { return 0.0; })
        .Double(L"BottomBorderMargin", [](const PageSetup&) { return 0.0; });
    traits.children = [](ModelStore& store, const Entry& entry) {
        std::vector<uint64_t> ids;
        const std::optional<PageSetup> setup = PageSetupOf(store, entry);
        if (!setup) {
            return ids;
        }
        // The setup was found, so `body` is set. The section's ID is passed on as the parent of
        // each block.
        ids = BlockIds(store, *setup->body, entry.id);
        // The headers and footers are reached through the section, after its body.
        if (entry.element == Element::Section && (setup->header >= 0 || setup->footer >= 0)) {
            // The new entry carries the section's index, not that of a header or footer. The
            // handlers of kHeaderFooterBlocksType depend on this to find the section again.
            ids.push_back(store.IdOf(Element::HeaderFooterBlocks, entry.index, 0, entry.id));
        }
        return ids;
    };
}

// ---------------------------------------------------------------------------
// Headers and footers

struct PartFacts {
    // Both pointers refer to items of the document and are not owned. `part` is set in any result
    // PartOf returns.
    const reflowcore::HeaderFooter* part = nullptr;
    // Stays null when no section names the part; `header` then keeps its default of true.
    const reflowcore::Section* section = nullptr; // the first that shows it
    bool header = true;
};

// A part does not know its own role, so the sections are searched for one that names it. The first
// match in document order decides, and its page height is the one used for a footer's offset.
std::optional<PartFacts> PartOf(ModelStore& store, const Entry& entry)
{
    const Document& document = store.Document();
    PartFacts facts;
    facts.part = At(document.headersFooters, entry.index);
    if (facts.part == nullptr) {
        return std::nullopt;
    }
    for (const reflowcore::Section& section : document.sections) {
        if (section.header == entry.index || section.footer == entry.index) {
            facts.section = &section;
            facts.header = section.header == entry.index;
            break;
        }
    }
    return facts;
}

// From the page's edge to the part's nearest content.
double OffsetOf(const Document& document, const PartFacts& facts)
{
    // Starts empty so that the first block's bounds become the box. Starting from a zero rectangle
    // would pull the union to the page's corner and make a header's offset 0.
    std::optional<reflowcore::Rect> box;
    for (const BlockRef& block : facts.part->content) {
        if (const auto bounds = BlockBounds(document, block)) {
            box = box ? box->United(*bounds) : *bounds;
        }
    }
    // A part without content, or whose blocks all name missing items, is reported at offset 0.
    if (!box) {
        return 0.0;
    }
    if (facts.header) {
        return box->top;
    }
    // A footer is measured up from the lower edge: a page height of 792 and a lowest content edge
    // of 756 give 36. PartOf clears `header` only after it has set a section, so its footers have
    // a page height to use.
    return facts.section != nullptr ? facts.section->pageHeight - box->bottom : 0.0;
}

// Looks at the runs of the part's own paragraphs and stops at the first page number field. Blocks
// of other kinds are passed over without looking at what they contain.
bool ShowsPageNumber(const Document& document, const reflowcore::HeaderFooter& part)
{
    for (const BlockRef& block : part.content) {
        const reflowcore::Paragraph* paragraph =
            block.kind == BlockKind::Paragraph ? At(document.paragraphs, block.index) : nullptr;
        // The conditional gives a temporary vector, a copy of the runs or an empty one, which the
        // range-based loop keeps alive until it ends. The empty one lets other blocks and missing
        // paragraphs pass without a separate test.
        for (const reflowcore::Run& run : paragraph ? paragraph->runs : std::vector<reflowcore::Run>{}) {
            if (run.field == reflowcore::FieldKind::PageNumber) {
                return true;
            }
        }
    }
    return false;
}

void RegisterHeadersFooters(TypeRegistry& types)
{
    // The type code follows from how the sections use the part, searched in document order. A part
    // that no section names counts as a header, the same default as in PartFacts.
    types.SetTypeOf(Element::HeaderFooter, [](const Document& document, int32_t index, int32_t) {
        for (const reflowcore::Section& section : document.sections) {
            if (section.footer == index) {
                return kFooterType;
            }
            if (section.header == index) {
                return kHeaderType;
            }
        }
        return kHeaderType;
    });
    // Both codes get the same handlers, since PartOf works out for each call which role the part
    // has.
    for (const uint32_t code : {kHeaderType, kFooterType}) {
        TypeTraits& traits = types.Type(code);
        // Written out instead of going through MembersOf, because OffsetOf needs the document to
        // look up block bounds and those getters receive only the facts.
        traits.doubles[L"Offset"] = [](const MemberCall& call, double& value) -> EngineStatus {
            const std::optional<PartFacts> facts = PartOf(call.store, call.entry);
            if (!facts) {
                return Status::BadData;
            }
            value = OffsetOf(call.store.Document(), *facts);
            return Status::Success;
        };
        // A missing part gives an empty list here, whereas reading its offset gives BadData.
        traits.children = [](ModelStore& store, const Entry& entry) {
            const std::optional<PartFacts> facts = PartOf(store, entry);
            return facts ? BlockIds(store, facts->part->content, entry.id) : std::vector<uint64_t>{};
        };
    }

    types.SetTypeOf(Element::HeaderFooterBlocks,
                    [](const Document&, int32_t, int32_t) { return kHeaderFooterBlocksType; });
    TypeTraits& blocks = types.Type(kHeaderFooterBlocksType);
    // entry.index is the index of the section, as set where the section's children are made. The
    // optional is empty instead of holding a null pointer, so a caller that has tested it can
    // dereference the pointer.
    auto sectionOf = [](ModelStore& store, const Entry& entry) -> std::optional<const reflowcore::Section*> {
        const reflowcore::Section* section = At(store.Document().sections, entry.index);
        return section != nullptr ? std::optional(section) : std::nullopt;
    };
    // The value is the same for any section; the lookup is there only to refuse an entry whose
    // section does not exist.
    blocks.integral[L"PageNumberStartValue"] = [sectionOf](const MemberCall& call, int32_t& value) -> EngineStatus {
        if (!sectionOf(call.store, call.entry)) {
            return Status::BadData;
        }
        value = 1;
        return Status::Success;
    };
    blocks.integral[L"PageNumberFormat"] = [sectionOf](const MemberCall& call, int32_t& value) -> EngineStatus {
        const auto section = sectionOf(call.store, call.entry);
        if (!section) {
            return Status::BadData;
        }
        // 1: arabic numbers; 0: the parts show no page number.
        const Document& document = call.store.Document();
        value = 0;
        // A page number in either part is enough. At turns an index of -1 into null, so a section
        // without a header or footer needs no special case.
        for (const int32_t part : {(*section)->header, (*section)->footer}) {
            if (auto* p = At(document.headersFooters, part); p != nullptr && ShowsPageNumber(document, *p)) {
                value = 1;
            }
        }
        return Status::Success;
    };
    // Lists the header before the footer and skips a part the document does not have, so the list
    // holds zero to two IDs.
    blocks.children = [sectionOf](ModelStore& store, const Entry& entry) {
        std::vector<uint64_t> ids;
        if (const auto section = sectionOf(store, entry)) {
            for (const int32_t part : {(*section)->header, (*section)->footer}) {
                if (At(store.Document().headersFooters, part) != nullptr) {
                    ids.push_back(store.IdOf(Element::HeaderFooter, part, 0, entry.id));
                }
            }
        }
        return ids;
    };
}

// ---------------------------------------------------------------------------
// Shapes: pictures, shapes, text boxes and tables share the frame members.

struct ShapeFacts {
    // One form for four kinds of document item, in points, so that the frame getters need not know
    // which kind they describe. Fields that a kind does not have keep the defaults given here.
    double width = 0;
    double height = 0;
    reflowcore::Rect bounds;
    int32_t wrapping = 0;
    int32_t horizontalAlignment = 0; // 0 none (placed at its offset), 1 centre, 2 right
    int32_t anchoring = 0;           // 0 the text around it (inline), 1 the page (floating)
    reflowcore::Border line;
    uint32_t fill = reflowcore::kNoColour;
    double rotation = 0;
    std::wstring altText;
};

// Each case fills in what its item offers. Shapes, text boxes and tables then share the code after
// the switch, while images return early.
std::optional<ShapeFacts> ShapeFactsOf(ModelStore& store, const Entry& entry)
{
    const Document& document = store.Document();
    ShapeFacts facts;
    switch (entry.element) {
    case Element::Shape: {
        const reflowcore::Shape* shape = At(document.shapes, entry.index);
        // A non-zero `sub` names something belonging to the shape, such as its fill, which has no
        // frame of its own. The text box case refuses it for the same reason.
        if (shape == nullptr || entry.sub != 0) {
            return std::nullopt;
        }
        facts.bounds = shape->bounds;
        facts.wrapping = int32_t(shape->wrapping);
        facts.line = {shape->lineWeight, shape->lineColour, shape->lineStyle};
        // A line encloses no area, so any fill colour stored with it is dropped and its Fill
        // reference is 0.
        facts.fill = shape->kind == reflowcore::ShapeKind::Line ? reflowcore::kNoColour : shape->fill;
        facts.rotation = shape->rotation;
        break;
    }
    case Element::Image: {
        const reflowcore::Image* image = At(document.images, entry.index);
        if (image == nullptr) {
            return std::nullopt;
        }
        facts.bounds = image->bounds;
        facts.wrapping = int32_t(image->wrapping);
        facts.altText = image->altText;
        // The image's own size is used when positive, otherwise the size of its bounds: a width of
        // 0 with bounds 100 points wide gives 100. Width and height are decided separately.
        facts.width = image->width > 0 ? image->width : image->bounds.Width();
        facts.height = image->height > 0 ? image->height : image->bounds.Height();
        facts.anchoring = image->wrapping == reflowcore::Wrapping::Inline ? 0 : 1;
        // Must return here: the code after the switch would overwrite the size with that of the
        // bounds.
        return facts;
    }
    case Element::TextBox: {
        const reflowcore::TextBox* box = At(document.textBoxes, entry.index);
        if (box == nullptr || entry.sub != 0) {
            return std::nullopt;
        }
        facts.bounds = box->bounds;
        facts.wrapping = int32_t(box->wrapping);
        facts.line = box->border;
        facts.fill = box->fill;
        break;
    }
    case Element::Table: {
        const reflowcore::Table* table = At(document.tables, entry.index);
        if (table == nullptr) {
            return std::nullopt;
        }
        facts.bounds = table->bounds;
        // A table takes part in the text flow, so it is reported as inline, and the anchoring
        // below comes out as 0.
        facts.wrapping = int32_t(reflowcore::Wrapping::Inline);
        facts.horizontalAlignment = table->alignment == reflowcore::Alignment::Center  ? 1
                                    : table->alignment == reflowcore::Alignment::Right ? 2
                                                                                       : 0;
        break;
    }
    default:
        return std::nullopt;
    }
    facts.width = facts.bounds.Width();
    facts.height = facts.bounds.Height();
    // Any wrapping other than inline counts as floating and is anchored to the page.
    facts.anchoring = facts.wrapping == int32_t(reflowcore::Wrapping::Inline) ? 0 : 1;
    return facts;
}

// Members of the placement: index 0 and 1 both name the shape's one
// placement on its page.
bool Placement(double value, uint32_t index, double& out)
{
    // The value is written for any index; false for index 2 and above is what Add turns into
    // BadData.
    out = value;
    return index <= 1;
}

// Used for the five shape kinds and for tables. ShapeFactsOf goes by the entry's element, so the
// same getters fit all of them.
void AddFrameMembers(TypeTraits& traits)
{
    MembersOf<ShapeFacts>(traits, ShapeFactsOf)
        .Double(L"Width", [](const ShapeFacts& f) { return f.width; })
        .Double(L"Height", [](const ShapeFacts& f) { return f.height; })
        .Integral(L"WrappingType", [](const ShapeFacts& f) { return f.wrapping; })
        .Integral(L"VerticalAlignment", [](const ShapeFacts&) { return 0; })
        .Integral(L"VerticalAnchoring", [](const ShapeFacts& f) { return f.anchoring; })
        .Integral(L"HorizontalAlignment", [](const ShapeFacts& f) { return f.horizontalAlignment; })
        .Integral(L"HorizontalAnchoring", [](const ShapeFacts& f) { return f.anchoring; })
        .Integral(L"LineColor",
                  [](const ShapeFacts& f) {
                      // When BorderLineOf answers false, LineColor and LineStyle are kNone but
                      // LineType is 1. LineWeight does not ask it and gives the stored weight.
                      CNorvaBorderLine line;
                      return BorderLineOf(f.line, line) ? int32_t(line.colour) : kNone;
                  })
        .Double(L"LineWeight", [](const ShapeFacts& f) { return f.line.weight; })
        .Integral(L"LineStyle",
                  [](const ShapeFacts& f) {
                      CNorvaBorderLine line;
                      return BorderLineOf(f.line, line) ? int32_t(line.dash) : kNone;
                  })
        .Integral(L"LineType",
                  [](const ShapeFacts& f) {
                      CNorvaBorderLine line;
                      return BorderLineOf(f.line, line) ? int32_t(line.compound) : 1;
                  })
        .Double(L"Skew", [](const ShapeFacts&, uint32_t i, double& v) { return Placement(0.0, i, v); })
        .Double(L"XScale", [](const ShapeFacts&, uint32_t i, double& v) { return Placement(1.0, i, v); })
        .Double(L"YScale", [](const ShapeFacts&, uint32_t i, double& v) { return Placement(1.0, i, v); })
        .Double(L"XOffset", [](const ShapeFacts& f, uint32_t i, double& v) { return Placement(f.bounds.left, i, v); })
        .Double(L"YOffset", [](const ShapeFacts& f, uint32_t i, double& v) { return Placement(f.bounds.top, i, v); })
        .Double(L"Rotation", [](const ShapeFacts& f, uint32_t i, double& v) { return Placement(f.rotation, i, v); });
    // "No fill" is a success with target 0; BadData is kept for an object that does not exist.
    traits.references[L"Fill"] = [](const MemberCall& call, uint64_t& target) -> EngineStatus {
        const std::optional<ShapeFacts> facts = ShapeFactsOf(call.store, call.entry);
        if (!facts) {
            return Status::BadData;
        }
        const bool fillable = call.entry.element == Element::Shape || call.entry.element == Element::TextBox;
        // The fill has no index of its own. It is an entry with the owner's element and index,
        // marked by kFillSub, with the owner as parent; the record function of kFillRecordType
        // reads the colour back through that index.
        target = fillable && facts->fill != reflowcore::kNoColour
                     ? call.store.IdOf(call.entry.element, call.entry.index, kFillSub, call.entry.id)
                     : 0;
        return Status::Success;
    };
}

CNDBObject* ShapeRecord(ModelStore& store, const Entry& entry, bool)
{
    // Serves as the existence check for all kinds, so the code below can build the record without
    // testing again. The caption passed on is altText, which only images fill in.
    const std::optional<ShapeFacts> facts = ShapeFactsOf(store, entry);
    if (!facts) {
        return nullptr;
    }
    if (entry.type == kGraphicType) {
        auto* graphic = new CNorvaGraphic(entry.type, entry.id, entry.parent, facts->altText, 0);
        // Direct indexing is possible because ShapeTypeOf gives kGraphicType to shapes alone, and
        // ShapeFactsOf has just found this one.
        graphic->m_subpaths = SubpathsOf(store.Document().shapes[size_t(entry.index)]);
        return graphic;
    }
    return new CNorvaShape(entry.type, entry.id, entry.parent, facts->altText, 0);
}

uint32_t ShapeTypeOf(const Document& document, int32_t index, int32_t sub)
{
    // Tested first, because a fill entry carries the index of its shape and would otherwise get
    // the shape's own type.
    if (sub == kFillSub) {
        return kFillRecordType;
    }
    const reflowcore::Shape* shape = At(document.shapes, index);
    if (shape == nullptr) {
        return 0;
    }
    switch (shape->kind) {
    case reflowcore::ShapeKind::Group:
        return kGroupType;
    case reflowcore::ShapeKind::Line:
    case reflowcore::ShapeKind::Path:
        return kGraphicType;
    case reflowcore::ShapeKind::Rectangle:
    case reflowcore::ShapeKind::Ellipse:
        // Rectangles and ellipses leave the switch and get the general shape type, as would a kind
        // without a case.
        break;
    }
    return kShapeType;
}

void RegisterShapes(TypeRegistry& types)
{
    types.SetTypeOf(Element::Shape, ShapeTypeOf);
    types.SetTypeOf(Element::Image, [](const Document&, int32_t, int32_t) { return kImageType; });
    // One text box index stands for three objects, told apart by `sub`: the content section, the
    // fill and the box itself.
    types.SetTypeOf(Element::TextBox, [](const Document&, int32_t, int32_t sub) {
        return sub == kContentSectionSub ? kSectionType : sub == kFillSub ? kFillRecordType : kTextBoxType;
    });
    // The shared members go in first. The group and text box code below then adds to the same
    // traits without replacing them.
    for (const uint32_t code : {kShapeType, kGroupType, kImageType, kGraphicType, kTextBoxType}) {
        TypeTraits& traits = types.Type(code);
        AddFrameMembers(traits);
        traits.record = ShapeRecord;
    }
    types.Type(kGroupType).children = [](ModelStore& store, const Entry& entry) {
        std::vector<uint64_t> ids;
        const reflowcore::Shape* group = At(store.Document().shapes, entry.index);
        // Lists only the direct children. A nested group appears as one ID and lists its own
        // children when it is asked in turn.
        for (const int32_t child : group ? group->children : std::vector<int32_t>{}) {
            // A group never holds itself; a damaged model that says so is cut short.
            if (child != entry.index && At(store.Document().shapes, child) != nullptr) {
                ids.push_back(store.IdOf(Element::Shape, child, 0, entry.id));
            }
        }
        return ids;
    };

    TypeTraits& textBox = types.Type(kTextBoxType);
    auto boxOf = [](ModelStore& store, const Entry& entry) -> std::optional<const reflowcore::TextBox*> {
        const reflowcore::TextBox* box = At(store.Document().textBoxes, entry.index);
        return box != nullptr && entry.sub == 0 ? std::optional(box) : std::nullopt;
    };
    // This Rotation goes into the integral table and describes the text: direction 1 gives 90, 2
    // gives 270, anything else 0. The Rotation from AddFrameMembers is in the table of doubles and
    // describes the frame, so the two do not replace each other.
    MembersOf<const reflowcore::TextBox*>(textBox, boxOf)
        .Integral(L"IsAnnotation", [](const reflowcore::TextBox*) { return 0; })
        .Integral(L"Rotation", [](const reflowcore::TextBox* box) {
            return box->textDirection == 1 ? 90 : box->textDirection == 2 ? 270 : 0;
        });

    // The entry's element and index are those of the owner, so the colour is read from the shape
    // or text box itself.
    types.Type(kFillRecordType).record = [](ModelStore& store, const Entry& entry, bool) -> CNDBObject* {
        const Document& document = store.Document();
        uint32_t colour = reflowcore::kNoColour;
        if (entry.element == Element::Shape && At(document.shapes, entry.index) != nullptr) {
            colour = document.shapes[size_t(entry.index)].fill;
        } else if (entry.element == Element::TextBox && At(document.textBoxes, entry.index) != nullptr) {
            colour = document.textBoxes[size_t(entry.index)].fill;
        }
        // Also the way out for an owner that does not exist, since `colour` then still has its
        // starting value.
        if (colour == reflowcore::kNoColour) {
            return nullptr;
        }
        auto* fill = new CNorvaFill(entry.id, entry.parent);
        fill->m_kind = CNorvaFill::Solid;
        // Splits the packed value. For 0x40FF8000 the colour is 0xFF8000 and the alpha byte is
        // 0x40 (64), so the opacity is (255 - 64) * 257 = 49087. The factor 257 stretches 0 to 255
        // over 0 to 65535 exactly.
        fill->m_colour = colour & 0x00FFFFFFu;
        // The document's alpha byte counts transparency (0 opaque).
        fill->m_opacity = int32_t(255 - (colour >> 24)) * 257;
        return fill;
    };
}

// ---------------------------------------------------------------------------
// Tables and cells

struct CellFacts {
    const reflowcore::Table* table = nullptr;
    const reflowcore::TableCell* cell = nullptr;
};

// Cells are entries of their table with sub = row << 16 | position in the row.
std::optional<CellFacts> CellOf(ModelStore& store, const Entry& entry)
{
    const reflowcore::Table* table = At(store.Document().tables, entry.index);
    // A negative `sub` is refused before it is split, so the row and the position taken from it
    // cannot be negative.
    if (table == nullptr || entry.element != Element::Cell || entry.sub < 0) {
        return std::nullopt;
    }
    // A sub of 131075 is 2 << 16 | 3: row 2, position 3. The position counts the cells stored in
    // that row, and 16 bits limit it to 65535.
    const reflowcore::TableRow* row = At(table->rows, entry.sub >> 16);
    const reflowcore::TableCell* cell = row != nullptr ? At(row->cells, entry.sub & 0xFFFF) : nullptr;
    return cell != nullptr ? std::optional(CellFacts{table, cell}) : std::nullopt;
}

CNorvaCellEdits& EditsOf(ModelStore& store, uint64_t cell)
{
    using Edits = std::map<uint64_t, CNorvaCellEdits>;
    // The slot has no type of its own, so whatever uses this key must store the same map type; the
    // cast below relies on it. The shared pointer remembers how to delete the map although it is
    // held as void.
    std::shared_ptr<void>& slot = store.extensions["frames.cell-edits"];
    if (!slot) {
        slot = std::make_shared<Edits>();
    }
    // Adds empty edits the first time a cell is asked for. References into a std::map stay valid
    // while other cells are added, so a caller may hold on to the one it gets. The edits belong to
    // the store and outlive any single cell record.
    return (*static_cast<Edits*>(slot.get()))[cell];
}

void RegisterTables(TypeRegistry& types)
{
    types.SetTypeOf(Element::Table, [](const Document&, int32_t, int32_t) { return kTableType; });
    TypeTraits& table = types.Type(kTableType);
    AddFrameMembers(table);
    auto tableOf = [](ModelStore& store, const Entry& entry) -> std::optional<const reflowcore::Table*> {
        const reflowcore::Table* t =
            entry.element == Element::Table ? At(store.Document().tables, entry.index) : nullptr;
        return t != nullptr ? std::optional(t) : std::nullopt;
    };
    MembersOf<const reflowcore::Table*>(table, tableOf)
        .Integral(L"RowCount", [](const reflowcore::Table* t) { return int32_t(t->rows.size()); })
        .Integral(L"ColumnCount",
                  [](const reflowcore::Table* t, uint32_t row, int32_t& v) {
                      // The member index is a row number here, as rows may differ in length. With
                      // rows of 3 and 2 cells, index 0 gives 3, index 1 gives 2 and index 2 gives
                      // BadData.
                      v = row < t->rows.size() ? int32_t(t->rows[row].cells.size()) : 0;
                      return row < t->rows.size();
                  })
        .Double(L"CellsGap", [](const reflowcore::Table* t) { return t->cellsGap; });
    table.record = [](ModelStore& store, const Entry& entry, bool) -> CNDBObject* {
        const reflowcore::Table* t = At(store.Document().tables, entry.index);
        if (t == nullptr) {
            return nullptr;
        }
        auto* record = new CNorvaTable(entry.id, entry.parent, *t);
        // The record gets the address of the store's document, not a copy, so it must not use it
        // after the document is gone.
        record->m_document = &store.Document();
        return record;
    };

    types.SetTypeOf(Element::Cell, [](const Document&, int32_t, int32_t) { return kCellType; });
    TypeTraits& cell = types.Type(kCellType);
    // Both members have fixed values, but CellOf still runs first, so a cell that does not exist
    // answers BadData and not a default.
    MembersOf<CellFacts>(cell, CellOf)
        .Integral(L"TextDirection", [](const CellFacts&) { return 0; })
        .String(L"Format", [](const CellFacts&) { return std::wstring(L"General"); });
    cell.children = [](ModelStore& store, const Entry& entry) {
        const std::optional<CellFacts> facts = CellOf(store, entry);
        return facts ? BlockIds(store, facts->cell->content, entry.id) : std::vector<uint64_t>{};
    };
    cell.record = [](ModelStore& store, const Entry& entry, bool forWrite) -> CNDBObject* {
        const std::optional<CellFacts> facts = CellOf(store, entry);
        if (!facts) {
            return nullptr;
        }
        // The edits are looked up by the cell's ID, so records made for the same cell one after
        // another share them. A record made for reading also creates the entry. This is the one
        // record function here that passes `forWrite` on.
        return new CNorvaCell(entry.id, entry.parent, store.Document(), *facts->cell, EditsOf(store, entry.id),
                              forWrite);
    };
}

} // namespace

// Each call covers its own elements and type codes, and the stored functions look things up only
// when called, so the order of the four is free. All are needed, though: a text box's content gets
// its type code in RegisterShapes and its members in RegisterSections.
void RegisterFrameTypes(TypeRegistry& types)
{
    RegisterSections(types);
    RegisterHeadersFooters(types);
    RegisterShapes(types);
    RegisterTables(types);
}

} // namespace norvacore
