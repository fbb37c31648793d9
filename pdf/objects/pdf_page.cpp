/*
 * Reads and edits one page's dictionary entries and hands layout, text selection and drawing
 * requests for that page to the native engine. Box, rotation and resource reads are kept together
 * with the engine's edit count, so after an edit of any item the next read looks them up again. A
 * box getter tries its keys in order, each on the page and then up the ancestor chain, and ends at
 * the media box or a fixed default. A setter that needs a new entry goes through one replacing
 * routine, which restores the old entry when filling the new one fails. Drawing switches a
 * process-wide graphics mode, so it must be put back on success and failure alike.
 */
#include "pdf/objects/pdf_page.h"

#include "engines/npal/npal.h"
#include "engines/pdfvault/pdfvault.h"
#include "engines/pdfwerk/pdfwerk_std.h"
#include "engines/pixelkit/pixelkit.h"
#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"
#include "pdf/objects/pdf_array.h"
#include "pdf/objects/pdf_date.h"
#include "pdf/objects/pdf_item_pool.h"
#include "pdf/objects/pdf_number.h"
#include "pdf/objects/pdf_pages.h"
#include "pdf/objects/pdf_rectangle.h"
#include "pdf/objects/pdf_string.h"
#include "pdf/objects/pdf_text_codecs.h"
#include "runtime/shared_cast.h"
#include "runtime/utf16.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace NorvaFramework::Pdf::Plumbing {

NF_PDF_DEFINE_CONSTRUCTORS(PdfPage, PdfDictionary, Page)

PdfPage::~PdfPage() = default;

namespace {

constexpr int32_t kArrayType = 4;
constexpr int32_t kNumberType = 7;
constexpr int32_t kNullType = 11;

// A value that is not a number counts as 0 instead of failing, so a malformed entry leaves the
// page readable and unrotated.
int32_t RotationOf(const PdfItemSmartPtr& value)
{
    auto number = PdfNumber::DynamicCast(value);
    return number ? number->GetTruncatedValue() : 0;
}

// The numbers of a rectangle in their order; an element of another kind
// is refused.
std::vector<double> NumbersOf(const PdfArray& box)
{
    // The result has as many numbers as the array has elements, and SetBox writes exactly that
    // many. Each element is resolved first, so a number given by reference is accepted.
    std::vector<double> numbers;
    for (const PdfItemSmartPtr& element : box.GetPdfArrayItemsCollection()) {
        auto number = PdfNumber::DynamicCast(PdfItem::GetIndirectionItem(element));
        if (!number) {
            throw invalid_operation("PdfItemTypeInvalid");
        }
        numbers.push_back(number->GetValue());
    }
    return numbers;
}

// The stream writes six significant digits by default, so an edge of 1234.5678 comes out as
// 1234.57.
std::wstring BoxToText(const PdfRectangle& box)
{
    std::wostringstream text;
    text << L"Left = " << box.GetLeft() << L", Top = " << box.GetTop() << L", Right = " << box.GetRight()
         << L", Bottom = " << box.GetBottom();
    return text.str();
}

} // namespace

void PdfPage::SetOriginalReference(PdfItemSmartPtr reference)
{
    m_originalReference = std::move(reference);
    // CalcMemorySize counts the reference, so the size has to be worked out again whenever it
    // changes.
    RefreshSize();
}

std::shared_ptr<PdfPages> PdfPage::GetParent() const
{
    return PdfPages::ParentOf(*this);
}

std::shared_ptr<PdfDictionary> PdfPage::GetResources() const
{
    // Kept is where the dictionary was found, not its wrapper: each call
    // hands out a wrapper of its own, of the class the factory gives it.
    const uint64_t edits = PdfItemEditCount();
    if (m_resources.HeldAt(edits)) {
        // A kept handle is used without reading the page dictionary, so the handle and open checks
        // have to be made here.
        RequireHandle();
        RequireOpen();
        return m_resources.value != nullptr ? nf::SharedCast<PdfDictionary>(WrapEngineItem(
                                                  m_resources.value, GetNativeDocument(), std::wstring()))
                                            : nullptr;
    }
    auto resources = PdfPages::ResourcesOf(*this);
    // Null is kept as well: a page without resources counts as known and is not searched again
    // until an edit is counted.
    m_resources.Keep(edits, resources ? resources->GetHandle() : nullptr);
    return resources;
}

PdfItemSmartPtr PdfPage::GetContents() const
{
    return Resolved("Contents");
}

// An entry that does not cast to a rectangle gives null, and Search then goes on to the ancestors
// as if the page had no such box.
std::shared_ptr<PdfRectangle> PdfPage::OwnBox(const char* key) const
{
    return PdfRectangle::DynamicCast(Resolved(key, L"RectangleF"));
}

