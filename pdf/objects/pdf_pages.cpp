#include "pdf/objects/pdf_pages.h"

#include "pdf/objects/pdf_kids.h"
#include "pdf/objects/pdf_number.h"
#include "pdf/objects/pdf_rectangle.h"

#include <optional>
#include <set>

namespace NorvaFramework::Pdf::Plumbing {

NF_PDF_DEFINE_CONSTRUCTORS(PdfPages, PdfDictionary, Pages)

template <class R, class Own>
R PdfPages::Inherited(Own&& own) const
{
    std::set<void*> passed{m_handle};
    if (auto found = own(*this)) {
        return *found;
    }
    for (auto node = GetParent(); node && passed.insert(node->GetHandle()).second; node = node->GetParent()) {
        if (auto found = own(*node)) {
            return *found;
        }
    }
    return R();
}

int32_t PdfPages::GetPageCount()
{
    auto count = PdfNumber::DynamicCast(Resolved("Count"));
    return count ? static_cast<int32_t>(count->GetValue()) : 0;
}

std::shared_ptr<PdfKids> PdfPages::GetKids() const
{
    return PdfKids::DynamicCast(Resolved("Kids", L"Kids"));
}

std::shared_ptr<PdfRectangle> PdfPages::Box(const char* key) const
{
    using Result = std::shared_ptr<PdfRectangle>;
    return Inherited<Result>([key](const PdfPages& node) -> std::optional<Result> {
        auto box = PdfRectangle::DynamicCast(node.Resolved(key, L"RectangleF"));
        return box ? std::optional(box) : std::nullopt;
    });
}

std::shared_ptr<PdfRectangle> PdfPages::GetMediaBox() const
{
    return Box("MediaBox");
}

std::shared_ptr<PdfRectangle> PdfPages::GetCropBox() const
{
    return Box("CropBox");
}

std::shared_ptr<PdfRectangle> PdfPages::GetBleedBox() const
{
    return Box("BleedBox");
}

std::shared_ptr<PdfRectangle> PdfPages::GetTrimBox() const
{
    return Box("TrimBox");
}

std::shared_ptr<PdfRectangle> PdfPages::GetArtBox() const
{
    return Box("ArtBox");
}

int32_t PdfPages::GetRotation() const
{
    // A Rotate entry of another kind stops the search with 0.
    return Inherited<int32_t>([](const PdfPages& node) -> std::optional<int32_t> {
        PdfItemSmartPtr rotate = node.Resolved("Rotate");
        if (!rotate) {
            return std::nullopt;
        }
        auto number = PdfNumber::DynamicCast(rotate);
        return number ? static_cast<int32_t>(number->GetValue()) : 0;
    });
}

std::shared_ptr<PdfPages> PdfPages::GetParent() const
{
    return PdfPages::DynamicCast(Resolved("Parent", L"Pages"));
}

std::shared_ptr<PdfDictionary> PdfPages::GetResources() const
{
    using Result = std::shared_ptr<PdfDictionary>;
    return Inherited<Result>([](const PdfPages& node) -> std::optional<Result> {
        auto resources = PdfDictionary::DynamicCast(node.Resolved("Resources"));
        return resources ? std::optional(resources) : std::nullopt;
    });
}

} // namespace NorvaFramework::Pdf::Plumbing
