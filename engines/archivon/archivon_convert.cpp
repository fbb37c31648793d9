// Conversion: what a level forbids and can be taken out or set right is,
// the level's metadata and output intent are added, and the file is
// written anew without encryption. The written file is then validated, so
// that nothing the conversion could not repair passes unseen.
#include "engines/archivon/archivon_convert.h"

#include "engines/archivon/archivon_fontrules.h"
#include "engines/archivon/archivon_fonts.h"
#include "engines/archivon/archivon_icc.h"
#include "engines/archivon/archivon_pdf.h"
#include "engines/archivon/archivon_text.h"
#include "engines/archivon/archivon_xmp.h"
#include "engines/archivon/archivon_xmp_checks.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace archivon {

namespace {

// Control characters become blanks (NUL goes): XMP cannot hold them, and
// the dictionary must say what the metadata says.
std::string WithoutControls(const std::string& text)
{
    // Each byte is judged on its own, with no decoding: a tab and a NUL in "A\tB\0C" give "A BC",
    // one byte shorter than the input.
    std::string out;
    for (char c : text) {
        if (c != '\0') {
            // The cast matters where char is signed: the bytes of a multibyte UTF-8 character are
            // 0x80 and above, would compare as negative numbers, and would be turned into blanks
            // without it.
            out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
    return out;
}

// Repairs the document in memory, in the order that Run sets; nothing is written to disk here. The
// QPDF and the findings belong to the caller and must outlive the converter. qpdf object handles
// refer to shared objects, so a change made through a handle passed by value reaches the document
// itself.
class Converter {
public:
    Converter(QPDF& pdf, Findings& findings) : m_pdf(pdf), m_findings(findings), m_level(findings.GetLevel()) {}

    // The order carries meaning: the walk over all dictionaries gathers m_transparent, which the
    // step for groups reads, and the output intent and metadata come last because they judge or
    // replace what the walk has already been through.
    void Run()
    {
        QPDFObjectHandle root = m_pdf.getRoot();
        FixCatalog(root);
        const std::vector<QPDFObjectHandle>& pages = m_pdf.getAllPages();
        for (QPDFObjectHandle page : pages) {
            // This must come before the walk below. At part 1 it takes /CA from annotations; left
            // in place, a /CA under 1 would set m_transparent in FixObject and keep every
            // transparency group in the file.
            FixAnnotations(page);
            if (m_level.part >= 2 && page.hasKey("/PresSteps")) {
                page.removeKey("/PresSteps");
                Removed("a page's presentation steps");
            }
        }
        // The walk starts at the trailer and hands over streams as well as dictionaries, so
        // FixObject has to tell the two apart.
        ForEachDictionary(m_pdf.getTrailer(), [this](QPDFObjectHandle object) { FixObject(object); });
        if (m_level.part == 1 && !m_transparent) {
            // Producers mark pages as transparency groups that paint nothing
            // transparent; without transparency the groups change nothing.
            ForEachDictionary(m_pdf.getTrailer(), [](QPDFObjectHandle object) {
                // A group may stand in a page's dictionary or in a form's stream dictionary; both
                // are looked at the same way.
                QPDFObjectHandle dictionary = object.isStream() ? object.getDict() : object;
                if (NameOf(dictionary.getKey("/Group"), "/S") == "Transparency") {
                    dictionary.removeKey("/Group");
                }
            });
        }
        // The walk may already have put the engine's data into an intent's profile stream, since
        // FixIccProfile goes by the stream and not by who refers to it. The intent is judged on
        // what the stream holds now.
        FixOutputIntent(root);
        // The old catalog packet is still in place here, because DropNonconformingMetadata passes
        // over the catalog. WriteMetadata needs it as the second source of its values.
        WriteMetadata(root);
    }

    // Meaningful only after Run. It stays None when no intent of the file was taken and no sRGB
    // profile could be had.
    ProfileSpace Intent() const { return m_intent; }

private:
    // Each removal is recorded as a warning, so the caller learns what the written file lacks
    // without the removal itself counting as an error.
    void Removed(const std::string& what) { m_findings.AddWarning(Rule::ConversionRemoved, what); }

    bool IsForbiddenAction(QPDFObjectHandle action) const
    {
        return ClassifyAction(action, m_level.part) != ActionFault::None;
    }

    void FixCatalog(QPDFObjectHandle root)
    {
        // The name trees are reached only through /Names, so taking a key out here drops the whole
        // tree of that kind at once.
        QPDFObjectHandle names = root.getKey("/Names");
        if (names.isDictionary()) {
            if (names.hasKey("/JavaScript")) {
                names.removeKey("/JavaScript");
                Removed("document JavaScript");
            }
            if (m_level.part == 1 && names.hasKey("/EmbeddedFiles")) {
                names.removeKey("/EmbeddedFiles");
                Removed("embedded files, which the level does not allow");
            }
            if (m_level.part >= 2 && names.hasKey("/AlternatePresentations")) {
                names.removeKey("/AlternatePresentations");
                Removed("alternate presentations");
            }
        }
        // Entries that ask a reader for what an archived file cannot rely on.
        for (const char* key : {"/Requirements", "/NeedsRendering"}) {
            if (m_level.part >= 2 && root.hasKey(key)) {
                root.removeKey(key);
                // The key is a C string with its leading slash; key + 1 skips it, so
                // "/Requirements" is reported as "Requirements".
                Removed(std::string("the catalog's ") + (key + 1));
            }
        }
        // At part 1 the second branch does nothing: it is reached only when the key is absent, and
        // then the value is null and not a dictionary. The configurations are therefore mended
        // from part 2 on.
        if (m_level.part == 1 && root.hasKey("/OCProperties")) {
            root.removeKey("/OCProperties");
            Removed("optional content (all content stays visible)");
        } else if (root.getKey("/OCProperties").isDictionary()) {
            QPDFObjectHandle properties = root.getKey("/OCProperties");
            FixOptionalContentConfig(properties.getKey("/D"), "Default");
            QPDFObjectHandle configs = properties.getKey("/Configs");
            for (int i = 0; configs.isArray() && i < configs.getArrayNItems(); ++i) {
                // The name is only a fallback for a configuration without one. Counting starts at
                // 1, so the first entry of /Configs becomes "Configuration 1", and the default one
                // keeps a name apart from these.
                FixOptionalContentConfig(configs.getArrayItem(i), "Configuration " + std::to_string(i + 1));
            }
        }
        QPDFObjectHandle permissions = root.getKey("/Perms");
        if (m_level.part >= 2 && permissions.isDictionary()) {
            // getDictAsMap returns a copy of the entries, so removing keys from the dictionary
            // does not disturb the loop.
            for (const auto& [key, value] : permissions.getDictAsMap()) {
                if (!OneOf(key, {"/UR3", "/DocMDP"})) {
                    permissions.removeKey(key);
                    Removed("the permission " + key.substr(1));
                }
            }
        }
        QPDFObjectHandle form = root.getKey("/AcroForm");
        if (form.isDictionary()) {
            if (form.hasKey("/NeedAppearances")) {
                form.removeKey("/NeedAppearances");
            }
            if (m_level.part >= 2 && form.hasKey("/XFA")) {
                form.removeKey("/XFA");
                Removed("the XFA form (the form's fields stay)");
            }
        }
    }

    static void FixOptionalContentConfig(QPDFObjectHandle config, const std::string& name)
    {
        if (!config.isDictionary()) {
            return;
        }
        // A name that is missing, is not a string or is empty is replaced; a name the file gives
        // stays as it is.
        if (!config.getKey("/Name").isString() || config.getKey("/Name").getStringValue().empty()) {
            config.replaceKey("/Name", QPDFObjectHandle::newUnicodeString(name));
        }
        // /AS lists events on which a viewer switches the groups by itself, for example when
        // printing. Removing a key that is absent does nothing, so no test is needed.
        config.removeKey("/AS");
    }

    void FixAnnotations(QPDFObjectHandle page)
    {
        QPDFObjectHandle annotations = page.getKey("/Annots");
        if (!annotations.isArray()) {
            return;
        }
        // The annotations are mended in place through their handles, while this new array only
        // collects which of them stay.
        QPDFObjectHandle kept = QPDFObjectHandle::newArray();
        for (int i = 0; i < annotations.getArrayNItems(); ++i) {
            QPDFObjectHandle annotation = annotations.getArrayItem(i);
            const std::string subtype = NameOf(annotation, "/Subtype");
            if (IsForbiddenAnnotation(subtype, m_level.part)) {
                Removed("an annotation of type " + subtype);
                continue;
            }
            if (annotation.isDictionary()) {
                FixAnnotation(annotation, subtype);
            }
            kept.appendItem(annotation);
        }
        // The page gets the new array only when something was dropped. With equal counts the old
        // array already holds the same, mended annotations, and a shared or indirect array stays
        // as it was.
        if (kept.getArrayNItems() != annotations.getArrayNItems()) {
            page.replaceKey("/Annots", kept);
        }
    }

    void FixAnnotation(QPDFObjectHandle annotation, const std::string& subtype)
    {
        // A popup may go without flags; the flags it has are held to the rule of all annotations.
        if (subtype != "Popup" || annotation.hasKey("/F")) {
            // A missing /F counts as 0 and so becomes the print flag alone. Otherwise the hiding
            // bits are cleared, the print bit is set, and all other flags keep their value.
            const int flags = (static_cast<int>(NumberOf(annotation, "/F", 0)) & ~kAnnotationHiding) | kAnnotationPrint;
            annotation.replaceKey("/F", QPDFObjectHandle::newInteger(flags));
        }
        if (m_level.part == 1 && annotation.hasKey("/CA")) {
            annotation.removeKey("/CA");
        }
        QPDFObjectHandle appearance = annotation.getKey("/AP");
        // Only the presence of /N counts. An /AP that has nothing but /D or /R is treated as no
        // appearance, and the branch below then replaces the whole dictionary.
        const bool hasAppearance = appearance.isDictionary() && !appearance.getKey("/N").isNull();
        if (hasAppearance) {
            // The normal appearance is the one every level keeps; rollover and down ones go.
            for (const char* key : {"/D", "/R"}) {
                if (appearance.hasKey(key)) {
                    appearance.removeKey(key);
                }
            }
        }
        QPDFObjectHandle rect = annotation.getKey("/Rect");
        // An annotation without an appearance gets an empty form of its own size, which paints
        // nothing. A /Rect of [100 200 150 220] gives a /BBox of [0 0 50 20]. Popups and links are
        // left without one, and so is an annotation whose /Rect is no rectangle.
        if (!hasAppearance && !OneOf(subtype, {"Popup", "Link"}) && rect.isRectangle()) {
            const QPDFObjectHandle::Rectangle r = rect.getArrayAsRectangle();
            QPDFObjectHandle form = QPDFObjectHandle::newStream(&m_pdf, std::string());
            QPDFObjectHandle dictionary = form.getDict();
            dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
            dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
            dictionary.replaceKey("/BBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
                                               0, 0, std::abs(r.urx - r.llx), std::abs(r.ury - r.lly))));
            QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
            states.replaceKey("/N", form);
            annotation.replaceKey("/AP", states);
            // /AS names one state in a dictionary of appearances. /N is now a single stream, so
            // the old state would select nothing.
            if (annotation.hasKey("/AS") && !annotation.getKey("/AP").getKey("/N").isDictionary()) {
                annotation.removeKey("/AS");
            }
        }
        // A button's normal appearance is a dictionary of states: a push
        // button's one appearance becomes its one state, the one shown.
        QPDFObjectHandle normal = annotation.getKey("/AP").isDictionary() ? annotation.getKey("/AP").getKey("/N")
                                                                          : QPDFObjectHandle::newNull();
        // This also catches the empty form made above: a button without an appearance ends with /N
        // holding that form as /On, and with /AS set again to /On. For fields other than buttons
        // the stream stays directly under /N.
        if (normal.isStream() && FieldType(annotation) == "Btn") {
            QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
            states.replaceKey("/On", normal);
            annotation.getKey("/AP").replaceKey("/N", states);
            annotation.replaceKey("/AS", QPDFObjectHandle::newName("/On"));
        }
    }

    // The field type can be inherited, so the search climbs through /Parent until a name is found.
    // The limit of 32 levels ends it on a chain that loops back on itself. The result has no
    // slash, as in "Btn", and is empty when no type is found.
    static std::string FieldType(QPDFObjectHandle field)
    {
        for (int depth = 0; field.isDictionary() && depth < 32; ++depth) {
            if (field.getKey("/FT").isName()) {
                return field.getKey("/FT").getName().substr(1);
            }
            field = field.getKey("/Parent");
        }
        return std::string();
    }

    // What a font dictionary may leave to its default is written out, and
    // from part 2 on a font descriptor's optional glyph lists go: a list
    // that misses a glyph of the program fails, none does not.
    void FixFontDictionary(QPDFObjectHandle dictionary)
    {
        // This is called for every dictionary of the file, not for fonts alone. FixWidths and the
        // tests below each pick out the kind they handle by /Type or /Subtype.
        FixWidths(dictionary);
        if (NameOf(dictionary, "/Subtype") == "CIDFontType2" && !dictionary.hasKey("/CIDToGIDMap")) {
            dictionary.replaceKey("/CIDToGIDMap", QPDFObjectHandle::newName("/Identity"));
        }
        if (m_level.part >= 2 && NameOf(dictionary, "/Type") == "FontDescriptor") {
            for (const char* key : {"/CharSet", "/CIDSet"}) {
                if (dictionary.hasKey(key)) {
                    dictionary.removeKey(key);
                }
            }
        }
    }

    // A simple font's widths that differ from its embedded program's become
    // the program's, which is what viewers draw the glyphs with.
    void FixWidths(QPDFObjectHandle font)
    {
        // The array is changed in place, so fonts that share one /Widths array also share the
        // change.
        QPDFObjectHandle widths = font.getKey("/Widths");
        if (NameOf(font, "/Type") != "Font" || !widths.isArray() ||
            !OneOf(NameOf(font, "/Subtype"), {"Type1", "MMType1", "TrueType"})) {
            return;
        }
        const long long first = static_cast<long long>(NumberOf(font, "/FirstChar", 0));
        int changed = 0;
        for (const auto& [code, advance] : ProgramWidths(font)) {
            // /Widths starts at /FirstChar: with a /FirstChar of 32, code 65 stands at index 33.
            // Codes before the first or past the end of the array are skipped, so the array never
            // grows.
            const long long index = static_cast<long long>(code) - first;
            if (index < 0 || index >= widths.getArrayNItems()) {
                continue;
            }
            QPDFObjectHandle width = widths.getArrayItem(static_cast<int>(index));
            // A difference of up to one unit is kept as rounding. With a program advance of 556.4
            // a width of 556 stays, while 500 becomes 556. An entry that is not a number is always
            // replaced.
            if (!width.isNumber() || std::fabs(width.getNumericValue() - advance) > 1.0) {
                widths.setArrayItem(static_cast<int>(index), QPDFObjectHandle::newInteger(std::lround(advance)));
                ++changed;
            }
        }
        // One warning covers the whole font, with the number of entries that were changed.
        if (changed > 0) {
            m_findings.AddWarning(Rule::ConversionRemoved, std::to_string(changed) + " widths of " +
                                                               NameOf(font, "/BaseFont") +
                                                               " that differed from its program (now the program's)");
        }
    }

    // The profile of an ICCBased colour space that the level does not take
    // (not readable, of another class or version, or of another number of
    // components than its N) gives way to the engine's own of N components,
    // so that the space keeps its components and paints as its alternate.
    void FixIccProfile(QPDFObjectHandle object)
    {
        // Nothing in a profile's stream names it as one, so it is recognised by an integer /N and
        // no /Type. Object streams have an /N as well, but they carry a /Type.
        if (!object.isStream() || !object.getDict().getKey("/N").isInteger() || object.getDict().hasKey("/Type")) {
            return;
        }
        const std::string data = StreamText(object);
        // An ICC header has the signature "acsp" at bytes 36 to 39, so fewer than 40 bytes cannot
        // hold it. A stream without the signature is taken for something else and left untouched.
        if (data.size() < 40 || data.compare(36, 4, "acsp") != 0) {
            return;
        }
        const ProfileFacts facts = ReadProfile(data);
        const int components = static_cast<int>(object.getDict().getKey("/N").getIntValue());
        if (facts.valid && facts.deviceClassForSpaces && facts.components == components &&
            facts.majorVersion <= (m_level.part == 1 ? 2 : 4)) {
            return;
        }
        const std::string replacement = ProfileOfComponents(components);
        // When the engine has no profile for this number of components, the stream keeps its old
        // data and the validation of the written file has the last word.
        if (!replacement.empty()) {
            // The data is replaced within the same stream object, so every colour space that
            // refers to it follows. The null filter and parameters say that the new bytes are not
            // encoded; an old /Filter would make them unreadable.
            object.replaceStreamData(replacement, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
            m_findings.AddWarning(Rule::ConversionRemoved,
                                  "an ICC profile that did not fit its colour space (the engine's profile of " +
                                      std::to_string(components) + " components stands in)");
        }
    }

    // Called for each object of the walk, whatever its kind. The profile check needs the stream
    // itself; nearly everything after it works on the dictionary, where an absent key reads as
    // null and its repair is skipped.
    void FixObject(QPDFObjectHandle object)
    {
        FixIccProfile(object);
        QPDFObjectHandle dictionary = object.isStream() ? object.getDict() : object;
        FixFontDictionary(dictionary);
        QPDFObjectHandle intent = dictionary.getKey("/RI");
        if (NameOf(dictionary, "/Type") == "ExtGState" && intent.isName() &&
            !OneOf(intent.getName(),
                   {"/RelativeColorimetric", "/AbsoluteColorimetric", "/Perceptual", "/Saturation"})) {
            // PDF reads an intent it does not know as RelativeColorimetric.
            dictionary.replaceKey("/RI", QPDFObjectHandle::newName("/RelativeColorimetric"));
        }
        for (const char* key : {"/A", "/OpenAction"}) {
            if (IsForbiddenAction(dictionary.getKey(key))) {
                // The type is read for the report before the key goes; afterwards there would be
                // nothing left to name. Whatever hangs on the removed action through /Next goes
                // with it.
                Removed("an action of type " + NameOf(dictionary.getKey(key), "/S"));
                dictionary.removeKey(key);
            }
        }
        QPDFObjectHandle value = dictionary.getKey("/V");
        // A /V that is a dictionary with /ByteRange is a signature's value; the values of ordinary
        // fields do not have that key. Only the value is removed, so the signature field itself
        // stays.
        if (m_level.part >= 2 && value.isDictionary() && value.hasKey("/ByteRange")) {
            // The conversion rewrites the bytes the signature signed: it would no longer hold.
            Removed("a digital signature of the source's bytes");
            dictionary.removeKey("/V");
        }
        // Forbidden types are already gone from /A by now, so what is left here is an action of an
        // allowed type, and no action is reported twice.
        if (NameOf(dictionary, "/Subtype") == "Widget" && dictionary.hasKey("/A")) {
            // Form fields perform no actions at any level, allowed types included.
            Removed("a form field's action of type " + NameOf(dictionary.getKey("/A"), "/S"));
            dictionary.removeKey("/A");
        }
        // /Next is either a single action or an array of them. In an array the allowed actions
        // keep their order. Actions deeper in the chain are dictionaries too, and the walk brings
        // them here in their turn.
        QPDFObjectHandle next = dictionary.getKey("/Next");
        if (IsForbiddenAction(next)) {
            Removed("an action of type " + NameOf(next, "/S"));
            dictionary.removeKey("/Next");
        } else if (next.isArray()) {
            QPDFObjectHandle kept = QPDFObjectHandle::newArray();
            for (int i = 0; i < next.getArrayNItems(); ++i) {
                if (!IsForbiddenAction(next.getArrayItem(i))) {
                    kept.appendItem(next.getArrayItem(i));
                }
            }
            dictionary.replaceKey("/Next", kept);
        }
        if (dictionary.hasKey("/AA")) {
            dictionary.removeKey("/AA");
            Removed("additional actions");
        }
        if (dictionary.hasKey("/TR")) {
            dictionary.removeKey("/TR");
        }
        // A /TR2 of /Default asks for the device's own transfer function, so the key can stay with
        // that value, whereas /TR goes altogether.
        if (dictionary.hasKey("/TR2")) {
            dictionary.replaceKey("/TR2", QPDFObjectHandle::newName("/Default"));
        }
        if (dictionary.hasKey("/HTP")) {
            dictionary.removeKey("/HTP");
        }
        // Overprint mode 1 is not allowed where ICCBased CMYK overprints, and
        // DeviceCMYK may come to be painted through an ICCBased DefaultCMYK.
        if (m_level.part >= 2 && NumberOf(dictionary, "/OPM", 0) == 1) {
            dictionary.replaceKey("/OPM", QPDFObjectHandle::newInteger(0));
        }
        const std::string subtype = NameOf(dictionary, "/Subtype");
        // /Subtype alone is not enough, since other dictionaries may use the same key; images and
        // forms are always streams.
        if (object.isStream() && (subtype == "Image" || subtype == "Form")) {
            dictionary.removeKey("/OPI");
            dictionary.removeKey("/Alternates");
            if (dictionary.hasKey("/Interpolate")) {
                dictionary.replaceKey("/Interpolate", QPDFObjectHandle::newBool(false));
            }
        }
        if (m_level.part >= 2 && dictionary.hasKey("/EF")) {
            FixFileSpec(dictionary, m_level.part);
        }
        DropNonconformingMetadata(object, dictionary);
        MoveLongStrings(dictionary);
        QPDFObjectHandle mask = dictionary.getKey("/SMask");
        QPDFObjectHandle blend = dictionary.getKey("/BM");
        // The flag only ever goes from false to true, so one transparent object anywhere keeps the
        // groups of the whole file. A soft mask other than /None, a blend mode other than /Normal
        // or /Compatible, or an opacity such as 0.5 sets it. A missing /CA or /ca counts as 1.0,
        // which is opaque.
        m_transparent = m_transparent || (!mask.isNull() && !IsNamed(mask, "/None")) ||
                        (!blend.isNull() && !IsNamed(blend, "/Normal") && !IsNamed(blend, "/Compatible")) ||
                        NumberOf(dictionary, "/CA", 1.0) < 1.0 || NumberOf(dictionary, "/ca", 1.0) < 1.0;
    }

    // Private data of other programs (a page piece's) can hold strings over
    // the limit; their bytes stay, in a stream.
    void MoveLongStrings(QPDFObjectHandle dictionary)
    {
        // The keys are gathered first and the values replaced afterwards, because replacing
        // entries while iterating would change the dictionary under the loop.
        std::vector<std::string> keys;
        for (auto [key, value] : dictionary.ditems()) {
            if (value.isString() && value.getStringValue().size() > m_findings.MaxStringLength()) {
                keys.push_back(key);
            }
        }
        for (const std::string& key : keys) {
            // The bytes are copied out before the entry is replaced, as both the new stream and
            // the size in the warning need them. Only strings directly under a key are moved, not
            // those inside arrays.
            const std::string bytes = dictionary.getKey(key).getStringValue();
            dictionary.replaceKey(key, QPDFObjectHandle::newStream(&m_pdf, bytes));
            m_findings.AddWarning(Rule::LongStringMoved,
                                  key.substr(1) + " (" + std::to_string(bytes.size()) + " bytes)");
        }
    }

    // From part 2 an embedded file's specification names it by F and UF; part 3 asks the file's relationship,
    // type and date too.
    static void FixFileSpec(QPDFObjectHandle spec, int part)
    {
        // /UF is preferred as the source. With only /F present, /UF becomes a copy of it; with
        // only /UF present, /F does; with both, each keeps its own value. If the chosen name is
        // not a string, neither is touched.
        QPDFObjectHandle name = spec.hasKey("/UF") ? spec.getKey("/UF") : spec.getKey("/F");
        if (name.isString()) {
            spec.replaceKey("/F", spec.hasKey("/F") ? spec.getKey("/F") : name);
            spec.replaceKey("/UF", name);
        }
        if (part != 3) {
            return;
        }
        if (!spec.hasKey("/AFRelationship")) {
            spec.replaceKey("/AFRelationship", QPDFObjectHandle::newName("/Unspecified"));
        }
        QPDFObjectHandle files = spec.getKey("/EF");
        for (const char* key : {"/F", "/UF"}) {
            // /F and /UF of /EF often refer to the same stream. The second pass then finds the
            // entries that the first one added and changes nothing.
            QPDFObjectHandle file = files.isDictionary() ? files.getKey(key) : QPDFObjectHandle::newNull();
            if (!file.isStream()) {
                continue;
            }
            QPDFObjectHandle dictionary = file.getDict();
            if (!dictionary.getKey("/Subtype").isName()) {
                dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/application#2Foctet-stream"));
            }
            QPDFObjectHandle params = dictionary.getKey("/Params");
            if (!params.isDictionary()) {
                params = QPDFObjectHandle::newDictionary();
                dictionary.replaceKey("/Params", params);
            }
            // An existing date is kept. The current time is used only when the file says nothing
            // of its own.
            if (!params.hasKey("/ModDate")) {
                params.replaceKey("/ModDate", QPDFObjectHandle::newString(XmpDateToPdf(CurrentXmpDate())));
            }
        }
    }

    void FixOutputIntent(QPDFObjectHandle root)
    {
        QPDFObjectHandle intents = root.getKey("/OutputIntents");
        for (int i = 0; intents.isArray() && i < intents.getArrayNItems(); ++i) {
            QPDFObjectHandle intent = intents.getArrayItem(i);
            QPDFObjectHandle profile = intent.isDictionary() ? intent.getKey("/DestOutputProfile") : intent;
            // Intents for other purposes, and those without an embedded profile stream, are passed
            // over; the first one that passes all tests wins.
            if (NameOf(intent, "/S") != "GTS_PDFA1" || !profile.isStream()) {
                continue;
            }
            const ProfileFacts facts = ReadProfile(StreamText(profile));
            // The same limit on versions holds as in FixIccProfile: major version 2 at part 1, up
            // to 4 from part 2 on.
            if (facts.valid && facts.outputOrMonitor && facts.space != ProfileSpace::None &&
                facts.majorVersion <= (m_level.part == 1 ? 2 : 4)) {
                // The one intent the file keeps: all others would have to share its profile.
                m_intent = facts.space;
                intent.removeKey("/DestOutputProfileRef");
                // The array is written with this one entry, so intents of other kinds go as well,
                // even those that stood before it.
                root.replaceKey("/OutputIntents", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{intent}));
                return;
            }
        }
        const std::string srgb = SrgbProfile();
        // Without an sRGB profile no intent is added and m_intent stays None, so device colours
        // remain uncovered and are left to the validation. The file's own /OutputIntents is not
        // changed in that case.
        if (srgb.empty()) {
            return;
        }
        QPDFObjectHandle profile = QPDFObjectHandle::newStream(&m_pdf, srgb);
        // /N must agree with the profile's colour space: three components for RGB.
        profile.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
        QPDFObjectHandle intent = QPDFObjectHandle::newDictionary();
        intent.replaceKey("/Type", QPDFObjectHandle::newName("/OutputIntent"));
        intent.replaceKey("/S", QPDFObjectHandle::newName("/GTS_PDFA1"));
        intent.replaceKey("/OutputConditionIdentifier", QPDFObjectHandle::newString("sRGB IEC61966-2.1"));
        intent.replaceKey("/Info", QPDFObjectHandle::newString("sRGB IEC61966-2.1"));
        intent.replaceKey("/RegistryName", QPDFObjectHandle::newString("http://www.color.org"));
        intent.replaceKey("/DestOutputProfile", profile);
        root.replaceKey("/OutputIntents",
                        QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{m_pdf.makeIndirectObject(intent)}));
        m_intent = ProfileSpace::Rgb;
    }

