// The checks of a file at one level. The file's bytes are read at both
// ends; its objects are walked once from the trailer, each indirect object
// visited once, and content streams parsed one at a time.
#include "engines/archivon/archivon_validate.h"

#include "engines/archivon/archivon_content.h"
#include "engines/archivon/archivon_fontrules.h"
#include "engines/archivon/archivon_icc.h"
#include "engines/archivon/archivon_pdf.h"
#include "engines/archivon/archivon_signature.h"
#include "engines/archivon/archivon_structure.h"
#include "engines/archivon/archivon_syntax.h"
#include "engines/archivon/archivon_xmp.h"
#include "engines/archivon/archivon_xmp_checks.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cctype>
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

// These limits are checked in Walk and the helpers it calls, except kMaxObjects, which
// CheckTrailer compares with the object count. Integers arrive as long long, so a value outside
// the 32-bit range can still be seen and compared. The lower bound is written as -kMaxInteger - 1,
// so -2147483648 passes and -2147483649 is reported.
constexpr long long kMaxInteger = 2147483647LL;
constexpr std::size_t kMaxName = 127;
constexpr std::size_t kMaxArray = 8191;
constexpr std::size_t kMaxDictionary = 4095;
constexpr std::size_t kMaxObjects = 8388607;

// Used by CheckDictionary to recognise an action by its S value alone, wherever the dictionary
// hangs. The list mixes types a level may permit with types it may forbid, because it decides what
// gets examined and not what is allowed: ClassifyAction passes that judgement afterwards. A type
// missing here is still examined when its key or parent key marks it as an action.
bool IsActionType(const std::string& type)
{
    return OneOf(type,
                 {"GoTo", "GoToR", "GoToE", "Launch", "Thread", "URI", "Sound", "Movie", "Hide", "Named", "SubmitForm",
                  "ResetForm", "ImportData", "JavaScript", "SetOCGState", "Rendition", "Trans", "GoTo3DView"});
}

