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

// The store and entry of an object of one element kind (and sub), or null.
ModelStore* Find(NORVAOBJECTHANDLE object, Element element, int32_t sub, const Entry** entry)
{
    ModelStore* store = norvacore::StoreOfObject(object, entry);
    if (store == nullptr || *entry == nullptr || (*entry)->element != element || (*entry)->sub != sub) {
        return nullptr;
    }
    return store;
}

// Cells are numbered within their table by row << 16 | position in the row.
constexpr uint32_t kMaxRows = 0x7FFF;
constexpr uint32_t kMaxCellsInRow = 0xFFFF;

} // namespace

EngineStatus NorvaTableGetCellMember(NORVAOBJECTHANDLE table, uint32_t row, uint32_t column,
                                     NORVAOBJECTHANDLE* cell)
{
    if (cell == nullptr) {
        return Status::Fail;
    }
    *cell = 0;
    try {
        const norvacore::StoreReadScope scope;
        const Entry* entry = nullptr;
        ModelStore* store = Find(table, Element::Table, 0, &entry);
        if (store == nullptr || entry->index < 0 || size_t(entry->index) >= store->Document().tables.size()) {
            return Status::BadData;
        }
        const reflowcore::Table& model = store->Document().tables[size_t(entry->index)];
        if (row >= model.rows.size() || column >= model.rows[row].cells.size() || row > kMaxRows ||
            column > kMaxCellsInRow) {
            return Status::BadData;
        }
        *cell = store->IdOf(Element::Cell, entry->index, int32_t(row << 16 | column), entry->id);
        return Status::Success;
    } catch (const std::bad_alloc&) {
        return Status::NotEnoughMemory;
    } catch (...) {
        return Status::Fail;
    }
}

EngineStatus NorvaTextBoxCollection(NORVAOBJECTHANDLE textBox, NORVAOBJECTHANDLE* section)
{
    if (section == nullptr) {
        return Status::Fail;
    }
    *section = 0;
    try {
        const norvacore::StoreReadScope scope;
        const Entry* entry = nullptr;
        ModelStore* store = Find(textBox, Element::TextBox, 0, &entry);
        if (store == nullptr || entry->index < 0 || size_t(entry->index) >= store->Document().textBoxes.size()) {
            return Status::BadData;
        }
        *section = store->IdOf(Element::TextBox, entry->index, norvacore::kContentSectionSub, entry->id);
        return Status::Success;
    } catch (const std::bad_alloc&) {
        return Status::NotEnoughMemory;
    } catch (...) {
        return Status::Fail;
    }
}

EngineStatus NorvaImageGetCxImage(NORVAOBJECTHANDLE image, pixelkit::CxImage** result)
{
    if (result == nullptr) {
        return Status::Fail;
    }
    *result = nullptr;
    try {
        const norvacore::StoreReadScope scope;
        const Entry* entry = nullptr;
        ModelStore* store = Find(image, Element::Image, 0, &entry);
        if (store == nullptr || entry->index < 0 || size_t(entry->index) >= store->Document().images.size()) {
            return Status::BadData;
        }
        const reflowcore::Image& picture = store->Document().images[size_t(entry->index)];
        auto decoded = std::make_unique<pixelkit::CxImage>();
        if (picture.data.empty() || !decoded->Decode(picture.data.data(), picture.data.size())) {
            return Status::BadData;
        }
        *result = decoded.release();
        return Status::Success;
    } catch (const std::bad_alloc&) {
        return Status::NotEnoughMemory;
    } catch (...) {
        return Status::Fail;
    }
}