    // Metadata of a page, image or form that is no conforming XMP at the
    // level (properties of schemas it does not describe, values not of
    // their types) cannot be mended without guessing: it goes. The
    // catalog's packet is written anew.
    void DropNonconformingMetadata(QPDFObjectHandle object, QPDFObjectHandle dictionary)
    {
        QPDFObjectHandle metadata = dictionary.getKey("/Metadata");
        // The catalog is recognised by its object number. Its packet must survive the walk even
        // when it does not conform, because WriteMetadata still draws values from it.
        if (!metadata.isStream() || (object.isIndirect() && object.getObjGen() == m_pdf.getRoot().getObjGen())) {
            return;
        }
        const XmpFacts facts = ReadXmp(StreamText(metadata));
        // A separate set of findings takes the errors of this trial check. They decide whether the
        // stream goes and do not enter the report, where only the removal is told.
        Findings found(m_level);
        if (facts.wellFormed && !facts.packetHeaderAttributes) {
            CheckXmpProperties(facts, true, found);
        }
        if (!facts.wellFormed || facts.packetHeaderAttributes || found.HasErrors()) {
            dictionary.removeKey("/Metadata");
            Removed("a metadata stream that is no conforming XMP");
        }
    }

    // The information dictionary and the metadata get the same values: the
    // dictionary's, else the old metadata's.
    void WriteMetadata(QPDFObjectHandle root)
    {
        // Stays empty when the catalog has no metadata stream, and every lookup in it then simply
        // finds nothing.
        XmpFacts old;
        QPDFObjectHandle metadata = root.getKey("/Metadata");
        if (metadata.isStream()) {
            old = ReadXmp(StreamText(metadata));
        }
        QPDFObjectHandle trailer = m_pdf.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        // The information dictionary is made as an indirect object, because the trailer has to
        // refer to it by reference.
        if (!info.isDictionary()) {
            info = m_pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        const auto pick = [&](const char* key, const char* uri, const char* property) {
            QPDFObjectHandle value = info.getKey(key);
            std::string text = value.isString() ? Trim(WithoutControls(value.getUTF8Value())) : std::string();
            // The test comes after trimming, so a title of blanks alone counts as missing and the
            // old packet's title is taken instead. If neither source has a value, the result is
            // empty.
            if (text.empty()) {
                const auto found = old.values.find(XmpName(uri, property));
                text = found == old.values.end() ? std::string() : found->second;
            }
            return text;
        };
        DocumentValues values;
        values.title = pick("/Title", ns::kDc, "title");
        values.author = pick("/Author", ns::kDc, "creator");
        values.subject = pick("/Subject", ns::kDc, "description");
        values.keywords = pick("/Keywords", ns::kPdf, "Keywords");
        values.creator = pick("/Creator", ns::kXmp, "CreatorTool");
        values.producer = pick("/Producer", ns::kPdf, "Producer");
        QPDFObjectHandle created = info.getKey("/CreationDate");
        // An empty result stands for a date that is missing or could not be read, and in both
        // cases the old packet's CreateDate is tried next, then the current time.
        values.created = created.isString() ? PdfDateToXmp(created.getUTF8Value()) : std::string();
        if (values.created.empty()) {
            const auto found = old.values.find(XmpName(ns::kXmp, "CreateDate"));
            // Written anew from its fields: the old packet's spelling may be no XMP date.
            values.created = found == old.values.end() || XmpDateToPdf(found->second).empty()
                                 ? CurrentXmpDate()
                                 : PdfDateToXmp(XmpDateToPdf(found->second));
        }
        // The time is taken once and used for both the packet and /ModDate below. Two calls could
        // fall in different seconds and leave the two places in disagreement.
        values.modified = CurrentXmpDate();
        const auto set = [&info](const char* key, const std::string& text) {
            // An empty value removes the key, so that the dictionary holds no empty entry for a
            // property without a value.
            if (text.empty()) {
                info.removeKey(key);
            } else {
                info.replaceKey(key, QPDFObjectHandle::newUnicodeString(text));
            }
        };
        set("/Title", values.title);
        set("/Author", values.author);
        set("/Subject", values.subject);
        set("/Keywords", values.keywords);
        set("/Creator", values.creator);
        set("/Producer", values.producer);
        // Both dates are derived from the XMP form that WriteXmp receives, not from the original
        // string, so the dictionary and the packet give the same moment.
        info.replaceKey("/CreationDate", QPDFObjectHandle::newString(XmpDateToPdf(values.created)));
        info.replaceKey("/ModDate", QPDFObjectHandle::newString(XmpDateToPdf(values.modified)));
        QPDFObjectHandle stream =
            QPDFObjectHandle::newStream(&m_pdf, WriteXmp(m_level.part, m_level.conformance, values));
        stream.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
        stream.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
        // This replaces the old packet as a whole. Properties that DocumentValues does not carry
        // are not taken over.
        root.replaceKey("/Metadata", stream);
    }

    QPDF& m_pdf;
    Findings& m_findings;
    Level m_level;
    // The colour space of the intent that FixOutputIntent kept or added. The caller hands it to
    // the watermark.
    ProfileSpace m_intent = ProfileSpace::None;
    // Whether anything of the file paints with transparency.
    bool m_transparent = false;
};

} // namespace