// The reference points into the cache, which a later call refills after an edit, so a caller
// should use it at once and not hold it across changes.
const std::vector<std::shared_ptr<PdfPages>>& PdfPage::Ancestors() const
{
    const uint64_t edits = PdfItemEditCount();
    // Zero stands for a walk not yet made. Should the engine's own count be 0, the chain is walked
    // again on each call, which costs time but gives no stale answer.
    if (m_ancestorsEdits != 0 && m_ancestorsEdits == edits) {
        return m_ancestors;
    }
    std::vector<std::shared_ptr<PdfPages>> ancestors;
    if (auto parent = GetParent()) {
        // Nodes are compared by engine handle, because two wrappers of one node may be different
        // objects. With a damaged chain A, B, A the set holds A and B, the second A is not
        // inserted, and the walk ends with the two nodes.
        std::set<void*> passed{parent->GetHandle()};
        ancestors.push_back(std::move(parent));
        for (auto node = ancestors.back()->GetParent(); node && passed.insert(node->GetHandle()).second;
             node = ancestors.back()->GetParent()) {
            ancestors.push_back(std::move(node));
        }
    }
    // The list is built in a local and moved in only when complete, so an exception during the
    // walk leaves the earlier list and its count in agreement.
    m_ancestors = std::move(ancestors);
    m_ancestorsEdits = edits;
    return m_ancestors;
}

namespace {

// Indexed by the numeric value of BoxKey, as m_boxes is. A new key has to be added to the enum, to
// this list at the same position, and to the size of m_boxes.
constexpr const char* kBoxKeys[] = {"MediaBox", "CropBox", "BleedBox", "TrimBox", "ArtBox"};

} // namespace

// The uncached lookup behind Find. It never returns Unknown: a key that is missing on the page and
// on its ancestors gives Nowhere, which Find can keep as an answer.
PdfPage::FoundBox PdfPage::Search(BoxKey key) const
{
    const char* name = kBoxKeys[static_cast<std::size_t>(key)];
    FoundBox found;
    found.where = FoundBox::Where::Nowhere;
    if (auto own = OwnBox(name)) {
        found.where = FoundBox::Where::Own;
        // Only the handle is kept for an own box, so MakeBox can wrap the page's actual entry
        // instead of a copy of its numbers.
        found.handle = own->GetHandle();
        return found;
    }
    // The chain runs from the nearest node upwards, so the first box met overrides those further
    // up.
    for (const auto& node : Ancestors()) {
        auto theirs = PdfPages::OwnBoxOf(*node, name);
        if (!theirs) {
            continue;
        }
        // An ancestor's box that is no four numbers reads as the zeros its
        // edges give; a number given by reference is copied as the number.
        found.where = FoundBox::Where::Ancestor;
        if (theirs->GetCount() == 4) {
            for (int32_t i = 0; i < 4; ++i) {
                auto number = PdfNumber::DynamicCast(GetIndirectionItem(theirs->Get(i)));
                found.numbers[i] = number ? number->GetValue() : 0.0;
            }
        }
        return found;
    }
    return found;
}

PdfPage::FoundBox PdfPage::Find(BoxKey key) const
{
    // The count is read before the search: should the search itself count
    // an edit, what it found is kept at the older count and searched again
    // by the next read.
    const uint64_t edits = PdfItemEditCount();
    // One count covers all five keys: a new count sets them all to Unknown, and each is searched
    // only when asked for. After an edit, GetCropBox on a page with only a media box fills Crop
    // with Nowhere and then Media, while Bleed, Trim and Art stay Unknown.
    if (m_boxesEdits != edits) {
        m_boxes.fill(FoundBox());
        m_boxesEdits = edits;
    }
    FoundBox& kept = m_boxes[static_cast<std::size_t>(key)];
    if (kept.where == FoundBox::Where::Unknown) {
        kept = Search(key);
    }
    // Returned as a copy, so a later Find that clears the array cannot change a result the caller
    // still holds.
    return kept;
}

// Expects a result that is Own or Ancestor; BoxOf filters out Nowhere first. An own box comes back
// as a wrapper of the page's entry, so editing that rectangle edits the page.
std::shared_ptr<PdfRectangle> PdfPage::MakeBox(const FoundBox& found) const
{
    if (found.where == FoundBox::Where::Own) {
        return MakePooled<PdfRectangle>(GetNativeDocument(), found.handle);
    }
    return LooseBox(found.numbers);
}

std::shared_ptr<PdfRectangle> PdfPage::LooseBox(const double (&numbers)[4]) const
{
    // A copy in no container: changing it changes neither the ancestor nor
    // the page. Made whole in one call, it counts no edit, so what this and
    // other wrappers keep of what they read stays valid.
    void* copy = nullptr;
    const double* values = numbers;
    CheckedCall([&] { return PdfItemCreateNumbers(4, values, &copy); }, "PdfItemCreateNumbers(%1%, %2%, %3%) == %4%", 4,
                values, &copy);
    return MakePooled<PdfRectangle>(GetNativeDocument(), copy);
}

