// The predefined schemas as tables: one row per property with its value
// type in the 2004 specification (part 1) and in the 2005 one (parts 2
// and 3), null where that specification does not define it.
#include "engines/archivon/archivon_xmp_schemas.h"

#include "engines/archivon/archivon_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace archivon {

namespace {

// These names are keys: lookups compare them with a property's or field's namespace character for
// character, so the closing slash and the letter case count. Some serve in more than one table.
// The EXIF name, for example, marks properties in `kProperties`, the fields of Flash, OECF/SFR,
// CFAPattern and DeviceSettings in `kFields`, and rows of `kClosedChoices`, so a change here
// reaches all of them.
constexpr const char* kRightsUri = "http://ns.adobe.com/xap/1.0/rights/";
constexpr const char* kMmUri = "http://ns.adobe.com/xap/1.0/mm/";
constexpr const char* kJobTicketUri = "http://ns.adobe.com/xap/1.0/bj/";
constexpr const char* kPagedTextUri = "http://ns.adobe.com/xap/1.0/t/pg/";
constexpr const char* kDynamicMediaUri = "http://ns.adobe.com/xmp/1.0/DynamicMedia/";
constexpr const char* kPhotoshopUri = "http://ns.adobe.com/photoshop/1.0/";
constexpr const char* kCameraRawUri = "http://ns.adobe.com/camera-raw-settings/1.0/";
constexpr const char* kTiffUri = "http://ns.adobe.com/tiff/1.0/";
constexpr const char* kExifUri = "http://ns.adobe.com/exif/1.0/";
constexpr const char* kExifAuxUri = "http://ns.adobe.com/exif/1.0/aux/";
constexpr const char* kNoteUri = "http://ns.adobe.com/xmp/note/";

// One property of one schema. The pair of `uri` and `name` is the key, and
// `PredefinedPropertyType` stops at the first row that has it, so a second row with the same pair
// would not be read by that lookup. A property whose type changed between the specifications is
// therefore one row with two types, as photoshop:SupplementalCategories is.
struct SchemaRow {
    const char* uri;
    const char* name;
    // The type strings are not just labels: `Match` parses them. A leading choice phrase is
    // dropped, then "Bag ", "Seq " or "Alt " names the container, and the rest must be a simple
    // type, a structure of `kFields` or a described type. Null means the property is not defined
    // under that specification.
    const char* type2004;
    const char* type2005;
};

// Types the two specifications give alike are written once as `S`.
#define S(uri, name, type)                                                                                             \
    {                                                                                                                  \
        uri, name, type, type                                                                                          \
    }

// Searched from top to bottom, and the grouping by schema is for the reader only. A schema counts
// as predefined for a part through its rows: all rows of the camera raw schema have null for 2004,
// so `IsPredefinedSchema` denies it for part 1 and grants it for part 2, while `IsKnownSchema`
// grants it without regard to the part. Container and choice words are matched without regard to
// case, but the type name after them must be spelled exactly as in `kSimple` or `kFields`.
constexpr SchemaRow kProperties[] = {
    S(ns::kDc, "contributor", "Bag ProperName"),
    S(ns::kDc, "coverage", "Text"),
    S(ns::kDc, "creator", "Seq ProperName"),
    S(ns::kDc, "date", "Seq Date"),
    S(ns::kDc, "description", "Lang Alt"),
    S(ns::kDc, "format", "MIMEType"),
    S(ns::kDc, "identifier", "Text"),
    S(ns::kDc, "language", "Bag Locale"),
    S(ns::kDc, "publisher", "Bag ProperName"),
    S(ns::kDc, "relation", "Bag Text"),
    S(ns::kDc, "rights", "Lang Alt"),
    S(ns::kDc, "source", "Text"),
    S(ns::kDc, "subject", "Bag Text"),
    S(ns::kDc, "title", "Lang Alt"),
    S(ns::kDc, "type", "Bag Text"),

    S(ns::kXmp, "Advisory", "Bag XPath"),
    S(ns::kXmp, "BaseURL", "URL"),
    S(ns::kXmp, "CreateDate", "Date"),
    S(ns::kXmp, "CreatorTool", "AgentName"),
    S(ns::kXmp, "Identifier", "Bag Text"),
    {ns::kXmp, "Label", nullptr, "Text"},
    S(ns::kXmp, "MetadataDate", "Date"),
    S(ns::kXmp, "ModifyDate", "Date"),
    S(ns::kXmp, "Nickname", "Text"),
    {ns::kXmp, "Rating", nullptr, "Closed Choice of Integer"},
    S(ns::kXmp, "Thumbnails", "Alt Thumbnail"),

    S(kRightsUri, "Certificate", "URL"),
    S(kRightsUri, "Marked", "Boolean"),
    S(kRightsUri, "Owner", "Bag ProperName"),
    S(kRightsUri, "UsageTerms", "Lang Alt"),
    S(kRightsUri, "WebStatement", "URL"),

    S(kMmUri, "DerivedFrom", "ResourceRef"),
    S(kMmUri, "DocumentID", "URI"),
    S(kMmUri, "History", "Seq ResourceEvent"),
    S(kMmUri, "InstanceID", "URI"),
    S(kMmUri, "ManagedFrom", "ResourceRef"),
    S(kMmUri, "Manager", "AgentName"),
    S(kMmUri, "ManageTo", "URI"),
    S(kMmUri, "ManageUI", "URI"),
    S(kMmUri, "ManagerVariant", "Text"),
    {kMmUri, "Manifest", nullptr, "Bag ManifestItem"},
    S(kMmUri, "RenditionClass", "RenditionClass"),
    S(kMmUri, "RenditionParams", "Text"),
    S(kMmUri, "VersionID", "Text"),
    S(kMmUri, "Versions", "Seq Version"),
    S(kMmUri, "LastURL", "URL"),
    S(kMmUri, "RenditionOf", "ResourceRef"),
    S(kMmUri, "SaveID", "Integer"),

    S(kJobTicketUri, "JobRef", "Bag Job"),

    S(kPagedTextUri, "MaxPageSize", "Dimensions"),
    S(kPagedTextUri, "NPages", "Integer"),
    {kPagedTextUri, "Fonts", nullptr, "Bag Font"},
    {kPagedTextUri, "Colorants", nullptr, "Seq Colorant"},
    {kPagedTextUri, "PlateNames", nullptr, "Seq Text"},

    S(ns::kPdf, "Keywords", "Text"),
    S(ns::kPdf, "PDFVersion", "Text"),
    S(ns::kPdf, "Producer", "AgentName"),
    {ns::kPdf, "Trapped", nullptr, "Closed Choice of Text"},

    S(kPhotoshopUri, "AuthorsPosition", "Text"),
    S(kPhotoshopUri, "CaptionWriter", "ProperName"),
    S(kPhotoshopUri, "Category", "Text"),
    S(kPhotoshopUri, "City", "Text"),
    {kPhotoshopUri, "ColorMode", nullptr, "Closed Choice of Integer"},
    S(kPhotoshopUri, "Country", "Text"),
    S(kPhotoshopUri, "Credit", "Text"),
    S(kPhotoshopUri, "DateCreated", "Date"),
    S(kPhotoshopUri, "Headline", "Text"),
    {kPhotoshopUri, "History", nullptr, "Text"},
    {kPhotoshopUri, "ICCProfile", nullptr, "Text"},
    S(kPhotoshopUri, "Instructions", "Text"),
    S(kPhotoshopUri, "Source", "Text"),
    S(kPhotoshopUri, "State", "Text"),
    // The 2004 specification lists this one as a simple text.
    {kPhotoshopUri, "SupplementalCategories", "Text", "Bag Text"},
    S(kPhotoshopUri, "TransmissionReference", "Text"),
    S(kPhotoshopUri, "Urgency", "Integer"),

    S(kTiffUri, "ImageWidth", "Integer"),
    S(kTiffUri, "ImageLength", "Integer"),
    S(kTiffUri, "BitsPerSample", "Seq Integer"),
    S(kTiffUri, "Compression", "Closed Choice of Integer"),
    S(kTiffUri, "PhotometricInterpretation", "Closed Choice of Integer"),
    S(kTiffUri, "Orientation", "Closed Choice of Integer"),
    S(kTiffUri, "SamplesPerPixel", "Integer"),
    S(kTiffUri, "PlanarConfiguration", "Closed Choice of Integer"),
    S(kTiffUri, "YCbCrSubSampling", "Closed Choice of Seq Integer"),
    S(kTiffUri, "YCbCrPositioning", "Closed Choice of Integer"),
    S(kTiffUri, "XResolution", "Rational"),
    S(kTiffUri, "YResolution", "Rational"),
    S(kTiffUri, "ResolutionUnit", "Closed Choice of Integer"),
    S(kTiffUri, "TransferFunction", "Seq Integer"),
    S(kTiffUri, "WhitePoint", "Seq Rational"),
    S(kTiffUri, "PrimaryChromaticities", "Seq Rational"),
    S(kTiffUri, "YCbCrCoefficients", "Seq Rational"),
    S(kTiffUri, "ReferenceBlackWhite", "Seq Rational"),
    S(kTiffUri, "DateTime", "Date"),
    S(kTiffUri, "ImageDescription", "Lang Alt"),
    S(kTiffUri, "Make", "ProperName"),
    S(kTiffUri, "Model", "ProperName"),
    S(kTiffUri, "Software", "AgentName"),
    S(kTiffUri, "Artist", "ProperName"),
    S(kTiffUri, "Copyright", "Lang Alt"),
    {kTiffUri, "NativeDigest", nullptr, "Text"},

    S(kExifUri, "ExifVersion", "Closed Choice of Text"),
    S(kExifUri, "FlashpixVersion", "Closed Choice of Text"),
    S(kExifUri, "ColorSpace", "Closed Choice of Integer"),
    S(kExifUri, "ComponentsConfiguration", "Closed Choice of Seq Integer"),
    S(kExifUri, "CompressedBitsPerPixel", "Rational"),
    S(kExifUri, "PixelXDimension", "Integer"),
    S(kExifUri, "PixelYDimension", "Integer"),
    S(kExifUri, "MakerNote", "Text"),
    S(kExifUri, "UserComment", "Lang Alt"),
    S(kExifUri, "RelatedSoundFile", "Text"),
    S(kExifUri, "DateTimeOriginal", "Date"),
    S(kExifUri, "DateTimeDigitized", "Date"),
    S(kExifUri, "ExposureTime", "Rational"),
    S(kExifUri, "FNumber", "Rational"),
    S(kExifUri, "ExposureProgram", "Closed Choice of Integer"),
    S(kExifUri, "SpectralSensitivity", "Text"),
    S(kExifUri, "ISOSpeedRatings", "Seq Integer"),
    S(kExifUri, "OECF", "OECF/SFR"),
    S(kExifUri, "ShutterSpeedValue", "Rational"),
    S(kExifUri, "ApertureValue", "Rational"),
    S(kExifUri, "BrightnessValue", "Rational"),
    S(kExifUri, "ExposureBiasValue", "Rational"),
    S(kExifUri, "MaxApertureValue", "Rational"),
    S(kExifUri, "SubjectDistance", "Rational"),
    S(kExifUri, "MeteringMode", "Closed Choice of Integer"),
    S(kExifUri, "LightSource", "Closed Choice of Integer"),
    S(kExifUri, "Flash", "Flash"),
    S(kExifUri, "FocalLength", "Rational"),
    S(kExifUri, "SubjectArea", "Seq Integer"),
    S(kExifUri, "FlashEnergy", "Rational"),
    S(kExifUri, "SpatialFrequencyResponse", "OECF/SFR"),
    S(kExifUri, "FocalPlaneXResolution", "Rational"),
    S(kExifUri, "FocalPlaneYResolution", "Rational"),
    S(kExifUri, "FocalPlaneResolutionUnit", "Closed Choice of Integer"),
    S(kExifUri, "SubjectLocation", "Seq Integer"),
    S(kExifUri, "ExposureIndex", "Rational"),
    S(kExifUri, "SensingMethod", "Closed Choice of Integer"),
    S(kExifUri, "FileSource", "Closed Choice of Integer"),
    S(kExifUri, "SceneType", "Closed Choice of Integer"),
    S(kExifUri, "CFAPattern", "CFAPattern"),
    S(kExifUri, "CustomRendered", "Closed Choice of Integer"),
    S(kExifUri, "ExposureMode", "Closed Choice of Integer"),
    S(kExifUri, "WhiteBalance", "Closed Choice of Integer"),
    S(kExifUri, "DigitalZoomRatio", "Rational"),
    S(kExifUri, "FocalLengthIn35mmFilm", "Integer"),
    S(kExifUri, "SceneCaptureType", "Closed Choice of Integer"),
    S(kExifUri, "GainControl", "Closed Choice of Integer"),
    S(kExifUri, "Contrast", "Closed Choice of Integer"),
    S(kExifUri, "Saturation", "Closed Choice of Integer"),
    S(kExifUri, "Sharpness", "Closed Choice of Integer"),
    S(kExifUri, "DeviceSettingDescription", "DeviceSettings"),
    S(kExifUri, "SubjectDistanceRange", "Closed Choice of Integer"),
    S(kExifUri, "ImageUniqueID", "Text"),
    S(kExifUri, "GPSVersionID", "Text"),
    S(kExifUri, "GPSLatitude", "GPSCoordinate"),
    S(kExifUri, "GPSLongitude", "GPSCoordinate"),
    S(kExifUri, "GPSAltitudeRef", "Closed Choice of Integer"),
    S(kExifUri, "GPSAltitude", "Rational"),
    S(kExifUri, "GPSTimeStamp", "Date"),
    S(kExifUri, "GPSSatellites", "Text"),
    S(kExifUri, "GPSStatus", "Closed Choice of Text"),
    // Written as a number ("2" or "3").
    S(kExifUri, "GPSMeasureMode", "Closed Choice of Integer"),
    S(kExifUri, "GPSDOP", "Rational"),
    S(kExifUri, "GPSSpeedRef", "Closed Choice of Text"),
    S(kExifUri, "GPSSpeed", "Rational"),
    S(kExifUri, "GPSTrackRef", "Closed Choice of Text"),
    S(kExifUri, "GPSTrack", "Rational"),
    S(kExifUri, "GPSImgDirectionRef", "Closed Choice of Text"),
    S(kExifUri, "GPSImgDirection", "Rational"),
    S(kExifUri, "GPSMapDatum", "Text"),
    S(kExifUri, "GPSDestLatitude", "GPSCoordinate"),
    S(kExifUri, "GPSDestLongitude", "GPSCoordinate"),
    S(kExifUri, "GPSDestBearingRef", "Closed Choice of Text"),
    S(kExifUri, "GPSDestBearing", "Rational"),
    S(kExifUri, "GPSDestDistanceRef", "Closed Choice of Text"),
    S(kExifUri, "GPSDestDistance", "Rational"),
    S(kExifUri, "GPSProcessingMethod", "Text"),
    S(kExifUri, "GPSAreaInformation", "Text"),
    S(kExifUri, "GPSDifferential", "Closed Choice of Integer"),
    {kExifUri, "NativeDigest", nullptr, "Text"},

    {kExifAuxUri, "Lens", nullptr, "Text"},
    {kExifAuxUri, "SerialNumber", nullptr, "Text"},

    {kCameraRawUri, "AutoBrightness", nullptr, "Boolean"},
    {kCameraRawUri, "AutoContrast", nullptr, "Boolean"},
    {kCameraRawUri, "AutoExposure", nullptr, "Boolean"},
    {kCameraRawUri, "AutoShadows", nullptr, "Boolean"},
    {kCameraRawUri, "BlueHue", nullptr, "Integer"},
    {kCameraRawUri, "BlueSaturation", nullptr, "Integer"},
    {kCameraRawUri, "Brightness", nullptr, "Integer"},
    {kCameraRawUri, "CameraProfile", nullptr, "Text"},
    {kCameraRawUri, "ChromaticAberrationB", nullptr, "Integer"},
    {kCameraRawUri, "ChromaticAberrationR", nullptr, "Integer"},
    {kCameraRawUri, "ColorNoiseReduction", nullptr, "Integer"},
    {kCameraRawUri, "Contrast", nullptr, "Integer"},
    {kCameraRawUri, "CropTop", nullptr, "Real"},
    {kCameraRawUri, "CropLeft", nullptr, "Real"},
    {kCameraRawUri, "CropBottom", nullptr, "Real"},
    {kCameraRawUri, "CropRight", nullptr, "Real"},
    {kCameraRawUri, "CropAngle", nullptr, "Real"},
    {kCameraRawUri, "CropWidth", nullptr, "Real"},
    {kCameraRawUri, "CropHeight", nullptr, "Real"},
    {kCameraRawUri, "CropUnits", nullptr, "Closed Choice of Integer"},
    {kCameraRawUri, "Exposure", nullptr, "Real"},
    {kCameraRawUri, "GreenHue", nullptr, "Integer"},
    {kCameraRawUri, "GreenSaturation", nullptr, "Integer"},
    {kCameraRawUri, "HasCrop", nullptr, "Boolean"},
    {kCameraRawUri, "HasSettings", nullptr, "Boolean"},
    {kCameraRawUri, "LuminanceSmoothing", nullptr, "Integer"},
    {kCameraRawUri, "RawFileName", nullptr, "Text"},
    {kCameraRawUri, "RedHue", nullptr, "Integer"},
    {kCameraRawUri, "RedSaturation", nullptr, "Integer"},
    {kCameraRawUri, "Saturation", nullptr, "Integer"},
    {kCameraRawUri, "Shadows", nullptr, "Integer"},
    {kCameraRawUri, "ShadowTint", nullptr, "Integer"},
    {kCameraRawUri, "Sharpness", nullptr, "Integer"},
    {kCameraRawUri, "Temperature", nullptr, "Integer"},
    {kCameraRawUri, "Tint", nullptr, "Integer"},
    {kCameraRawUri, "ToneCurve", nullptr, "Seq Text"},
    {kCameraRawUri, "ToneCurveName", nullptr, "Closed Choice of Text"},
    {kCameraRawUri, "Version", nullptr, "Text"},
    {kCameraRawUri, "VignetteAmount", nullptr, "Integer"},
    {kCameraRawUri, "VignetteMidpoint", nullptr, "Integer"},
    {kCameraRawUri, "WhiteBalance", nullptr, "Closed Choice of Text"},

    {kDynamicMediaUri, "absPeakAudioFilePath", nullptr, "URI"},
    {kDynamicMediaUri, "album", nullptr, "Text"},
    {kDynamicMediaUri, "altTapeName", nullptr, "Text"},
    {kDynamicMediaUri, "altTimecode", nullptr, "Timecode"},
    {kDynamicMediaUri, "artist", nullptr, "Text"},
    {kDynamicMediaUri, "audioModDate", nullptr, "Date"},
    {kDynamicMediaUri, "audioSampleRate", nullptr, "Integer"},
    {kDynamicMediaUri, "audioSampleType", nullptr, "Closed Choice of Text"},
    {kDynamicMediaUri, "audioChannelType", nullptr, "Closed Choice of Text"},
    {kDynamicMediaUri, "audioCompressor", nullptr, "Text"},
    {kDynamicMediaUri, "beatSpliceParams", nullptr, "BeatSpliceStretch"},
    {kDynamicMediaUri, "composer", nullptr, "Text"},
    {kDynamicMediaUri, "contributedMedia", nullptr, "Bag Media"},
    {kDynamicMediaUri, "copyright", nullptr, "Text"},
    {kDynamicMediaUri, "duration", nullptr, "Time"},
    {kDynamicMediaUri, "engineer", nullptr, "Text"},
    {kDynamicMediaUri, "fileDataRate", nullptr, "Rational"},
    {kDynamicMediaUri, "genre", nullptr, "Text"},
    {kDynamicMediaUri, "instrument", nullptr, "Text"},
    {kDynamicMediaUri, "introTime", nullptr, "Time"},
    {kDynamicMediaUri, "key", nullptr, "Closed Choice of Text"},
    {kDynamicMediaUri, "logComment", nullptr, "Text"},
    {kDynamicMediaUri, "loop", nullptr, "Boolean"},
    {kDynamicMediaUri, "numberOfBeats", nullptr, "Real"},
    {kDynamicMediaUri, "markers", nullptr, "Seq Marker"},
    {kDynamicMediaUri, "metadataModDate", nullptr, "Date"},
    {kDynamicMediaUri, "outCue", nullptr, "Time"},
    {kDynamicMediaUri, "projectRef", nullptr, "ProjectLink"},
    {kDynamicMediaUri, "pullDown", nullptr, "Closed Choice of Text"},
    {kDynamicMediaUri, "relativePeakAudioFilePath", nullptr, "URI"},
    {kDynamicMediaUri, "relativeTimestamp", nullptr, "Time"},
    {kDynamicMediaUri, "releaseDate", nullptr, "Date"},
    {kDynamicMediaUri, "resampleParams", nullptr, "ResampleStretch"},
    {kDynamicMediaUri, "scaleType", nullptr, "Closed Choice of Text"},
    {kDynamicMediaUri, "scene", nullptr, "Text"},
    {kDynamicMediaUri, "shotDate", nullptr, "Date"},
    {kDynamicMediaUri, "shotLocation", nullptr, "Text"},
    {kDynamicMediaUri, "shotName", nullptr, "Text"},
    {kDynamicMediaUri, "speakerPlacement", nullptr, "Text"},
    {kDynamicMediaUri, "startTimecode", nullptr, "Timecode"},
    {kDynamicMediaUri, "stretchMode", nullptr, "Closed Choice of Text"},
    {kDynamicMediaUri, "tapeName", nullptr, "Text"},
    {kDynamicMediaUri, "tempo", nullptr, "Real"},
    {kDynamicMediaUri, "timeScaleParams", nullptr, "TimeScaleStretch"},
    {kDynamicMediaUri, "timeSignature", nullptr, "Closed Choice of Text"},
    {kDynamicMediaUri, "trackNumber", nullptr, "Integer"},
    {kDynamicMediaUri, "videoAlphaMode", nullptr, "Closed Choice of Text"},
    {kDynamicMediaUri, "videoAlphaPremultipleColor", nullptr, "Colorant"},
    {kDynamicMediaUri, "videoAlphaUnityIsTransparent", nullptr, "Boolean"},
    {kDynamicMediaUri, "videoColorSpace", nullptr, "Closed Choice of Text"},
    {kDynamicMediaUri, "videoCompressor", nullptr, "Text"},
    {kDynamicMediaUri, "videoFieldOrder", nullptr, "Closed Choice of Text"},
    {kDynamicMediaUri, "videoFrameRate", nullptr, "Open Choice of Text"},
    {kDynamicMediaUri, "videoFrameSize", nullptr, "Dimensions"},
    {kDynamicMediaUri, "videoModDate", nullptr, "Date"},
    {kDynamicMediaUri, "videoPixelDepth", nullptr, "Closed Choice of Text"},
    {kDynamicMediaUri, "videoPixelAspectRatio", nullptr, "Rational"},

    {kNoteUri, "HasExtendedXMP", nullptr, "Text"},

    // Identification: corr came with part 2.
    S(ns::kPdfaId, "part", "Integer"),
    S(ns::kPdfaId, "conformance", "Text"),
    S(ns::kPdfaId, "amd", "Text"),
    {ns::kPdfaId, "corr", nullptr, "Text"},

    S(ns::kPdfaExtension, "schemas", "Bag Schema"),
};

// The fields of the structured types, by type name; each type's fields
// share one namespace.
struct FieldRow {
    // Ties the row to its structure; a structure has no entry of its own and exists through the
    // rows that carry its name. `IsStructType` and `Match` compare it exactly, so the spelling
    // must agree with the types used in `kProperties` and in other rows, such as "OECF/SFR" with
    // its slash.
    const char* type;
    const char* uri;
    const char* name;
    // Null here hides the field in part 1. When all rows of a structure are null for a part, as
    // those of Font are for part 1, the structure itself is unknown there.
    const char* type2004;
    const char* type2005;
};

// Namespaces of structure fields. They do not occur in `kProperties`, so neither
// `IsPredefinedSchema` nor `IsKnownSchema` recognises them; a name from one of them is valid only
// inside a structure whose rows in `kFields` use it.
constexpr const char* kImageUri = "http://ns.adobe.com/xap/1.0/g/img/";
constexpr const char* kGraphicsUri = "http://ns.adobe.com/xap/1.0/g/";
constexpr const char* kRefUri = "http://ns.adobe.com/xap/1.0/sType/ResourceRef#";
constexpr const char* kEventUri = "http://ns.adobe.com/xap/1.0/sType/ResourceEvent#";
constexpr const char* kVersionUri = "http://ns.adobe.com/xap/1.0/sType/Version#";
constexpr const char* kJobUri = "http://ns.adobe.com/xap/1.0/sType/Job#";
constexpr const char* kDimensionsUri = "http://ns.adobe.com/xap/1.0/sType/Dimensions#";
constexpr const char* kFontUri = "http://ns.adobe.com/xap/1.0/sType/Font#";
constexpr const char* kManifestUri = "http://ns.adobe.com/xap/1.0/sType/ManifestItem#";

// The counterpart of `S` for fields: one type given for both specifications. Rows that differ
// between the two are written out in full braces, with null on the side that lacks the field.
#define F(type, uri, name, value)                                                                                      \
    {                                                                                                                  \
        type, uri, name, value, value                                                                                  \
    }

// Lists which fields a structure may have, not which it must have: `Match` looks up the fields
// present in a value and does not ask for the others. A field's type may itself be a structure or
// an array of structures, which `Match` follows by recursion: Version holds an event of type
// ResourceEvent, and Schema leads through "Seq Property" to Property, and through "Seq ValueType"
// to ValueType and on to Field.
constexpr FieldRow kFields[] = {
    F("Thumbnail", kImageUri, "height", "Integer"),
    F("Thumbnail", kImageUri, "width", "Integer"),
    F("Thumbnail", kImageUri, "format", "Closed Choice of Text"),
    F("Thumbnail", kImageUri, "image", "Text"),

    F("ResourceRef", kRefUri, "instanceID", "URI"),
    F("ResourceRef", kRefUri, "documentID", "URI"),
    F("ResourceRef", kRefUri, "versionID", "Text"),
    F("ResourceRef", kRefUri, "renditionClass", "RenditionClass"),
    F("ResourceRef", kRefUri, "renditionParams", "Text"),
    F("ResourceRef", kRefUri, "manager", "AgentName"),
    F("ResourceRef", kRefUri, "managerVariant", "Text"),
    F("ResourceRef", kRefUri, "manageTo", "URI"),
    F("ResourceRef", kRefUri, "manageUI", "URI"),

    F("ResourceEvent", kEventUri, "action", "Open Choice of Text"),
    F("ResourceEvent", kEventUri, "instanceID", "URI"),
    F("ResourceEvent", kEventUri, "parameters", "Text"),
    F("ResourceEvent", kEventUri, "softwareAgent", "AgentName"),
    F("ResourceEvent", kEventUri, "when", "Date"),
    // Written by most editors of the 2005 era on.
    {"ResourceEvent", kEventUri, "changed", nullptr, "Text"},

    F("Version", kVersionUri, "comments", "Text"),
    F("Version", kVersionUri, "event", "ResourceEvent"),
    F("Version", kVersionUri, "modifyDate", "Date"),
    F("Version", kVersionUri, "modifier", "ProperName"),
    F("Version", kVersionUri, "version", "Text"),

    F("Job", kJobUri, "name", "Text"),
    F("Job", kJobUri, "id", "Text"),
    F("Job", kJobUri, "url", "URL"),

    F("Dimensions", kDimensionsUri, "w", "Real"),
    F("Dimensions", kDimensionsUri, "h", "Real"),
    F("Dimensions", kDimensionsUri, "unit", "Open Choice of Text"),

    {"Font", kFontUri, "fontName", nullptr, "Text"},
    {"Font", kFontUri, "fontFamily", nullptr, "Text"},
    {"Font", kFontUri, "fontFace", nullptr, "Text"},
    {"Font", kFontUri, "fontType", nullptr, "Open Choice of Text"},
    {"Font", kFontUri, "versionString", nullptr, "Text"},
    {"Font", kFontUri, "composite", nullptr, "Boolean"},
    {"Font", kFontUri, "fontFileName", nullptr, "Text"},
    {"Font", kFontUri, "childFontFiles", nullptr, "Seq Text"},

    F("Colorant", kGraphicsUri, "swatchName", "Text"),
    F("Colorant", kGraphicsUri, "mode", "Closed Choice of Text"),
    F("Colorant", kGraphicsUri, "type", "Closed Choice of Text"),
    F("Colorant", kGraphicsUri, "cyan", "Real"),
    F("Colorant", kGraphicsUri, "magenta", "Real"),
    F("Colorant", kGraphicsUri, "yellow", "Real"),
    F("Colorant", kGraphicsUri, "black", "Real"),
    F("Colorant", kGraphicsUri, "red", "Integer"),
    F("Colorant", kGraphicsUri, "green", "Integer"),
    F("Colorant", kGraphicsUri, "blue", "Integer"),
    F("Colorant", kGraphicsUri, "L", "Real"),
    F("Colorant", kGraphicsUri, "A", "Integer"),
    F("Colorant", kGraphicsUri, "B", "Integer"),

    {"ManifestItem", kManifestUri, "linkForm", nullptr, "Closed Choice of Text"},
    {"ManifestItem", kManifestUri, "placedXResolution", nullptr, "Real"},
    {"ManifestItem", kManifestUri, "placedYResolution", nullptr, "Real"},
    {"ManifestItem", kManifestUri, "placedResolutionUnit", nullptr, "Closed Choice of Text"},
    {"ManifestItem", kManifestUri, "reference", nullptr, "ResourceRef"},

    F("Flash", kExifUri, "Fired", "Boolean"),
    F("Flash", kExifUri, "Return", "Closed Choice of Integer"),
    F("Flash", kExifUri, "Mode", "Closed Choice of Integer"),
    F("Flash", kExifUri, "Function", "Boolean"),
    F("Flash", kExifUri, "RedEyeMode", "Boolean"),

    F("OECF/SFR", kExifUri, "Columns", "Integer"),
    F("OECF/SFR", kExifUri, "Rows", "Integer"),
    F("OECF/SFR", kExifUri, "Names", "Seq Text"),
    F("OECF/SFR", kExifUri, "Values", "Seq Rational"),

    F("CFAPattern", kExifUri, "Columns", "Integer"),
    F("CFAPattern", kExifUri, "Rows", "Integer"),
    F("CFAPattern", kExifUri, "Values", "Seq Integer"),

    F("DeviceSettings", kExifUri, "Columns", "Integer"),
    F("DeviceSettings", kExifUri, "Rows", "Integer"),
    F("DeviceSettings", kExifUri, "Settings", "Seq Text"),

    {"Time", kDynamicMediaUri, "scale", nullptr, "Rational"},
    {"Time", kDynamicMediaUri, "value", nullptr, "Integer"},
    {"Timecode", kDynamicMediaUri, "timeFormat", nullptr, "Closed Choice of Text"},
    {"Timecode", kDynamicMediaUri, "timeValue", nullptr, "Text"},
    {"Marker", kDynamicMediaUri, "comment", nullptr, "Text"},
    {"Marker", kDynamicMediaUri, "duration", nullptr, "Text"},
    {"Marker", kDynamicMediaUri, "location", nullptr, "URI"},
    {"Marker", kDynamicMediaUri, "name", nullptr, "Text"},
    {"Marker", kDynamicMediaUri, "startTime", nullptr, "Text"},
    {"Marker", kDynamicMediaUri, "target", nullptr, "Text"},
    {"Marker", kDynamicMediaUri, "type", nullptr, "Closed Choice of Text"},
    {"Media", kDynamicMediaUri, "duration", nullptr, "Time"},
    {"Media", kDynamicMediaUri, "managed", nullptr, "Boolean"},
    {"Media", kDynamicMediaUri, "path", nullptr, "URI"},
    {"Media", kDynamicMediaUri, "startTime", nullptr, "Time"},
    {"Media", kDynamicMediaUri, "track", nullptr, "Text"},
    {"Media", kDynamicMediaUri, "webStatement", nullptr, "URI"},
    {"ProjectLink", kDynamicMediaUri, "path", nullptr, "URI"},
    {"ProjectLink", kDynamicMediaUri, "type", nullptr, "Closed Choice of Text"},
    {"BeatSpliceStretch", kDynamicMediaUri, "riseInDecibel", nullptr, "Real"},
    {"BeatSpliceStretch", kDynamicMediaUri, "riseInTimeDuration", nullptr, "Time"},
    {"BeatSpliceStretch", kDynamicMediaUri, "useFileBeatsMarker", nullptr, "Boolean"},
    {"ResampleStretch", kDynamicMediaUri, "quality", nullptr, "Closed Choice of Text"},
    {"TimeScaleStretch", kDynamicMediaUri, "frameOverlappingPercentage", nullptr, "Real"},
    {"TimeScaleStretch", kDynamicMediaUri, "frameSize", nullptr, "Real"},
    {"TimeScaleStretch", kDynamicMediaUri, "quality", nullptr, "Closed Choice of Text"},

    // The PDF/A extension schema container's own types.
    F("Schema", ns::kPdfaSchema, "schema", "Text"),
    F("Schema", ns::kPdfaSchema, "namespaceURI", "URI"),
    F("Schema", ns::kPdfaSchema, "prefix", "Text"),
    F("Schema", ns::kPdfaSchema, "property", "Seq Property"),
    F("Schema", ns::kPdfaSchema, "valueType", "Seq ValueType"),
    F("Property", ns::kPdfaProperty, "name", "Text"),
    F("Property", ns::kPdfaProperty, "valueType", "Open Choice of Text"),
    F("Property", ns::kPdfaProperty, "category", "Closed Choice of Text"),
    F("Property", ns::kPdfaProperty, "description", "Text"),
    F("ValueType", ns::kPdfaType, "type", "Text"),
    F("ValueType", ns::kPdfaType, "namespaceURI", "URI"),
    F("ValueType", ns::kPdfaType, "prefix", "Text"),
    F("ValueType", ns::kPdfaType, "description", "Text"),
    F("ValueType", ns::kPdfaType, "field", "Seq Field"),
    F("Field", ns::kPdfaField, "name", "Text"),
    F("Field", ns::kPdfaField, "valueType", "Open Choice of Text"),
    F("Field", ns::kPdfaField, "description", "Text"),
};

#undef F
#undef S

// Part 1 selects the 2004 column and every other number the 2005 one, so parts 2 and 3 share a
// column. The result may be null, and callers must test it before they make a std::string of it.
const char* TypeAt(const char* type2004, const char* type2005, int part)
{
    return part == 1 ? type2004 : type2005;
}

// True when at least one field of the structure is defined for the part. "ManifestItem" is thus a
// structure in part 2 but not in part 1, where `Match` goes on to look for a described type of
// that name.
bool IsStructType(const std::string& type, int part)
{
    return std::any_of(std::begin(kFields), std::end(kFields), [&](const FieldRow& row) {
        return type == row.type && TypeAt(row.type2004, row.type2005, part) != nullptr;
    });
}

// Reads digits from `at` and leaves `at` behind the last one read, also when the result is false.
// It stops at `maximum` without looking at what follows: with "12345" and a minimum and maximum of
// 4 it returns true with `at` on the "5". The caller therefore has to check the next character or
// the end of the text.
bool Digits(const std::string& text, std::size_t& at, std::size_t minimum, std::size_t maximum)
{
    const std::size_t start = at;
    // The size is tested before the character is read, so `at` may already stand at the end. The
    // cast is needed because std::isdigit is undefined for negative values, which a plain char can
    // hold for bytes of UTF-8 text.
    while (at < text.size() && at - start < maximum && std::isdigit(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    return at - start >= minimum;
}

// Accepts one optional sign and then digits only, up to the end: "-12" and "+5" pass, while "",
// "+" and "1 2" fail. The number is not converted, so its length is unlimited and nothing can
// overflow. Surrounding blanks must be removed beforehand, as `IsOfSimpleKind` does.
bool IsInteger(const std::string& text)
{
    std::size_t at = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    return Digits(text, at, 1, text.size()) && at == text.size();
}

// Digits may be absent on one side of the point but not on both: "3.5", "3." and "-.5" pass, "."
// and "-" fail. Exponents are refused, since in "1e5" reading stops at the "e" with text left
// over.
bool IsReal(const std::string& text)
{
    std::size_t at = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    const bool whole = Digits(text, at, 1, text.size());
    if (at < text.size() && text[at] == '.') {
        ++at;
        // Read into a variable of its own because the call also moves `at`. Written directly
        // inside the `||` below, it would be skipped whenever `whole` is true, and "3.5" would
        // fail with `at` still on the "5".
        const bool fraction = Digits(text, at, 1, text.size());
        return (whole || fraction) && at == text.size();
    }
    return whole && at == text.size();
}

// The text is split at its first slash and both halves must be integers, each with its own
// optional sign. "72/1" passes; "72" fails for want of a slash, and "1/2/3" fails because its
// second half is "2/3".
bool IsRational(const std::string& text)
{
    const std::size_t slash = text.find('/');
    return slash != std::string::npos && IsInteger(text.substr(0, slash)) && IsInteger(text.substr(slash + 1));
}

// Two digits at `at` of a value from `low` to `high`, read on.
bool Field(const std::string& text, std::size_t& at, int low, int high)
{
    // `Digits` moves `at`, so the position of the first digit is kept for the conversion below.
    const std::size_t start = at;
    if (!Digits(text, at, 2, 2)) {
        return false;
    }
    // Both characters are known to be digits at this point, as `Digits` had to find exactly two.
    // "07" gives 0 * 10 + 7 = 7, which is within 1 to 12 for a month. When the value is out of
    // range `at` has moved past it all the same, so a caller cannot try another reading from the
    // old position.
    const int value = (text[start] - '0') * 10 + (text[start + 1] - '0');
    return value >= low && value <= high;
}

// YYYY[-MM[-DD[Thh:mm[:ss[.s+]][TZD]]]], TZD being Z or +hh:mm / -hh:mm,
// each field within its calendar or clock range.
bool IsDate(const std::string& text)
{
    // One position runs through the whole text, and each step starts where the last one stopped.
    // For "2005-03-31T10:20:30+01:00" it stands at 4 after the year, 10 after the day, 16 after
    // the minutes, 19 after the seconds and 25, the length, after the zone.
    std::size_t at = 0;
    // Moves on only when the character is the expected one. A failed call leaves `at` unchanged,
    // which lets the code below try an optional part, such as the seconds, and carry on from the
    // same place if it is absent.
    const auto expect = [&](char c) {
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    };
    if (!Digits(text, at, 4, 4)) {
        return false;
    }
    // The text may end here, and again after the month and after the day. These are the only early
    // ends: once a "T" follows the day, hours and minutes are both required, so "2005-03-31T10" is
    // refused. A fifth digit in the year is caught by the next step, which wants a "-".
    if (at == text.size()) {
        return true;
    }
    if (!expect('-') || !Field(text, at, 1, 12)) {
        return false;
    }
    if (at == text.size()) {
        return true;
    }
    if (!expect('-') || !Field(text, at, 1, 31)) {
        return false;
    }
    if (at == text.size()) {
        return true;
    }
    if (!expect('T') || !Field(text, at, 0, 23) || !expect(':') || !Field(text, at, 0, 59)) {
        return false;
    }
    // Seconds are optional, and a fraction is looked for only after them, so "10:20.5" fails
    // later, at the check for a time zone.
    if (expect(':')) {
        // 60 for a leap second.
        if (!Field(text, at, 0, 60)) {
            return false;
        }
        // Once the point has been read at least one digit must follow: "10:20:30.5" is accepted
        // and "10:20:30." is not. Without a point the right side is not evaluated and `at` stays
        // behind the seconds.
        if (expect('.') && !Digits(text, at, 1, text.size())) {
            return false;
        }
    }
    // The time zone may be left out, so "2005-03-31T10:20" is a complete date.
    if (at == text.size()) {
        return true;
    }
    if (expect('Z')) {
        return at == text.size();
    }
    // At most one sign is read. When "+" matches, the first operand is false and "-" is not tried,
    // so "+-01:00" does not slip through as a signed zone.
    if (!expect('+') && !expect('-')) {
        return false;
    }
    // The calls run from left to right and each depends on the position the previous one left. The
    // colon is required, so "+0100" fails, and the last test refuses anything after the minutes.
    return Field(text, at, 0, 23) && expect(':') && Field(text, at, 0, 59) && at == text.size();
}

// DDD,MM,SSk or DDD,MM.mmk, k one of N, S, E, W.
bool IsGpsCoordinate(const std::string& text)
{
    // Reads degrees and minutes first, then decides by the next character which form it has.
    // "51,30,15N" takes the comma branch for the seconds and "51,30.25N" the point branch for
    // decimal minutes; "51,30N" has neither and is refused.
    std::size_t at = 0;
    // The order of the operands matters: the length is checked before `text[at++]` is read, and
    // that read also steps over the comma so that the minutes start at `at`.
    if (!Digits(text, at, 1, 3) || at >= text.size() || text[at++] != ',' || !Digits(text, at, 1, 2)) {
        return false;
    }
    if (at < text.size() && text[at] == ',') {
        ++at;
        if (!Digits(text, at, 1, 2)) {
            return false;
        }
    } else if (at < text.size() && text[at] == '.') {
        ++at;
        if (!Digits(text, at, 1, text.size())) {
            return false;
        }
    } else {
        return false;
    }
    // The letter must be the only character left. Testing this first also keeps `text[at]` within
    // the text. Only the capital letters are accepted.
    return at + 1 == text.size() && std::strchr("NSEW", text[at]) != nullptr;
}

// Compares a prefix without regard to case and does not ask whether the word ends there: "Choices"
// starts with "choice". Callers that need a whole word put the blank into `word`, as in "bag ", or
// compare the length as well.
bool StartsWithWord(const std::string& text, const char* word)
{
    const std::size_t length = std::strlen(word);
    if (text.size() < length) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(word[i]))) {
            return false;
        }
    }
    return true;
}