namespace {

// Writes the file beside the target, then over it, and validates what was
// written; its findings go to `output`, a failed write's to `findings`.
FileCheck WriteAndValidate(QPDF& pdf, const std::string& target, Findings& findings, Findings& output)
{
    // On failure the part file is removed, the status is kFileIOError and `output` stays as it
    // was, because validation is never reached.
    const Level level = findings.GetLevel();
    FileCheck check;
    // qpdf reads the source while it writes: the file goes beside the
    // target first, so that a target that is the source is not cut short.
    const std::string written = target + ".archivon-part";
    std::error_code error;
    try {
        QPDFWriter writer(pdf, written.c_str());
        writer.setPreserveEncryption(false);
        // Object streams came with PDF 1.5, while part 1 is written as 1.4, so objects are written
        // plainly at every part.
        writer.setObjectStreamMode(qpdf_o_disable);
        // Streams with general filters such as LZWDecode are decoded and, with compression on,
        // written with Flate. Image data in filters such as DCTDecode passes through without being
        // encoded again.
        writer.setDecodeLevel(qpdf_dl_generalized);
        writer.setCompressStreams(true);
        writer.setLinearization(false);
        // The level wants an EOL before each endstream, which qpdf leaves out unless told.
        writer.setNewlineBeforeEndstream(true);
        if (level.part == 1) {
            writer.forcePDFVersion("1.4");
        } else if (pdf.getPDFVersion() > "1.7" || pdf.getPDFVersion() < "1.4") {
            writer.forcePDFVersion("1.7");
        }
        writer.write();
        // This form of rename reports through `error` and does not throw, so a failed rename
        // reaches the same clean-up as a failed write.
        std::filesystem::rename(written, target, error);
    } catch (const std::exception& e) {
        // The code is set along with the finding, because the block below tests only `error` to
        // learn that something failed.
        error = std::make_error_code(std::errc::io_error);
        findings.Add(Rule::WriteFailed, e.what());
    }
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(written, ignored);
        // An exception has already been reported with its own text; only a failed rename still
        // needs its finding here.
        if (!findings.Has(Rule::WriteFailed)) {
            findings.Add(Rule::WriteFailed, error.message());
        }
        check.status = kFileIOError;
        return check;
    }
    check = ValidateFile(target, output);
    // Errors in the findings overrule a status that says the file conforms, so the two cannot
    // contradict each other.
    if (output.HasErrors() && check.status == kFileConforms) {
        check.status = kFileFails;
    }
    return check;
}

