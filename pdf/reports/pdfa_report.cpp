// Reading, querying and saving the PDF/A engine's XML validation report.
#include "pdf/reports/pdfa_report.h"

#include "foundation/exceptions.h"
#include "foundation/path_helpers.h"

#include <cwctype>
#include <utility>

namespace NorvaFramework::Pdf::Reports {

namespace ReportText {

// Text of nothing but white space gives an empty string, as begin then reaches end and the second
// loop does not run.
std::wstring Trim(const std::wstring& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::iswspace(static_cast<wint_t>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::iswspace(static_cast<wint_t>(text[end - 1]))) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// Gives clauses one spelling, so that they can be compared as plain text: "6.1 ,6.2" and "6.1,
// 6.2" both become "6.1, 6.2". Only the space character is dropped, not tabs or line breaks.
std::wstring NormalizeClause(const std::wstring& clause)
{
    std::wstring out;
    out.reserve(clause.size() + 8);
    for (wchar_t c : clause) {
        if (c == L' ') {
            continue;
        }
        out += c;
        if (c == L',') {
            out += L' ';
        }
    }
    return out;
}

// Reads a leading number and ignores what follows, so "12abc" gives 12. Text without digits gives
// 0, which callers cannot tell from a written zero.
int32_t ToInt(const std::wstring& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    // Accumulated wider than the result, saturating, so that a long run of
    // digits cannot overflow.
    int64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        // The cap is one above the largest int32_t so that the smallest one can still be reached:
        // "-9999999999" ends as -2147483648, while "9999999999" is brought down to 2147483647
        // below. From the cap, one more digit still fits easily in 64 bits.
        if (value > int64_t{2147483648}) {
            value = int64_t{2147483648};
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > int64_t{2147483647}) {
        value = int64_t{2147483647};
    }
    return static_cast<int32_t>(value);
}

std::wstring ToUpper(const std::wstring& text)
{
    std::wstring out(text);
    for (wchar_t& c : out) {
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    }
    return out;
}

// Maps the element names of one report spelling to the keys used for lookup. A name not listed is
// its own key, so "fonts" and "Fonts" meet under "fonts", and "logicalStructure" is kept as it is.
std::wstring ClassKey(const std::wstring& elementName)
{
    static const std::pair<const wchar_t*, const wchar_t*> kKeys[] = {
        {L"Catalog", L"catalog"},
        {L"Metadata", L"metadata"},
        {L"File_structure", L"fileStructure"},
        {L"XObjects", L"xObjects"},
        {L"Color_Space", L"colorSpace"},
        {L"Graphic_State_Properties", L"graphicStateProperties"},
        {L"Fonts", L"fonts"},
        {L"Annotations", L"annotations"},
        {L"Actions", L"actions"},
        {L"Interactive_Forms", L"forms"},
    };
    for (const auto& [name, key] : kKeys) {
        if (elementName == name) {
            return key;
        }
    }
    return elementName;
}

// Expects upper-case text and compares it exactly, so the caller converts first: "PDF/A-2b"
// becomes "PDF/A-2B" and gives 4. Stray spaces or an unlisted target give -1.
int32_t ModeOfTarget(const std::wstring& upperTarget)
{
    static const std::pair<const wchar_t*, int32_t> kModes[] = {
        {L"PDF/A-1A", 3}, {L"PDF/A-1B", 2}, {L"PDF/A-2A", 5}, {L"PDF/A-2B", 4},
        {L"PDF/A-2U", 6}, {L"PDF/A-3A", 8}, {L"PDF/A-3B", 7}, {L"PDF/A-3U", 9},
    };
    for (const auto& [text, mode] : kModes) {
        if (upperTarget == text) {
            return mode;
        }
    }
    return -1;
}

} // namespace ReportText

namespace {

std::wstring Attribute(const CNorvaXmlNode& node, const wchar_t* name)
{
    return node.GetAttribute(name, std::wstring());
}

template <class Map>
StringsArray KeysOf(const Map& map)
{
    // The maps are ordered, so the keys come out sorted by name and not in the order of the
    // report. The result is a copy that later changes to the map do not affect.
    StringsArray keys;
    keys.reserve(map.size());
    for (const auto& entry : map) {
        keys.push_back(entry.first);
    }
    return keys;
}

// The sum of the memory sizes of a container's parts; the front end may
// have put empty entries in through the collections.
template <class Parts, class Get>
uint32_t PartsSize(const Parts& parts, Get get)
{
    uint32_t total = 0;
    for (const auto& part : parts) {
        // The getters return references, so no shared pointer is copied just to be measured.
        if (const auto& p = get(part)) {
            total += p->GetMemorySize();
        }
    }
    return total;
}

// Whether some problem of the category satisfies the test.
template <class Test>
bool AnyProblem(const PdfAProblemClassesCollection& classes, const wchar_t* key, Test test)
{
    // Uses find because indexing would need a map that can be changed and would add an empty
    // category.
    auto found = classes.find(key);
    if (found == classes.end() || !found->second) {
        return false;
    }
    for (const auto& problem : found->second->GetPdfAProblems()) {
        if (problem && test(*problem)) {
            return true;
        }
    }
    return false;
}

template <class Query>
bool AnyResult(const PdfAResultsCollection& results, Query query)
{
    for (const auto& [file, result] : results) {
        // The query is a member function of PdfAResult. The search stops at the first result that
        // answers true, and an empty map gives false.
        if (result && (result.get()->*query)()) {
            return true;
        }
    }
    return false;
}

} // namespace

PdfAProblem::PdfAProblem(const CNorvaXmlNode& node)
{
    // The description is the text in front of any child element; a node that starts with an
    // element, or has no children, keeps an empty one.
    if (node.firstChild != nullptr && node.firstChild->kind != XmlNodeKind::Element) {
        m_description = node.firstChild->value;
    }
    m_section = ReportText::Trim(Attribute(node, L"section"));
    m_standard = ReportText::Trim(Attribute(node, L"standard"));
    m_severity = ReportText::Trim(Attribute(node, L"severity"));
    m_traversalPath = Attribute(node, L"traversalPath");
    m_clause = ReportText::NormalizeClause(Attribute(node, L"clause"));
    const std::wstring offset = Attribute(node, L"offset");
    // An absent attribute leaves the member at its initial value. Passing the empty text to ToInt
    // would turn it into 0, which counts as a real offset.
    if (!offset.empty()) {
        m_offset = ReportText::ToInt(offset);
    }
    const std::wstring page = Attribute(node, L"page");
    if (!page.empty()) {
        m_page = ReportText::ToInt(page);
    }
}

// Offset and page are added only when not negative, so 0 is shown. An example is "fonts (pdfa
// error : 6.1.3) at offset=120 on page 2".
std::wstring PdfAProblem::ToString() const
{
    std::wstring text = m_section + L" (" + m_standard + L" " + m_severity + L" : " + m_clause + L")";
    if (m_offset >= 0) {
        text += L" at offset=" + std::to_wstring(m_offset);
    }
    if (m_page >= 0) {
        text += L" on page " + std::to_wstring(m_page);
    }
    return text;
}

// Each known part has its own brackets, for example "[offset=120][page 2]".
std::wstring PdfAProblem::GetLocation() const
{
    std::wstring text;
    if (m_offset >= 0) {
        text += L"[offset=" + std::to_wstring(m_offset) + L"]";
    }
    if (m_page >= 0) {
        text += L"[page " + std::to_wstring(m_page) + L"]";
    }
    if (!m_traversalPath.empty()) {
        text += L"[path " + m_traversalPath + L"]";
    }
    return text;
}

// Counts the object itself, not the characters its strings may hold elsewhere.
uint32_t PdfAProblem::CalcMemorySize()
{
    return sizeof(*this);
}

uint32_t PdfAProblemClass::CalcMemorySize()
{
    return sizeof(*this) +
           PartsSize(m_problems, [](const PdfAProblemSmartPtr& p) -> const PdfAProblemSmartPtr& { return p; });
}

PdfAResult::PdfAResult(const CNorvaXmlNode& results)
{
    const CNorvaXmlNode* issues = nullptr;
    // There is no break, so the last "issues" element is used if there are several.
    for (const CNorvaXmlNode* child = results.firstChild; child != nullptr; child = child->nextSibling) {
        if (child->name == L"issues") {
            issues = child;
        }
    }
    if (issues == nullptr) {
        return;
    }
    for (const CNorvaXmlNode* category = issues->firstChild; category != nullptr; category = category->nextSibling) {
        // Indexing adds an empty pointer for a new key, which is filled just below. Categories
        // that map to the same key share one entry, and their problems are appended in document
        // order.
        auto& entry = m_classes[ReportText::ClassKey(category->name)];
        if (!entry) {
            entry = std::make_shared<PdfAProblemClass>();
        }
        for (const CNorvaXmlNode* node = category->firstChild; node != nullptr; node = node->nextSibling) {
            entry->GetPdfAProblems().push_back(std::make_shared<PdfAProblem>(*node));
        }
    }
}

uint32_t PdfAResult::CalcMemorySize()
{
    return sizeof(*this) + PartsSize(
                               m_classes, [](const auto& entry) -> const auto& { return entry.second; });
}

StringsArray PdfAResult::GetKeys() const
{
    return KeysOf(m_classes);
}

// One single problem has to meet all the conditions; clause, standard and severity spread over
// several problems do not count. The exact comparisons rely on the constructor having trimmed the
// attributes and normalized the clause.
bool PdfAResult::GetEncrypted() const
{
    return AnyProblem(m_classes, L"fileStructure", [](const PdfAProblem& p) {
        const std::wstring& standard = p.GetStandard();
        return p.GetClause() == L"6.1.3" && (standard == L"pdfa" || standard == L"pdfa-2" || standard == L"pdfa-3") &&
               p.GetDescription().find(L"'Encrypt'") != std::wstring::npos && p.GetSeverity() == L"fatalError";
    });
}

bool PdfAResult::GetMissingStructTreeRoot() const
{
    return AnyProblem(m_classes, L"logicalStructure", [](const PdfAProblem& p) {
        const std::wstring& standard = p.GetStandard();
        const bool clause = (p.GetClause() == L"6.7.3.3" && (standard == L"pdfa-2" || standard == L"pdfa-3")) ||
                            (p.GetClause() == L"6.8.3.3" && standard == L"pdfa");
        return clause && (p.GetSeverity() == L"error" || p.GetSeverity() == L"warning");
    });
}

// Builds the results once from the loaded tree. Each early return leaves a usable report that has
// no results and no target. The document is kept because Save writes it and m_tool points into its
// tree.
PdfAReport::PdfAReport(const std::wstring& path)
{
    std::wstring file;
    try {
        file = NormalizePathSeparators(path);
    } catch (const invalid_operation&) {
        // A path no file can have: the report stays empty, as for a missing file.
        return;
    }
    // A missing or malformed file leaves the document without a tree.
    m_document.Load(file, false);
    const CNorvaXmlNode* root = m_document.GetRoot();
    if (root == nullptr) {
        return;
    }
    const CNorvaXmlNode* compliance = nullptr;
    const CNorvaXmlNode* node = root->firstChild;
    while (node != nullptr && node->kind != XmlNodeKind::Element) {
        node = node->nextSibling;
    }
    // Takes the first "compliance" element among the root's direct children; deeper ones are not
    // searched.
    for (; node != nullptr; node = node->nextSibling) {
        if (node->name == L"compliance") {
            compliance = node;
            break;
        }
    }
    if (compliance == nullptr) {
        return;
    }
    for (const CNorvaXmlNode* child = compliance->firstChild; child != nullptr; child = child->nextSibling) {
        if (child->name == L"tool") {
            m_tool = child;
        } else if (child->name == L"results") {
            const std::wstring key = Attribute(*child, L"file");
            // Results are found by file name, so one without it is left out. If a name occurs
            // twice, the later result replaces the earlier one.
            if (!key.empty()) {
                m_results[key] = std::make_shared<PdfAResult>(*child);
            }
        }
    }
    for (const CNorvaXmlAttribute* a = compliance->firstAttribute; a != nullptr; a = a->next) {
        // The attribute's name is matched in any letter case. Its value is stored as written and
        // converted only in GetMode.
        if (ReportText::ToUpper(a->name) == L"TARGET") {
            m_target = a->value;
        }
    }
}

uint32_t PdfAReport::CalcMemorySize()
{
    return sizeof(*this) + PartsSize(
                               m_results, [](const auto& entry) -> const auto& { return entry.second; });
}

StringsArray PdfAReport::GetKeys() const
{
    return KeysOf(m_results);
}

// Raises invalid_operation for an unknown or missing target, so it also does so on a report that
// could not be loaded.
int32_t PdfAReport::GetMode() const
{
    const int32_t mode = ReportText::ModeOfTarget(ReportText::ToUpper(m_target));
    if (mode < 0) {
        throw invalid_operation("ValidationModePdfInvalid");
    }
    return mode;
}

bool PdfAReport::GetEncrypted() const
{
    return AnyResult(m_results, &PdfAResult::GetEncrypted);
}

bool PdfAReport::GetMissingStructTreeRoot() const
{
    return AnyResult(m_results, &PdfAResult::GetMissingStructTreeRoot);
}

std::wstring PdfAReport::GetApplicationName() const
{
    const std::wstring name = m_tool != nullptr ? Attribute(*m_tool, L"name") : std::wstring();
    // A missing tool element and a tool without a name are treated alike.
    return name.empty() ? std::wstring(L"<unknown tool>") : name;
}

void PdfAReport::Save(const std::wstring& path)
{
    // Stands outside the retry loop, so an impossible path raises at once instead of being tried
    // again. The constructor, in contrast, accepts such a path quietly.
    const std::wstring file = NormalizePathSeparators(path);
    // A file another process holds open for a moment is written at a later
    // attempt; a folder that does not exist never is.
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        try {
            // A false result and an exception both lead to the next attempt; the first success
            // ends the method.
            if (m_document.Save(file, 2)) {
                return;
            }
        } catch (const std::exception&) {
            // Counts as a failed attempt.
        }
    }
    // Reached only when all attempts have failed. The causes caught on the way are not passed on.
    throw framework_error("PdfAReportSaveFailed");
}

} // namespace NorvaFramework::Pdf::Reports