// A choice is a value of the type it chooses from; a bare choice is text.
std::string WithoutChoice(std::string type)
{
    // Removes one leading choice phrase and keeps the spelling of the rest: "Closed Choice of Seq
    // Integer" becomes "Seq Integer". The phrases end with a blank, so the text after them is the
    // type alone. `type` is expected without leading blanks, since the phrase is looked for at its
    // very start.
    for (const char* choice : {"closed choice of ", "open choice of ", "choice of "}) {
        if (StartsWithWord(type, choice)) {
            return Trim(type.substr(std::strlen(choice)));
        }
    }
    // The length is compared too, so that a type whose name merely begins with "choice" is left as
    // it is and can still be found among the described types.
    for (const char* bare : {"closed choice", "open choice", "choice"}) {
        if (StartsWithWord(type, bare) && type.size() == std::strlen(bare)) {
            return "Text";
        }
    }
    return type;
}

// The values of the closed choices whose values the XMP specification
// lists in full, blank-separated. Choices left out list values that later
// EXIF and TIFF versions extend and producers write (light sources, file
// sources, custom rendering, colour spaces, compressions, photometric
// readings), or list none.
struct ClosedChoiceRow {
    // The key is the namespace and name of the value, not its type. A row thus applies to a field
    // inside a structure as well as to a property, and properties of the same name in different
    // schemas stay apart: the "0 1" of exif:WhiteBalance has no effect on the camera raw property
    // WhiteBalance.
    const char* uri;
    const char* name;
    // `IsListedChoice` splits this at single blanks, so a value cannot itself contain one.
    const char* values;
};

