/*
 * Builds the XML report of a run in memory and writes it out. Start resets the state for a new
 * run; each Add turns one file's findings into a finished "results" string, appends it to the list
 * and calls Write, which puts the header, all strings so far and the closing tag into the file.
 * The root element's target and operation come from the first Add after Start. Text from outside
 * goes through XmlEscape.
 */
#include "engines/archivon/archivon_report.h"

#include "engines/archivon/archivon_text.h"
#include "engines/archivon/archivon_xmp.h"

#include <fstream>

namespace archivon {

namespace {

const char* SeverityText(Severity severity)
{
    switch (severity) {
    case Severity::FatalError:
        return "fatalError";
    case Severity::Warning:
        return "warning";
    case Severity::Error:
        // Error leaves the switch for the last return, which also covers a value outside the
        // enumeration.
        break;
    }
    return "error";
}

// The leading space lets attributes be chained directly after an element name. The value is
// escaped, the name is written as it is.
std::string Attribute(const char* name, const std::string& value)
{
    return std::string(" ") + name + "=\"" + XmlEscape(value) + "\"";
}

std::string ProblemElement(const Finding& finding, const std::string& standard)
{
    std::string out = "        <problem";
    out += Attribute("clause", finding.clause);
    out += Attribute("test", std::to_string(finding.test));
    out += Attribute("standard", standard);
    out += Attribute("severity", SeverityText(finding.severity));
    out += Attribute("section", finding.section);
    // A negative page or offset means that none is known, and the attribute is left out; 0 is
    // written.
    if (finding.page >= 0) {
        out += Attribute("page", std::to_string(finding.page));
    }
    if (finding.offset >= 0) {
        out += Attribute("offset", std::to_string(finding.offset));
    }
    if (!finding.path.empty()) {
        out += Attribute("traversalPath", finding.path);
    }
    return out + ">" + XmlEscape(finding.message) + "</problem>\n";
}

} // namespace

void RunLog::Start(const std::string& path, bool showWarnings, const std::string& language)
{
    m_path = path;
    m_showWarnings = showWarnings;
    m_language = language.empty() ? std::string("en") : language;
    m_target.clear();
    m_operation.clear();
    m_results.clear();
}

bool RunLog::Add(const std::string& operation, const std::string& file, int32_t status, int pages,
                 const Findings& findings)
{
    const std::string standard = findings.GetLevel().Standard();
    // A level's name has at least its "PDF/A-" prefix, so the target is empty only before the
    // first result of a run. Later files of another level do not change it.
    if (m_target.empty()) {
        m_target = findings.GetLevel().Name();
        m_operation = operation;
    }
    std::string out = "  <results" + Attribute("file", file) + Attribute("level", findings.GetLevel().Name()) +
                      Attribute("operation", operation) + Attribute("status", std::to_string(status)) +
                      Attribute("compliant", status == kFileConforms ? "true" : "false") + ">\n";
    out += "    <info" + Attribute("pages", std::to_string(pages)) + "/>\n";
    out += "    <issues>\n";
    // Categories in the order of their first finding, problems in file order.
    std::vector<std::string> categories;
    // This loop and the one below skip the same warnings, so a category whose findings are all
    // hidden gets no empty element.
    for (const Finding& finding : findings.List()) {
        if (finding.severity == Severity::Warning && !m_showWarnings) {
            continue;
        }
        bool known = false;
        // A linear search over a vector keeps the order of first appearance, which a set would
        // lose by sorting.
        for (const std::string& category : categories) {
            known = known || category == finding.category;
        }
        if (!known) {
            categories.push_back(finding.category);
        }
    }
    for (const std::string& category : categories) {
        // The category is used as an element name without escaping, so it has to be a valid XML
        // name such as Color_Space.
        out += "      <" + category + ">\n";
        for (const Finding& finding : findings.List()) {
            if (finding.category == category && (finding.severity != Severity::Warning || m_showWarnings)) {
                out += ProblemElement(finding, standard);
            }
        }
        out += "      </" + category + ">\n";
    }
    out += "    </issues>\n  </results>\n";
    m_results.push_back(std::move(out));
    // The result is already kept when writing fails, so a later Add that succeeds still puts it
    // into the report.
    return Write();
}

bool RunLog::Write() const
{
    if (m_path.empty()) {
        return true;
    }
    std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out << "<compliance" << Attribute("target", m_target) << Attribute("name", "Archivon")
        << Attribute("operation", m_operation) << Attribute("language", m_language) << ">\n";
    out << "  <tool" << Attribute("name", "Archivon") << Attribute("version", "1.0") << "/>\n";
    out << "  <date>" << CurrentXmpDate() << "</date>\n";
    for (const std::string& result : m_results) {
        out << result;
    }
    out << "</compliance>\n";
    // Flushing before the test brings out errors, such as a full disk, that buffered output would
    // hide until the file closes.
    return static_cast<bool>(out.flush());
}

} // namespace archivon
