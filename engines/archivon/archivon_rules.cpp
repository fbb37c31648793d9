// The clause, category and message of every check.
#include "engines/archivon/archivon_rules.h"

#include <algorithm>

namespace archivon {

namespace {

// One row holds all that a finding says of its check, apart from the detail, page and offset given
// by the caller. The strings are literals, so a row owns nothing and the table can be a
// compile-time constant, which InEnumerationOrder needs in order to inspect it. The rows fill the
// members by position: a member added, moved or removed here changes the meaning of the values in
// each row, and since several neighbours are of the same pointer type, two swapped ones would
// still compile.
struct RuleText {
    // Repeats what the row's position already says. TextOf goes by position alone; this member
    // lets InEnumerationOrder prove that the position is right.
    Rule rule;
    // The coarse group of the check. It does not follow from the section: LimitDeviceN stands
    // under "Implementation limits" like the other limits, but its category is Color_Space, and
    // LimitCid's is Fonts.
    const char* category;
    // A readable heading within the category. Several checks may share one, as TrailerId, Encrypt
    // and DataAfterEof share "File trailer".
    const char* section;
    // Clause and test number at part 1, and at parts 2 and 3; null: not checked there.
    const char* clause1;
    // Tells the checks of one clause apart: 6.1.3 has test 1 for TrailerId, 2 for Encrypt and 3
    // for DataAfterEof. The 0 beside a null clause is a filler that never reaches a finding,
    // because Record returns before reading it.
    int test1;
    const char* clause23;
    // Numbered independently of test1: LimitCid is test 11 of its clause at part 1 and test 10 of
    // another clause from part 2.
    int test23;
    // The severity a finding gets through Add. AddWarning overrides it, so this is the row's
    // default and not a fixed property of each finding.
    Severity severity;
    // One wording serves all parts, which is why a limit that differs between them is stated for
    // both, as in LimitString: 65535 bytes, 32767 from part 2. The text ends without a full stop,
    // since Record may append a colon and the caller's detail.
    const char* message;
};

// A breach of the level. One such finding is enough to make HasErrors true.
constexpr Severity E = Severity::Error;
// Carried by two rows, Unreadable and Encrypt, where the file as a whole is out of reach.
// HasErrors makes no difference between this and E.
constexpr Severity F = Severity::FatalError;
// For rows that tell of something changed, made or left unchecked, such as FontEmbedded or
// JpxUnchecked. Even when recorded through Add, these leave HasErrors false.
constexpr Severity W = Severity::Warning;

// In the order of the Rule enumeration.
constexpr RuleText kRules[] = {
    {Rule::Unreadable, "File_structure", "File structure", "6.1", 1, "6.1", 1, F, "The file cannot be read as PDF"},
    {Rule::Damaged, "File_structure", "Cross reference table", "6.1.4", 2, "6.1.4", 1, E,
     "The file is damaged and was read only by reconstructing it"},
    {Rule::Header, "File_structure", "File header", "6.1.2", 1, "6.1.2", 1, E,
     "The file does not begin with a %PDF-1.n header of an allowed version"},
    {Rule::HeaderBinaryComment, "File_structure", "File header", "6.1.2", 2, "6.1.2", 2, E,
     "The header is not followed by a comment of at least four bytes above 127"},
    {Rule::TrailerId, "File_structure", "File trailer", "6.1.3", 1, "6.1.3", 1, E,
     "The trailer has no file identifier 'ID'"},
    {Rule::Encrypt, "File_structure", "File trailer", "6.1.3", 2, "6.1.3", 2, F,
     "The trailer holds the key 'Encrypt': the file is encrypted"},
    {Rule::DataAfterEof, "File_structure", "File trailer", "6.1.3", 3, "6.1.3", 3, E,
     "Data follows the last end-of-file marker"},
    {Rule::XrefStream, "File_structure", "Cross reference table", "6.1.4", 1, nullptr, 0, E,
     "The file uses a cross-reference stream or object streams"},
    {Rule::StreamExternal, "File_structure", "Stream objects", "6.1.7", 1, "6.1.7.1", 3, E,
     "A stream refers to external data (F, FFilter or FDecodeParms)"},
    {Rule::LzwFilter, "File_structure", "Filters", "6.1.10", 1, "6.1.7.2", 1, E, "A stream uses the LZWDecode filter"},
    {Rule::CryptFilter, "File_structure", "Filters", nullptr, 0, "6.1.7.2", 1, E, "A stream uses the Crypt filter"},
    {Rule::EmbeddedFiles, "File_structure", "Embedded file streams", "6.1.11", 1, nullptr, 0, E,
     "The name dictionary holds embedded files 'EmbeddedFiles'"},
    {Rule::EmbeddedFileNotPdf, "File_structure", "Embedded files", nullptr, 0, "6.8", 1, E,
     "An embedded file is not a PDF/A file"},
    {Rule::EmbeddedFileSpec, "File_structure", "Embedded files", nullptr, 0, "6.8", 2, E,
     "An embedded file lacks AFRelationship, a MIME type (Subtype), its modification date or F and UF"},
    {Rule::LimitInteger, "File_structure", "Implementation limits", "6.1.12", 1, "6.1.13", 1, E,
     "An integer lies outside the range of 32-bit signed integers"},
    {Rule::LimitReal, "File_structure", "Implementation limits", "6.1.12", 2, "6.1.13", 2, E,
     "A real number's magnitude exceeds the level's limit (32767; 3.403e38 from part 2)"},
    {Rule::LimitString, "File_structure", "Implementation limits", "6.1.12", 3, "6.1.13", 3, E,
     "A string is longer than the level allows (65535 bytes; 32767 from part 2)"},
    {Rule::LimitName, "File_structure", "Implementation limits", "6.1.12", 4, "6.1.13", 4, E,
     "A name is longer than 127 bytes"},
    {Rule::LimitArray, "File_structure", "Implementation limits", "6.1.12", 5, nullptr, 0, E,
     "An array holds more than 8191 elements"},
    {Rule::LimitDictionary, "File_structure", "Implementation limits", "6.1.12", 6, nullptr, 0, E,
     "A dictionary holds more than 4095 entries"},
    {Rule::LimitObjects, "File_structure", "Implementation limits", "6.1.12", 7, "6.1.13", 7, E,
     "The file holds more than 8388607 indirect objects"},
    {Rule::LimitNesting, "File_structure", "Implementation limits", "6.1.12", 8, "6.1.13", 8, E,
     "Graphics states are nested deeper than 28 levels (q)"},
    {Rule::LimitDeviceN, "Color_Space", "Implementation limits", "6.1.12", 9, "6.1.13", 9, E,
     "A DeviceN colour space has more components than allowed"},
    {Rule::OptionalContent, "Catalog", "Optional content", "6.1.13", 1, nullptr, 0, E,
     "The catalog holds optional content 'OCProperties'"},
    {Rule::OptionalContentConfig, "Catalog", "Optional content", nullptr, 0, "6.9", 1, E,
     "An optional content configuration lacks its Name or holds AS"},
    {Rule::OutputIntentProfile, "Color_Space", "Output intent", "6.2.2", 1, "6.2.3", 1, E,
     "The PDF/A output intent has no valid output or monitor ICC profile of the allowed version"},
    {Rule::OutputIntentsDiffer, "Color_Space", "Output intent", "6.2.2", 2, "6.2.3", 2, E,
     "Output intents refer to different ICC profiles"},
    {Rule::DeviceRgb, "Color_Space", "Device colour spaces", "6.2.3.3", 1, "6.2.4.3", 2, E,
     "DeviceRGB is used without an RGB output intent"},
    {Rule::DeviceCmyk, "Color_Space", "Device colour spaces", "6.2.3.3", 2, "6.2.4.3", 3, E,
     "DeviceCMYK is used without a CMYK output intent"},
    {Rule::DeviceGray, "Color_Space", "Device colour spaces", "6.2.3.3", 3, "6.2.4.3", 4, E,
     "DeviceGray is used without an output intent"},
    {Rule::ImageAlternates, "XObjects", "Images", "6.2.4", 1, "6.2.8.1", 1, E, "An image holds Alternates"},
    {Rule::ImageInterpolate, "XObjects", "Images", "6.2.4", 2, "6.2.8.1", 2, E, "An image sets Interpolate true"},
    {Rule::ImageOpi, "XObjects", "Images", "6.2.4", 3, "6.2.8.1", 3, E, "An image or form holds OPI"},
    {Rule::FormXObject, "XObjects", "Form XObjects", "6.2.5", 1, "6.2.9", 1, E,
     "A form XObject holds Subtype2 PS or a reference 'Ref'"},
    {Rule::PostScriptXObject, "XObjects", "PostScript XObjects", "6.2.7", 1, "6.2.9", 3, E,
     "A PostScript XObject is present"},
    {Rule::TransferFunction, "Graphic_State_Properties", "Extended graphics state", "6.2.8", 1, "6.2.5", 1, E,
     "A graphics state holds a transfer function (TR, or TR2 other than Default)"},
    {Rule::Halftone, "Graphic_State_Properties", "Extended graphics state", nullptr, 0, "6.2.5", 2, E,
     "A halftone holds HalftoneName or a transfer function, or the graphics state holds HTP"},
    {Rule::FontNotEmbedded, "Fonts", "Embedded font programs", "6.3.4", 1, "6.2.11.4.1", 1, E,
     "A font program is not embedded"},
    {Rule::ToUnicode, "Fonts", "Unicode character maps", "6.3.8", 1, "6.2.11.7.2", 1, E,
     "A font gives text it shows no Unicode value (no ToUnicode entry, standard encoding or known glyph name)"},
    {Rule::SoftMask, "Graphic_State_Properties", "Transparency", "6.4", 1, nullptr, 0, E,
     "A graphics state holds a soft mask 'SMask' other than None"},
    {Rule::BlendMode, "Graphic_State_Properties", "Transparency", "6.4", 2, "6.2.10", 1, E,
     "A graphics state uses a blend mode that is not allowed"},
    {Rule::Opacity, "Graphic_State_Properties", "Transparency", "6.4", 3, nullptr, 0, E,
     "A graphics state sets CA or ca below 1.0"},
    {Rule::ImageSoftMask, "XObjects", "Transparency", "6.4", 4, nullptr, 0, E, "An image holds a soft mask 'SMask'"},
    {Rule::TransparencyGroup, "XObjects", "Transparency", "6.4", 5, nullptr, 0, E,
     "A page or form is a transparency group"},
    {Rule::AnnotationType, "Annotations", "Annotation types", "6.5.2", 1, "6.3.1", 1, E,
     "An annotation of a forbidden type is present"},
    {Rule::AnnotationFlags, "Annotations", "Annotation dictionaries", "6.5.3", 1, "6.3.2", 1, E,
     "An annotation does not set the Print flag, or sets Hidden, Invisible, NoView or ToggleNoView"},
    {Rule::AnnotationOpacity, "Annotations", "Annotation dictionaries", "6.5.3", 2, nullptr, 0, E,
     "An annotation sets CA below 1.0"},
    {Rule::AnnotationAppearance, "Annotations", "Annotation appearances", nullptr, 0, "6.3.3", 1, E,
     "An annotation has no normal appearance stream"},
    {Rule::ActionType, "Actions", "Actions", "6.6.1", 1, "6.5.1", 1, E, "An action of a forbidden type is present"},
    {Rule::NamedAction, "Actions", "Actions", "6.6.1", 2, "6.5.1", 2, E,
     "A named action other than NextPage, PrevPage, FirstPage or LastPage is present"},
    {Rule::AdditionalActions, "Actions", "Trigger events", "6.6.2", 1, "6.5.2", 1, E,
     "The catalog, a page, a form field or a widget holds additional actions 'AA'"},
    {Rule::JavaScriptNames, "Actions", "Actions", "6.6.1", 3, "6.5.1", 3, E, "The name dictionary holds JavaScript"},
    {Rule::NeedAppearances, "Interactive_Forms", "Interactive forms", "6.9", 1, "6.4.1", 3, E,
     "The interactive form sets NeedAppearances true"},
    {Rule::Xfa, "Interactive_Forms", "Interactive forms", nullptr, 0, "6.4.2", 1, E, "The interactive form holds XFA"},
    {Rule::MetadataMissing, "Metadata", "Metadata", "6.7.2", 1, "6.6.2.1", 1, E,
     "The catalog has no metadata stream 'Metadata'"},
    // Part 1 alone keeps the catalog's packet unfiltered, for readers that scan the file's bytes for it.
    {Rule::MetadataFilter, "Metadata", "Metadata", "6.7.2", 2, nullptr, 0, E, "The metadata stream is filtered"},
    {Rule::XmpMalformed, "Metadata", "Metadata", "6.7.2", 3, "6.6.2.1", 3, E,
     "The metadata stream is not well-formed XMP"},
    {Rule::XmpPacketHeader, "Metadata", "XMP header", "6.7.5", 1, "6.6.2.1", 4, E,
     "The XMP packet header uses the bytes or encoding attribute"},
    {Rule::PdfaIdMissing, "Metadata", "Version identification", "6.7.11", 1, "6.6.4", 1, E,
     "The metadata does not identify the PDF/A part and conformance (pdfaid)"},
    {Rule::PdfaIdPart, "Metadata", "Version identification", "6.7.11", 2, "6.6.4", 2, E,
     "The pdfaid:part of the metadata is not the level's part"},
    {Rule::PdfaIdConformance, "Metadata", "Version identification", "6.7.11", 3, "6.6.4", 3, E,
     "The pdfaid:conformance of the metadata is not the level's conformance"},
    {Rule::ExtensionSchema, "Metadata", "Extension schemas", "6.7.8", 1, "6.6.2.3.1", 1, E,
     "A metadata property is neither predefined nor described by an extension schema"},
    {Rule::InfoXmpMismatch, "Metadata", "Document information dictionary", "6.7.3", 1, nullptr, 0, E,
     "An entry of the document information does not agree with its metadata property"},
    {Rule::MarkInfo, "logicalStructure", "Logical structure", "6.8.2.2", 1, "6.7.2.2", 1, E,
     "The catalog's MarkInfo does not set Marked true"},
    {Rule::StructTreeRoot, "logicalStructure", "Logical structure", "6.8.3.3", 1, "6.7.3.3", 1, E,
     "The catalog has no structure tree 'StructTreeRoot'"},
    {Rule::InfoDictionary, "File_structure", "Document information dictionary", "6.1.5", 1, nullptr, 0, E,
     "The document information dictionary is not consistent with the metadata"},
    {Rule::XrefSyntax, "File_structure", "Cross reference table", "6.1.4", 3, "6.1.4", 2, E,
     "A cross-reference section is not laid out as required (one EOL after xref, one space in subsection headers)"},
    {Rule::HexStringOdd, "File_structure", "String objects", "6.1.6", 1, "6.1.6", 1, E,
     "A hexadecimal string holds an odd number of digits"},
    {Rule::HexStringCharacters, "File_structure", "String objects", "6.1.6", 2, "6.1.6", 2, E,
     "A hexadecimal string holds characters other than hexadecimal digits and white space"},
    {Rule::StreamLength, "File_structure", "Stream objects", "6.1.7", 2, "6.1.7.1", 1, E,
     "A stream's Length does not match the bytes between stream and endstream"},
    {Rule::StreamKeywords, "File_structure", "Stream objects", "6.1.7", 3, "6.1.7.1", 2, E,
     "The stream keyword is not followed by CRLF or LF, or endstream is not preceded by an EOL"},
    {Rule::ObjectSyntax, "File_structure", "Indirect objects", "6.1.8", 1, "6.1.9", 1, E,
     "An indirect object's header or endobj keyword is not separated by single white space and EOL markers"},
    {Rule::InlineImageFilter, "File_structure", "Filters", "6.1.10", 2, "6.1.10", 1, E,
     "An inline image uses the LZW filter or a filter that is not allowed"},
    {Rule::LimitRealSmall, "File_structure", "Implementation limits", nullptr, 0, "6.1.13", 5, E,
     "A non-zero real number is closer to zero than 1.175e-38"},
    {Rule::LimitCid, "Fonts", "Implementation limits", "6.1.12", 11, "6.1.13", 10, E,
     "A CMap maps to a CID greater than 65535"},
    {Rule::LimitPageBoundary, "File_structure", "Implementation limits", nullptr, 0, "6.1.13", 11, E,
     "A page boundary is smaller than 3 or larger than 14400 units"},
    {Rule::IccProfile, "Color_Space", "ICCBased colour spaces", "6.2.3.2", 1, "6.2.4.2", 1, E,
     "An ICCBased colour space has an invalid profile, a profile of a version the level does not allow, or an N that "
     "does not match it"},
    {Rule::UndefinedOperator, "File_structure", "Content streams", "6.2.10", 2, "6.2.2", 1, E,
     "A content stream uses an operator that PDF does not define"},
    {Rule::RenderingIntent, "Color_Space", "Rendering intents", "6.2.9", 1, "6.2.6", 1, E,
     "A rendering intent other than RelativeColorimetric, AbsoluteColorimetric, Perceptual or Saturation is used"},
    {Rule::GraphicsStateIntent, "Graphic_State_Properties", "Extended graphics state", "6.2.8", 2, "6.2.6", 1, E,
     "A graphics state's rendering intent RI is not one of the four standard intents"},
    {Rule::ReferenceXObject, "XObjects", "Reference XObjects", "6.2.6", 1, "6.2.9", 2, E,
     "A reference XObject (Ref) is painted"},
    {Rule::FontDictionary, "Fonts", "Font types", "6.3.2", 1, "6.2.11.2", 1, E,
     "A font dictionary lacks Type, Subtype, BaseFont, FirstChar, LastChar or Widths of the right size"},
    {Rule::FontCidSystemInfo, "Fonts", "Composite fonts", "6.3.3.1", 1, "6.2.11.3.1", 1, E,
     "The Registry and Ordering of a CIDFont and its CMap differ"},
    {Rule::FontCidToGidMap, "Fonts", "CIDFonts", "6.3.3.2", 1, "6.2.11.3.2", 1, E,
     "A Type 2 CIDFont has no CIDToGIDMap stream or Identity"},
    {Rule::FontCMapEmbedded, "Fonts", "CMaps", "6.3.3.3", 1, "6.2.11.3.3", 1, E,
     "A CMap other than Identity-H or Identity-V is not embedded, or its WMode differs from the stream's"},
    {Rule::FontCharSet, "Fonts", "Font subsets", "6.3.5", 2, "6.2.11.4.2", 1, E,
     "A Type 1 font subset's CharSet is missing or does not list every glyph of the program"},
    {Rule::FontCidSet, "Fonts", "Font subsets", "6.3.5", 3, "6.2.11.4.2", 2, E,
     "A CIDFont subset's CIDSet is missing or does not identify every CID of the program"},
    {Rule::FontWidths, "Fonts", "Font metrics", "6.3.6", 1, "6.2.11.5", 1, E,
     "A glyph's width in the font dictionary differs from the font program's"},
    {Rule::FontWidthsUnchecked, "Fonts", "Font metrics", "6.3.6", 2, "6.2.11.5", 2, W,
     "The widths of a font program of this kind are not compared with the font dictionary"},
    {Rule::TrueTypeEncoding, "Fonts", "Character encodings", "6.3.7", 1, "6.2.11.6", 1, E,
     "A non-symbolic TrueType font has no MacRoman or WinAnsi encoding, or its program no matching cmap"},
    {Rule::TrueTypeSymbolic, "Fonts", "Character encodings", "6.3.7", 2, "6.2.11.6", 2, E,
     "A symbolic TrueType font has an Encoding, or its program's cmap does not hold exactly one or a (3,0) subtable"},
    {Rule::AnnotationColour, "Annotations", "Annotation dictionaries", "6.5.3", 4, nullptr, 0, E,
     "An annotation has a colour C or IC without an RGB output intent"},
    {Rule::AppearanceKeys, "Annotations", "Annotation appearances", "6.5.3", 5, "6.3.3", 2, E,
     "An appearance dictionary holds more than N, or its N is not a stream (a subdictionary for buttons)"},
    {Rule::WidgetAction, "Actions", "Actions", "6.6.1", 4, "6.4.1", 2, E, "A widget annotation holds an action 'A'"},
    {Rule::FormFieldAppearance, "Interactive_Forms", "Interactive forms", "6.9", 2, nullptr, 0, E,
     "A form field has no appearance dictionary"},
    {Rule::TransparencyBlendSpace, "Graphic_State_Properties", "Transparency", nullptr, 0, "6.2.10", 2, E,
     "A page paints transparency without an output intent or a blending colour space (Group CS)"},
    {Rule::JpxChannels, "XObjects", "JPEG2000", nullptr, 0, "6.2.8.3", 1, E,
     "A JPEG2000 image has other than 1, 3 or 4 colour channels"},
    {Rule::JpxColourSpecification, "XObjects", "JPEG2000", nullptr, 0, "6.2.8.3", 2, E,
     "A JPEG2000 image without ColorSpace has colour specifications that are not allowed (APPROX, METH, CIEJab)"},
    {Rule::JpxBitDepth, "XObjects", "JPEG2000", nullptr, 0, "6.2.8.3", 5, E,
     "A JPEG2000 image's bit depth is outside 1 to 38 or differs between channels"},
    {Rule::JpxUnchecked, "XObjects", "JPEG2000", nullptr, 0, "6.2.8.3", 1, W,
     "The data of a JPEG2000 image that no content paints is not checked"},
    {Rule::DeviceNColorants, "Color_Space", "Separation and DeviceN colour spaces", nullptr, 0, "6.2.4.4", 1, E,
     "A spot colorant of a DeviceN colour space has no entry in its Colorants dictionary"},
    {Rule::SeparationConsistency, "Color_Space", "Separation and DeviceN colour spaces", nullptr, 0, "6.2.4.4", 2, E,
     "Separation colour spaces of the same name have different alternate spaces or tint transforms"},
    {Rule::NameUtf8, "File_structure", "Name objects", nullptr, 0, "6.1.8", 1, E, "A name is not valid UTF-8"},
    {Rule::NotdefGlyph, "Fonts", "Use of .notdef glyph", nullptr, 0, "6.2.11.8", 1, E, "Text shows the .notdef glyph"},
    {Rule::Permissions, "Catalog", "Permissions", nullptr, 0, "6.1.12", 1, E,
     "The permissions dictionary holds entries other than UR3 and DocMDP"},
    {Rule::FilterUnknown, "File_structure", "Filters", nullptr, 0, "6.1.7.2", 1, E,
     "A stream uses a filter that PDF does not define"},
    {Rule::WriteFailed, "File_structure", "Conversion", "6", 2, "6", 2, E, "The converted file cannot be written"},
    {Rule::ConversionRemoved, "Catalog", "Conversion", "6", 1, "6", 1, W, "Removed from the converted file"},
    {Rule::WatermarkFont, "Fonts", "Embedded font programs", "6.3.4", 2, "6.2.11.4.1", 2, E,
     "No font could be embedded for the text watermark"},
    {Rule::FontEmbedded, "Fonts", "Embedded font programs", "6.3.4", 3, "6.2.11.4.1", 3, W,
     "A font the file lacked was embedded from the system"},
    {Rule::FontNotEmbeddable, "Fonts", "Embedded font programs", "6.3.4", 4, "6.2.11.4.1", 4, W,
     "A font the file lacks could not be embedded"},
    {Rule::UnicodeMapMade, "Fonts", "Unicode character maps", "6.3.8", 2, "6.2.11.7.2", 3, W,
     "A ToUnicode map was made from the font's glyph names"},
    {Rule::ContentUnreadable, "File_structure", "Content streams", "6.2.10", 1, "6.2.2", 1, W,
     "A content stream cannot be read completely"},
    {Rule::CmykProfileAdded, "Color_Space", "Device colour spaces", "6.2.3.3", 4, "6.2.4.3", 5, W,
     "DeviceCMYK is painted through an uncalibrated CMYK profile (DefaultCMYK)"},
    {Rule::LongStringMoved, "File_structure", "Implementation limits", "6.1.12", 10, "6.1.13", 3, W,
     "A string longer than the limit was moved into a stream of the same bytes"},
    {Rule::ToUnicodeValue, "Fonts", "Unicode character maps", nullptr, 0, "6.2.11.7.2", 2, E,
     "A ToUnicode map gives a code shown the value 0, U+FEFF or U+FFFE"},
    {Rule::GlyphMissing, "Fonts", "Embedded font programs", nullptr, 0, "6.2.11.4.1", 2, E,
     "Text shows a glyph the embedded font program does not define"},
    {Rule::NeedsRendering, "Interactive_Forms", "Interactive forms", nullptr, 0, "6.4.2", 2, E,
     "The catalog sets NeedsRendering true"},
    {Rule::AlternatePresentations, "Catalog", "Alternate presentations and transitions", nullptr, 0, "6.10", 1, E,
     "The name dictionary holds AlternatePresentations"},
    {Rule::PresentationSteps, "Catalog", "Alternate presentations and transitions", nullptr, 0, "6.10", 2, E,
     "A page holds presentation steps 'PresSteps'"},
    {Rule::Requirements, "Catalog", "Document requirements", nullptr, 0, "6.11", 1, E,
     "The catalog holds Requirements"},
    {Rule::DestOutputProfileRef, "Color_Space", "Output intent", nullptr, 0, "6.2.3", 3, E,
     "An output intent refers to an external profile 'DestOutputProfileRef'"},
    {Rule::OptionalContentNames, "Catalog", "Optional content", nullptr, 0, "6.9", 2, E,
     "Optional content configurations share a Name"},
    {Rule::OptionalContentOrder, "Catalog", "Optional content", nullptr, 0, "6.9", 3, E,
     "An optional content configuration's Order does not list every optional content group"},
    {Rule::ImageBitsPerComponent, "XObjects", "Images", nullptr, 0, "6.2.8.1", 4, E,
     "An image's BitsPerComponent is not 1, 2, 4, 8 or 16, or an image mask's not 1"},
    {Rule::ResourcesNotExplicit, "File_structure", "Content streams", nullptr, 0, "6.2.2", 2, E,
     "A form, pattern, glyph or appearance stream names resources but has no Resources dictionary of its own"},
    {Rule::OverprintMode, "Color_Space", "ICCBased colour spaces", nullptr, 0, "6.2.4.2", 2, E,
     "An ICCBased CMYK colour is painted with overprint in overprint mode 1 (OPM)"},
    {Rule::SignatureDigest, "Catalog", "Permissions", nullptr, 0, "6.1.12", 2, E,
     "With DocMDP, a signature reference holds DigestLocation, DigestMethod or DigestValue"},
    {Rule::XmpUnknownProperty, "Metadata", "Properties", "6.7.2", 4, "6.6.2.3.1", 2, E,
     "A property of a predefined schema is not one the schema defines at this level"},
    {Rule::XmpValueType, "Metadata", "Properties", "6.7.2", 5, "6.6.2.3.1", 3, E,
     "A property's value is not of the value type its schema defines"},
    {Rule::XmpMetadataType, "Metadata", "Metadata", "6.7.2", 6, "6.6.2.1", 5, E,
     "The metadata stream dictionary lacks Type /Metadata or Subtype /XML"},
    {Rule::XmpEncoding, "Metadata", "Metadata", nullptr, 0, "6.6.2.1", 6, E, "The XMP packet is not encoded in UTF-8"},
    {Rule::XmpSerialization, "Metadata", "Metadata", "6.7.9", 1, "6.6.2.1", 7, E,
     "The packet's RDF is no serialization of XMP values"},
    {Rule::XmpPdfaIdPrefix, "Metadata", "Version identification", "6.7.11", 4, "6.6.4", 4, E,
     "A PDF/A identification property is written with a prefix other than pdfaid"},
    {Rule::XmpPdfaIdProperty, "Metadata", "Version identification", "6.7.11", 5, "6.6.4", 5, E,
     "The PDF/A identification schema defines no such property at this level"},
    {Rule::XmpPdfaIdValueType, "Metadata", "Version identification", "6.7.11", 6, "6.6.4", 6, E,
     "A PDF/A identification property's value is not of its value type"},
    {Rule::XmpExtensionPrefix, "Metadata", "Extension schemas", "6.7.8", 2, "6.6.2.3.3", 1, E,
     "An extension schema description is written with a prefix other than pdfaExtension, pdfaSchema, "
     "pdfaProperty, pdfaType or pdfaField"},
    {Rule::XmpExtensionStructure, "Metadata", "Extension schemas", "6.7.8", 3, "6.6.2.3.3", 2, E,
     "An extension schema description lacks a required field or gives a field a value of the wrong type"},
    {Rule::XmpExtensionUndefinedField, "Metadata", "Extension schemas", "6.7.8", 4, "6.6.2.3.2", 1, E,
     "An extension schema description holds a field the extension schema container schema does not define"},
    {Rule::XmpExtensionValueType, "Metadata", "Extension schemas", "6.7.8", 5, "6.6.2.3.3", 3, E,
     "An extension schema gives a property or field a value type that is neither predefined nor described"},
    {Rule::XmpExtensionCategory, "Metadata", "Extension schemas", "6.7.8", 6, "6.6.2.3.3", 4, E,
     "An extension schema property's category is neither internal nor external"},
    {Rule::XmpUnchecked, "Metadata", "Properties", "6.7.2", 7, "6.6.2.3.1", 4, W,
     "A property's value type could not be checked"},
    {Rule::StructureTypeUnmapped, "logicalStructure", "Structure types", "6.8.3.4", 1, "6.7.3.4", 1, E,
     "A non-standard structure type is not mapped to a standard type by the role map"},
    {Rule::StructureTypeCircular, "logicalStructure", "Structure types", "6.8.3.4", 2, "6.7.3.4", 2, E,
     "The role map's mapping of a structure type is circular"},
    {Rule::StructureTypeRemapped, "logicalStructure", "Structure types", nullptr, 0, "6.7.3.4", 3, E,
     "The role map remaps a standard structure type to a non-standard type"},
    {Rule::LangInvalid, "logicalStructure", "Natural language specification", "6.8.4", 1, "6.7.4", 1, E,
     "A Lang entry is not a language identifier"},
    {Rule::UnicodePrivateUse, "Fonts", "Unicode character maps", nullptr, 0, "6.2.11.7.3", 1, E,
     "Text whose Unicode value lies in the Private Use Area has no ActualText"},
    {Rule::SignatureByteRange, "Interactive_Forms", "Digital signatures", nullptr, 0, "6.4.3", 1, E,
     "A signature's ByteRange does not cover the whole file but for the signature itself"},
    {Rule::SignaturePkcs7, "Interactive_Forms", "Digital signatures", nullptr, 0, "6.4.3", 2, E,
     "A signature is no PKCS#7 object of the signer's certificate and a single signer"},
    {Rule::SignatureUnchecked, "Interactive_Forms", "Digital signatures", nullptr, 0, "6.4.3", 3, W,
     "A signature's PKCS#7 object could not be read"},
    // Part 1 counts a form field's trigger events among the others; from part 2 they are the form's rule.
    {Rule::FieldAdditionalActions, "Actions", "Trigger events", "6.6.2", 1, "6.4.1", 2, E,
     "A form field or a widget holds additional actions 'AA'"},
};

// Taken from the table itself, so a new row also enlarges the per-rule vectors that Record
// creates. Together with the order check below, it makes the numeric value of each enumerator that
// has a row a valid index into both.
constexpr std::size_t kRuleCount = sizeof(kRules) / sizeof(kRules[0]);
// A limit for each rule in one Findings object, not for the list as a whole. A file that breaks
// one rule thousands of times adds 50 entries for it and still leaves room for the findings of
// other rules. The list can therefore hold at most 50 times kRuleCount entries.
constexpr std::size_t kMaxFindingsPerRule = 50;

// The single way from a rule to its row, used by Applies and Record. The reference points into a
// constant table and stays valid for the whole run, so callers may keep it.
const RuleText& TextOf(Rule rule)
{
    // Direct indexing without a bounds check or a search. It relies on the enumerators counting up
    // from 0 without gaps in the order of the rows, which the assertion below proves at compile
    // time. A Rule has to be a named enumerator; one cast from an arbitrary number could index
    // past the table.
    return kRules[static_cast<std::size_t>(rule)];
}

// Evaluated by the compiler, so a table out of step with the enumeration stops the build. Two
// things are proved: each row sits at the index of its own rule, and the table ends with the
// expected last rule.
constexpr bool InEnumerationOrder()
{
    for (std::size_t i = 0; i < kRuleCount; ++i) {
        // Row 1 is Damaged, so Rule::Damaged must have the value 1. If a new enumerator were put
        // before it without a row, Damaged would become 2 and the comparison at row 1 would fail.
        // Two swapped rows, or one listed twice, fail in the same way.
        if (kRules[i].rule != static_cast<Rule>(i)) {
            return false;
        }
    }
    // The loop looks only at rows that exist, so it would pass a table that is cut short; this
    // comparison catches missing rows at the end. The name here must be that of the enumeration's
    // last rule. Whoever appends a rule has to add its row at the end of the table and put its
    // name here in the same change.
    return kRules[kRuleCount - 1].rule == Rule::FieldAdditionalActions;
}
// Without this, a misplaced row would still compile, and findings would carry the clause, severity
// and message of a neighbouring check.
static_assert(InEnumerationOrder(), "the table follows the enumeration, one row per rule");

} // namespace

// Tells whether the level being checked knows the rule at all. Record asks this first, so callers
// may report a breach without looking at the part themselves.
bool Findings::Applies(Rule rule) const
{
    const RuleText& text = TextOf(rule);
    // Only part 1 is singled out; any other part number reads the shared column of parts 2 and 3.
    // XrefStream has a clause for part 1 alone, so it applies there and is dropped at part 2,
    // while Halftone is the other way round. The choice of column must stay the same as the one
    // Record makes for the clause and test.
    return (m_level.part == 1 ? text.clause1 : text.clause23) != nullptr;
}

// Records a finding with the severity of its row, which for some rules is itself a warning. The
// call has no effect when the rule does not apply at the level.
void Findings::Add(Rule rule, const std::string& detail, int page, long long offset)
{
    Record(rule, detail, page, offset, false);
}

// Records the rule as a warning whatever its row says, for instance an E row whose breach should
// be told without failing the file. It goes through the same level test, and counts towards the
// same limit per rule, as Add.
void Findings::AddWarning(Rule rule, const std::string& detail)
{
    // A warning made this way has no place in the file: -1 stands for both page and offset, which
    // no real page or byte position can be.
    Record(rule, detail, -1, -1, true);
}

// The common path of Add and AddWarning, and its order matters: the level test comes first, then
// the rule is marked as seen, then the limit is applied, and only then is the finding built. The
// findings stay in the order in which they were reported.
void Findings::Record(Rule rule, const std::string& detail, int page, long long offset, bool warning)
{
    // Past this point the clause of the level's column is known not to be null, which the
    // assignment of finding.clause below depends on. Returning before the bookkeeping also keeps
    // Has false for a rule the level does not check.
    if (!Applies(rule)) {
        return;
    }
    const std::size_t index = static_cast<std::size_t>(rule);
    // The vectors are created at the first finding that applies, so an object that never records
    // one keeps them empty. Both are sized together, hence testing one is enough here, and Has has
    // to allow for the empty state.
    if (m_counts.empty()) {
        m_counts.assign(kRuleCount, 0);
        m_seen.assign(kRuleCount, false);
    }
    // Set before the limit is tested, so Has answers from whether the rule was reported and not
    // from what the list holds.
    m_seen[index] = true;
    // The comparison uses the count before the increment. The first call sees 0 and the 50th sees
    // 49, and both are kept; the 51st sees 50 and is dropped. The counter goes on rising past the
    // limit, so it holds the number of reports and not of entries in the list.
    if (m_counts[index]++ >= kMaxFindingsPerRule) {
        return;
    }
    // Looked up only for findings that are kept, so reports beyond the limit build no strings
    // here.
    const RuleText& text = TextOf(rule);
    Finding finding;
    finding.category = text.category;
    finding.section = text.section;
    // Uses the level as it is at this moment. The finding stores the result, so a level changed
    // afterwards would not alter the clauses already recorded.
    finding.clause = m_level.part == 1 ? text.clause1 : text.clause23;
    // Must read the same column as the clause above, since a test number means something only
    // within its clause: ToUnicodeValue is test 2 of 6.2.11.7.2 from part 2, while its part 1
    // column holds just the filler 0.
    finding.test = m_level.part == 1 ? text.test1 : text.test23;
    // The flag can only lower a severity. With it, even Encrypt, a fatal error by its row, becomes
    // a warning; without it, a W row such as XmpUnchecked remains a warning.
    finding.severity = warning ? Severity::Warning : text.severity;
    // An empty detail leaves the row's message alone, with no dangling colon. Otherwise the two
    // are joined: Encrypt with the detail "no password opens it" gives "The trailer holds the key
    // 'Encrypt': the file is encrypted: no password opens it".
    finding.message = detail.empty() ? std::string(text.message) : std::string(text.message) + ": " + detail;
    finding.page = page;
    finding.offset = offset;
    m_list.push_back(std::move(finding));
}

// Judges by the severity stored in each finding, not by the rule's row, so an E rule recorded
// through AddWarning does not count as an error.
bool Findings::HasErrors() const
{
    // Anything but a warning counts, fatal errors included. An empty list gives false.
    return std::any_of(m_list.begin(), m_list.end(),
                       [](const Finding& finding) { return finding.severity != Severity::Warning; });
}

// True once the rule has been reported at a level that checks it, whether as an error or as a
// warning. A caller that needs to know whether the file fails must ask HasErrors instead.
bool Findings::Has(Rule rule) const
{
    const std::size_t index = static_cast<std::size_t>(rule);
    // The emptiness test has to come first: until Record has stored something the vector has no
    // elements, and indexing it would be undefined. In that state the answer is false for every
    // rule.
    return !m_seen.empty() && m_seen[index];
}

} // namespace archivon