constexpr ClosedChoiceRow kClosedChoices[] = {
    {ns::kPdf, "Trapped", "True False Unknown"},
    {kTiffUri, "Orientation", "1 2 3 4 5 6 7 8"},
    {kTiffUri, "PlanarConfiguration", "1 2"},
    {kTiffUri, "YCbCrPositioning", "1 2"},
    {kTiffUri, "ResolutionUnit", "2 3"},
    {kExifUri, "ExposureProgram", "0 1 2 3 4 5 6 7 8"},
    {kExifUri, "MeteringMode", "0 1 2 3 4 5 6 255"},
    {kExifUri, "FocalPlaneResolutionUnit", "2 3"},
    {kExifUri, "SensingMethod", "1 2 3 4 5 7 8"},
    {kExifUri, "SceneType", "1"},
    {kExifUri, "ExposureMode", "0 1 2"},
    {kExifUri, "WhiteBalance", "0 1"},
    {kExifUri, "SceneCaptureType", "0 1 2 3"},
    {kExifUri, "GainControl", "0 1 2 3 4"},
    {kExifUri, "Contrast", "0 1 2"},
    {kExifUri, "Saturation", "0 1 2"},
    {kExifUri, "Sharpness", "0 1 2"},
    {kExifUri, "SubjectDistanceRange", "0 1 2 3"},
    {kExifUri, "GPSAltitudeRef", "0 1"},
    {kExifUri, "GPSStatus", "A V"},
    {kExifUri, "GPSMeasureMode", "2 3"},
    {kExifUri, "GPSSpeedRef", "K M N"},
    {kExifUri, "GPSTrackRef", "T M"},
    {kExifUri, "GPSImgDirectionRef", "T M"},
    {kExifUri, "GPSDestBearingRef", "T M"},
    {kExifUri, "GPSDestDistanceRef", "K M N"},
    {kExifUri, "GPSDifferential", "0 1"},
    // Fields of the Flash, Colorant and Thumbnail structures.
    {kExifUri, "Return", "0 2 3"},
    {kExifUri, "Mode", "0 1 2 3"},
    {kGraphicsUri, "mode", "CMYK RGB LAB"},
    {kGraphicsUri, "type", "PROCESS SPOT"},
    {kImageUri, "format", "JPEG"},
};