std::shared_ptr<PdfRectangle> PdfPage::BoxOf(std::initializer_list<BoxKey> keys) const
{
    RequireHandle();
    RequireOpen();
    // Each key is followed through all ancestors before the next one is tried. For GetBleedBox
    // this means that a BleedBox on a parent node wins over a CropBox on the page itself.
    for (BoxKey key : keys) {
        const FoundBox found = Find(key);
        if (found.where != FoundBox::Where::Nowhere) {
            return MakeBox(found);
        }
    }
    const FoundBox media = Find(BoxKey::Media);
    if (media.where != FoundBox::Where::Nowhere) {
        return MakeBox(media);
    }
    // Left, bottom, right and top in points. At 72 points to the inch this is a page of 8.5 by 11
    // inches.
    return LooseBox({0.0, 0.0, 612.0, 792.0});
}

std::shared_ptr<PdfRectangle> PdfPage::GetMediaBox() const
{
    // With no keys the loop in BoxOf is skipped and the lookup starts at its media box step.
    return BoxOf({});
}

std::shared_ptr<PdfRectangle> PdfPage::GetCropBox() const
{
    return BoxOf({BoxKey::Crop});
}

std::shared_ptr<PdfRectangle> PdfPage::GetBleedBox() const
{
    return BoxOf({BoxKey::Bleed, BoxKey::Crop});
}

std::shared_ptr<PdfRectangle> PdfPage::GetTrimBox() const
{
    return BoxOf({BoxKey::Trim, BoxKey::Crop});
}

std::shared_ptr<PdfRectangle> PdfPage::GetArtBox() const
{
    return BoxOf({BoxKey::Art, BoxKey::Crop});
}

void PdfPage::ReplaceEntry(const char* key, int32_t type, const std::function<void(void* entry)>& fill)
{
    RequireHandle();
    // The present entry has to be fetched before the new one is created under the same key,
    // because afterwards the key leads to the new item. Null records that there was none.
    void* previous = nullptr;
    CheckedCall([&] { return PdfDictionaryGetValueByKey(m_handle, key, &previous); },
                "PdfDictionaryGetValueByKey(%1%, %2%, %3%) == %4%", m_handle, key, &previous);
    void* entry = nullptr;
    // A failure here leaves before the try block, so the restoring code runs only once a new entry
    // has been created.
    CheckedCall([&] { return PdfDictionaryCreateEntry(m_handle, type, key, &entry); },
                "PdfDictionaryCreateEntry(%1%, %2%, %3%, %4%) == %5%", m_handle, type, key, &entry);
    try {
        // The new item already sits in the page while it is being filled, which is why a failure
        // halfway has to be undone.
        fill(entry);
    } catch (...) {
        if (previous != nullptr) {
            // The result of the restoring call is not checked, so the exception that reaches the
            // caller is the one that fill raised.
            PdfDictionarySetValueByKey(m_handle, key, previous);
        } else {
            PdfDictionaryRemoveKey(m_handle, key);
        }
        throw;
    }
    RefreshSize();
}

void PdfPage::SetBox(const char* key, const std::shared_ptr<PdfRectangle>& box)
{
    RequireOpen();
    if (!box) {
        // A page without the key is left untouched. For a null item the type alone is the whole
        // value, so the fill function has nothing to do.
        if (ContainsKey(std::string(key))) {
            ReplaceEntry(key, kNullType, [](void*) {});
        }
        return;
    }
    auto own = OwnBox(key);
    // Handles are compared because getters hand out new wrappers. Giving the page its own box back
    // therefore changes nothing, whereas giving it a box obtained by inheritance writes those
    // numbers into an entry of its own.
    if (own && own->GetHandle() == box->GetHandle()) {
        return;
    }
    // Read before the entry is replaced: the box may be an element of the
    // page itself.
    const std::vector<double> numbers = NumbersOf(*box);
    // The numbers are appended at positions 0, 1, 2 and so on. If one of them fails, the exception
    // passes through ReplaceEntry, which puts the old box back, so a partly written one does not
    // remain.
    ReplaceEntry(key, kArrayType, [&](void* target) {
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            const auto position = static_cast<int32_t>(i);
            void* number = nullptr;
            CheckedCall([&] { return PdfArrayCreateEntry(target, kNumberType, position, &number); },
                        "PdfArrayCreateEntry(%1%, %2%, %3%, %4%) == %5%", target, kNumberType, position, &number);
            CheckedCall([&] { return PdfNumberSetValue(number, numbers[i]); }, "PdfNumberSetValue(%1%, %2%) == %3%",
                        number, numbers[i]);
        }
    });
}

void PdfPage::SetMediaBox(std::shared_ptr<PdfRectangle> box)
{
    SetBox("MediaBox", box);
}

void PdfPage::SetCropBox(std::shared_ptr<PdfRectangle> box)
{
    SetBox("CropBox", box);
}

