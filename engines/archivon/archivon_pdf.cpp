/*
 * Opens a PDF with qpdf, turns its exceptions into the engine's file statuses, and answers small
 * questions about the document's objects. No state is kept between calls: the QPDF object and the
 * handles passed in carry everything. NameOf strips the slash from a name, so the type lists given
 * to OneOf are written without it, while IsNamed compares whole names and needs it.
 * ClaimedLevelCode joins the pieces, running the catalog's metadata through StreamText and the XMP
 * reader to a level code.
 */
#include "engines/archivon/archivon_pdf.h"

#include "engines/archivon/archivon_xmp.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>

#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

namespace archivon {

int32_t OpenPdf(QPDF& pdf, const std::string& path, Findings* findings)
{
    std::error_code error;
    // The overload with an error code does not throw, so a missing path and a directory both end
    // here as an I/O error, before qpdf is involved.
    if (!std::filesystem::is_regular_file(path, error)) {
        if (findings != nullptr) {
            findings->Add(Rule::Unreadable, "the file cannot be opened");
        }
        return kFileIOError;
    }
    // Set before processFile, because parsing already raises warnings.
    pdf.setSuppressWarnings(true);
    try {
        pdf.processFile(path.c_str());
        return kFileConforms;
    } catch (const QPDFExc& e) {
        // A password error means qpdf recognised a PDF, so the status is a failed file and not bad
        // data.
        if (e.getErrorCode() == qpdf_e_password) {
            if (findings != nullptr) {
                findings->Add(Rule::Encrypt, "no password opens it");
            }
            return kFileFails;
        }
        if (findings != nullptr) {
            findings->Add(Rule::Unreadable, e.getMessageDetail());
        }
    } catch (const std::exception& e) {
        if (findings != nullptr) {
            findings->Add(Rule::Unreadable, e.what());
        }
    }
    // Reached from both handlers: any failure other than a password counts as unreadable data.
    return kFileBadData;
}

std::string NameOf(QPDFObjectHandle dictionary, const char* key)
{
    if (!dictionary.isDictionary() && !dictionary.isStream()) {
        return std::string();
    }
    QPDFObjectHandle value = dictionary.isStream() ? dictionary.getDict().getKey(key) : dictionary.getKey(key);
    return value.isName() ? value.getName().substr(1) : std::string();
}

bool IsNamed(QPDFObjectHandle object, const char* name)
{
    return object.isName() && object.getName() == name;
}

bool OneOf(const std::string& value, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (value == name) {
            return true;
        }
    }
    return false;
}

ActionFault ClassifyAction(QPDFObjectHandle action, int part)
{
    // A structure element also keeps a name under /S, its structure type. Without this test, one
    // with /S /P would be reported as ForbiddenType.
    if (!action.isDictionary() || NameOf(action, "/Type") == "StructElem") {
        return ActionFault::None;
    }
    // Only the listed types are allowed: the forbidden ones, the deprecated
    // set-state and no-op actions and types PDF does not define all fail.
    const std::string type = NameOf(action, "/S");
    // GoToE is the only difference: ForbiddenType at part 1, allowed from part 2. An action
    // without /S has the type "" and fails at every part.
    const bool allowed = part == 1 ? OneOf(type, {"GoTo", "GoToR", "Thread", "URI", "Named", "SubmitForm"})
                                   : OneOf(type, {"GoTo", "GoToR", "GoToE", "Thread", "URI", "Named", "SubmitForm"});
    if (!allowed) {
        return ActionFault::ForbiddenType;
    }
    if (type == "Named" && !OneOf(NameOf(action, "/N"), {"NextPage", "PrevPage", "FirstPage", "LastPage"})) {
        return ActionFault::ForbiddenName;
    }
    return ActionFault::None;
}

// Expects the subtype without its slash, as NameOf gives it. An empty subtype is in neither list
// and so is forbidden.
bool IsForbiddenAnnotation(const std::string& subtype, int part)
{
    // The types PDF defines that the part allows; any other type fails.
    return part == 1
               ? !OneOf(subtype, {"Text", "Link", "FreeText", "Line", "Square", "Circle", "Highlight", "Underline",
                                  "Squiggly", "StrikeOut", "Stamp", "Ink", "Popup", "Widget", "PrinterMark", "TrapNet"})
               : !OneOf(subtype, {"Text",        "Link",     "FreeText",  "Line",      "Square",         "Circle",
                                  "Polygon",     "PolyLine", "Highlight", "Underline", "Squiggly",       "StrikeOut",
                                  "Stamp",       "Caret",    "Ink",       "Popup",     "FileAttachment", "Widget",
                                  "PrinterMark", "TrapNet",  "Watermark", "Redact"});
}