// Whether a closed choice's simple value is one of the values its
// property lists; integers compare by their number ("03" is 3).
bool IsListedChoice(const XmpName& name, const std::string& raw)
{
    const auto row = std::find_if(std::begin(kClosedChoices), std::end(kClosedChoices), [&](const ClosedChoiceRow& r) {
        return name.first == r.uri && name.second == r.name;
    });
    // A property without a row has no list to break, and the answer is true. The value still has
    // to fit the type behind the choice: exif:ColorSpace has no row, so "abc" passes here and then
    // fails in `Match` as an Integer.
    if (row == std::end(kClosedChoices)) {
        return true;
    }
    const std::string value = Trim(raw);
    const std::string values = row->values;
    // Takes one listed value per turn. For "2 3" the first turn cuts [0, 1), giving "2", and sets
    // `at` to 2; the next finds no blank, so `end` becomes the size 3 and yields "3"; `at` is then
    // 4 and the loop ends. Without std::min the last `end` would be npos, and `end + 1` would wrap
    // to 0 and start over.
    for (std::size_t at = 0; at < values.size();) {
        const std::size_t end = std::min(values.find(' ', at), values.size());
        const std::string listed = values.substr(at, end - at);
        // Text has to agree exactly, including case, so "cmyk" is not "CMYK". When both sides are
        // integers their numbers are compared as well, so "+2" also counts as 2. Values of 20
        // characters or more are not converted and can match only as text.
        if (value == listed ||
            (value.size() < 20 && IsInteger(value) && IsInteger(listed) &&
             std::strtoll(value.c_str(), nullptr, 10) == std::strtoll(listed.c_str(), nullptr, 10))) {
            return true;
        }
        at = end + 1;
    }
    return false;
}