Interop::RectangleF PdfPage::GetVisibleBox() const
{
    const auto crop = GetCropBox();
    const auto media = GetMediaBox();
    // The arguments are left, top, right, bottom. A media box with left 0, bottom 0, right 612,
    // top 792 and a crop box with left -10, bottom 20, right 600, top 800 give left 0, top 792,
    // right 600, bottom 20.
    return Interop::RectangleF(std::max(crop->GetLeft(), media->GetLeft()), std::min(crop->GetTop(), media->GetTop()),
                               std::min(crop->GetRight(), media->GetRight()),
                               std::max(crop->GetBottom(), media->GetBottom()));
}

int32_t PdfPage::GetRotation() const
{
    RequireHandle();
    RequireOpen();
    const uint64_t edits = PdfItemEditCount();
    if (m_rotation.HeldAt(edits)) {
        return m_rotation.value;
    }
    // An own entry ends the search even if it is not a number: it then reads as 0 and the
    // ancestors are not asked.
    if (PdfItemSmartPtr own = Resolved("Rotate")) {
        return m_rotation.Keep(edits, RotationOf(own));
    }
    const PdfObjectTable table(NativeDocument::GetHandle(GetNativeDocument()));
    // Null means that no value was inherited, and that is kept as 0 just like a real rotation, so
    // the next call at the same edit count does not ask again.
    void* inherited = Pdfwerk_Std::inheritPageNodeProperty(table, m_handle, "Rotate");
    return m_rotation.Keep(
        edits, inherited != nullptr ? RotationOf(WrapEngineItem(inherited, GetNativeDocument(), std::wstring())) : 0);
}

void PdfPage::SetNumber(const char* key, double value)
{
    RequireOpen();
    // An equal number stays as it is, so the document is not marked changed.
    if (auto own = PdfNumber::DynamicCast(Resolved(key))) {
        own->SetValue(value);
        return;
    }
    // Reached when the page has no entry of its own or one of another kind. A value that was only
    // inherited stays as it is on the ancestor, and the page gets an entry that overrides it.
    ReplaceEntry(key, kNumberType, [&](void* entry) {
        CheckedCall([&] { return PdfNumberSetValue(entry, value); }, "PdfNumberSetValue(%1%, %2%) == %3%", entry,
                    value);
    });
}

void PdfPage::SetRotation(int32_t rotation)
{
    RequireOpen();
    // The remainder keeps the sign of the dividend, so -90 gives 0 and passes, while 45 gives 45
    // and is refused. The value is stored as given: 450 stays 450 and is not reduced to 90.
    if (rotation % 90 != 0) {
        throw invalid_operation("InvalidParameter");
    }
    SetNumber("Rotate", rotation);
}

double PdfPage::GetUserUnit() const
{
    auto unit = PdfNumber::DynamicCast(Resolved("UserUnit"));
    return unit ? unit->GetValue() : 1.0;
}

void PdfPage::SetUserUnit(double unit)
{
    RequireOpen();
    // Written as a negated comparison so that NaN, for which every ordering comparison is false,
    // is refused along with zero and negative values. Infinity passes the first test and is caught
    // by the second.
    if (!(unit > 0) || !std::isfinite(unit)) {
        throw invalid_operation("InvalidParameter");
    }
    SetNumber("UserUnit", unit);
}

std::shared_ptr<PdfArray> PdfPage::GetAnnots()
{
    // Kept independently of the edit count, unlike the boxes: once found, the array stays until
    // SetAnnots drops it. A page without one is looked up again on each call.
    if (!m_annots) {
        if (PdfItemSmartPtr annots = Resolved("Annots")) {
            m_annots = PdfArray::DynamicCast(annots);
            // The array's size is part of the page's own, so finding it changes what
            // CalcMemorySize returns.
            RefreshSize();
        }
    }
    return m_annots;
}

void PdfPage::SetAnnots(std::shared_ptr<PdfArray> annots)
{
    RequireOpen();
    if (!annots) {
        if (ContainsKey(std::string("Annots"))) {
            ReplaceEntry("Annots", kNullType, [](void*) {});
        }
        m_annots.reset();
        // ReplaceEntry has already refreshed the size, but at that time the old array was still
        // held, so it is computed once more without it.
        RefreshSize();
        return;
    }
    auto own = PdfArray::DynamicCast(Resolved("Annots"));
    if (own && own->GetHandle() == annots->GetHandle()) {
        return;
    }
    // Taken before the entry is replaced: the array may be the page's own.
    const PdfArrayItemsCollection elements = annots->GetPdfArrayItemsCollection();
    // Dropped before the replacement, so the size refresh at the end of ReplaceEntry no longer
    // counts the old array. If the replacement fails, the next GetAnnots finds the restored entry
    // again.
    m_annots.reset();
    ReplaceEntry("Annots", kArrayType, [&](void* entry) {
        auto target = PdfArray::DynamicCast(WrapEngineItem(entry, GetNativeDocument(), std::wstring()));
        if (!target) {
            // Thrown inside the fill function, so ReplaceEntry restores the previous annotations
            // before the caller sees it.
            throw invalid_operation("Annotation object is broken");
        }
        for (const PdfItemSmartPtr& element : elements) {
            target->Add(element);
        }
    });
}

