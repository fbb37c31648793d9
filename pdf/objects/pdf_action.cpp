#include "pdf/objects/pdf_action.h"

#include "pdf/objects/pdf_item_pool.h"
#include "pdf/objects/pdf_name.h"
#include "pdf/objects/pdf_string.h"
#include "pdf/objects/pdf_text_codecs.h"

namespace NorvaFramework::Pdf::Plumbing {

NF_PDF_DEFINE_CONSTRUCTORS(PdfAction, PdfAction, Action)
NF_PDF_DEFINE_CONSTRUCTORS(PdfGoTo, PdfAction, GoTo)
NF_PDF_DEFINE_CONSTRUCTORS(PdfUriDictionary, PdfAction, UriDictionary)

PdfAction::PdfAction(std::shared_ptr<NorvaFramework::Plumbing::Document> document, PdfObjectType kind)
    : PdfDictionary(std::move(document), kind)
{
}

PdfAction::PdfAction(std::shared_ptr<NativeDocument> nativeDocument, PdfObjectType kind, void* handle)
    : PdfDictionary(std::move(nativeDocument), kind, handle)
{
}

std::wstring TextStringEntry(const PdfItemSmartPtr& direct)
{
    auto text = PdfString::DynamicCast(direct);
    return text ? DecodePdfTextString(text->GetRawValue()) : std::wstring();
}

std::wstring PdfAction::GetS() const
{
    PdfItemSmartPtr type = Resolved("S");
    if (auto name = PdfName::DynamicCast(type)) {
        return name->GetValue();
    }
    return TextStringEntry(type);
}

PdfItemSmartPtr PdfAction::GetD() const
{
    return Resolved("D");
}

void PdfAction::Emit(Interop::IXmlWriter& writer)
{
    // S is read before the element opens: a failure writes nothing.
    const std::wstring type = GetS();
    writer.WriteStartElement(L"Action");
    writer.WriteNamedValue(L"S", type.c_str());
    writer.WriteEndElement();
}

std::wstring PdfUriDictionary::GetUri() const
{
    return TextStringEntry(Resolved("URI"));
}

PdfItemSmartPtr MakeActionOfType(const std::shared_ptr<NativeDocument>& nativeDocument, void* handle)
{
    auto action = MakePooled<PdfAction>(nativeDocument, handle);
    const std::wstring type = action->GetS();
    if (type == L"URI") {
        return MakePooled<PdfUriDictionary>(nativeDocument, handle);
    }
    if (type == L"GoTo") {
        return MakePooled<PdfGoTo>(nativeDocument, handle);
    }
    return action;
}

} // namespace NorvaFramework::Pdf::Plumbing
