// The checks of the engine, each with its clause at part 1 and at parts 2
// and 3, its category of the report and its message. A check without a
// clause at a level is not made at that level.
#pragma once

#include "engines/archivon/archivon_levels.h"

#include <cstddef>
#include <string>
#include <vector>

namespace archivon {

enum class Rule {
    Unreadable,
    Damaged,
    Header,
    HeaderBinaryComment,
    TrailerId,
    Encrypt,
    DataAfterEof,
    XrefStream,
    StreamExternal,
    LzwFilter,
    CryptFilter,
    EmbeddedFiles,
    EmbeddedFileNotPdf,
    EmbeddedFileSpec,
    LimitInteger,
    LimitReal,
    LimitString,
    LimitName,
    LimitArray,
    LimitDictionary,
    LimitObjects,
    LimitNesting,
    LimitDeviceN,
    OptionalContent,
    OptionalContentConfig,
    OutputIntentProfile,
    OutputIntentsDiffer,
    DeviceRgb,
    DeviceCmyk,
    DeviceGray,
    ImageAlternates,
    ImageInterpolate,
    ImageOpi,
    FormXObject,
    PostScriptXObject,
    TransferFunction,
    Halftone,
    FontNotEmbedded,
    ToUnicode,
    SoftMask,
    BlendMode,
    Opacity,
    ImageSoftMask,
    TransparencyGroup,
    AnnotationType,
    AnnotationFlags,
    AnnotationOpacity,
    AnnotationAppearance,
    ActionType,
    NamedAction,
    AdditionalActions,
    JavaScriptNames,
    NeedAppearances,
    Xfa,
    MetadataMissing,
    MetadataFilter,
    XmpMalformed,
    XmpPacketHeader,
    PdfaIdMissing,
    PdfaIdPart,
    PdfaIdConformance,
    ExtensionSchema,
    InfoXmpMismatch,
    MarkInfo,
    StructTreeRoot,
    InfoDictionary,
    XrefSyntax,
    HexStringOdd,
    HexStringCharacters,
    StreamLength,
    StreamKeywords,
    ObjectSyntax,
    InlineImageFilter,
    LimitRealSmall,
    LimitCid,
    LimitPageBoundary,
    IccProfile,
    UndefinedOperator,
    RenderingIntent,
    GraphicsStateIntent,
    ReferenceXObject,
    FontDictionary,
    FontCidSystemInfo,
    FontCidToGidMap,
    FontCMapEmbedded,
    FontCharSet,
    FontCidSet,
    FontWidths,
    FontWidthsUnchecked,
    TrueTypeEncoding,
    TrueTypeSymbolic,
    AnnotationColour,
    AppearanceKeys,
    WidgetAction,
    FormFieldAppearance,
    TransparencyBlendSpace,
    JpxChannels,
    JpxColourSpecification,
    JpxBitDepth,
    JpxUnchecked,
    DeviceNColorants,
    SeparationConsistency,
    NameUtf8,
    NotdefGlyph,
    Permissions,
    FilterUnknown,
    WriteFailed,
    // Conversion outcomes that are no failures of the output.
    ConversionRemoved,
    WatermarkFont,
    FontEmbedded,
    FontNotEmbeddable,
    UnicodeMapMade,
    ContentUnreadable,
    CmykProfileAdded,
    LongStringMoved,
    // Checks of the file again.
    ToUnicodeValue,
    GlyphMissing,
    NeedsRendering,
    AlternatePresentations,
    PresentationSteps,
    Requirements,
    DestOutputProfileRef,
    OptionalContentNames,
    OptionalContentOrder,
    ImageBitsPerComponent,
    ResourcesNotExplicit,
    OverprintMode,
    SignatureDigest,
    XmpUnknownProperty,
    XmpValueType,
    XmpMetadataType,
    XmpEncoding,
    XmpSerialization,
    XmpPdfaIdPrefix,
    XmpPdfaIdProperty,
    XmpPdfaIdValueType,
    XmpExtensionPrefix,
    XmpExtensionStructure,
    XmpExtensionUndefinedField,
    XmpExtensionValueType,
    XmpExtensionCategory,
    XmpUnchecked,
    // The structure and text of the A levels.
    StructureTypeUnmapped,
    StructureTypeCircular,
    StructureTypeRemapped,
    LangInvalid,
    UnicodePrivateUse,
    // Digital signatures.
    SignatureByteRange,
    SignaturePkcs7,
    SignatureUnchecked,
    FieldAdditionalActions,
};

enum class Severity { Error, FatalError, Warning };

struct Finding {
    std::string category;
    std::string section;
    std::string clause;
    int test = 0;
    Severity severity = Severity::Error;
    std::string message;
    int page = -1;
    long long offset = -1;
    std::string path;
};

// The failed checks of one file at one level. Each rule records at most a
// bounded number of findings, so that a file of many like faults gives a
// report of bounded size.
class Findings {
public:
    explicit Findings(Level level) : m_level(level) {}

    // Records the rule when it has a clause at the level.
    void Add(Rule rule, const std::string& detail = std::string(), int page = -1, long long offset = -1);
    void AddWarning(Rule rule, const std::string& detail);
    // A finding of another check of the same file.
    void Append(const Finding& finding) { m_list.push_back(finding); }
    // Whether the rule applies at the level.
    bool Applies(Rule rule) const;
    // Any finding other than a warning.
    bool HasErrors() const;
    bool Has(Rule rule) const;
    // The longest string the level allows, in bytes.
    std::size_t MaxStringLength() const { return m_level.part == 1 ? 65535 : 32767; }

    const Level& GetLevel() const { return m_level; }
    const std::vector<Finding>& List() const { return m_list; }

private:
    void Record(Rule rule, const std::string& detail, int page, long long offset, bool warning);

    Level m_level;
    std::vector<Finding> m_list;
    std::vector<std::size_t> m_counts;
    std::vector<bool> m_seen;
};

} // namespace archivon
