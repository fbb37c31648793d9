/*
 * Reads and writes a number as a double through the engine and keeps no copy here. Truncation, the
 * comparison in SetValue and the text all start from GetValue.
 */
#include "pdf/objects/pdf_number.h"

#include "engines/pdfvault/pdfvault.h"
#include "pdf/objects/pdf_text_codecs.h"

#include <cmath>
#include <limits>

namespace NorvaFramework::Pdf::Plumbing {

NF_PDF_DEFINE_CONSTRUCTORS(PdfNumber, PdfItem, Number)
NF_PDF_DEFINE_OPTIONAL_CONSTRUCTOR(PdfNumber, PdfItem, Number)

double PdfNumber::GetValue() const
{
    double value = 0.0;
    CheckedCall([&] { return PdfNumberGetValue(m_handle, &value); }, "PdfNumberGetValue(%1%, %2%) == %3%", m_handle,
                &value);
    return value;
}

int32_t PdfNumber::GetTruncatedValue() const
{
    const double value = GetValue();
    // Tested first, since a NaN fails both comparisons below and would reach the cast.
    if (std::isnan(value)) {
        return 0;
    }
    // A double holds both limits exactly. 3e9 gives 2147483647 and -2.7 gives -2.
    constexpr double lowest = std::numeric_limits<int32_t>::min();
    constexpr double highest = std::numeric_limits<int32_t>::max();
    return value <= lowest    ? std::numeric_limits<int32_t>::min()
           : value >= highest ? std::numeric_limits<int32_t>::max()
                              : static_cast<int32_t>(value);
}

void PdfNumber::SetValue(double value)
{
    RequireOpen();
    // Zero and negative zero compare equal, so replacing one with the other writes nothing.
    if (GetValue() == value) {
        return;
    }
    CheckedCall([&] { return PdfNumberSetValue(m_handle, value); }, "PdfNumberSetValue(%1%, %2%) == %3%", m_handle,
                value);
}

std::wstring PdfNumber::ToString()
{
    return PdfRealSyntax(GetValue());
}

} // namespace NorvaFramework::Pdf::Plumbing