// Every resource dictionary paints DeviceCMYK through the engine's CMYK
// profile; false when lcms2 cannot make one.
bool AddDefaultCmyk(QPDF& pdf)
{
    const std::string profile = CmykProfile();
    if (profile.empty()) {
        return false;
    }
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, profile);
    stream.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(4));
    QPDFObjectHandle space =
        QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{QPDFObjectHandle::newName("/ICCBased"), stream});
    space = pdf.makeIndirectObject(space);
    // The dictionaries are gathered first and changed only after the walk, so the walk does not
    // run over entries while they are being added.
    std::vector<QPDFObjectHandle> resources;
    ForEachDictionary(pdf.getTrailer(), [&resources](QPDFObjectHandle object) {
        QPDFObjectHandle dictionary = object.isStream() ? object.getDict() : object;
        if (dictionary.getKey("/Resources").isDictionary()) {
            resources.push_back(dictionary.getKey("/Resources"));
        }
    });
    for (QPDFObjectHandle dictionary : resources) {
        QPDFObjectHandle spaces = dictionary.getKey("/ColorSpace");
        if (!spaces.isDictionary()) {
            spaces = QPDFObjectHandle::newDictionary();
            dictionary.replaceKey("/ColorSpace", spaces);
        }
        // A default that the file brings itself is kept. The test also makes it harmless that a
        // resource dictionary shared by several pages was gathered more than once.
        if (!spaces.hasKey("/DefaultCMYK")) {
            spaces.replaceKey("/DefaultCMYK", space);
        }
    }
    return true;
}

} // namespace