std::shared_ptr<PdfDate> PdfPage::GetLastModified() const
{
    auto text = PdfString::DynamicCast(Resolved("LastModified"));
    return text ? PdfDate::SafeParse(DecodePdfTextString(text->GetRawValue())) : nullptr;
}

void PdfPage::Emit(Interop::IXmlWriter& writer)
{
    // Every value is read before the first element is written, so a
    // failure leaves the writer untouched.
    const auto lastModified = GetLastModified();
    const std::pair<const wchar_t*, std::shared_ptr<PdfRectangle>> boxes[] = {
        {L"MediaBox", GetMediaBox()}, {L"CropBox", GetCropBox()}, {L"BleedBox", GetBleedBox()},
        {L"TrimBox", GetTrimBox()},   {L"ArtBox", GetArtBox()},
    };
    const std::wstring rotation = std::to_wstring(GetRotation());
    const auto annots = GetAnnots();
    std::vector<std::shared_ptr<PdfDictionary>> annotations;
    if (annots) {
        for (const PdfItemSmartPtr& element : annots->GetPdfArrayItemsCollection()) {
            // Elements that do not resolve to a dictionary are left out of the output without an
            // error.
            if (auto annotation = PdfDictionary::DynamicCast(GetIndirectionItem(element))) {
                annotations.push_back(std::move(annotation));
            }
        }
    }
    writer.WriteStartElement(L"Page");
    if (lastModified) {
        writer.WriteNamedValue(L"LastModified", lastModified->ToString().c_str());
    }
    for (const auto& [key, box] : boxes) {
        writer.WriteNamedValue(key, BoxToText(*box).c_str());
    }
    writer.WriteNamedValue(L"Rotate", rotation.c_str());
    // Depends on the array, not on its usable elements: an empty array still gives an empty Annots
    // element, and only a page without an array has none.
    if (annots) {
        writer.WriteStartElement(L"Annots");
        for (const auto& annotation : annotations) {
            // A page among the annotations (the page itself, in a damaged
            // file) is written as the plain item, so the page's element
            // does not recurse into itself.
            if (PdfPage::DynamicCast(annotation)) {
                // The qualified name bypasses virtual dispatch; a plain call would come back to
                // PdfPage::Emit.
                annotation->PdfItem::Emit(writer);
            } else {
                annotation->Emit(writer);
            }
        }
        writer.WriteEndElement();
    }
    writer.WriteEndElement();
}

// Code that changes m_annots or m_originalReference has to call RefreshSize afterwards. The kept
// boxes, ancestors, rotation and resources are not added here, so filling those caches needs no
// refresh.
uint32_t PdfPage::CalcMemorySize()
{
    return 48 + BaseMemorySize() + (m_annots ? m_annots->GetMemorySize() : 0) +
           (m_originalReference ? m_originalReference->GetMemorySize() : 0);
}

// ---------------------------------------------------------------------------
// Text layout, search and selection.

void PdfPage::RequireLayoutPage() const
{
    RequireHandle();
    RequireOpen();
}

namespace {

// Reads the document's handle without any check; the callers make sure first that the document is
// open.
void* EngineDocument(const PdfPage& page)
{
    return page.GetNativeDocument()->GetHandle();
}

} // namespace

void PdfPage::BuildLayout()
{
    RequireLayoutPage();
    void* document = EngineDocument(*this);
    CheckEngineStatus(PdfPageBuildLayout(document, m_handle), "PdfPageBuildLayout(%1%, %2%) == %3%", document,
                      m_handle);
}

void PdfPage::ResetLayout()
{
    RequireLayoutPage();
    void* document = EngineDocument(*this);
    CheckEngineStatus(PdfPageResetLayout(document, m_handle), "PdfPageResetLayout(%1%, %2%) == %3%", document,
                      m_handle);
}

void PdfPage::LoadPage()
{
    RequireLayoutPage();
    void* document = EngineDocument(*this);
    CheckEngineStatus(PdfPageLoad(document, m_handle), "PdfPageLoad(%1%, %2%) == %3%", document, m_handle);
}

int32_t PdfPage::SearchText(const std::wstring& text, bool matchCase, bool wholeWords)
{
    RequireLayoutPage();
    void* document = EngineDocument(*this);
    int32_t hits = 0;
    // wchar_t is not two bytes wide on every platform, so the text is converted, and the local
    // keeps the converted buffer alive during the call.
    const std::u16string wide = nf::ToUtf16(text);
    const EngineStatus status =
        PdfPageSearchText(document, m_handle, wide.c_str(), matchCase ? 1 : 0, wholeWords ? 1 : 0, &hits);
    // The status is tested before CheckEngineStatus so that the text is converted for the message
    // only when there is a failure to report.
    if (status != EngineStatusCode::Success) {
        CheckEngineStatus(status, "PdfPageSearchText(%1%,%2%,%3%,%4%,%5%,%6%) == %7%", document, m_handle,
                          norva::pal::ToMBCS(text, norva::pal::kDefaultCodePage), matchCase, wholeWords, hits);
    }
    return hits;
}

