// A date as PDF files write it: the "D:" form (D:YYYYMMDDHHmmSS and the
// offset from UTC) and the dashed form of XMP metadata. The offset is kept
// as the text that followed the time, so a parsed date writes back what it
// read.
#pragma once

#include "foundation/memory_size.h"
#include "interop/datetime.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Pdf::Plumbing {

class PdfDate : public MemorySized {
public:
    // A date that is not valid: 0001-01-01 00:00:00 without offset.
    PdfDate() = default;
    // A valid date. A local time gets the machine's current offset from
    // UTC; any other the offset "Z". The stored date is never local.
    explicit PdfDate(Interop::DateTime dateTime);
    // Not valid when the text is no date; never raises.
    explicit PdfDate(const std::wstring& text);

    // Raises "DateObjectInvalid" for a date that is not valid.
    Interop::DateTime GetDateTime() const;
    // Raises "DateObjectInvalid" for a local time and leaves the date as it
    // was. The offset text is not touched.
    void SetDateTime(Interop::DateTime dateTime);

    // Raises "DateObjectInvalid" when there is no offset text. A malformed
    // offset reads as 0 or as its hours alone.
    Interop::TimeSpan GetUtcOffset() const;
    void SetUtcOffset(Interop::TimeSpan offset);
    bool GetUtcOffsetDefined() const { return !m_offset.empty(); }
    // Clearing removes the offset; setting gives a date without one the
    // offset "Z" and keeps any other.
    void SetUtcOffsetDefined(bool defined);

    std::wstring ToString() const;
    std::wstring ToStringXmp() const;

    static std::shared_ptr<PdfDate> SafeParse(const std::wstring& text);
    // Raises "InvalidPdfDateFormat" when the text is no date.
    static std::shared_ptr<PdfDate> Parse(const std::wstring& text);

    bool IsValid() const { return m_valid; }

    uint32_t CalcMemorySize() override { return 88; }

private:
    bool DoParse(const std::wstring& text);
    void RequireValid() const;

    bool m_valid = false;
    Interop::DateTime m_dateTime;
    std::wstring m_offset;
};

using PdfDateSmartPtr = std::shared_ptr<PdfDate>;

} // namespace NorvaFramework::Pdf::Plumbing

NF_TYPE_NAME(NorvaFramework::Pdf::Plumbing::PdfDate);
