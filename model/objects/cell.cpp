/*
 * Reads and changes one table cell, mostly through its CNorvaCell store record. WithRecord opens
 * that record for the length of one callback; the format text is instead read by member name, and
 * the hyperlink is searched for in the child wrappers. Non-empty texts, the borders and a found
 * hyperlink are kept and not read again, while width, spans, fill, alignment and text type are
 * read anew at each call. The setters write to the record and touch none of the kept fields.
 */
#include "model/objects/cell.h"

#include "engines/norvacore/norvacore_frames.h"
#include "foundation/exceptions.h"
#include "model/model_object_makers.h"
#include "model/objects/hyperlink.h"
#include "model/objects/paragraph.h"
#include "model/objects/run.h"
#include "runtime/utf16.h"

namespace NorvaFramework::Model::Plumbing {

namespace {
constexpr uint32_t kCellTypeCode = 18;
// What the cell's own fields weigh beside the collection.
constexpr uint32_t kCellFieldsSize = 4 * sizeof(std::wstring) + sizeof(BordersSmartPtr);
} // namespace

// The second argument is the parent, not the handle as in the base class. The handle stays 0 until
// SetHandle is called.
Cell::Cell(NativeModelPtr model, uint64_t parent) : NorvaCollection(std::move(model)), m_parent(parent)
{
    SetTypeCode(kCellTypeCode);
}

Cell::Cell(NativeModelPtr model, uint64_t handle, uint64_t parent)
    : NorvaCollection(std::move(model), handle), m_parent(parent)
{
    SetTypeCode(kCellTypeCode);
}

Cell::~Cell()
{
    m_hyperlink.reset();
    m_borders.reset();
}

uint32_t Cell::CalcMemorySize()
{
    return NorvaCollection::CalcMemorySize() + kCellFieldsSize +
           static_cast<uint32_t>((m_text.size() + m_value.size() + m_format.size()) * sizeof(wchar_t)) +
           (m_hyperlink ? m_hyperlink->GetMemorySize() : 0);
}

// Runs the callback while the record is open and closes it on return or exception. The plain auto
// return type hands the result back by value; a callback must not return pointers into the record.
// No active transaction, or a record of another class, ends in framework_error.
template <class Use>
auto Cell::WithRecord(bool forWrite, Use use)
{
    CheckModelOpen(m_model);
    if (m_handle == 0) {
        throw framework_error();
    }
    const StoreObjectReader reader(m_handle, forWrite);
    auto* record = reader.as<CNorvaCell>();
    if (record == nullptr) {
        throw framework_error();
    }
    return use(*record);
}

// The UTF-16 form is stored before the wide text, whose being non-empty marks both as ready. If
// the read or the conversion throws, the wide text stays empty and the next call tries again. An
// empty text is likewise read again at each call.
template <class Read>
const std::wstring& Cell::Kept(std::wstring& kept, std::u16string& utf16, Read read)
{
    if (kept.empty()) {
        std::wstring text = read();
        utf16 = nf::ToUtf16(text);
        kept = std::move(text);
        RefreshMemorySize();
    }
    return kept;
}

const std::wstring& Cell::GetText()
{
    return Kept(m_text, m_textUtf16, [this] {
        const bool transform = NativeModel::GetTransformPrivateUnicode(m_model);
        return WithRecord(false, [transform](CNorvaCell& record) { return record.GetText(transform); });
    });
}

const std::wstring& Cell::GetValue()
{
    return Kept(m_value, m_valueUtf16,
                [this] { return WithRecord(false, [](CNorvaCell& record) { return record.GetValue(); }); });
}

const std::wstring& Cell::GetFormat()
{
    return Kept(m_format, m_formatUtf16, [this] { return GetStringMember(L"Format"); });
}

const char16_t* Cell::GetTextUtf16()
{
    // Called for its effect of filling both forms. The pointer returned belongs to the cell and
    // must not outlive it.
    GetText();
    return m_textUtf16.c_str();
}

const char16_t* Cell::GetValueUtf16()
{
    GetValue();
    return m_valueUtf16.c_str();
}

const char16_t* Cell::GetFormatUtf16()
{
    GetFormat();
    return m_formatUtf16.c_str();
}

Interop::Color Cell::GetFillColor()
{
    return EngineColor(WithRecord(false, [](CNorvaCell& record) { return record.GetFillColor(); }));
}

bool Cell::HasFillColor()
{
    return !IsNoColor(WithRecord(false, [](CNorvaCell& record) { return record.GetFillColor(); }));
}

BordersSmartPtr Cell::GetBorders()
{
    if (m_borders) {
        return m_borders;
    }
    // The line styles are built inside the callback, while the border-line records can still be
    // read. A side without a line is an empty pointer inside a Borders object that itself exists.
    m_borders = WithRecord(false, [](CNorvaCell& record) {
        return std::make_shared<Borders>(LineStyleFromBorderLine(record.GetBorderLine(kBorderLeft)),
                                         LineStyleFromBorderLine(record.GetBorderLine(kBorderTop)),
                                         LineStyleFromBorderLine(record.GetBorderLine(kBorderRight)),
                                         LineStyleFromBorderLine(record.GetBorderLine(kBorderBottom)));
    });
    return m_borders;
}

// Returns the first link found, going through the paragraphs in order and the runs within each;
// children of other classes are passed over. A search without result is not remembered and runs
// again at the next call.
std::shared_ptr<Hyperlink> Cell::GetHyperlink()
{
    if (m_hyperlink) {
        return m_hyperlink;
    }
    for (const NorvaObjectSmartPtr& child : GetNorvaObjects()) {
        const std::shared_ptr<Paragraph> paragraph = Paragraph::DynamicCast(child);
        if (!paragraph) {
            continue;
        }
        for (const RunSmartPtr& run : paragraph->GetRuns()) {
            if (std::shared_ptr<Hyperlink> link = run ? run->GetHyperlink() : nullptr) {
                m_hyperlink = std::move(link);
                RefreshMemorySize();
                return m_hyperlink;
            }
        }
    }
    return nullptr;
}

double Cell::GetWidth()
{
    return WithRecord(false, [](CNorvaCell& record) { return record.GetWidth(); });
}

int32_t Cell::GetRowSpan()
{
    return WithRecord(false, [](CNorvaCell& record) { return record.GetRowSpan(); });
}

int32_t Cell::GetColSpan()
{
    return WithRecord(false, [](CNorvaCell& record) { return record.GetColSpan(); });
}

int32_t Cell::GetCellVerticalAlignment()
{
    return WithRecord(false, [](CNorvaCell& record) { return record.GetVerticalAlignment(); });
}

void Cell::SetCellVerticalAlignment(int32_t alignment)
{
    WithRecord(true, [alignment](CNorvaCell& record) {
        // An equal value skips the setter, although the record has by then been opened for
        // writing.
        if (record.GetVerticalAlignment() == alignment) {
            return;
        }
        if (record.m_readAssertion != 0) {
            NDBAssertWriteAllowed(&record);
        }
        record.SetVerticalAlignment(alignment);
    });
}

int32_t Cell::GetTextType()
{
    return WithRecord(false, [](CNorvaCell& record) { return record.GetTextProperties()->GetTextType(); });
}

void Cell::SetTextType(int32_t textType)
{
    WithRecord(true, [textType](CNorvaCell& record) {
        CNorvaCellTextProperties* properties = record.GetTextProperties();
        if (properties->GetTextType() == textType) {
            return;
        }
        // The assertion is made on the cell record, through which the text properties were
        // reached.
        if (record.m_readAssertion != 0) {
            NDBAssertWriteAllowed(&record);
        }
        properties->SetTextType(textType);
    });
}

std::shared_ptr<Cell> Cell::DynamicCast(const NorvaObjectSmartPtr& object)
{
    return std::dynamic_pointer_cast<Cell>(object);
}

NorvaObjectSmartPtr MakeCell(const NativeModelPtr& model, uint64_t handle, uint32_t typeCode, uint64_t parent)
{
    auto cell = std::make_shared<Cell>(model, parent);
    // The constructor used here takes only the model and parent, so the handle must follow;
    // without it WithRecord raises.
    cell->SetHandle(handle);
    cell->SetTypeCode(typeCode);
    return cell;
}

} // namespace NorvaFramework::Model::Plumbing