namespace {

using SelectCall = EngineStatus (*)(PdfDocumentHandle, PdfItemHandle, double, double, double, double, uint8_t,
                                    uint8_t*);

bool Select(SelectCall call, EngineFailureFormat<8> format, void* document, void* page,
            const Interop::RectangleF& rectangle, bool option)
{
    uint8_t selected = 0;
    const double left = rectangle.getLeft();
    const double right = rectangle.getRight();
    const double bottom = rectangle.getBottom();
    const double top = rectangle.getTop();
    // The engine takes left, right, bottom, top, while RectangleF is built as left, top, right,
    // bottom. A rectangle made from 10, 700, 200, 650 is therefore passed as 10, 200, 650, 700.
    CheckEngineStatus(call(document, page, left, right, bottom, top, option ? 1 : 0, &selected), format, document, page,
                      left, right, bottom, top, option, selected != 0);
    return selected != 0;
}

} // namespace

bool PdfPage::SelectText(Interop::RectangleF rectangle, bool option)
{
    RequireLayoutPage();
    return Select(&PdfPageSelectText, "PdfPageSelectText(%1%,%2%,%3%,%4%,%5%,%6%,%7%,%8%) == %9%",
                  EngineDocument(*this), m_handle, rectangle, option);
}

bool PdfPage::SelectTextWithRect(Interop::RectangleF rectangle, bool option)
{
    RequireLayoutPage();
    return Select(&PdfPageSelectTextWithRect, "PdfPageSelectTextWithRect(%1%,%2%,%3%,%4%,%5%,%6%,%7%,%8%) == %9%",
                  EngineDocument(*this), m_handle, rectangle, option);
}

bool PdfPage::CanSelectTextWithRect(Interop::RectangleF rectangle)
{
    RequireLayoutPage();
    void* document = EngineDocument(*this);
    uint8_t selectable = 0;
    const double left = rectangle.getLeft();
    const double right = rectangle.getRight();
    const double bottom = rectangle.getBottom();
    const double top = rectangle.getTop();
    CheckEngineStatus(PdfPageCanSelectTextWithRect(document, m_handle, left, right, bottom, top, &selectable),
                      "PdfPageCanSelectTextWithRect(%1%,%2%,%3%,%4%,%5%,%6%,%7%) == %8%", document, m_handle, left,
                      right, bottom, top, selectable != 0);
    return selectable != 0;
}

Interop::RectangleF PdfPage::SetTextSelection(int32_t index)
{
    RequireLayoutPage();
    void* document = EngineDocument(*this);
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
    CheckEngineStatus(PdfPageSetTextSelection(document, m_handle, index, &left, &right, &bottom, &top),
                      "PdfPageSetTextSelection(%1%,%2%,%3%,%4%,%5%,%6%,%7%) == %8%", document, m_handle, index, left,
                      right, bottom, top);
    // Reordered from the engine's left, right, bottom, top to the order of the RectangleF
    // constructor.
    return Interop::RectangleF(left, top, right, bottom);
}

std::wstring PdfPage::GetSelectedText()
{
    RequireLayoutPage();
    void* document = EngineDocument(*this);
    // The buffer grows while the engine asks for more and answers with
    // success; a failure ends the loop at once, whatever length came with it,
    // and so does a capacity that could grow no further.
    for (int32_t capacity = 1024; capacity > 0;
         capacity = capacity <= std::numeric_limits<int32_t>::max() / 2 ? capacity * 2 : 0) {
        std::vector<wchar_t> buffer(static_cast<std::size_t>(capacity), L'\0');
        // Goes in as the room available and comes back as the length the engine reports. For 3000
        // characters the sizes tried are 1024, 2048 and 4096, the last of which fits. The largest
        // size tried is 2^30, since doubling that would pass the int32_t range.
        int32_t length = capacity;
        if (PdfPageGetSelectedText(document, m_handle, buffer.data(), &length) != EngineStatusCode::Success) {
            return std::wstring();
        }
        if (length <= capacity) {
            if (length < 1) {
                return std::wstring();
            }
            // Up to the first zero, never past the buffer.
            const auto end = std::find(buffer.begin(), buffer.end(), L'\0');
            return std::wstring(buffer.begin(), end);
        }
    }
    return std::wstring();
}

// ---------------------------------------------------------------------------
// Scanned-page flags.

