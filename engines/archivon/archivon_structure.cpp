// The structure tree is walked once from its root, each element once (an
// explicit stack, a bounded number of elements), and each element's type
// resolved through the role map.
#include "engines/archivon/archivon_structure.h"

#include "engines/archivon/archivon_pdf.h"

#include <qpdf/QPDFObjGen.hh>

#include <cctype>
#include <set>
#include <vector>

namespace archivon {

namespace {

// A tree deeper or wider than this is left unchecked past the bound: a
// warning of its own is not worth the report's room, the rules checked
// hold for what was read.
constexpr std::size_t kMaxElements = 1000000;

// The structure types PDF 1.4 defines, which part 1 takes as standard.
bool IsStandardType14(const std::string& type)
{
    return OneOf(type, {"Document", "Part",  "Art",       "Sect",    "Div",     "BlockQuote", "Caption", "TOC",
                        "TOCI",     "Index", "NonStruct", "Private", "P",       "H",          "H1",      "H2",
                        "H3",       "H4",    "H5",        "H6",      "L",       "LI",         "Lbl",     "LBody",
                        "Table",    "TR",    "TH",        "TD",      "Span",    "Quote",      "Note",    "Reference",
                        "BibEntry", "Code",  "Link",      "Figure",  "Formula", "Form"});
}

// From part 2 the types of PDF 1.7: table sections, annotations, ruby and warichu.
bool IsStandardType(const std::string& type, int part)
{
    return IsStandardType14(type) || (part >= 2 && OneOf(type, {"THead", "TBody", "TFoot", "Annot", "Ruby", "RB", "RT",
                                                                "RP", "Warichu", "WT", "WP"}));
}

enum class Mapping { Standard, Unmapped, Circular };

// Follows the role map from `type` until a standard type, a type the map
// does not name, or a type met before.
Mapping Resolve(const std::string& type, QPDFObjectHandle roleMap, int part)
{
    std::set<std::string> seen{type};
    std::string current = type;
    while (!IsStandardType(current, part)) {
        QPDFObjectHandle next = roleMap.isDictionary() ? roleMap.getKey("/" + current) : QPDFObjectHandle::newNull();
        if (!next.isName()) {
            return Mapping::Unmapped;
        }
        current = next.getName().substr(1);
        if (!seen.insert(current).second) {
            return Mapping::Circular;
        }
    }
    return Mapping::Standard;
}

class StructureChecker {
public:
    StructureChecker(QPDFObjectHandle tree, Findings& findings)
        : m_roleMap(tree.getKey("/RoleMap")), m_findings(findings), m_part(findings.GetLevel().part)
    {
    }