// The forms a simple value is tested for. Several type names share `Text` because their values are
// not checked for any form of their own. `None` marks a name that is no simple type, and tells
// `Match` to go on to structures and described types.
enum class SimpleKind { None, Text, Integer, Real, Boolean, Date, Rational, GpsCoordinate };

// The name must agree exactly, including case, unlike the words "Bag" or "Closed Choice":
// "Integer" is found and "integer" gives `None`. `type` is expected with its choice phrase and
// container word already removed.
SimpleKind SimpleKindOf(const std::string& type)
{
    static const struct {
        const char* name;
        SimpleKind kind;
    } kSimple[] = {
        {"Text", SimpleKind::Text},         {"ProperName", SimpleKind::Text},
        {"AgentName", SimpleKind::Text},    {"URI", SimpleKind::Text},
        {"URL", SimpleKind::Text},          {"MIMEType", SimpleKind::Text},
        {"Locale", SimpleKind::Text},       {"RenditionClass", SimpleKind::Text},
        {"XPath", SimpleKind::Text},        {"GUID", SimpleKind::Text},
        {"Integer", SimpleKind::Integer},   {"Real", SimpleKind::Real},
        {"Boolean", SimpleKind::Boolean},   {"Date", SimpleKind::Date},
        {"Rational", SimpleKind::Rational}, {"GPSCoordinate", SimpleKind::GpsCoordinate},
    };
    for (const auto& simple : kSimple) {
        if (type == simple.name) {
            return simple.kind;
        }
    }
    return SimpleKind::None;
}