void PdfPage::LoadScannedPageInfo()
{
    RequireOpen();
    void* document = EngineDocument(*this);
    CheckEngineStatus(PdfDocumentIsScannedPage(document, m_handle, &m_isScanned, &m_isVectorText, &m_hasInvisibleText),
                      "PdfDocumentIsScannedPage(%1%,%2%,%3%,%4%,%5%) == %6%", document, m_handle, &m_isScanned,
                      &m_isVectorText, &m_hasInvisibleText);
    // Set only after the status check, so the getters do not take flags from a failed call for an
    // answer.
    m_scannedPageInfoLoaded = true;
}

bool PdfPage::IsScanned()
{
    if (!m_scannedPageInfoLoaded) {
        // One engine call fills all three flags, so whichever getter comes first loads them for
        // the other two.
        LoadScannedPageInfo();
    }
    return m_isScanned != 0;
}

bool PdfPage::IsVectorText()
{
    if (!m_scannedPageInfoLoaded) {
        LoadScannedPageInfo();
    }
    return m_isVectorText != 0;
}

bool PdfPage::HasInvisibleText()
{
    if (!m_scannedPageInfoLoaded) {
        LoadScannedPageInfo();
    }
    return m_hasInvisibleText != 0;
}

// ---------------------------------------------------------------------------
// Drawing.

namespace {

constexpr int32_t kDictionaryType = 3;
// The only mode the Parts name; every mode draws the same way here, and
// there is no second graphics library to start around mode 1.
constexpr int32_t kDefaultGraphicsMode = 1;

// The engine's process-wide graphics mode switched for one drawing. The
// mode found is put back by Restore, which the drawings call after a failed
// drawing too, so that a failure never leaves the process in another mode.
class GraphicsModeSwitch {
public:
    explicit GraphicsModeSwitch(int32_t mode) : m_mode(mode)
    {
        // If the read fails without writing a value, m_saved keeps the default mode. A request for
        // that mode then needs no switch, and a request for another one is switched and later set
        // back to the default.
        m_readStatus = PdfGetGraphicsMode(&m_saved);
        if (m_saved != m_mode) {
            CheckEngineStatus(PdfSetGraphicsMode(m_mode), "PdfSetGraphicsMode(%1%) == %2%", m_mode);
            // Set only after the switch succeeded. If the call above raises, the constructor does
            // not finish, no destructor runs, and there is nothing to put back.
            m_switched = true;
        }
    }
    GraphicsModeSwitch(const GraphicsModeSwitch&) = delete;
    GraphicsModeSwitch& operator=(const GraphicsModeSwitch&) = delete;
    // A drawing that ends by an exception before Restore (none of ours
    // does) still leaves the mode as it was found.
    ~GraphicsModeSwitch()
    {
        if (m_switched) {
            // The status is not checked here, because an exception leaving a destructor would end
            // the process.
            PdfSetGraphicsMode(m_saved);
        }
    }

    // The mode could not be read although it needed no switch.
    bool Unread() const { return !m_switched && m_readStatus != EngineStatusCode::Success; }

    void Restore()
    {
        if (m_switched) {
            // Cleared before the call, so that if the restore raises, the destructor does not
            // attempt it a second time.
            m_switched = false;
            CheckEngineStatus(PdfSetGraphicsMode(m_saved), "PdfSetGraphicsMode(%1%) == %2%", m_saved);
        }
    }

private:
    int32_t m_mode;
    int32_t m_saved = kDefaultGraphicsMode;
    EngineStatus m_readStatus = EngineStatusCode::Success;
    bool m_switched = false;
};

// The engine draws through a 32-bit working bitmap of the page as it shows:
// one that would pass the limit is refused here, before any memory is
// taken. A page whose box the engine cannot give is left to the drawing,
// which reports it.
void RequireDrawableResolution(void* document, void* page, uint32_t resolution)
{
    if (resolution == 0 || resolution > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        throw invalid_operation("InvalidParameter");
    }
    double left = 0;
    double right = 0;
    double bottom = 0;
    double top = 0;
    int32_t rotation = 0;
    if (PdfPageGetDisplayBox(document, page, &left, &right, &bottom, &top, &rotation) != EngineStatusCode::Success) {
        return;
    }
    // Points to pixels at 72 points to the inch. A box of 612 by 792 points at 144 dots per inch
    // has scale 2, hence 1224 by 1584 pixels and, at four bytes each, 7,755,264 bytes. A quarter
    // turn swaps the sides but not their product, so the rotation does not enter.
    const double scale = resolution / 72.0;
    const double width = std::ceil(std::abs(right - left) * scale);
    const double height = std::ceil(std::abs(top - bottom) * scale);
    // Computed in double, so large sides cannot wrap around as integers would, and negated so that
    // a NaN from a broken box is refused too.
    if (!(width * height * 4.0 <= static_cast<double>(kMaxRasterBytes))) {
        throw invalid_operation("InvalidParameter");
    }
}

} // namespace

