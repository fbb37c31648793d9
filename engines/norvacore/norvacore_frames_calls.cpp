// The flat engine calls of single frame kinds: a table's cells, a text box's
// content and a picture's pixels.
#include "engines/norvacore/norvacore_frames.h"
#include "engines/norvacore/norvacore_store.h"
#include "engines/pixelkit/pixelkit.h"

#include <memory>
#include <new>

namespace {

namespace Status = EngineStatusCode;
using norvacore::Element;
using norvacore::Entry;
using norvacore::ModelStore;

// An object of one element kind: its store, entry and document element.
template <class Item>
struct Found {
    ModelStore* store = nullptr;
    const Entry* entry = nullptr;
    const Item* item = nullptr;
};

template <class Item>
Found<Item> Find(NORVAOBJECTHANDLE object, Element element, const std::vector<Item> reflowcore::Document::*items)
{
    // On each failure path an empty Found is returned rather than a half-filled one, so callers
    // need to test only `item`; when it is set, `store` and `entry` are set too.
    Found<Item> found;
    found.store = norvacore::StoreOfObject(object, &found.entry);
    // An entry with a nonzero `sub` stands for something the element owns. A text box's content
    // section has the box's element and index, so without the `sub` test it would pass for the box
    // itself.
    if (found.store == nullptr || found.entry == nullptr || found.entry->element != element || found.entry->sub != 0) {
        return {};
    }
    // The caller's pointer to member picks the list, so one lookup serves tables, text boxes and
    // images.
    const std::vector<Item>& all = found.store->Document().*items;
    if (found.entry->index < 0 || size_t(found.entry->index) >= all.size()) {
        return {};
    }
    found.item = &all[size_t(found.entry->index)];
    return found;
}

// Runs a call's body inside the stores' read scope with its out-parameter
// cleared first; nothing thrown leaves the call.
template <class Out, class Body>
EngineStatus Guarded(Out* out, Body body)
{
    // Nothing is written through a null pointer, and the bodies can take the out-parameter as a
    // reference.
    if (out == nullptr) {
        return Status::Fail;
    }
    *out = Out{};
    try {
        const norvacore::StoreReadScope scope;
        return body(*out);
    } catch (const std::bad_alloc&) {
        return Status::NotEnoughMemory;
    } catch (...) {
        return Status::Fail;
    }
}

// Cells are numbered within their table by row << 16 | position in the row.
constexpr uint32_t kMaxRows = 0x7FFF;
// With these limits the packed number stays a non-negative int32_t: row 2, position 3 gives 2 *
// 65536 + 3 = 131075, and the largest pair gives 0x7FFFFFFF.
constexpr uint32_t kMaxCellsInRow = 0xFFFF;

} // namespace

EngineStatus NorvaTableGetCellMember(NORVAOBJECTHANDLE table, uint32_t row, uint32_t column, NORVAOBJECTHANDLE* cell)
{
    return Guarded(cell, [&](NORVAOBJECTHANDLE& out) {
        const auto found = Find(table, Element::Table, &reflowcore::Document::tables);
        // The order matters: `rows[row]` may be indexed only after `row` has been checked against
        // the row count.
        if (found.item == nullptr || row >= found.item->rows.size() || column >= found.item->rows[row].cells.size() ||
            row > kMaxRows || column > kMaxCellsInRow) {
            return Status::BadData;
        }
        // The shift binds before the or, so the position fills the low 16 bits. The table's own id
        // goes along as the parent.
        out = found.store->IdOf(Element::Cell, found.entry->index, int32_t(row << 16 | column), found.entry->id);
        return Status::Success;
    });
}

EngineStatus NorvaTextBoxCollection(NORVAOBJECTHANDLE textBox, NORVAOBJECTHANDLE* section)
{
    return Guarded(section, [&](NORVAOBJECTHANDLE& out) {
        const auto found = Find(textBox, Element::TextBox, &reflowcore::Document::textBoxes);
        if (found.item == nullptr) {
            return Status::BadData;
        }
        // The section has no index of its own: it is the box's element and index told apart by the
        // `sub`, with the box as parent.
        out = found.store->IdOf(Element::TextBox, found.entry->index, norvacore::kContentSectionSub, found.entry->id);
        return Status::Success;
    });
}

EngineStatus NorvaImageGetCxImage(NORVAOBJECTHANDLE image, pixelkit::CxImage** result)
{
    return Guarded(result, [&](pixelkit::CxImage*& out) {
        const auto found = Find(image, Element::Image, &reflowcore::Document::images);
        if (found.item == nullptr) {
            return Status::BadData;
        }
        // The image stays owned here until decoding has succeeded, so a failed decode or an
        // exception frees it and the caller's pointer stays null.
        auto decoded = std::make_unique<pixelkit::CxImage>();
        if (found.item->data.empty() || !decoded->Decode(found.item->data.data(), found.item->data.size())) {
            return Status::BadData;
        }
        out = decoded.release();
        return Status::Success;
    });
}