    void Walk(QPDFObjectHandle tree, MarkedContentSet& withActualText)
    {
        // Each kid with the page its element names (kids inherit it) and
        // whether an element above gives an ActualText.
        struct Kid {
            QPDFObjectHandle item;
            QPDFObjectHandle page;
            bool actualText;
        };
        std::vector<Kid> stack{{tree.getKey("/K"), QPDFObjectHandle::newNull(), false}};
        std::set<QPDFObjGen> visited;
        std::size_t elements = 0;
        while (!stack.empty() && elements < kMaxElements) {
            Kid kid = stack.back();
            stack.pop_back();
            QPDFObjectHandle item = kid.item;
            if (item.isIndirect() && !visited.insert(item.getObjGen()).second) {
                continue;
            }
            if (item.isArray()) {
                for (int i = item.getArrayNItems() - 1; i >= 0; --i) {
                    stack.push_back({item.getArrayItem(i), kid.page, kid.actualText});
                }
                continue;
            }
            if (item.isInteger()) {
                if (kid.actualText && kid.page.isIndirect()) {
                    withActualText.emplace(kid.page.getObjGen(), item.getIntValue());
                }
                continue;
            }
            if (!item.isDictionary() || NameOf(item, "/Type") == "OBJR") {
                continue;
            }
            QPDFObjectHandle page = item.getKey("/Pg").isDictionary() ? item.getKey("/Pg") : kid.page;
            // A marked-content reference names its content's page, or the form stream that holds it.
            if (NameOf(item, "/Type") == "MCR") {
                QPDFObjectHandle holder = item.getKey("/Stm").isStream() ? item.getKey("/Stm") : page;
                if (kid.actualText && holder.isIndirect() && item.getKey("/MCID").isInteger()) {
                    withActualText.emplace(holder.getObjGen(), item.getKey("/MCID").getIntValue());
                }
                continue;
            }
            ++elements;
            CheckElement(item);
            stack.push_back({item.getKey("/K"), page, kid.actualText || item.getKey("/ActualText").isString()});
        }
    }

private:
    void CheckElement(QPDFObjectHandle element)
    {
        CheckLang(element, "a structure element", m_findings);
        const std::string type = NameOf(element, "/S");
        if (type.empty() || !m_checkedTypes.insert(type).second) {
            return;
        }
        if (IsStandardType(type, m_part)) {
            // A standard type keeps its meaning: from part 2 the role map may not send it elsewhere.
            QPDFObjectHandle mapped =
                m_roleMap.isDictionary() ? m_roleMap.getKey("/" + type) : QPDFObjectHandle::newNull();
            if (m_part >= 2 && mapped.isName() && !IsStandardType(mapped.getName().substr(1), m_part)) {
                m_findings.Add(Rule::StructureTypeRemapped, type + " to " + mapped.getName().substr(1));
            }
            return;
        }
        const Mapping mapping = Resolve(type, m_roleMap, m_part);
        if (mapping != Mapping::Standard) {
            m_findings.Add(Rule::StructureTypeUnmapped, type);
        }
        if (mapping == Mapping::Circular) {
            m_findings.Add(Rule::StructureTypeCircular, type);
        }
    }

    QPDFObjectHandle m_roleMap;
    Findings& m_findings;
    int m_part;
    // Each type is judged once: its mapping is the same wherever it stands.
    std::set<std::string> m_checkedTypes;
};

} // namespace

bool IsLanguageTag(const std::string& value, int part)
{
    if (value.empty()) {
        return true;
    }
    std::size_t length = 0;
    bool first = true;
    for (const char c : value) {
        if (c == '-') {
            if (length == 0) {
                return false;
            }
            length = 0;
            first = false;
            continue;
        }
        const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
        const bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
        // The primary subtag is letters only; part 1 allows no digits anywhere.
        if (!(letter || (digit && !first && part >= 2)) || ++length > 8) {
            return false;
        }
    }
    return length > 0;
}

void CheckLang(QPDFObjectHandle holder, const char* where, Findings& findings, int page)
{
    QPDFObjectHandle lang = holder.isDictionary() ? holder.getKey("/Lang") : QPDFObjectHandle::newNull();
    if (lang.isNull()) {
        return;
    }
    const std::string value = lang.isString() ? lang.getUTF8Value() : std::string("?");
    if (!lang.isString() || !IsLanguageTag(value, findings.GetLevel().part)) {
        findings.Add(Rule::LangInvalid, std::string(where) + ": " + value.substr(0, 64), page);
    }
}

void CheckStructure(QPDFObjectHandle root, Findings& findings, MarkedContentSet& withActualText)
{
    QPDFObjectHandle marked = root.getKey("/MarkInfo");
    marked = marked.isDictionary() ? marked.getKey("/Marked") : QPDFObjectHandle::newNull();
    if (!marked.isBool() || !marked.getBoolValue()) {
        findings.Add(Rule::MarkInfo);
    }
    CheckLang(root, "the catalog", findings);
    QPDFObjectHandle tree = root.getKey("/StructTreeRoot");
    if (!tree.isDictionary()) {
        findings.Add(Rule::StructTreeRoot);
        return;
    }
    StructureChecker(tree, findings).Walk(tree, withActualText);
}

} // namespace archivon