bool PdfPage::RenderPageToImage(uint32_t resolution, int32_t mode, int32_t cacheUse, pixelkit::CxImage& image)
{
    RequireHandle();
    RequireOpen();
    void* document = EngineDocument(*this);
    if (document == nullptr) {
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    }
    if (GetPdfObjectType() != kDictionaryType) {
        throw framework_error("PdfItemTypeInvalid");
    }
    // Comes before the mode switch, so a refused resolution never touches the process-wide mode.
    RequireDrawableResolution(document, m_handle, resolution);
    GraphicsModeSwitch graphicsMode(mode);
    bool drawn = false;
    try {
        PdfRaster raster;
        // The image is filled only when the drawing succeeded; a failure of either step leaves
        // drawn false. The raster's resolution is rounded to whole dots per inch for the image.
        drawn = PdfDocumentDrawPageToBitmap(document, m_handle, resolution, cacheUse, &raster) ==
                    EngineStatusCode::Success &&
                image.CreateFromBuffer(raster.pixels.data(), raster.pixels.size(), static_cast<uint32_t>(raster.width),
                                       static_cast<uint32_t>(raster.height), static_cast<uint32_t>(raster.bitsPerPixel),
                                       raster.stride, static_cast<int32_t>(std::lround(raster.xDpi)),
                                       static_cast<int32_t>(std::lround(raster.yDpi)));
    } catch (...) {
        // An exception is turned into a plain failure so that control reaches Restore. The caller
        // then gets a framework_error that does not carry the original cause.
        drawn = false;
    }
    // Must come before the throw below. If restoring the mode fails, that error is raised in place
    // of the drawing's.
    graphicsMode.Restore();
    if (!drawn) {
        throw framework_error();
    }
    return true;
}

Interop::Bitmap PdfPage::DrawBitmap(uint32_t resolution, int32_t mode, int32_t cacheUse)
{
    auto image = std::make_shared<pixelkit::CxImage>();
    RenderPageToImage(resolution, mode, cacheUse, *image);
    // Both values are read before the image pointer is moved into the bitmap, since it is empty
    // afterwards.
    const int32_t xDpi = image->GetXDPI();
    const int32_t yDpi = image->GetYDPI();
    Interop::Bitmap bitmap;
    bitmap.SetImage(std::move(image));
    bitmap.SetXDpi(xDpi);
    bitmap.SetYDpi(yDpi);
    return bitmap;
}

bool PdfPage::DrawToImage(uint32_t resolution, int32_t, int32_t, pixelkit::CxImage& image)
{
    return RenderPageToImage(resolution, kDefaultGraphicsMode, 1, image);
}

namespace {

void RequireSurface(void* hdc)
{
    if (hdc == nullptr) {
        throw std::invalid_argument("ArgumentNull");
    }
}

} // namespace

bool PdfPage::DrawToHDC(void* hdc)
{
    return DrawToHDC(kDefaultGraphicsMode, hdc, 1);
}

bool PdfPage::DrawToHDC(int32_t mode, void* hdc, int32_t option)
{
    RequireHandle();
    // Needed here because the surface is queried below, before the long form makes the same check.
    // The check that the document is open is left to the long form.
    RequireSurface(hdc);
    // Zeros when the surface cannot tell, as the device context's queries
    // give; the drawing then answers for the handle.
    float transform[6] = {0, 0, 0, 0, 0, 0};
    int32_t box[4] = {0, 0, 0, 0}; // left, top, right, bottom
    PdfSurfaceGetWorldTransform(hdc, transform);
    PdfSurfaceGetClipBox(hdc, box);
    return DrawToHDC(mode, hdc, transform[0], transform[1], transform[2], transform[3], transform[4], transform[5],
                     Interop::RectangleF(box[0], box[1], box[2], box[3]), option);
}

bool PdfPage::DrawToHDC(int32_t mode, void* hdc, double m11, double m12, double m21, double m22, double dx, double dy,
                        Interop::RectangleF clip, int32_t option)
{
    RequireHandle();
    RequireSurface(hdc);
    RequireOpen();
    void* document = EngineDocument(*this);
    GraphicsModeSwitch graphicsMode(mode);
    // Without this test a failed read would look like a mode that already matches, because the
    // saved value starts as the default. The drawing is refused before the surface is touched.
    if (graphicsMode.Unread()) {
        throw framework_error();
    }
    EngineStatus status = EngineStatusCode::Fail;
    try {
        // The clip goes in as left, bottom, right, top, which differs from the left, right,
        // bottom, top of the selection calls.
        status = PdfPageDrawHDC(document, m_handle, hdc, m11, m12, m21, m22, dx, dy, clip.getLeft(), clip.getBottom(),
                                clip.getRight(), clip.getTop(), option);
    } catch (...) {
        status = EngineStatusCode::Fail;
    }
    // Runs after a failed drawing as well, since exceptions were turned into a Fail status above;
    // only then is the failure raised.
    graphicsMode.Restore();
    if (status != EngineStatusCode::Success) {
        throw framework_error();
    }
    return true;
}

} // namespace NorvaFramework::Pdf::Plumbing