// The value is trimmed here because the form checks accept no blanks, so " 12 " is an Integer. An
// empty value is valid as `Text` but fails every other kind. Booleans are compared exactly: "True"
// passes and "true" does not.
bool IsOfSimpleKind(const std::string& raw, SimpleKind kind)
{
    const std::string text = Trim(raw);
    switch (kind) {
    case SimpleKind::Text:
        return true;
    case SimpleKind::Integer:
        return IsInteger(text);
    case SimpleKind::Real:
        return IsReal(text);
    case SimpleKind::Boolean:
        return text == "True" || text == "False";
    case SimpleKind::Date:
        return IsDate(text);
    case SimpleKind::Rational:
        return IsRational(text);
    case SimpleKind::GpsCoordinate:
        return IsGpsCoordinate(text);
    case SimpleKind::None:
        break;
    }
    return false;
}

// The more serious answer wins: `Differs` over `Unknown`, and `Unknown` over `Matches`. One wrong
// item thus decides for the whole array even when others could not be judged. `Matches` changes
// nothing when combined, which is why the loops in `Match` start with it.
TypeMatch Combine(TypeMatch a, TypeMatch b)
{
    if (a == TypeMatch::Differs || b == TypeMatch::Differs) {
        return TypeMatch::Differs;
    }
    return a == TypeMatch::Unknown || b == TypeMatch::Unknown ? TypeMatch::Unknown : TypeMatch::Matches;
}

