// A font dictionary: what kind of font it is, its base font name, and
// whether it is built in, a subset, embedded, symbolic, and mappable to
// Unicode. Every answer is read from the dictionary at the time of the
// call; nothing is kept.
#pragma once

#include "pdf/objects/pdf_dictionary.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace NorvaFramework::Pdf::Plumbing {

enum class PdfFontType : int32_t {
    Unknown = 0,
    Type1 = 1,
    Type3 = 2,
    MMType1 = 3,
    TrueType = 4,
    Type0 = 5,
};

// Tested in the order subset, embedded, built in: an embedded subset is a
// subset.
enum class PdfFontStatus : int32_t {
    BuiltIn = 1,
    Subset = 2,
    Embedded = 3,
    Other = 4,
};

class PdfFont : public PdfDictionary {
public:
    NF_PDF_CREATING_CONSTRUCTOR(PdfFont);
    // Neither Type nor Subtype is looked at: any dictionary can be read as
    // a font.
    NF_PDF_WRAPPING_CONSTRUCTOR(PdfFont);

    // Unknown unless Type is the name Font and Subtype one of the five
    // font names, compared exactly.
    PdfFontType GetPdfFontType() const;
    PdfFontStatus GetPdfFontStatus() const;
    // The BaseFont name decoded; empty when absent or no name.
    std::wstring GetBaseFontName() const;
    // A font a viewer has without a program in the file: a standard family
    // named, an Encoding given, and no key beyond those such a font needs.
    bool IsBuiltIn() const;
    // The base font name starts with a tag of six characters without
    // lower-case ASCII letters, then "+", then at least one character.
    bool IsSubset() const;
    // The descriptor holds a FontFile, FontFile2 or FontFile3 key (present,
    // whatever its value).
    bool IsEmbedded() const;
    bool IsSymbolic() const;
    bool IsPredefinedEncoding() const;
    // A ToUnicode stream, or a predefined encoding, given directly or as an
    // encoding dictionary's BaseEncoding. A ToUnicode name does not count.
    bool HasToUnicode() const;
    // The font's own FontDescriptor, else that of its first descendant
    // font; empty when that entry is no dictionary. An own entry that is no
    // dictionary (a null, say) hides the descendant's.
    PdfItemSmartPtr GetFontDescriptor() const;
    // The item, indirection followed, names one of the predefined encodings.
    static bool IsPredefinedEncodingName(PdfItemSmartPtr item);

    NF_PDF_DYNAMIC_CAST(PdfFont);

private:
    // The entry's value, indirection followed, when it is a name: its text.
    std::optional<std::wstring> NameEntry(const char* key) const;
};

using PdfFontSmartPtr = std::shared_ptr<PdfFont>;
using PdfFontsCollection = std::vector<PdfFontSmartPtr>;

} // namespace NorvaFramework::Pdf::Plumbing

NF_TYPE_NAME(NorvaFramework::Pdf::Plumbing::PdfFont);