bool ReportsIntegerOverflow(const std::string& message)
{
    // Depends on the wording of qpdf's message; if a qpdf release rephrases it, this quietly
    // returns false.
    return message.find("overflow/underflow converting") != std::string::npos;
}

bool IsImageDepth(long long bits, bool mask)
{
    return mask ? bits == 1 : bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
}

bool EncodingMapsToUnicode(QPDFObjectHandle font)
{
    QPDFObjectHandle encoding = font.getKey("/Encoding");
    if (NameOf(font, "/Subtype") == "Type0") {
        QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
        QPDFObjectHandle info = descendants.isArray() && descendants.getArrayNItems() > 0
                                    ? descendants.getArrayItem(0).getKey("/CIDSystemInfo")
                                    : QPDFObjectHandle::newNull();
        const std::string ordering = info.isDictionary() && info.getKey("/Ordering").isString()
                                         ? info.getKey("/Ordering").getStringValue()
                                         : std::string();
        // The Identity CMaps pass codes through as CIDs and say nothing of characters. An embedded
        // CMap is a stream, not a name, and fails too.
        return encoding.isName() && !IsNamed(encoding, "/Identity-H") && !IsNamed(encoding, "/Identity-V") &&
               OneOf(ordering, {"GB1", "CNS1", "Japan1", "Korea1"});
    }
    // With Differences, only the base encoding is judged; a dictionary without BaseEncoding gives
    // false.
    if (encoding.isDictionary()) {
        encoding = encoding.getKey("/BaseEncoding");
    }
    return IsNamed(encoding, "/WinAnsiEncoding") || IsNamed(encoding, "/MacRomanEncoding") ||
           IsNamed(encoding, "/StandardEncoding");
}

double NumberOf(QPDFObjectHandle dictionary, const char* key, double fallback)
{
    // Unlike NameOf, this does not look into a stream's dictionary: a stream handle yields the
    // fallback.
    if (!dictionary.isDictionary()) {
        return fallback;
    }
    QPDFObjectHandle value = dictionary.getKey(key);
    return value.isNumber() ? value.getNumericValue() : fallback;
}

// Uses its own stack instead of recursion, so deeply nested objects cannot exhaust the call stack.
void ForEachDictionary(QPDFObjectHandle root, const std::function<void(QPDFObjectHandle)>& visit)
{
    std::set<QPDFObjGen> visited;
    std::vector<QPDFObjectHandle> stack{root};
    while (!stack.empty()) {
        QPDFObjectHandle object = stack.back();
        stack.pop_back();
        // Cycles such as Parent and Kids run through indirect objects, so remembering those ends
        // the walk. Direct objects have no number of their own and would all look like one.
        if (object.isIndirect() && !visited.insert(object.getObjGen()).second) {
            continue;
        }
        if (object.isArray()) {
            // Pushed last to first, so that elements are popped in array order.
            for (int i = object.getArrayNItems() - 1; i >= 0; --i) {
                stack.push_back(object.getArrayItem(i));
            }
        } else if (object.isDictionary() || object.isStream()) {
            visit(object);
            QPDFObjectHandle dictionary = object.isStream() ? object.getDict() : object;
            for (auto entry : dictionary.ditems()) {
                stack.push_back(entry.second);
            }
        }
    }
}

std::string StreamText(QPDFObjectHandle stream)
{
    try {
        const auto data = stream.getStreamData(qpdf_dl_generalized);
        return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    } catch (const std::exception&) {
        // The caller cannot tell a failed read from an empty stream.
        return std::string();
    }
}

int32_t ClaimedLevelCode(QPDF& pdf)
{
    QPDFObjectHandle metadata = pdf.getRoot().getKey("/Metadata");
    if (!metadata.isStream()) {
        return kCodeNone;
    }
    const XmpFacts facts = ReadXmp(StreamText(metadata));
    return facts.wellFormed ? CodeOfClaim(facts.part, facts.conformance) : kCodeNone;
}

} // namespace archivon