// Decides step by step from the type's text: listed choice, language alternative, array, simple
// type, predefined structure, described structure. `Differs` means the type is understood and the
// value breaks it; `Unknown` means no judgement was possible. For "Seq Date" the value must be a
// Seq, and every item then comes back through this function with the type "Date".
TypeMatch Match(const XmpNode& value, const std::string& written, int part, const CustomTypes& custom, int depth)
{
    // Each call into a child goes one level deeper into the value, so this bounds the stack used
    // for a deeply nested packet. Depths 0 to 16 are examined; anything below is reported as
    // `Unknown` rather than as a wrong value.
    if (depth > 16) {
        return TypeMatch::Unknown;
    }
    const std::string type = WithoutChoice(Trim(written));
    // Looks at `written` because `type` has already lost the words "closed choice". Only a simple
    // value can be checked against a list, so tiff:YCbCrSubSampling, a choice of Seq Integer, goes
    // straight on to the array check. A listed value is not accepted yet; it still has to pass as
    // the type chosen from.
    if (value.kind == XmpNode::Kind::Simple && StartsWithWord(Trim(written), "closed choice") &&
        !IsListedChoice(value.name, value.value)) {
        return TypeMatch::Differs;
    }
    // Handled apart from the arrays because the words come in the other order: "lang alt" does not
    // start with "alt " and would end as `Unknown`. Every alternative must be simple text with a
    // language. An Alt without items passes, since std::all_of is true for an empty range.
    if (StartsWithWord(type, "lang alt") && type.size() == 8) {
        if (value.kind != XmpNode::Kind::Alt) {
            return TypeMatch::Differs;
        }
        const bool languages = std::all_of(value.children.begin(), value.children.end(), [](const XmpNode& item) {
            return item.kind == XmpNode::Kind::Simple && item.hasLanguage;
        });
        return languages ? TypeMatch::Matches : TypeMatch::Differs;
    }
    // Each word is three letters and a blank. The blank keeps a type such as "Bagged" from being
    // taken for an array, and the common length of 4 is what `substr(4)` below relies on; a longer
    // word would need a different cut.
    static const struct {
        const char* word;
        XmpNode::Kind kind;
    } kArrays[] = {{"bag ", XmpNode::Kind::Bag}, {"seq ", XmpNode::Kind::Seq}, {"alt ", XmpNode::Kind::Alt}};
    for (const auto& array : kArrays) {
        if (StartsWithWord(type, array.word)) {
            const std::string itemType = type.substr(4);
            // Asked before the container is compared, so an array of a type nobody describes is
            // `Unknown` even when its container is wrong. It matters for empty arrays too: with no
            // items to look at, the loop below would otherwise report `Matches` for a type that
            // does not exist.
            if (!IsKnownValueType(itemType, part, custom)) {
                return TypeMatch::Unknown;
            }
            if (value.kind != array.kind) {
                return TypeMatch::Differs;
            }
            TypeMatch match = TypeMatch::Matches;
            for (const XmpNode& item : value.children) {
                match = Combine(match, Match(item, itemType, part, custom, depth + 1));
            }
            return match;
        }
    }
    // A structure or array where a simple type is wanted is `Differs`, whatever it contains. The
    // kind is tested first, so `value.value` is examined only for simple nodes.
    const SimpleKind simple = SimpleKindOf(type);
    if (simple != SimpleKind::None) {
        return value.kind == XmpNode::Kind::Simple && IsOfSimpleKind(value.value, simple) ? TypeMatch::Matches
                                                                                          : TypeMatch::Differs;
    }
    // Predefined structures come before the described ones, so a description in `custom` that
    // reuses a name such as "Dimensions" is not consulted. A name that is a structure only from
    // part 2 on, such as "Font", can still be supplied by `custom` in part 1.
    if (IsStructType(type, part)) {
        if (value.kind != XmpNode::Kind::Struct) {
            return TypeMatch::Differs;
        }
        // Only the fields present are judged, so a structure without fields matches and an absent
        // field is not an error. A Dimensions value with w "210", h "297" and unit "mm" is checked
        // as Real, Real and Text, the last after its open choice phrase is dropped, and gives
        // `Matches`.
        TypeMatch match = TypeMatch::Matches;
        for (const XmpNode& field : value.children) {
            // Namespace and name must both agree, and the field must be defined for the part. The
            // field "changed" of a ResourceEvent is therefore accepted in part 2, while in part 1
            // it makes the whole event `Differs`. The test for null also protects the recursive
            // call below, which builds a std::string from the type and must not get a null
            // pointer.
            const auto row = std::find_if(std::begin(kFields), std::end(kFields), [&](const FieldRow& candidate) {
                return type == candidate.type && field.name.first == candidate.uri &&
                       field.name.second == candidate.name &&
                       TypeAt(candidate.type2004, candidate.type2005, part) != nullptr;
            });
            if (row == std::end(kFields)) {
                return TypeMatch::Differs;
            }
            match = Combine(match, Match(field, TypeAt(row->type2004, row->type2005, part), part, custom, depth + 1));
        }
        return match;
    }
    // The last resort: structures described outside the tables, found by exact name. They follow
    // the same rules as the predefined ones, with fields that may be absent but not foreign. All
    // fields of such a type share its one `uri`, so `fields` is keyed by the local name alone.
    const auto found = custom.find(type);
    if (found != custom.end()) {
        if (value.kind != XmpNode::Kind::Struct) {
            return TypeMatch::Differs;
        }
        TypeMatch match = TypeMatch::Matches;
        for (const XmpNode& field : value.children) {
            const auto fieldType = found->second.fields.find(field.name.second);
            if (field.name.first != found->second.uri || fieldType == found->second.fields.end()) {
                return TypeMatch::Differs;
            }
            // The field's type comes from the description and may name any form `Match` handles,
            // including another described structure. If it names nothing known, the answer for the
            // field is `Unknown`, which leaves the whole at `Unknown` unless another field
            // differs.
            match = Combine(match, Match(field, fieldType->second, part, custom, depth + 1));
        }
        return match;
    }
    return TypeMatch::Unknown;
}

} // namespace

