#include "pdf/objects/pdf_page.h"

#include "engines/pdfvault/pdfvault.h"
#include "engines/pdfwerk/pdfwerk_std.h"
#include "foundation/exceptions.h"
#include "pdf/objects/pdf_array.h"
#include "pdf/objects/pdf_date.h"
#include "pdf/objects/pdf_item_pool.h"
#include "pdf/objects/pdf_number.h"
#include "pdf/objects/pdf_pages.h"
#include "pdf/objects/pdf_rectangle.h"
#include "pdf/objects/pdf_string.h"
#include "pdf/objects/pdf_text_codecs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace NorvaFramework::Pdf::Plumbing {

NF_PDF_DEFINE_CONSTRUCTORS(PdfPage, PdfDictionary, Page)

PdfPage::~PdfPage() = default;

namespace {

constexpr int32_t kArrayType = 4;
constexpr int32_t kNumberType = 7;
constexpr int32_t kNullType = 11;

int32_t RotationOf(const PdfItemSmartPtr& value)
{
    auto number = PdfNumber::DynamicCast(value);
    return number ? number->GetTruncatedValue() : 0;
}

// The numbers of a rectangle in their order; an element of another kind
// is refused.
std::vector<double> NumbersOf(const PdfArray& box)
{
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
    RefreshSize();
}

std::shared_ptr<PdfPages> PdfPage::GetParent() const
{
    return PdfPages::ParentOf(*this);
}

std::shared_ptr<PdfDictionary> PdfPage::GetResources() const
{
    return PdfPages::ResourcesOf(*this);
}

PdfItemSmartPtr PdfPage::GetContents() const
{
    return Resolved("Contents");
}

std::shared_ptr<PdfRectangle> PdfPage::OwnBox(const char* key) const
{
    return PdfRectangle::DynamicCast(Resolved(key, L"RectangleF"));
}

std::shared_ptr<PdfRectangle> PdfPage::OwnOrInherited(
    const char* key, std::shared_ptr<PdfRectangle> (PdfPages::*inherited)() const) const
{
    if (auto own = OwnBox(key)) {
        return own;
    }
    auto parent = GetParent();
    auto theirs = parent ? ((*parent).*inherited)() : nullptr;
    if (!theirs) {
        return nullptr;
    }
    // A copy in no container: changing it changes neither the ancestor
    // nor the page. An ancestor's box that is no four numbers reads as the
    // zeros its edges give; a number given by reference is copied as the
    // number.
    auto copy = MakePooled<PdfRectangle>(GetNativeDocument(), 0.0, 0.0, 0.0, 0.0);
    if (theirs->GetCount() == 4) {
        for (int32_t i = 0; i < 4; ++i) {
            auto number = PdfNumber::DynamicCast(GetIndirectionItem(theirs->Get(i)));
            PdfNumber::DynamicCast(copy->Get(i))->SetValue(number ? number->GetValue() : 0.0);
        }
    }
    return copy;
}

std::shared_ptr<PdfRectangle> PdfPage::GetMediaBox() const
{
    if (auto box = OwnOrInherited("MediaBox", &PdfPages::GetMediaBox)) {
        return box;
    }
    return MakePooled<PdfRectangle>(GetNativeDocument(), 0.0, 0.0, 612.0, 792.0);
}

std::shared_ptr<PdfRectangle> PdfPage::GetCropBox() const
{
    auto box = OwnOrInherited("CropBox", &PdfPages::GetCropBox);
    return box ? box : GetMediaBox();
}

std::shared_ptr<PdfRectangle> PdfPage::OwnInheritedOrCrop(
    const char* key, std::shared_ptr<PdfRectangle> (PdfPages::*inherited)() const) const
{
    auto box = OwnOrInherited(key, inherited);
    return box ? box : GetCropBox();
}

std::shared_ptr<PdfRectangle> PdfPage::GetBleedBox() const
{
    return OwnInheritedOrCrop("BleedBox", &PdfPages::GetBleedBox);
}

std::shared_ptr<PdfRectangle> PdfPage::GetTrimBox() const
{
    return OwnInheritedOrCrop("TrimBox", &PdfPages::GetTrimBox);
}

std::shared_ptr<PdfRectangle> PdfPage::GetArtBox() const
{
    return OwnInheritedOrCrop("ArtBox", &PdfPages::GetArtBox);
}

void PdfPage::ReplaceEntry(const char* key, int32_t type, const std::function<void(void* entry)>& fill)
{
    RequireHandle();
    void* previous = nullptr;
    CheckedCall([&] { return PdfDictionaryGetValueByKey(m_handle, key, &previous); },
                "PdfDictionaryGetValueByKey(%1%, %2%, %3%) == %4%", m_handle, key, &previous);
    void* entry = nullptr;
    CheckedCall([&] { return PdfDictionaryCreateEntry(m_handle, type, key, &entry); },
                "PdfDictionaryCreateEntry(%1%, %2%, %3%, %4%) == %5%", m_handle, type, key, &entry);
    try {
        fill(entry);
    } catch (...) {
        if (previous != nullptr) {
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
        if (ContainsKey(std::string(key))) {
            ReplaceEntry(key, kNullType, [](void*) {});
        }
        return;
    }
    auto own = OwnBox(key);
    if (own && own->GetHandle() == box->GetHandle()) {
        return;
    }
    // Read before the entry is replaced: the box may be an element of the
    // page itself.
    const std::vector<double> numbers = NumbersOf(*box);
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
    return Interop::RectangleF(std::max(crop->GetLeft(), media->GetLeft()), std::min(crop->GetTop(), media->GetTop()),
                               std::min(crop->GetRight(), media->GetRight()),
                               std::max(crop->GetBottom(), media->GetBottom()));
}

int32_t PdfPage::GetRotation() const
{
    RequireHandle();
    RequireOpen();
    if (PdfItemSmartPtr own = Resolved("Rotate")) {
        return RotationOf(own);
    }
    const PdfObjectTable table(NativeDocument::GetHandle(GetNativeDocument()));
    void* inherited = Pdfwerk_Std::inheritPageNodeProperty(table, m_handle, "Rotate");
    return inherited != nullptr ? RotationOf(WrapEngineItem(inherited, GetNativeDocument(), std::wstring())) : 0;
}

void PdfPage::SetNumber(const char* key, double value)
{
    RequireOpen();
    // An equal number stays as it is, so the document is not marked changed.
    if (auto own = PdfNumber::DynamicCast(Resolved(key))) {
        own->SetValue(value);
        return;
    }
    ReplaceEntry(key, kNumberType, [&](void* entry) {
        CheckedCall([&] { return PdfNumberSetValue(entry, value); }, "PdfNumberSetValue(%1%, %2%) == %3%", entry,
                    value);
    });
}

void PdfPage::SetRotation(int32_t rotation)
{
    RequireOpen();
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
    if (!(unit > 0) || !std::isfinite(unit)) {
        throw invalid_operation("InvalidParameter");
    }
    SetNumber("UserUnit", unit);
}

std::shared_ptr<PdfArray> PdfPage::GetAnnots()
{
    if (!m_annots) {
        if (PdfItemSmartPtr annots = Resolved("Annots")) {
            m_annots = PdfArray::DynamicCast(annots);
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
        RefreshSize();
        return;
    }
    auto own = PdfArray::DynamicCast(Resolved("Annots"));
    if (own && own->GetHandle() == annots->GetHandle()) {
        return;
    }
    // Taken before the entry is replaced: the array may be the page's own.
    const PdfArrayItemsCollection elements = annots->GetPdfArrayItemsCollection();
    m_annots.reset();
    ReplaceEntry("Annots", kArrayType, [&](void* entry) {
        auto target = PdfArray::DynamicCast(WrapEngineItem(entry, GetNativeDocument(), std::wstring()));
        if (!target) {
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
    if (annots) {
        writer.WriteStartElement(L"Annots");
        for (const auto& annotation : annotations) {
            // A page among the annotations (the page itself, in a damaged
            // file) is written as the plain item, so the page's element
            // does not recurse into itself.
            if (PdfPage::DynamicCast(annotation)) {
                annotation->PdfItem::Emit(writer);
            } else {
                annotation->Emit(writer);
            }
        }
        writer.WriteEndElement();
    }
    writer.WriteEndElement();
}

uint32_t PdfPage::CalcMemorySize()
{
    return 48 + BaseMemorySize() + (m_annots ? m_annots->GetMemorySize() : 0) +
           (m_originalReference ? m_originalReference->GetMemorySize() : 0);
}

} // namespace NorvaFramework::Pdf::Plumbing
