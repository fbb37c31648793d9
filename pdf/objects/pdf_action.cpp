/*
 * Reads an action's type as text from either a name or a string, and hands out its destination as
 * a resolved item. The Action element it writes carries S alone, so D does not show in that
 * output.
 */
#include "pdf/objects/pdf_action.h"

#include "pdf/objects/pdf_name.h"
#include "pdf/objects/pdf_string.h"

namespace NorvaFramework::Pdf::Plumbing {

NF_PDF_DEFINE_CONSTRUCTORS(PdfAction, PdfDictionary, Action)

std::wstring PdfAction::GetS() const
{
    PdfItemSmartPtr s = Resolved("S");
    if (auto name = PdfName::DynamicCast(s)) {
        return name->GetValue();
    }
    if (auto text = PdfString::DynamicCast(s)) {
        return text->GetValue();
    }
    return std::wstring();
}

PdfItemSmartPtr PdfAction::GetD() const
{
    return Resolved("D");
}

void PdfAction::Emit(Interop::IXmlWriter& writer)
{
    writer.WriteStartElement(L"Action");
    writer.WriteNamedValue(L"S", GetS().c_str());
    writer.WriteEndElement();
}

} // namespace NorvaFramework::Pdf::Plumbing
