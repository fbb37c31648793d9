// The checks of a file at one level. The file's bytes are read at both
// ends; its objects are walked once from the trailer, each indirect object
// visited once, and content streams parsed one at a time.
#include "engines/archivon/archivon_validate.h"

#include "engines/archivon/archivon_icc.h"
#include "engines/archivon/archivon_pdf.h"
#include "engines/archivon/archivon_xmp.h"
#include "engines/archivon/archivon_xmp_checks.h"
#include "engines/pdfvault/pdfvault_budget.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

namespace archivon {

namespace {

constexpr long long kMaxInteger = 2147483647LL;
constexpr std::size_t kMaxString = 65535;
constexpr std::size_t kMaxName = 127;
constexpr std::size_t kMaxArray = 8191;
constexpr std::size_t kMaxDictionary = 4095;
constexpr std::size_t kMaxObjects = 8388607;
constexpr int kMaxNesting = 28;

bool IsActionType(const std::string& type)
{
    return OneOf(type, {"GoTo", "GoToR", "GoToE", "Launch", "Thread", "URI", "Sound", "Movie", "Hide", "Named",
                        "SubmitForm", "ResetForm", "ImportData", "JavaScript", "SetOCGState", "Rendition", "Trans",
                        "GoTo3DView"});
}

// The bytes of the file from `offset` (negative: from the end), at most `count`.
std::string ReadBytes(const std::string& path, long long offset, std::size_t count)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::string();
    }
    in.seekg(0, std::ios::end);
    const long long size = static_cast<long long>(in.tellg());
    long long start = offset >= 0 ? offset : size + offset;
    if (start < 0) {
        start = 0;
    }
    if (start >= size) {
        return std::string();
    }
    in.seekg(start);
    std::string bytes(static_cast<std::size_t>(std::min<long long>(static_cast<long long>(count), size - start)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

struct ColourUse {
    bool used = false;
    int page = -1;

    void Mark(int at)
    {
        if (!used) {
            used = true;
            page = at;
        }
    }
};

class Validator;

// Reads a content stream's operators: device colours and the nesting of
// graphics states.
class ContentScanner final : public QPDFObjectHandle::ParserCallbacks {
public:
    ContentScanner(Validator& validator, int page) : m_validator(validator), m_page(page) {}
    void handleObject(QPDFObjectHandle object) override;
    void handleEOF() override {}
    int MaxDepth() const { return m_maxDepth; }

private:
    Validator& m_validator;
    int m_page;
    int m_depth = 0;
    int m_maxDepth = 0;
    int64_t m_operatorsLeft = pdfvault::PageContentBudget().operators;
    std::vector<QPDFObjectHandle> m_operands;
};

class Validator {
public:
    Validator(QPDF& pdf, const std::string& path, Findings& findings)
        : m_pdf(pdf), m_path(path), m_findings(findings), m_level(findings.GetLevel())
    {
    }

    int Run()
    {
        CheckBytes();
        QPDFObjectHandle trailer = m_pdf.getTrailer();
        QPDFObjectHandle root = m_pdf.getRoot();
        CheckTrailer(trailer);
        CheckOutputIntents(root);
        CheckCatalog(root);
        CheckMetadata(root, trailer.getKey("/Info"));
        const std::vector<QPDFObjectHandle>& pages = m_pdf.getAllPages();
        for (std::size_t i = 0; i < pages.size(); ++i) {
            CheckPage(pages[i], static_cast<int>(i) + 1);
        }
        Walk(trailer);
        CheckColours();
        if (m_pdf.anyWarnings()) {
            const std::vector<QPDFExc> warnings = m_pdf.getWarnings();
            m_findings.Add(Rule::Damaged, warnings.empty() ? std::string() : warnings.front().getMessageDetail());
        }
        return static_cast<int>(pages.size());
    }

    void UseColourSpaceName(const std::string& name, int page)
    {
        if (name == "DeviceRGB" || name == "RGB") {
            m_rgb.Mark(page);
        } else if (name == "DeviceCMYK" || name == "CMYK") {
            m_cmyk.Mark(page);
        } else if (name == "DeviceGray" || name == "G") {
            m_gray.Mark(page);
        }
    }
    void UseRgb(int page) { m_rgb.Mark(page); }
    void UseCmyk(int page) { m_cmyk.Mark(page); }
    void UseGray(int page) { m_gray.Mark(page); }

    void ExamineColourSpace(QPDFObjectHandle space, int page, int depth = 0)
    {
        if (depth > 8) {
            return;
        }
        if (space.isName()) {
            UseColourSpaceName(space.getName().substr(1), page);
            return;
        }
        if (!space.isArray() || space.getArrayNItems() == 0 || !space.getArrayItem(0).isName()) {
            return;
        }
        const std::string family = space.getArrayItem(0).getName().substr(1);
        // qpdf warns of an index beyond the end as of damage: every item is asked for within the array.
        const auto item = [&space](int index) {
            return index < space.getArrayNItems() ? space.getArrayItem(index) : QPDFObjectHandle::newNull();
        };
        if (family == "Indexed" || family == "I" || family == "Pattern") {
            ExamineColourSpace(item(1), page, depth + 1);
        } else if (family == "Separation") {
            ExamineColourSpace(item(2), page, depth + 1);
        } else if (family == "DeviceN") {
            QPDFObjectHandle names = item(1);
            const int limit = m_level.part == 1 ? 8 : 32;
            if (names.isArray() && names.getArrayNItems() > limit) {
                m_findings.Add(Rule::LimitDeviceN, std::to_string(names.getArrayNItems()) + " components", page);
            }
            ExamineColourSpace(item(2), page, depth + 1);
        } else {
            UseColourSpaceName(family, page);
        }
    }

private:
    void CheckBytes()
    {
        const std::string head = ReadBytes(m_path, 0, 1024);
        const bool header = head.compare(0, 7, "%PDF-1.") == 0 && head.size() > 7 && head[7] >= '0' &&
                            head[7] <= (m_level.part == 1 ? '9' : '7');
        if (!header) {
            m_findings.Add(Rule::Header, std::string(), -1, 0);
        } else {
            std::size_t at = head.find_first_of("\r\n");
            while (at != std::string::npos && at < head.size() && (head[at] == '\r' || head[at] == '\n')) {
                ++at;
            }
            bool binary = at != std::string::npos && at + 5 <= head.size() && head[at] == '%';
            for (std::size_t i = 1; binary && i <= 4; ++i) {
                binary = static_cast<unsigned char>(head[at + i]) > 127;
            }
            if (!binary) {
                m_findings.Add(Rule::HeaderBinaryComment);
            }
        }
        const std::string tail = ReadBytes(m_path, -2048, 2048);
        const std::size_t eof = tail.rfind("%%EOF");
        const std::string after = eof == std::string::npos ? std::string() : tail.substr(eof + 5);
        if (eof == std::string::npos || !(after.empty() || after == "\n" || after == "\r" || after == "\r\n")) {
            m_findings.Add(Rule::DataAfterEof);
        }
        const std::size_t startxref = tail.rfind("startxref");
        if (startxref != std::string::npos && m_findings.Applies(Rule::XrefStream)) {
            const long long offset = std::atoll(tail.c_str() + startxref + 9);
            if (ReadBytes(m_path, offset, 4) != "xref") {
                m_findings.Add(Rule::XrefStream, std::string(), -1, offset);
            }
        }
    }

    void CheckTrailer(QPDFObjectHandle trailer)
    {
        QPDFObjectHandle id = trailer.getKey("/ID");
        if (!id.isArray() || id.getArrayNItems() != 2) {
            m_findings.Add(Rule::TrailerId);
        }
        if (m_pdf.isEncrypted() || trailer.hasKey("/Encrypt")) {
            m_findings.Add(Rule::Encrypt);
        }
        if (trailer.hasKey("/XRefStm")) {
            m_findings.Add(Rule::XrefStream, "a hybrid file");
        }
        if (m_pdf.getObjectCount() > kMaxObjects) {
            m_findings.Add(Rule::LimitObjects);
        }
    }

    void CheckOutputIntents(QPDFObjectHandle root)
    {
        QPDFObjectHandle intents = root.getKey("/OutputIntents");
        if (!intents.isArray()) {
            return;
        }
        std::set<QPDFObjGen> profiles;
        for (int i = 0; i < intents.getArrayNItems(); ++i) {
            QPDFObjectHandle intent = intents.getArrayItem(i);
            QPDFObjectHandle profile = intent.isDictionary() ? intent.getKey("/DestOutputProfile") : intent;
            if (profile.isStream()) {
                profiles.insert(profile.getObjGen());
            }
            if (NameOf(intent, "/S") != "GTS_PDFA1") {
                continue;
            }
            const ProfileFacts facts = profile.isStream() ? ReadProfile(StreamText(profile)) : ProfileFacts{};
            const int maxVersion = m_level.part == 1 ? 2 : 4;
            if (!facts.valid || !facts.outputOrMonitor || facts.space == ProfileSpace::None ||
                facts.majorVersion > maxVersion) {
                m_findings.Add(Rule::OutputIntentProfile);
            } else {
                m_intent = facts.space;
            }
        }
        if (profiles.size() > 1) {
            m_findings.Add(Rule::OutputIntentsDiffer);
        }
    }

    void CheckCatalog(QPDFObjectHandle root)
    {
        QPDFObjectHandle names = root.getKey("/Names");
        if (names.isDictionary()) {
            if (names.hasKey("/JavaScript")) {
                m_findings.Add(Rule::JavaScriptNames);
            }
            if (names.hasKey("/EmbeddedFiles")) {
                m_findings.Add(Rule::EmbeddedFiles);
            }
        }
        if (root.hasKey("/AA")) {
            m_findings.Add(Rule::AdditionalActions, "in the catalog");
        }
        QPDFObjectHandle properties = root.getKey("/OCProperties");
        if (!properties.isNull()) {
            m_findings.Add(Rule::OptionalContent);
            CheckOptionalContentConfig(properties.getKey("/D"));
            QPDFObjectHandle configs = properties.getKey("/Configs");
            for (int i = 0; configs.isArray() && i < configs.getArrayNItems(); ++i) {
                CheckOptionalContentConfig(configs.getArrayItem(i));
            }
        }
        QPDFObjectHandle form = root.getKey("/AcroForm");
        if (form.isDictionary()) {
            QPDFObjectHandle need = form.getKey("/NeedAppearances");
            if (need.isBool() && need.getBoolValue()) {
                m_findings.Add(Rule::NeedAppearances);
            }
            if (form.hasKey("/XFA")) {
                m_findings.Add(Rule::Xfa);
            }
        }
        if (m_level.Accessible()) {
            QPDFObjectHandle marked = root.getKey("/MarkInfo");
            marked = marked.isDictionary() ? marked.getKey("/Marked") : QPDFObjectHandle::newNull();
            if (!marked.isBool() || !marked.getBoolValue()) {
                m_findings.Add(Rule::MarkInfo);
            }
            if (!root.getKey("/StructTreeRoot").isDictionary()) {
                m_findings.Add(Rule::StructTreeRoot);
            }
        }
    }

    void CheckOptionalContentConfig(QPDFObjectHandle config)
    {
        if (config.isDictionary() && (!config.getKey("/Name").isString() || config.hasKey("/AS"))) {
            m_findings.Add(Rule::OptionalContentConfig);
        }
    }

    void CheckMetadata(QPDFObjectHandle root, QPDFObjectHandle info)
    {
        CheckCatalogMetadata(root, info);
        CheckOtherMetadata(root);
    }

    // Metadata of pages, images, fonts and the like: well-formed XMP whose
    // properties are checked as the catalog's are.
    void CheckOtherMetadata(QPDFObjectHandle root)
    {
        QPDFObjectHandle catalogMetadata = root.getKey("/Metadata");
        for (QPDFObjectHandle object : m_pdf.getAllObjects()) {
            if (!object.isStream() || NameOf(object.getDict(), "/Type") != "Metadata" ||
                (catalogMetadata.isIndirect() && object.getObjGen() == catalogMetadata.getObjGen())) {
                continue;
            }
            const XmpFacts facts = ReadXmp(StreamText(object));
            if (!facts.wellFormed) {
                m_findings.Add(Rule::XmpMalformed, "a metadata stream other than the catalog's");
                continue;
            }
            if (facts.packetHeaderAttributes) {
                m_findings.Add(Rule::XmpPacketHeader, "a metadata stream other than the catalog's");
            }
            CheckXmpProperties(facts, true, m_findings, &m_catalogXmp);
        }
    }

    void CheckCatalogMetadata(QPDFObjectHandle root, QPDFObjectHandle info)
    {
        QPDFObjectHandle metadata = root.getKey("/Metadata");
        if (!metadata.isStream()) {
            m_findings.Add(Rule::MetadataMissing);
            m_findings.Add(Rule::PdfaIdMissing);
            return;
        }
        if (metadata.getDict().hasKey("/Filter")) {
            m_findings.Add(Rule::MetadataFilter);
        }
        m_catalogXmp = ReadXmp(StreamText(metadata));
        const XmpFacts& facts = m_catalogXmp;
        if (!facts.wellFormed) {
            m_findings.Add(Rule::XmpMalformed);
            m_findings.Add(Rule::PdfaIdMissing);
            return;
        }
        if (facts.packetHeaderAttributes) {
            m_findings.Add(Rule::XmpPacketHeader);
        }
        if (facts.part.empty() || facts.conformance.empty()) {
            m_findings.Add(Rule::PdfaIdMissing);
        } else {
            if (facts.part != std::string(1, static_cast<char>('0' + m_level.part))) {
                m_findings.Add(Rule::PdfaIdPart, "the metadata claims part " + facts.part);
            }
            if (facts.conformance != std::string(1, m_level.conformance)) {
                m_findings.Add(Rule::PdfaIdConformance, "the metadata claims conformance " + facts.conformance);
            }
        }
        QPDFObjectHandle dictionary = metadata.getDict();
        const bool typed = NameOf(dictionary, "/Type") == "Metadata" && NameOf(dictionary, "/Subtype") == "XML";
        CheckXmpProperties(facts, typed, m_findings);
        if (m_findings.Applies(Rule::InfoXmpMismatch) && info.isDictionary()) {
            CheckInfoAgreement(info, facts);
        }
    }

    void CheckInfoAgreement(QPDFObjectHandle info, const XmpFacts& facts)
    {
        struct Mirror {
            const char* key;
            const char* uri;
            const char* property;
            bool date;
        };
        static const Mirror kMirrors[] = {
            {"/Title", ns::kDc, "title", false},          {"/Author", ns::kDc, "creator", false},
            {"/Subject", ns::kDc, "description", false},  {"/Keywords", ns::kPdf, "Keywords", false},
            {"/Creator", ns::kXmp, "CreatorTool", false}, {"/Producer", ns::kPdf, "Producer", false},
            {"/CreationDate", ns::kXmp, "CreateDate", true}, {"/ModDate", ns::kXmp, "ModifyDate", true},
        };
        for (const Mirror& mirror : kMirrors) {
            QPDFObjectHandle value = info.getKey(mirror.key);
            if (value.isNull()) {
                continue;
            }
            // An entry of another type cannot hold the text its property does.
            if (!value.isString()) {
                m_findings.Add(Rule::InfoXmpMismatch, std::string(mirror.key + 1) + " is no string");
                continue;
            }
            const std::string text = value.getUTF8Value();
            if (text.empty()) {
                continue;
            }
            const auto found = facts.values.find(XmpName(mirror.uri, mirror.property));
            const std::string xmp = found == facts.values.end() ? std::string() : found->second;
            // One Author cannot stand for several creators.
            const auto items = facts.itemCounts.find(XmpName(mirror.uri, mirror.property));
            const bool single = items == facts.itemCounts.end() || items->second <= 1;
            const bool agree = mirror.date ? SameXmpDate(PdfDateToXmp(text), xmp) : text == xmp && single;
            if (!agree) {
                m_findings.Add(Rule::InfoXmpMismatch, std::string(mirror.key + 1));
            }
        }
    }

    // The catalog's packet, whose extension schemas serve the other packets from part 2 on.
    XmpFacts m_catalogXmp;

    void CheckPage(QPDFObjectHandle page, int number)
    {
        QPDFObjectHandle annotations = page.getKey("/Annots");
        for (int i = 0; annotations.isArray() && i < annotations.getArrayNItems(); ++i) {
            QPDFObjectHandle annotation = annotations.getArrayItem(i);
            if (annotation.isIndirect()) {
                m_annotationPages.emplace(annotation.getObjGen(), number);
            }
        }
        if (page.hasKey("/AA") && m_level.part >= 2) {
            m_findings.Add(Rule::AdditionalActions, "in a page", number);
        }
        ParseContents(page, number, true);
    }

    void ParseContents(QPDFObjectHandle object, int page, bool isPage)
    {
        ContentScanner scanner(*this, page);
        try {
            if (isPage) {
                QPDFPageObjectHelper(object).parseContents(&scanner);
            } else {
                object.parseAsContents(&scanner);
            }
        } catch (const std::exception& e) {
            m_findings.AddWarning(Rule::ContentUnreadable, e.what());
        }
        if (scanner.MaxDepth() > kMaxNesting) {
            m_findings.Add(Rule::LimitNesting, std::to_string(scanner.MaxDepth()) + " levels", page);
        }
    }

    void CheckColours()
    {
        if (m_rgb.used && m_intent != ProfileSpace::Rgb && !m_defaultRgb) {
            m_findings.Add(Rule::DeviceRgb, std::string(), m_rgb.page);
        }
        if (m_cmyk.used && m_intent != ProfileSpace::Cmyk && !m_defaultCmyk) {
            m_findings.Add(Rule::DeviceCmyk, std::string(), m_cmyk.page);
        }
        if (m_gray.used && m_intent == ProfileSpace::None && !m_defaultGray) {
            m_findings.Add(Rule::DeviceGray, std::string(), m_gray.page);
        }
    }

    struct Item {
        QPDFObjectHandle object;
        std::string key;
        std::string parentKey;
    };

    void Walk(QPDFObjectHandle trailer)
    {
        std::vector<Item> stack;
        stack.push_back({trailer, std::string(), std::string()});
        while (!stack.empty()) {
            Item item = std::move(stack.back());
            stack.pop_back();
            QPDFObjectHandle object = item.object;
            if (object.isIndirect() && !m_visited.insert(object.getObjGen()).second) {
                continue;
            }
            if (object.isInteger()) {
                const long long value = object.getIntValue();
                if (value > kMaxInteger || value < -kMaxInteger - 1) {
                    m_findings.Add(Rule::LimitInteger, std::to_string(value));
                }
            } else if (object.isReal()) {
                if (std::fabs(object.getNumericValue()) > 32767.0) {
                    m_findings.Add(Rule::LimitReal, object.getRealValue());
                }
            } else if (object.isString()) {
                if (object.getStringValue().size() > kMaxString) {
                    m_findings.Add(Rule::LimitString);
                }
            } else if (object.isName()) {
                CheckName(object.getName());
            } else if (object.isArray()) {
                const int count = object.getArrayNItems();
                if (static_cast<std::size_t>(count) > kMaxArray) {
                    m_findings.Add(Rule::LimitArray, std::to_string(count) + " elements");
                }
                for (int i = count - 1; i >= 0; --i) {
                    stack.push_back({object.getArrayItem(i), item.key, item.parentKey});
                }
            } else if (object.isDictionary() || object.isStream()) {
                QPDFObjectHandle dictionary = object.isStream() ? object.getDict() : object;
                CheckDictionary(object, dictionary, item.key, item.parentKey);
                std::size_t count = 0;
                for (auto entry : dictionary.ditems()) {
                    ++count;
                    CheckName(entry.first);
                    stack.push_back({entry.second, entry.first.substr(1), item.key});
                }
                if (count > kMaxDictionary) {
                    m_findings.Add(Rule::LimitDictionary, std::to_string(count) + " entries");
                }
            }
        }
    }

    void CheckName(const std::string& name)
    {
        if (name.size() > kMaxName + 1) {
            m_findings.Add(Rule::LimitName, name.substr(0, 32) + "...");
        }
    }

    void CheckDictionary(QPDFObjectHandle object, QPDFObjectHandle dictionary, const std::string& key,
                         const std::string& parentKey)
    {
        const std::string type = NameOf(dictionary, "/Type");
        const std::string subtype = NameOf(dictionary, "/Subtype");
        if (object.isStream()) {
            CheckStream(object, dictionary, type, subtype);
        }
        if (key == "ColorSpace" && dictionary.isDictionary() && !object.isStream()) {
            // A resource dictionary of colour spaces.
            m_defaultRgb = m_defaultRgb || dictionary.hasKey("/DefaultRGB");
            m_defaultCmyk = m_defaultCmyk || dictionary.hasKey("/DefaultCMYK");
            m_defaultGray = m_defaultGray || dictionary.hasKey("/DefaultGray");
            for (auto entry : dictionary.ditems()) {
                ExamineColourSpace(entry.second, -1);
            }
        }
        QPDFObjectHandle space = dictionary.getKey("/ColorSpace");
        if (!space.isNull() && !space.isDictionary()) {
            ExamineColourSpace(space, -1);
        }
        if (key == "Group" && NameOf(dictionary, "/S") == "Transparency") {
            m_findings.Add(Rule::TransparencyGroup);
            ExamineColourSpace(dictionary.getKey("/CS"), -1);
        }
        if (type == "Font") {
            CheckFont(dictionary, subtype);
        } else if (type == "Annot" || key == "Annots") {
            CheckAnnotation(object, AnnotationPage(object));
        } else if (type == "ExtGState" || parentKey == "ExtGState") {
            CheckGraphicsState(dictionary);
        } else if (type == "Filespec" || dictionary.hasKey("/EF")) {
            CheckFileSpec(dictionary);
        } else if (IsActionType(NameOf(dictionary, "/S"))) {
            CheckAction(dictionary);
        }
        if (dictionary.hasKey("/FT") && dictionary.hasKey("/AA")) {
            m_findings.Add(Rule::AdditionalActions, "in a form field");
        }
        if (dictionary.hasKey("/HalftoneName")) {
            m_findings.Add(Rule::Halftone);
        }
    }

    void CheckStream(QPDFObjectHandle stream, QPDFObjectHandle dictionary, const std::string& type,
                     const std::string& subtype)
    {
        if (dictionary.hasKey("/F") || dictionary.hasKey("/FFilter") || dictionary.hasKey("/FDecodeParms")) {
            m_findings.Add(Rule::StreamExternal);
        }
        QPDFObjectHandle filters = dictionary.getKey("/Filter");
        const int count = filters.isArray() ? filters.getArrayNItems() : 1;
        for (int i = 0; i < count; ++i) {
            QPDFObjectHandle filter = filters.isArray() ? filters.getArrayItem(i) : filters;
            if (IsNamed(filter, "/LZWDecode")) {
                m_findings.Add(Rule::LzwFilter);
            } else if (IsNamed(filter, "/Crypt")) {
                m_findings.Add(Rule::CryptFilter);
            }
        }
        if (subtype == "Image") {
            if (dictionary.hasKey("/Alternates")) {
                m_findings.Add(Rule::ImageAlternates);
            }
            QPDFObjectHandle interpolate = dictionary.getKey("/Interpolate");
            if (interpolate.isBool() && interpolate.getBoolValue()) {
                m_findings.Add(Rule::ImageInterpolate);
            }
            if (dictionary.hasKey("/OPI")) {
                m_findings.Add(Rule::ImageOpi);
            }
            if (dictionary.getKey("/SMask").isStream()) {
                m_findings.Add(Rule::ImageSoftMask);
            }
        } else if (subtype == "Form") {
            if (dictionary.hasKey("/OPI")) {
                m_findings.Add(Rule::ImageOpi);
            }
            if (NameOf(dictionary, "/Subtype2") == "PS" || dictionary.hasKey("/PS") || dictionary.hasKey("/Ref")) {
                m_findings.Add(Rule::FormXObject);
            }
            ParseContents(stream, -1, false);
        } else if (subtype == "PS") {
            m_findings.Add(Rule::PostScriptXObject);
        } else if (NumberOf(dictionary, "/PatternType", 0) == 1) {
            ParseContents(stream, -1, false);
        }
        if (type == "EmbeddedFile") {
            CheckEmbeddedFile(stream, dictionary);
        }
    }

    void CheckEmbeddedFile(QPDFObjectHandle stream, QPDFObjectHandle dictionary)
    {
        if (m_level.part == 2) {
            int32_t claimed = kCodeNone;
            try {
                const std::string data = StreamText(stream);
                QPDF embedded;
                embedded.setSuppressWarnings(true);
                embedded.processMemoryFile("embedded file", data.data(), data.size());
                claimed = ClaimedLevelCode(embedded);
            } catch (const std::exception&) {
                claimed = kCodeNone;
            }
            if (claimed == kCodeNone) {
                m_findings.Add(Rule::EmbeddedFileNotPdf);
            }
        } else if (m_level.part == 3) {
            QPDFObjectHandle params = dictionary.getKey("/Params");
            if (!dictionary.getKey("/Subtype").isName() || !params.isDictionary() || !params.hasKey("/ModDate")) {
                m_findings.Add(Rule::EmbeddedFileSpec, "the embedded file stream");
            }
        }
    }

    void CheckFileSpec(QPDFObjectHandle spec)
    {
        if (m_level.part == 3 && spec.hasKey("/EF") &&
            (!spec.hasKey("/AFRelationship") || !spec.hasKey("/F") || !spec.hasKey("/UF"))) {
            m_findings.Add(Rule::EmbeddedFileSpec, "the file specification");
        }
    }

    void CheckFont(QPDFObjectHandle font, const std::string& subtype)
    {
        if (subtype == "CIDFontType0" || subtype == "CIDFontType2") {
            return; // checked with the Type0 font that uses it
        }
        const std::string name = NameOf(font, "/BaseFont");
        QPDFObjectHandle program = font;
        if (subtype == "Type0") {
            QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
            program = descendants.isArray() && descendants.getArrayNItems() > 0 ? descendants.getArrayItem(0)
                                                                                : QPDFObjectHandle::newNull();
        }
        if (subtype != "Type3") {
            QPDFObjectHandle descriptor =
                program.isDictionary() ? program.getKey("/FontDescriptor") : QPDFObjectHandle::newNull();
            const bool embedded = descriptor.isDictionary() &&
                                  (descriptor.getKey("/FontFile").isStream() ||
                                   descriptor.getKey("/FontFile2").isStream() ||
                                   descriptor.getKey("/FontFile3").isStream());
            if (!embedded) {
                m_findings.Add(Rule::FontNotEmbedded, name);
            }
        }
        if (m_level.NeedsUnicode() && !font.hasKey("/ToUnicode") && !EncodingMapsToUnicode(font)) {
            m_findings.Add(Rule::ToUnicode, name);
        }
    }

    int AnnotationPage(QPDFObjectHandle annotation) const
    {
        if (!annotation.isIndirect()) {
            return -1;
        }
        const auto found = m_annotationPages.find(annotation.getObjGen());
        return found == m_annotationPages.end() ? -1 : found->second;
    }

    void CheckAnnotation(QPDFObjectHandle annotation, int page)
    {
        if (!annotation.isDictionary() ||
            (annotation.isIndirect() && !m_checkedAnnotations.insert(annotation.getObjGen()).second)) {
            return;
        }
        const std::string subtype = NameOf(annotation, "/Subtype");
        if (IsForbiddenAnnotation(subtype, m_level.part)) {
            m_findings.Add(Rule::AnnotationType, subtype, page);
        }
        const int flags = static_cast<int>(NumberOf(annotation, "/F", 0));
        const bool printRequired = subtype != "Popup";
        if ((printRequired && (flags & kAnnotationPrint) == 0) || (flags & kAnnotationHiding) != 0) {
            m_findings.Add(Rule::AnnotationFlags, subtype + " with flags " + std::to_string(flags), page);
        }
        if (NumberOf(annotation, "/CA", 1.0) != 1.0) {
            m_findings.Add(Rule::AnnotationOpacity, subtype, page);
        }
        if (!OneOf(subtype, {"Popup", "Link"}) && HasArea(annotation)) {
            QPDFObjectHandle appearance = annotation.getKey("/AP");
            if (!appearance.isDictionary() || appearance.getKey("/N").isNull()) {
                m_findings.Add(Rule::AnnotationAppearance, subtype, page);
            }
        }
        if (subtype == "Widget" && annotation.hasKey("/AA")) {
            m_findings.Add(Rule::AdditionalActions, "in a widget", page);
        }
    }

    static bool HasArea(QPDFObjectHandle annotation)
    {
        QPDFObjectHandle rect = annotation.getKey("/Rect");
        if (!rect.isRectangle()) {
            return true;
        }
        const QPDFObjectHandle::Rectangle r = rect.getArrayAsRectangle();
        return r.urx != r.llx && r.ury != r.lly;
    }

    void CheckGraphicsState(QPDFObjectHandle state)
    {
        if (!state.isDictionary()) {
            return;
        }
        if (state.hasKey("/TR") || (state.hasKey("/TR2") && !IsNamed(state.getKey("/TR2"), "/Default"))) {
            m_findings.Add(Rule::TransferFunction);
        }
        if (state.hasKey("/HTP")) {
            m_findings.Add(Rule::Halftone, "HTP");
        }
        QPDFObjectHandle mask = state.getKey("/SMask");
        if (!mask.isNull() && !IsNamed(mask, "/None")) {
            m_findings.Add(Rule::SoftMask);
        }
        QPDFObjectHandle blend = state.getKey("/BM");
        const int count = blend.isArray() ? blend.getArrayNItems() : (blend.isNull() ? 0 : 1);
        for (int i = 0; i < count; ++i) {
            QPDFObjectHandle mode = blend.isArray() ? blend.getArrayItem(i) : blend;
            const std::string name = mode.isName() ? mode.getName().substr(1) : std::string();
            const bool allowed =
                m_level.part == 1
                    ? OneOf(name, {"Normal", "Compatible"})
                    : OneOf(name, {"Normal", "Compatible", "Multiply", "Screen", "Overlay", "Darken", "Lighten",
                                   "ColorDodge", "ColorBurn", "HardLight", "SoftLight", "Difference", "Exclusion",
                                   "Hue", "Saturation", "Color", "Luminosity"});
            if (!allowed) {
                m_findings.Add(Rule::BlendMode, name);
            }
        }
        if (NumberOf(state, "/CA", 1.0) < 1.0 || NumberOf(state, "/ca", 1.0) < 1.0) {
            m_findings.Add(Rule::Opacity);
        }
    }

    void CheckAction(QPDFObjectHandle action)
    {
        switch (ClassifyAction(action, m_level.part)) {
        case ActionFault::ForbiddenType: m_findings.Add(Rule::ActionType, NameOf(action, "/S")); break;
        case ActionFault::ForbiddenName: m_findings.Add(Rule::NamedAction, NameOf(action, "/N")); break;
        case ActionFault::None: break;
        }
    }

    QPDF& m_pdf;
    const std::string& m_path;
    Findings& m_findings;
    Level m_level;
    ProfileSpace m_intent = ProfileSpace::None;
    ColourUse m_rgb, m_cmyk, m_gray;
    bool m_defaultRgb = false, m_defaultCmyk = false, m_defaultGray = false;
    std::map<QPDFObjGen, int> m_annotationPages;
    std::set<QPDFObjGen> m_visited;
    std::set<QPDFObjGen> m_checkedAnnotations;
};

void ContentScanner::handleObject(QPDFObjectHandle object)
{
    if (!object.isOperator()) {
        if (m_operands.size() < 64) {
            m_operands.push_back(object);
        }
        return;
    }
    if (--m_operatorsLeft < 0) {
        // Reported as a stream that could not be read: the rest of it is
        // left unchecked.
        throw std::length_error("content stream past the work budget of a page");
    }
    const std::string op = object.getOperatorValue();
    if (op == "q") {
        m_maxDepth = std::max(m_maxDepth, ++m_depth);
    } else if (op == "Q") {
        m_depth = std::max(0, m_depth - 1);
    } else if (op == "rg" || op == "RG") {
        m_validator.UseRgb(m_page);
    } else if (op == "k" || op == "K") {
        m_validator.UseCmyk(m_page);
    } else if (op == "g" || op == "G") {
        m_validator.UseGray(m_page);
    } else if ((op == "cs" || op == "CS") && !m_operands.empty() && m_operands.back().isName()) {
        m_validator.UseColourSpaceName(m_operands.back().getName().substr(1), m_page);
    } else if (op == "ID") {
        // The inline image's dictionary: key, value pairs.
        for (std::size_t i = 0; i + 1 < m_operands.size(); i += 2) {
            if (IsNamed(m_operands[i], "/CS") || IsNamed(m_operands[i], "/ColorSpace")) {
                m_validator.ExamineColourSpace(m_operands[i + 1], m_page);
            }
        }
    }
    m_operands.clear();
}

} // namespace

FileCheck ValidateFile(const std::string& path, Findings& findings)
{
    FileCheck check;
    QPDF pdf;
    check.status = OpenPdf(pdf, path, &findings);
    if (check.status != kFileConforms) {
        return check;
    }
    try {
        Validator validator(pdf, path, findings);
        check.pages = validator.Run();
    } catch (const std::exception& e) {
        // What was not checked is no pass.
        findings.Add(Rule::Unreadable, e.what());
        check.status = kFileBadData;
        return check;
    }
    check.status = findings.HasErrors() ? kFileFails : kFileConforms;
    return check;
}

int32_t ClaimedLevelCode(const std::string& path)
{
    QPDF pdf;
    if (OpenPdf(pdf, path, nullptr) != kFileConforms) {
        return kCodeNone;
    }
    try {
        return ClaimedLevelCode(pdf);
    } catch (const std::exception&) {
        return kCodeNone;
    }
}

} // namespace archivon