// Returns null in two cases that the caller cannot tell apart here: the property is in no row, or
// it is not defined for the part. xmp:Rating gives null for part 1 and "Closed Choice of Integer"
// for part 2. A result other than null points to a string literal, so it stays valid and must not
// be freed. Test it before passing it to `MatchValueType`, whose std::string parameter cannot be
// made from null.
const char* PredefinedPropertyType(const XmpName& property, int part)
{
    for (const SchemaRow& row : kProperties) {
        if (property.first == row.uri && property.second == row.name) {
            return TypeAt(row.type2004, row.type2005, part);
        }
    }
    return nullptr;
}

// One property defined for the part is enough. The dynamic media schema is predefined for part 2
// but not for part 1, where all its types are null; the PDF/A identification schema is predefined
// for both, although "corr" is missing from part 1.
bool IsPredefinedSchema(const std::string& uri, int part)
{
    return std::any_of(std::begin(kProperties), std::end(kProperties), [&](const SchemaRow& row) {
        return uri == row.uri && TypeAt(row.type2004, row.type2005, part) != nullptr;
    });
}

// Ignores the part, so it also recognises a schema that only the 2005 column defines. Together
// with `IsPredefinedSchema` it separates a namespace that is listed but not available in a part
// from one that is not listed at all.
bool IsKnownSchema(const std::string& uri)
{
    return std::any_of(std::begin(kProperties), std::end(kProperties),
                       [&](const SchemaRow& row) { return uri == row.uri; });
}

// The entry to `Match`, which starts the depth count at 0. `type` may be a string from
// `PredefinedPropertyType` or any other type text in the same notation, choice phrases included.
TypeMatch MatchValueType(const XmpNode& value, const std::string& type, int part, const CustomTypes& custom)
{
    return Match(value, type, part, custom, 0);
}

// Judges the type's name alone, without a value. It has to recognise the same forms as `Match`,
// which calls it for the item types of arrays: a form added only there would still give `Unknown`
// inside an array. "Closed Choice of Seq Integer" is reduced to "Seq Integer", then to "Integer",
// and is known; "Bag Foo" is known only if `custom` has "Foo".
bool IsKnownValueType(const std::string& written, int part, const CustomTypes& custom)
{
    const std::string type = WithoutChoice(Trim(written));
    if (StartsWithWord(type, "lang alt") && type.size() == 8) {
        return true;
    }
    for (const char* word : {"bag ", "seq ", "alt "}) {
        if (StartsWithWord(type, word)) {
            // The rest goes through the whole function again, so it is trimmed anew and may itself
            // be a choice, a language alternative or another array.
            return IsKnownValueType(type.substr(4), part, custom);
        }
    }
    // Only the structures depend on the part. For a described type its presence in `custom` is
    // enough; the types of its fields are not looked into here, and one that is unknown shows up
    // when `Match` reaches that field.
    return SimpleKindOf(type) != SimpleKind::None || IsStructType(type, part) || custom.count(type) != 0;
}

} // namespace archivon
