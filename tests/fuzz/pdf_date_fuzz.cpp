// PDF dates: a text either reads as a date that writes a text reading back
// as the same date (from year 1 on), or is refused; the offset and XMP forms never fail
// other than as the framework's own errors.
#include "foundation/exceptions.h"
#include "pdf/objects/pdf_date.h"
#include "tests/fuzz/fuzz_target.h"

using NorvaFramework::norva_exception;
using NorvaFramework::Pdf::Plumbing::PdfDate;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring text = nf_fuzz::Widened(data, size);
    PdfDate date(text);
    NF_FUZZ_CHECK(date.IsValid() == (PdfDate::SafeParse(text) != nullptr));
    if (!date.IsValid()) {
        return 0;
    }
    const std::wstring written = date.ToString();
    // Years before 1 (the dashed form takes a sign) have no D: form that
    // reads back; the dashed form is all that keeps them.
    if (date.GetDateTime().getYear() > 0) {
        const PdfDate reread(written);
        NF_FUZZ_CHECK(reread.IsValid());
        NF_FUZZ_CHECK(reread.ToString() == written);
    }
    date.ToStringXmp();
    if (date.GetUtcOffsetDefined()) {
        try {
            date.SetUtcOffset(date.GetUtcOffset());
            date.ToString();
        } catch (const norva_exception&) {
        }
    }
    return 0;
}