FileCheck ConvertFile(const std::string& source, const std::string& target, const Watermark* watermark,
                      Findings& findings)
{
    FileCheck opened;
    QPDF pdf;
    opened.status = OpenPdf(pdf, source, &findings);
    // At this point kFileConforms only says that the file was opened; any other status goes back
    // to the caller and no target is written.
    if (opened.status != kFileConforms) {
        return opened;
    }
    const Level level = findings.GetLevel();
    Converter converter(pdf, findings);
    // Must come before ApplyWatermark, which takes the intent's colour space that Run determines.
    converter.Run();
    EmbedMissingFonts(pdf, findings);
    if (level.NeedsUnicode()) {
        AddUnicodeMaps(pdf, findings);
    }
    if (watermark != nullptr) {
        ApplyWatermark(pdf, *watermark, converter.Intent(), findings);
    }
    // Validation reports into its own findings and not into the caller's, so that the result of a
    // first attempt can be thrown away below.
    Findings output(level);
    FileCheck check = WriteAndValidate(pdf, target, findings, output);
    // Whether DeviceCMYK is painted without cover is known only after validating, so the first
    // file is written without the default. The second attempt writes the same document in memory
    // with the colour space added. If no profile can be made, the first result stands.
    if (check.status != kFileIOError && output.Has(Rule::DeviceCmyk) && AddDefaultCmyk(pdf)) {
        findings.AddWarning(Rule::CmykProfileAdded, std::string());
        // The first attempt's findings describe a file that is now being overwritten; kept, they
        // would report the device colour that the added default covers.
        output = Findings(level);
        check = WriteAndValidate(pdf, target, findings, output);
    }
    // Only the findings of the last attempt join the warnings that the conversion itself has
    // gathered.
    for (const Finding& finding : output.List()) {
        findings.Append(finding);
    }
    return check;
}

} // namespace archivon