// The bytes of the file from `offset` (negative: from the end), at most `count`.
std::string ReadBytes(const std::string& path, long long offset, std::size_t count)
{
    // A file that cannot be opened and an offset at or past the end both give an empty string, so
    // callers compare the result with what they expect and need no separate error path.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::string();
    }
    in.seekg(0, std::ios::end);
    const long long size = static_cast<long long>(in.tellg());
    // A negative offset counts back from the end, and one that reaches before the start is clamped
    // to 0. With -2048 on a 500-byte file, start becomes -1548, then 0, and the whole file is
    // returned.
    long long start = offset >= 0 ? offset : size + offset;
    if (start < 0) {
        start = 0;
    }
    if (start >= size) {
        return std::string();
    }
    in.seekg(start);
    // The length is the smaller of the count asked for and what is left of the file: 1024 bytes
    // asked of a 300-byte file make a buffer of 300.
    std::string bytes(static_cast<std::size_t>(std::min<long long>(static_cast<long long>(count), size - start)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The buffer is cut to what the stream delivered, so a short read leaves no zero bytes at the
    // end that could pass for file content.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// Runs the checks of one opened file and holds the state they pass on: the output intent's colour
// space, the catalog's XMP, the page of each annotation and the objects already walked. An
// instance serves one call of Run, since none of these sets and maps is reset. It keeps references
// to the QPDF object, the path and the findings, so all three must outlive it.
class Validator {
public:
    Validator(QPDF& pdf, const std::string& path, Findings& findings)
        : m_pdf(pdf), m_path(path), m_findings(findings), m_level(findings.GetLevel())
    {
    }

    // The order of the steps matters. CheckOutputIntents sets m_intent, and CheckCatalog hands
    // m_structureActualText to the structure check, before ContentChecks is built from both. The
    // page loop fills m_annotationPages before Walk looks annotations up in it. Walk in turn fills
    // m_jpxImages before the loop that reads it. Returns the number of pages.
    int Run()
    {
        CheckBytes();
        QPDFObjectHandle trailer = m_pdf.getTrailer();
        QPDFObjectHandle root = m_pdf.getRoot();
        CheckTrailer(trailer);
        CheckSyntax(m_pdf, m_path, m_findings);
        CheckOutputIntents(root);
        CheckCatalog(root);
        CheckMetadata(root, trailer.getKey("/Info"));
        // This has to follow CheckMetadata, which compares the Info dictionary with the XMP. One
        // or more entries that disagree also raise the rule on the Info dictionary as a whole,
        // once.
        if (m_findings.Has(Rule::InfoXmpMismatch)) {
            m_findings.Add(Rule::InfoDictionary);
        }
        ContentChecks content(m_findings, m_intent, m_structureActualText);
        const std::vector<QPDFObjectHandle>& pages = m_pdf.getAllPages();
        // Page numbers in findings start at 1, while -1 stands for no particular page. Each page
        // gets its dictionary checks and then its content checks before the next one is taken up.
        for (std::size_t i = 0; i < pages.size(); ++i) {
            CheckPage(pages[i], static_cast<int>(i) + 1);
            content.CheckPage(pages[i], static_cast<int>(i) + 1);
        }
        // Starting from the trailer reaches the catalog, the Info dictionary and whatever hangs
        // from them. Objects nothing refers to are not visited here.
        Walk(trailer);
        content.Finish();
        // What the content does not paint is never shown, so its JPEG2000 data is left unread.
        for (const QPDFObjGen& image : m_jpxImages) {
            if (!content.JpxRead(image)) {
                m_findings.AddWarning(Rule::JpxUnchecked, "object " + std::to_string(image.getObj()));
            }
        }
        CheckFonts(content.Fonts(), m_findings);
        // The warnings are read last because qpdf parses objects on demand, so the checks above
        // can raise new ones. Asked any earlier, damage in an object first touched by Walk or by
        // the content checks would be missed.
        if (m_pdf.anyWarnings()) {
            // getWarnings empties qpdf's list as it returns it, so one copy is taken and shared by
            // the Damaged finding and both searches below. A second call would find nothing.
            const std::vector<QPDFExc> warnings = m_pdf.getWarnings();
            m_findings.Add(Rule::Damaged, warnings.empty() ? std::string() : warnings.front().getMessageDetail());
            // qpdf's content reader drops a hexadecimal string of foreign characters with only this warning.
            for (const QPDFExc& warning : warnings) {
                if (warning.getMessageDetail().find("in hexstring") != std::string::npos) {
                    m_findings.Add(Rule::HexStringCharacters, warning.getMessageDetail());
                    break;
                }
            }
            for (const QPDFExc& warning : warnings) {
                // Complements the range check in Walk, which sees integers as parsed values: here
                // the overflow is known from the text of a warning. The first match is enough, so
                // a file with many such numbers gets one finding from this loop.
                if (ReportsIntegerOverflow(warning.getMessageDetail())) {
                    m_findings.Add(Rule::LimitInteger, warning.getMessageDetail());
                    break;
                }
            }
        }
        return static_cast<int>(pages.size());
    }

private:
    // Works on the raw bytes at both ends of the file, because the parsed document no longer shows
    // how the header line, the binary comment or the end of the file were written.
    void CheckBytes()
    {
        const std::string head = ReadBytes(m_path, 0, 1024);
        // From part 2 the header line is "%PDF-1.n" and nothing more: its EOL follows the digit.
        const bool lineEnds = m_level.part == 1 || (head.size() > 8 && (head[8] == '\r' || head[8] == '\n'));
        // The last digit may run to 9 for part 1 and to 7 for the later parts. For part 2,
        // "%PDF-1.7" and a line feed pass, while "%PDF-1.8" fails on the digit and "%PDF-1.7 "
        // with a trailing space fails on lineEnds.
        const bool header = head.compare(0, 7, "%PDF-1.") == 0 && head.size() > 7 && head[7] >= '0' &&
                            head[7] <= (m_level.part == 1 ? '9' : '7') && lineEnds;
        // Part 1 reads any version number of the %PDF-n.m form.
        const bool anyVersion = m_level.part == 1 && head.size() > 8 && head.compare(0, 5, "%PDF-") == 0 &&
                                std::isdigit(static_cast<unsigned char>(head[5])) && head[6] == '.' &&
                                std::isdigit(static_cast<unsigned char>(head[7]));
        if (!header && !anyVersion) {
            // The page is -1 because the fault belongs to no page, and the offset 0 points at the
            // start of the file. The binary comment is not looked for after a bad header, as its
            // position is derived from the header line.
            m_findings.Add(Rule::Header, std::string(), -1, 0);
        } else {
            // From part 2 this is index 8, since an accepted header has its line end there. For
            // part 1 the line may be longer, and without any line end in the bytes read the result
            // is npos, which the tests below treat as no binary comment.
            std::size_t at = head.find_first_of("\r\n");
            if (m_level.part >= 2) {
                // The binary comment follows the header's one EOL marker (CR, LF or CR LF) at once.
                at = head.compare(at, 2, "\r\n") == 0 ? at + 2 : at + 1;
            } else {
                // Part 1 skips any run of line ends, so blank lines between the header and the
                // comment are accepted. The other branch steps over one marker: after "%PDF-1.7"
                // and two line feeds, it stops at the second line feed, finds no '%' and reports
                // the comment as missing.
                while (at != std::string::npos && at < head.size() && (head[at] == '\r' || head[at] == '\n')) {
                    ++at;
                }
            }
            // Five bytes are needed: the '%' and four bytes above 127. With the header "%PDF-1.7"
            // and one line feed, at is 9 and the loop tests indexes 10 to 13.
            bool binary = at != std::string::npos && at + 5 <= head.size() && head[at] == '%';
            for (std::size_t i = 1; binary && i <= 4; ++i) {
                // The cast is needed because char may be signed, in which case bytes from 128 up
                // would compare as negative numbers and fail the test.
                binary = static_cast<unsigned char>(head[at + i]) > 127;
            }
            if (!binary) {
                m_findings.Add(Rule::HeaderBinaryComment);
            }
        }
        const std::string tail = ReadBytes(m_path, -2048, 2048);
        const std::size_t eof = tail.rfind("%%EOF");
        // What follows the last marker may be nothing or a single line end. "%%EOF" with CR LF
        // passes; with two line feeds, or with a space, it is reported. A marker further than 2048
        // bytes from the end is not seen and gives the same finding.
        const std::string after = eof == std::string::npos ? std::string() : tail.substr(eof + 5);
        if (eof == std::string::npos || !(after.empty() || after == "\n" || after == "\r" || after == "\r\n")) {
            m_findings.Add(Rule::DataAfterEof);
        }
        // The last startxref in the tail names the newest cross-reference section. Where that
        // offset does not begin with the word "xref", the file is taken to use a cross-reference
        // stream, which starts as an ordinary object instead.
        const std::size_t startxref = tail.rfind("startxref");
        if (startxref != std::string::npos && m_findings.Applies(Rule::XrefStream)) {
            // The 9 skips the word "startxref", and atoll passes over the line end before the
            // digits. An offset past the end of the file reads as an empty string and so counts as
            // no table.
            const long long offset = std::atoll(tail.c_str() + startxref + 9);
            if (ReadBytes(m_path, offset, 4) != "xref") {
                m_findings.Add(Rule::XrefStream, std::string(), -1, offset);
            }
        }
    }

    void CheckTrailer(QPDFObjectHandle trailer)
    {
        QPDFObjectHandle id = trailer.getKey("/ID");
        // The identifier must be an array of exactly two elements. A missing ID is null, fails
        // isArray and gets the same finding; the contents of the two elements are not looked at.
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

    // Finds the colour space that the annotation and content checks rely on. m_intent stays None
    // when there is no GTS_PDFA1 intent with an acceptable profile, and when several are
    // acceptable the last one in the array decides.
    void CheckOutputIntents(QPDFObjectHandle root)
    {
        QPDFObjectHandle intents = root.getKey("/OutputIntents");
        if (!intents.isArray()) {
            return;
        }
        std::set<QPDFObjGen> profiles;
        for (int i = 0; i < intents.getArrayNItems(); ++i) {
            QPDFObjectHandle intent = intents.getArrayItem(i);
            // An array element that is not a dictionary is taken as the profile itself, so a
            // stream placed directly in the array still counts among the profiles compared below.
            QPDFObjectHandle profile = intent.isDictionary() ? intent.getKey("/DestOutputProfile") : intent;
            // Profiles are collected before the test of S, so those of other kinds of intent take
            // part too. They are told apart by object number: two intents that share one profile
            // object give a set of one, while two separate objects count as different even with
            // equal bytes.
            if (profile.isStream()) {
                profiles.insert(profile.getObjGen());
            }
            if (intent.isDictionary() && intent.hasKey("/DestOutputProfileRef")) {
                m_findings.Add(Rule::DestOutputProfileRef);
            }
            if (NameOf(intent, "/S") != "GTS_PDFA1") {
                continue;
            }
            // An intent without a profile stream gets empty facts and ends in the same
            // OutputIntentProfile finding as an unreadable profile.
            const ProfileFacts facts = profile.isStream() ? ReadProfile(StreamText(profile)) : ProfileFacts{};
            // Profiles may have major version 2 at most in part 1 and 4 at most in the later
            // parts, so a version 4 profile fails part 1 and passes part 2.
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

    // Goes through the entries of the document catalog, most of which are judged by their mere
    // presence. Signatures, optional content and the structure tree have checks of their own,
    // called from here.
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
            if (names.hasKey("/AlternatePresentations")) {
                m_findings.Add(Rule::AlternatePresentations);
            }
        }
        if (root.hasKey("/Requirements")) {
            m_findings.Add(Rule::Requirements);
        }
        QPDFObjectHandle rendering = root.getKey("/NeedsRendering");
        if (rendering.isBool() && rendering.getBoolValue()) {
            m_findings.Add(Rule::NeedsRendering);
        }
        if (root.hasKey("/AA")) {
            m_findings.Add(Rule::AdditionalActions, "in the catalog");
        }
        QPDFObjectHandle permissions = root.getKey("/Perms");
        if (permissions.isDictionary()) {
            // Entries other than UR3 and DocMDP are reported one by one, named without their
            // leading slash.
            for (auto entry : permissions.ditems()) {
                if (!OneOf(entry.first, {"/UR3", "/DocMDP"})) {
                    m_findings.Add(Rule::Permissions, entry.first.substr(1));
                }
            }
            if (permissions.hasKey("/DocMDP")) {
                CheckSignatureReferences(root, permissions.getKey("/DocMDP"));
            }
        }
        // A field value is held to be a signature by its type or by its ByteRange, so a signature
        // dictionary that leaves out Type is checked as well.
        for (QPDFObjectHandle value : FieldValues(root)) {
            if (NameOf(value, "/Type") == "Sig" || value.hasKey("/ByteRange")) {
                CheckSignature(value, m_path, m_findings);
            }
        }
        QPDFObjectHandle properties = root.getKey("/OCProperties");
        // The presence of OCProperties is one finding; its configurations are then examined
        // separately for the levels that accept optional content.
        if (!properties.isNull()) {
            m_findings.Add(Rule::OptionalContent);
            CheckOptionalContent(properties);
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
        // This must run before Run builds the ContentChecks object, which is given the same
        // m_structureActualText.
        if (m_level.Accessible()) {
            CheckStructure(root, m_findings, m_structureActualText);
        }
    }

    // With DocMDP, no signature reference (of the DocMDP signature or of a
    // signature field's value) holds digest keys.
    void CheckSignatureReferences(QPDFObjectHandle root, QPDFObjectHandle docMdp)
    {
        std::vector<QPDFObjectHandle> signatures = FieldValues(root);
        // The DocMDP signature is added because it need not be the value of a form field. If it is
        // one too, its references are simply looked at twice.
        signatures.push_back(docMdp);
        for (QPDFObjectHandle signature : signatures) {
            QPDFObjectHandle references =
                signature.isDictionary() ? signature.getKey("/Reference") : QPDFObjectHandle::newNull();
            // Testing isArray in the loop condition makes a signature without a Reference array
            // pass with no step taken. The key is reported from its second character, which drops
            // the slash.
            for (int i = 0; references.isArray() && i < references.getArrayNItems(); ++i) {
                QPDFObjectHandle reference = references.getArrayItem(i);
                for (const char* key : {"/DigestLocation", "/DigestMethod", "/DigestValue"}) {
                    if (reference.isDictionary() && reference.hasKey(key)) {
                        m_findings.Add(Rule::SignatureDigest, key + 1);
                    }
                }
            }
        }
    }

    // The dictionaries the form's fields (and their kids) hold as values: the signatures.
    static std::vector<QPDFObjectHandle> FieldValues(QPDFObjectHandle root)
    {
        // Fields are walked breadth first, with the vector serving as its own queue: kids are
        // appended while the index moves on. Values are gathered from intermediate fields as well
        // as from the last ones.
        std::vector<QPDFObjectHandle> values;
        QPDFObjectHandle form = root.getKey("/AcroForm");
        std::vector<QPDFObjectHandle> fields;
        if (form.isDictionary() && form.getKey("/Fields").isArray()) {
            fields = form.getKey("/Fields").getArrayAsVector();
        }
        std::set<QPDFObjGen> seen;
        // The cap bounds the work on a huge form, and the set of seen objects ends a loop in Kids.
        // Direct fields have no object number and are not recorded, so they are limited by the cap
        // alone.
        for (std::size_t i = 0; i < fields.size() && i < 100000; ++i) {
            // The handle is copied because push_back below may reallocate the vector, which would
            // leave a reference into it dangling.
            QPDFObjectHandle field = fields[i];
            if (!field.isDictionary() || (field.isIndirect() && !seen.insert(field.getObjGen()).second)) {
                continue;
            }
            if (field.getKey("/V").isDictionary()) {
                values.push_back(field.getKey("/V"));
            }
            if (field.getKey("/Kids").isArray()) {
                for (QPDFObjectHandle kid : field.getKey("/Kids").getArrayAsVector()) {
                    fields.push_back(kid);
                }
            }
        }
        return values;
    }

    // The configurations (D and Configs): each named, the names unique, no
    // AS, and an Order that lists every group of OCGs.
    void CheckOptionalContent(QPDFObjectHandle properties)
    {
        // The default configuration comes first and the others follow, all under the same rules
        // and sharing one set of names. A missing D is null and is skipped in the loop below.
        std::vector<QPDFObjectHandle> list{properties.getKey("/D")};
        QPDFObjectHandle configs = properties.getKey("/Configs");
        for (int i = 0; configs.isArray() && i < configs.getArrayNItems(); ++i) {
            list.push_back(configs.getArrayItem(i));
        }
        std::set<QPDFObjGen> groups;
        QPDFObjectHandle all = properties.getKey("/OCGs");
        for (int i = 0; all.isArray() && i < all.getArrayNItems(); ++i) {
            if (all.getArrayItem(i).isIndirect()) {
                // Groups are known by object number, which a direct object does not have, so
                // direct entries are left out of the comparison with Order.
                groups.insert(all.getArrayItem(i).getObjGen());
            }
        }
        std::set<std::string> names;
        for (QPDFObjectHandle config : list) {
            if (!config.isDictionary()) {
                continue;
            }
            QPDFObjectHandle name = config.getKey("/Name");
            // One finding covers a missing name, an empty one and an AS entry, so a configuration
            // with both faults is reported once for them.
            if (!name.isString() || name.getStringValue().empty() || config.hasKey("/AS")) {
                m_findings.Add(Rule::OptionalContentConfig);
            }
            // Names are text: the same text in PDFDocEncoding and in UTF-16 is one name.
            if (name.isString() && !name.getStringValue().empty() && !names.insert(name.getUTF8Value()).second) {
                m_findings.Add(Rule::OptionalContentNames, name.getUTF8Value());
            }
            QPDFObjectHandle order = config.getKey("/Order");
            // A configuration without an Order array is not reported here; an Order, once given,
            // has to be complete.
            if (order.isArray() && !ListsEvery(order, groups)) {
                m_findings.Add(Rule::OptionalContentOrder);
            }
        }
    }

    // Whether an Order array (its nested arrays included) holds every group.
    static bool ListsEvery(QPDFObjectHandle order, const std::set<QPDFObjGen>& groups)
    {
        // Walks the nested arrays with a stack of its own, so deep nesting does not use up the
        // call stack. Indirect arrays are visited once, which ends an array that contains itself.
        std::set<QPDFObjGen> listed;
        std::vector<QPDFObjectHandle> stack{order};
        std::set<QPDFObjGen> visited;
        while (!stack.empty()) {
            QPDFObjectHandle item = stack.back();
            stack.pop_back();
            if (item.isArray()) {
                if (item.isIndirect() && !visited.insert(item.getObjGen()).second) {
                    continue;
                }
                for (int i = 0; i < item.getArrayNItems(); ++i) {
                    stack.push_back(item.getArrayItem(i));
                }
            } else if (item.isIndirect()) {
                listed.insert(item.getObjGen());
            }
        }
        // std::includes needs both ranges sorted, which the sets provide. With groups 5, 6 and 7,
        // an Order of [5 [7 6]] lists 5, 6 and 7 and passes, while [5 [6]] fails for want of 7. An
        // Order may list more than the known groups, and with no groups any Order passes.
        return std::includes(listed.begin(), listed.end(), groups.begin(), groups.end());
    }

    // The catalog's packet is read first because CheckOtherMetadata passes m_catalogXmp on for the
    // others. The second step runs even when the first gives up early, in which case the others
    // are checked against whatever that packet yielded.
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
        // Takes all objects of the file instead of those Walk reaches, so a metadata stream
        // nothing refers to is checked too. The catalog's own stream is left out by object number,
        // as it has already been judged.
        for (QPDFObjectHandle object : m_pdf.getAllObjects()) {
            if (!object.isStream() || NameOf(object.getDict(), "/Type") != "Metadata" ||
                (catalogMetadata.isIndirect() && object.getObjGen() == catalogMetadata.getObjGen())) {
                continue;
            }
            const XmpFacts facts = ReadXmp(StreamText(object));
            if (!facts.wellFormed) {
                m_findings.Add(Rule::XmpMalformed, "a metadata stream other than the catalog's");
                // Properties of a packet that did not parse would not be meaningful, so the next
                // stream is taken up.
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
            // Without a metadata stream there is no claim of a level either, so both findings are
            // added before the return. A malformed packet below is treated in the same way.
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
            // The digit is built from the part number, so part 2 gives "2". The comparison is
            // exact: a claim of "02" or " 2" does not match.
            if (facts.part != std::string(1, static_cast<char>('0' + m_level.part))) {
                m_findings.Add(Rule::PdfaIdPart, "the metadata claims part " + facts.part);
            }
            if (!ConformanceMeetsLevel(facts.conformance)) {
                m_findings.Add(Rule::PdfaIdConformance, "the metadata claims conformance " + facts.conformance);
            }
        }
        QPDFObjectHandle dictionary = metadata.getDict();
        const bool typed = NameOf(dictionary, "/Type") == "Metadata" && NameOf(dictionary, "/Subtype") == "XML";
        // A stream whose Type or Subtype is wrong is still checked; the flag passes that fact on
        // to the property check.
        CheckXmpProperties(facts, typed, m_findings);
        if (m_findings.Applies(Rule::InfoXmpMismatch) && info.isDictionary()) {
            CheckInfoAgreement(info, facts);
        }
    }

    // A file of a stricter conformance meets the laxer levels of its part:
    // A meets U and B, U meets B.
    bool ConformanceMeetsLevel(const std::string& claimed) const
    {
        // The string lists the conformances from lax to strict, and a claim passes when it stands
        // no earlier than the level. For level B of part 2, a claim of A has rank 2 against 0 and
        // passes; for level A, a claim of U has rank 1 against 2 and fails. In part 1, U is absent
        // from the string and fails, as does a lower-case letter or a claim of several characters.
        const std::string order = m_level.part == 1 ? "BA" : "BUA";
        const std::size_t rank = claimed.size() == 1 ? order.find(claimed[0]) : std::string::npos;
        return rank != std::string::npos && rank >= order.find(m_level.conformance);
    }

    // Compares in one direction: entries of the Info dictionary must be matched by the XMP, while
    // an XMP property with no Info entry is not reported. Absent entries and empty strings have
    // nothing to mirror and are passed over.
    void CheckInfoAgreement(QPDFObjectHandle info, const XmpFacts& facts)
    {
        struct Mirror {
            const char* key;
            const char* uri;
            const char* property;
            bool date;
        };
        // Pairs each Info key with the XMP property that repeats it. The last member selects the
        // date comparison, since the two formats write the same moment differently and would not
        // match as text.
        static const Mirror kMirrors[] = {
            {"/Title", ns::kDc, "title", false},
            {"/Author", ns::kDc, "creator", false},
            {"/Subject", ns::kDc, "description", false},
            {"/Keywords", ns::kPdf, "Keywords", false},
            {"/Creator", ns::kXmp, "CreatorTool", false},
            {"/Producer", ns::kPdf, "Producer", false},
            {"/CreationDate", ns::kXmp, "CreateDate", true},
            {"/ModDate", ns::kXmp, "ModifyDate", true},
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
            // A missing property is read as empty text, which differs from the non-empty Info
            // value and so gives a mismatch.
            const std::string xmp = found == facts.values.end() ? std::string() : found->second;
            // One Author cannot stand for several creators.
            const auto items = facts.itemCounts.find(XmpName(mirror.uri, mirror.property));
            const bool single = items == facts.itemCounts.end() || items->second <= 1;
            // The count of items matters to text entries alone. An Author "Ann" against one
            // creator "Ann" agrees; with a second creator it does not, even where the value found
            // for the property is the same text.
            const bool agree = mirror.date ? SameXmpDate(PdfDateToXmp(text), xmp) : text == xmp && single;
            if (!agree) {
                m_findings.Add(Rule::InfoXmpMismatch, std::string(mirror.key + 1));
            }
        }
    }

    // The catalog's packet, whose extension schemas serve the other packets from part 2 on.
    XmpFacts m_catalogXmp;

    // Notes the page of each annotation for Walk, which meets annotations without knowing the page
    // they are on. An annotation listed by several pages keeps the first number, because emplace
    // does not overwrite. Direct annotations cannot be recorded and are later reported without a
    // page.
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
        if (page.hasKey("/PresSteps")) {
            m_findings.Add(Rule::PresentationSteps, std::string(), number);
        }
    }

    // An object waiting to be walked, with the dictionary key that led to it and the key above
    // that, both without the slash. The trailer has neither. These keys tell CheckDictionary what
    // an untyped dictionary is used for.
    struct Item {
        QPDFObjectHandle object;
        std::string key;
        std::string parentKey;
    };

    // Walks depth first with an explicit stack, so that deeply nested files do not exhaust the
    // call stack. Each indirect object is examined once, under the keys by which it is first
    // reached, which also ends the many cycles of a PDF such as those through Parent. Direct
    // objects are examined wherever they occur.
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
                CheckRealLimit(m_findings, object, -1);
            } else if (object.isString()) {
                if (object.getStringValue().size() > m_findings.MaxStringLength()) {
                    m_findings.Add(Rule::LimitString);
                }
            } else if (object.isName()) {
                CheckName(object.getName(),
                          OneOf(item.key, {"BaseFont", "FontName", "S"}) || item.parentKey == "RoleMap");
            } else if (object.isArray()) {
                const int count = object.getArrayNItems();
                if (static_cast<std::size_t>(count) > kMaxArray) {
                    m_findings.Add(Rule::LimitArray, std::to_string(count) + " elements");
                }
                // Colour spaces carry no type of their own and can turn up as any array, so both
                // helpers get every array walked and return at once unless its first element names
                // a family they know.
                CheckDeviceN(object);
                CheckColorantNames(object);
                for (int i = count - 1; i >= 0; --i) {
                    // Elements inherit the keys of their array, so an annotation in Annots still
                    // has the key "Annots". Pushing them backwards makes them come off the stack
                    // in their written order.
                    stack.push_back({object.getArrayItem(i), item.key, item.parentKey});
                }
            } else if (object.isDictionary() || object.isStream()) {
                QPDFObjectHandle dictionary = object.isStream() ? object.getDict() : object;
                CheckDictionary(object, dictionary, item.key, item.parentKey);
                std::size_t count = 0;
                for (auto entry : dictionary.ditems()) {
                    ++count;
                    // The keys of a RoleMap are structure types and those of Colorants are
                    // colorant names, so here the keys themselves are text. In other dictionaries
                    // the keys are held to the length limit alone.
                    CheckName(entry.first, OneOf(item.key, {"RoleMap", "Colorants"}));
                    // The current key becomes the parent key of each entry: a graphics state
                    // reached through ExtGState and then GS1 arrives with the key "GS1" and the
                    // parent key "ExtGState".
                    stack.push_back({entry.second, entry.first.substr(1), item.key});
                }
                if (count > kMaxDictionary) {
                    m_findings.Add(Rule::LimitDictionary, std::to_string(count) + " entries");
                }
            }
        }
    }

    // Names are limited in length; font, colorant and structure type names
    // (`textual`) are UTF-8 from part 2 as well.
    // The colorant names of a Separation or DeviceN colour space.
    void CheckColorantNames(QPDFObjectHandle space)
    {
        if (space.getArrayNItems() < 2 || !space.getArrayItem(0).isName()) {
            return;
        }
        const std::string family = space.getArrayItem(0).getName();
        QPDFObjectHandle names = space.getArrayItem(1);
        // Separation has a single name as its second element and DeviceN an array of them, hence
        // the two branches. Elements that are not names are skipped.
        if (family == "/Separation" && names.isName()) {
            CheckName(names.getName(), true);
        }
        for (int i = 0; family == "/DeviceN" && names.isArray() && i < names.getArrayNItems(); ++i) {
            if (names.getArrayItem(i).isName()) {
                CheckName(names.getArrayItem(i).getName(), true);
            }
        }
    }

    void CheckName(const std::string& name, bool textual)
    {
        // qpdf's names include the leading slash, so the limit of 127 bytes is compared as 128.
        // Findings quote the first 32 bytes to keep them short.
        if (name.size() > kMaxName + 1) {
            m_findings.Add(Rule::LimitName, name.substr(0, 32) + "...");
        }
        if (textual && m_level.part >= 2 && !IsUtf8(name)) {
            m_findings.Add(Rule::NameUtf8, name.substr(0, 32));
        }
    }

    static bool IsUtf8(const std::string& text)
    {
        for (std::size_t i = 0; i < text.size();) {
            const auto c = static_cast<unsigned char>(text[i]);
            // The leading bits of the first byte give the length of the sequence, and 0 marks a
            // byte that cannot start one. The bytes C3 A9 give length 2, as C3 shifted right by 5
            // is 6. A lone E9, as Latin-1 writes an accented e, asks for 3 bytes and fails at the
            // end of the text.
            const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
            if (length == 0 || i + length > text.size()) {
                return false;
            }
            for (std::size_t k = 1; k < length; ++k) {
                // Continuation bytes have the top bits 10, which is 2 after the shift. The length
                // test above ensures that text[i + k] is within the string.
                if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) {
                    return false;
                }
            }
            i += length;
        }
        return true;
    }

    // Sorts a dictionary by its Type, or by the keys it was reached through when it gives none,
    // and passes it to the matching check. The branches exclude one another, so an annotation is
    // not also tried as an action; its A entry is met later as an object of its own.
    void CheckDictionary(QPDFObjectHandle object, QPDFObjectHandle dictionary, const std::string& key,
                         const std::string& parentKey)
    {
        const std::string type = NameOf(dictionary, "/Type");
        const std::string subtype = NameOf(dictionary, "/Subtype");
        if (object.isStream()) {
            CheckStream(object, dictionary, type, subtype);
        }
        if (key == "Group" && NameOf(dictionary, "/S") == "Transparency") {
            m_findings.Add(Rule::TransparencyGroup);
        }
        if (type == "Annot" || key == "Annots") {
            CheckAnnotation(object, AnnotationPage(object));
        } else if (type == "ExtGState" || parentKey == "ExtGState") {
            CheckGraphicsState(dictionary);
        } else if (type == "Filespec" || dictionary.hasKey("/EF")) {
            CheckFileSpec(dictionary);
        } else if (IsActionType(NameOf(dictionary, "/S")) ||
                   (dictionary.getKey("/S").isName() &&
                    (type == "Action" || OneOf(key, {"A", "OpenAction", "Next"}) || parentKey == "AA"))) {
            CheckAction(dictionary);
        }
        if (dictionary.hasKey("/FT") && dictionary.hasKey("/AA")) {
            m_findings.Add(Rule::FieldAdditionalActions, "in a form field");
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
        // A single filter is handled as a list of one. When Filter is absent that one element is
        // null, matches none of the names and passes without a finding.
        const int count = filters.isArray() ? filters.getArrayNItems() : 1;
        for (int i = 0; i < count; ++i) {
            QPDFObjectHandle filter = filters.isArray() ? filters.getArrayItem(i) : filters;
            if (IsNamed(filter, "/JPXDecode") && subtype == "Image" && m_level.part >= 2 && stream.isIndirect()) {
                // The image is only noted here. Run compares the list with what the content checks
                // have read once the walk is over.
                m_jpxImages.push_back(stream.getObjGen());
            }
            if (IsNamed(filter, "/LZWDecode")) {
                m_findings.Add(Rule::LzwFilter);
            } else if (IsNamed(filter, "/Crypt")) {
                // From part 2 the Identity crypt filter, which changes nothing, is allowed.
                QPDFObjectHandle parameters = dictionary.getKey("/DecodeParms");
                // An array of parameters runs parallel to the filters, so the entry at the same
                // index belongs to this filter, and one too short counts as having none. A single
                // dictionary is used as it stands.
                if (parameters.isArray()) {
                    parameters =
                        i < parameters.getArrayNItems() ? parameters.getArrayItem(i) : QPDFObjectHandle::newNull();
                }
                const bool identity = parameters.isDictionary() && IsNamed(parameters.getKey("/Name"), "/Identity");
                if (!identity) {
                    m_findings.Add(Rule::CryptFilter);
                }
            } else if (filter.isName() && !OneOf(filter.getName(), {"/ASCIIHexDecode", "/ASCII85Decode", "/FlateDecode",
                                                                    "/RunLengthDecode", "/CCITTFaxDecode",
                                                                    "/JBIG2Decode", "/DCTDecode", "/JPXDecode"})) {
                m_findings.Add(Rule::FilterUnknown, filter.getName().substr(1));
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
            QPDFObjectHandle bits = dictionary.getKey("/BitsPerComponent");
            QPDFObjectHandle mask = dictionary.getKey("/ImageMask");
            // Whether the image is a mask is worked out first, because the permitted bit depths
            // depend on it. An absent depth is not reported here.
            const bool isMask = mask.isBool() && mask.getBoolValue();
            if (bits.isInteger() && !IsImageDepth(bits.getIntValue(), isMask)) {
                m_findings.Add(Rule::ImageBitsPerComponent, std::to_string(bits.getIntValue()));
            }
        } else if (subtype == "Form" && dictionary.hasKey("/OPI")) {
            m_findings.Add(Rule::ImageOpi);
        }
        if (type == "EmbeddedFile") {
            CheckEmbeddedFile(stream, dictionary);
        }
    }

    // Reached from CheckStream for streams typed EmbeddedFile and from CheckFileSpec for the rest,
    // so that a typed stream is not judged by both. Part 1 has no branch here.
    void CheckEmbeddedFile(QPDFObjectHandle stream, QPDFObjectHandle dictionary)
    {
        if (m_level.part == 2) {
            int32_t claimed = kCodeNone;
            try {
                // qpdf reads from this buffer without copying it, so the string is declared before
                // the QPDF object and is destroyed after it.
                const std::string data = StreamText(stream);
                QPDF embedded;
                embedded.setSuppressWarnings(true);
                embedded.processMemoryFile("embedded file", data.data(), data.size());
                // Part 2 asks that an embedded file claim some level, and the claim is all that is
                // read: its own contents are not validated here. Data that is no PDF at all throws
                // and is caught below, ending in the same finding as a PDF without a claim.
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
        // From part 2, a specification that embeds a file needs both F and UF, and in part 3
        // AFRelationship as well. One with F and UF alone passes part 2 and fails part 3. A
        // specification without EF is left alone.
        if (m_level.part >= 2 && spec.hasKey("/EF") &&
            ((m_level.part == 3 && !spec.hasKey("/AFRelationship")) || !spec.hasKey("/F") || !spec.hasKey("/UF"))) {
            m_findings.Add(Rule::EmbeddedFileSpec, "the file specification");
        }
        // An embedded file stream need not say its type; those that do are checked as streams.
        QPDFObjectHandle files = spec.getKey("/EF");
        if (!files.isDictionary()) {
            return;
        }
        for (auto [key, file] : files.getDictAsMap()) {
            if (file.isStream() && NameOf(file.getDict(), "/Type") != "EmbeddedFile") {
                CheckEmbeddedFile(file, file.getDict());
            }
        }
    }

    // Sees every array of the walk. A Separation is handed on; for DeviceN the number of colorants
    // is checked first, and then, where the rule applies, that each spot colorant is described.
    void CheckDeviceN(QPDFObjectHandle space)
    {
        if (space.getArrayNItems() == 4 && IsNamed(space.getArrayItem(0), "/Separation")) {
            CheckSeparation(space);
        }
        if (space.getArrayNItems() < 3 || !IsNamed(space.getArrayItem(0), "/DeviceN")) {
            return;
        }
        QPDFObjectHandle names = space.getArrayItem(1);
        // Up to 8 colorants are accepted in part 1 and up to 32 in the later parts, so a space
        // with 10 is reported for part 1 alone.
        const int limit = m_level.part == 1 ? 8 : 32;
        if (names.isArray() && names.getArrayNItems() > limit) {
            m_findings.Add(Rule::LimitDeviceN, std::to_string(names.getArrayNItems()) + " components");
        }
        if (!m_findings.Applies(Rule::DeviceNColorants) || !names.isArray()) {
            return;
        }
        // The attributes are an optional fifth element. Without them colorants and components stay
        // null, and each name outside the fixed list below is reported.
        QPDFObjectHandle attributes = space.getArrayNItems() > 4 ? space.getArrayItem(4) : QPDFObjectHandle::newNull();
        QPDFObjectHandle colorants =
            attributes.isDictionary() ? attributes.getKey("/Colorants") : QPDFObjectHandle::newNull();
        QPDFObjectHandle process =
            attributes.isDictionary() ? attributes.getKey("/Process") : QPDFObjectHandle::newNull();
        QPDFObjectHandle components =
            process.isDictionary() ? process.getKey("/Components") : QPDFObjectHandle::newNull();
        for (int i = 0; i < names.getArrayNItems(); ++i) {
            const std::string name = names.getArrayItem(i).isName() ? names.getArrayItem(i).getName() : std::string();
            bool processColorant = OneOf(name, {"/None", "/All", "/Cyan", "/Magenta", "/Yellow", "/Black"});
            for (int c = 0; components.isArray() && c < components.getArrayNItems(); ++c) {
                // Process components named by the space itself need no entry in Colorants. Given
                // the names Cyan, Orange and Gold, with Orange in Colorants, Gold is the one
                // reported.
                processColorant = processColorant || IsNamed(components.getArrayItem(c), name.c_str());
            }
            if (!name.empty() && !processColorant && !(colorants.isDictionary() && colorants.hasKey(name))) {
                m_findings.Add(Rule::DeviceNColorants, name.substr(1));
            }
        }
    }

    // Separations of one name are the same objects (compared as written, direct or not).
    void CheckSeparation(QPDFObjectHandle space)
    {
        if (!m_findings.Applies(Rule::SeparationConsistency) || !space.getArrayItem(1).isName() ||
            OneOf(space.getArrayItem(1).getName(), {"/All", "/None"})) {
            return;
        }
        QPDFObjectHandle tint = space.getArrayItem(3);
        // The alternate space and the tint transform are joined into one string that serves as a
        // fingerprint. unparseResolved writes out the object a reference points to, so a direct
        // and an indirect copy of the same value compare equal.
        std::string key = space.getArrayItem(2).unparseResolved() + "|";
        if (tint.isStream()) {
            for (auto entry : tint.getDict().ditems()) {
                // These entries describe how the data is stored and not what the function
                // computes, so they are kept out of the fingerprint.
                if (!OneOf(entry.first, {"/Length", "/Filter", "/DecodeParms"})) {
                    key += entry.first + entry.second.unparseResolved();
                }
            }
            key += "|" + StreamText(tint);
        } else {
            key += tint.unparseResolved();
        }
        // The first Separation of a name sets the fingerprint that later ones are measured
        // against. emplace leaves that first entry in place, so a differing space is reported
        // without becoming the new reference.
        const auto [found, inserted] = m_separations.emplace(space.getArrayItem(1).getName(), key);
        if (!inserted && found->second != key) {
            m_findings.Add(Rule::SeparationConsistency, space.getArrayItem(1).getName().substr(1));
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
        // Annotations are taken up once by object number, and anything that is not a dictionary is
        // dropped. Direct annotations have no number and are checked at each place they occur.
        if (!annotation.isDictionary() ||
            (annotation.isIndirect() && !m_checkedAnnotations.insert(annotation.getObjGen()).second)) {
            return;
        }
        const std::string subtype = NameOf(annotation, "/Subtype");
        if (IsForbiddenAnnotation(subtype, m_level.part)) {
            m_findings.Add(Rule::AnnotationType, subtype, page);
        }
        const int flags = static_cast<int>(NumberOf(annotation, "/F", 0));
        // Only a popup may go without flags; flags it has are held to the same rule.
        const bool printRequired = subtype != "Popup" || annotation.hasKey("/F");
        // The print flag must be set and none of the hiding flags may be. An annotation without F
        // has flags 0 and fails on the print flag, unless it is a popup.
        if ((printRequired && (flags & kAnnotationPrint) == 0) || (flags & kAnnotationHiding) != 0) {
            m_findings.Add(Rule::AnnotationFlags, subtype + " with flags " + std::to_string(flags), page);
        }
        if (NumberOf(annotation, "/CA", 1.0) != 1.0) {
            m_findings.Add(Rule::AnnotationOpacity, subtype, page);
        }
        QPDFObjectHandle appearance = annotation.getKey("/AP");
        // Popups, links and annotations with an empty rectangle need no appearance. For others a
        // missing AP and an AP without N are the same fault.
        if (!OneOf(subtype, {"Popup", "Link"}) && HasArea(annotation)) {
            if (!appearance.isDictionary() || appearance.getKey("/N").isNull()) {
                m_findings.Add(Rule::AnnotationAppearance, subtype, page);
            }
        }
        if (appearance.isDictionary()) {
            CheckAppearanceKeys(annotation, appearance, page);
        } else if (subtype == "Widget") {
            // A widget without an appearance dictionary is reported by the field's name, which may
            // stand in a field above it.
            m_findings.Add(Rule::FormFieldAppearance, InheritedName(annotation, "/T"), page);
        }
        if (annotation.getKey("/C").isArray() || annotation.getKey("/IC").isArray()) {
            // The colours in C and IC are accepted here when the output intent is RGB. m_intent is
            // None when no valid intent was found, so such a file is reported as well.
            if (m_intent != ProfileSpace::Rgb) {
                m_findings.Add(Rule::AnnotationColour, subtype, page);
            }
        }
        if (subtype == "Widget" && annotation.hasKey("/AA")) {
            m_findings.Add(Rule::FieldAdditionalActions, "in a widget", page);
        }
        if (subtype == "Widget" && annotation.hasKey("/A")) {
            m_findings.Add(Rule::WidgetAction, NameOf(annotation.getKey("/A"), "/S"), page);
        }
    }

    // The appearance dictionary holds its normal appearance only: a stream,
    // or for a button field the subdictionary of its states.
    void CheckAppearanceKeys(QPDFObjectHandle annotation, QPDFObjectHandle appearance, int page)
    {
        bool onlyNormal = true;
        for (auto entry : appearance.ditems()) {
            // Any key besides N, such as the rollover or down appearance, clears the flag.
            onlyNormal = onlyNormal && entry.first == "/N";
        }
        QPDFObjectHandle normal = appearance.getKey("/N");
        const bool button = InheritedName(annotation, "/FT") == "Btn";
        // A button's subdictionary names its states: one without any gives the button no appearance.
        const bool rightKind =
            button ? normal.isDictionary() && !normal.isStream() && !normal.getKeys().empty() : normal.isStream();
        // A missing N is not reported here, because CheckAnnotation has a finding of its own for
        // it. What N holds must fit the field: states in a dictionary for a button, a stream for
        // anything else.
        if (!onlyNormal || (!normal.isNull() && !rightKind)) {
            m_findings.Add(Rule::AppearanceKeys, NameOf(annotation, "/Subtype"), page);
        }
    }

    // A field's attribute, from the widget or the fields above it.
    static std::string InheritedName(QPDFObjectHandle field, const char* key)
    {
        // Climbs through Parent until a name or a string turns up. The depth of 32 ends a chain of
        // parents that leads back to itself; past it, or at the top, the result is empty.
        for (int depth = 0; field.isDictionary() && depth < 32; ++depth) {
            QPDFObjectHandle value = field.getKey(key);
            if (value.isName()) {
                return value.getName().substr(1);
            }
            if (value.isString()) {
                return value.getUTF8Value();
            }
            field = field.getKey("/Parent");
        }
        return std::string();
    }

    static bool HasArea(QPDFObjectHandle annotation)
    {
        QPDFObjectHandle rect = annotation.getKey("/Rect");
        // A missing or malformed Rect counts as having an area, so the annotation is still
        // required to have an appearance.
        if (!rect.isRectangle()) {
            return true;
        }
        // Only a rectangle of no width and no height is exempt: a line of one still shows.
        const QPDFObjectHandle::Rectangle r = rect.getArrayAsRectangle();
        // A Rect of [10 10 10 50] has no width but a height and so counts as an area, while [10 10
        // 10 10] does not.
        return r.urx != r.llx || r.ury != r.lly;
    }

    // The entries are independent of one another, so one graphics state can raise several
    // findings. Absent entries pass.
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
        CheckHalftone(state.getKey("/HT"));
        QPDFObjectHandle mask = state.getKey("/SMask");
        if (!mask.isNull() && !IsNamed(mask, "/None")) {
            m_findings.Add(Rule::SoftMask);
        }
        QPDFObjectHandle blend = state.getKey("/BM");
        // BM may be a single name or an array of them, and each element is judged. An element that
        // is not a name becomes an empty string, which is in neither list and is reported.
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
        // Opacities are read as the single-precision values writers round them to.
        if (NumberOf(state, "/CA", 1.0) < 1.0 - 1e-6 || NumberOf(state, "/ca", 1.0) < 1.0 - 1e-6) {
            m_findings.Add(Rule::Opacity);
        }
        QPDFObjectHandle intent = state.getKey("/RI");
        if (intent.isName() && !OneOf(intent.getName().substr(1),
                                      {"RelativeColorimetric", "AbsoluteColorimetric", "Perceptual", "Saturation"})) {
            m_findings.Add(Rule::GraphicsStateIntent, intent.getName().substr(1));
        }
    }

    // Halftones of type 1 or 5 only (the type given), with no transfer
    // function but for a colorant that is no primary one.
    void CheckHalftone(QPDFObjectHandle halftone)
    {
        QPDFObjectHandle dictionary = halftone.isStream() ? halftone.getDict() : halftone;
        // A halftone given as a name is no dictionary and ends here without a finding.
        if (!m_findings.Applies(Rule::Halftone) || !dictionary.isDictionary()) {
            return;
        }
        // A missing HalftoneType is read as 0 and is therefore reported as type 0.
        const int type = static_cast<int>(NumberOf(dictionary, "/HalftoneType", 0));
        if (type != 1 && type != 5) {
            m_findings.Add(Rule::Halftone, "HalftoneType " + std::to_string(type));
        } else if (type == 1 && dictionary.hasKey("/TransferFunction")) {
            m_findings.Add(Rule::Halftone, "TransferFunction");
        }
        if (type != 5) {
            return;
        }
        for (auto entry : dictionary.ditems()) {
            // The halftone's own entries, such as its Type and HalftoneType, are not dictionaries
            // and fall out at the next test, which leaves the colorants and Default.
            QPDFObjectHandle inner = entry.second.isStream() ? entry.second.getDict() : entry.second;
            if (!inner.isDictionary()) {
                continue;
            }
            // A type 5 halftone's components are halftones of their own, and only type 1 is left for them.
            const int innerType = static_cast<int>(NumberOf(inner, "/HalftoneType", 0));
            if (innerType != 1) {
                m_findings.Add(Rule::Halftone,
                               "HalftoneType " + std::to_string(innerType) + " of " + entry.first.substr(1));
            }
            // A primary colorant's halftone takes no transfer function; any other colorant's needs one. The
            // default one may have one or not.
            const bool primary =
                OneOf(entry.first, {"/Cyan", "/Magenta", "/Yellow", "/Black", "/Red", "/Green", "/Blue", "/Gray"});
            // The two sides are equal in exactly the faulty cases: Cyan with a transfer function
            // is true on both sides, and a spot colorant without one is false on both. Cyan
            // without one and a spot colorant with one differ and pass.
            if (entry.first != "/Default" && primary == inner.hasKey("/TransferFunction")) {
                m_findings.Add(Rule::Halftone, "TransferFunction of " + entry.first.substr(1));
            }
        }
    }

    void CheckAction(QPDFObjectHandle action)
    {
        // ClassifyAction makes the decision for the part in question. This method turns the answer
        // into a finding and picks the detail to show: the S value for a forbidden type, the N
        // value for a forbidden named action.
        switch (ClassifyAction(action, m_level.part)) {
        case ActionFault::ForbiddenType:
            m_findings.Add(Rule::ActionType, NameOf(action, "/S"));
            break;
        case ActionFault::ForbiddenName:
            m_findings.Add(Rule::NamedAction, NameOf(action, "/N"));
            break;
        case ActionFault::None:
            break;
        }
    }

    QPDF& m_pdf;
    const std::string& m_path;
    Findings& m_findings;
    Level m_level;
    // Set by CheckOutputIntents and read afterwards by CheckAnnotation and, through its
    // constructor argument, by ContentChecks. None means that no acceptable output intent was
    // found.
    ProfileSpace m_intent = ProfileSpace::None;
    // Maps a colorant name, slash included, to the fingerprint of the first Separation that used
    // it.
    std::map<std::string, std::string> m_separations;
    // Marked content whose structure element gives an ActualText (A levels).
    MarkedContentSet m_structureActualText;
    // The JPEG2000 images of the file, whether painted or not.
    std::vector<QPDFObjGen> m_jpxImages;
    // Filled page by page before the walk; AnnotationPage reads it and gives -1 for an annotation
    // that is not in it.
    std::map<QPDFObjGen, int> m_annotationPages;
    std::set<QPDFObjGen> m_visited;
    std::set<QPDFObjGen> m_checkedAnnotations;
};

} // namespace

// Opens the file and runs the checks, leaving the details in the findings and the outcome in the
// returned status. A file that does not open returns at once with the status OpenPdf gave, where
// kFileConforms means no more than that it was opened.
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
        // When Run throws, this assignment does not take place and the page count keeps its
        // initial value. Findings added up to that point stay in the list.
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

// Answers what level a file says it has, without checking that it keeps to it. A file that cannot
// be opened, one that throws while being read and one without a claim may all give kCodeNone, so
// the result does not tell these cases apart.
int32_t ClaimedLevelCode(const std::string& path)
{
    QPDF pdf;
    if (OpenPdf(pdf, path, nullptr) != kFileConforms) {
        return kCodeNone;
    }
    try {
        // Calls the overload that takes an open document, the same one CheckEmbeddedFile uses for
        // embedded files; it is not a recursion.
        return ClaimedLevelCode(pdf);
    } catch (const std::exception&) {
        return kCodeNone;
    }
}

} // namespace archivon
