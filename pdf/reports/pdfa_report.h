// The PDF/A engine's validation report as objects: a report holds one
// result per tested file, a result its problems grouped by category, a
// category its problems in document order. Results, categories and problems
// are shared with the front end and may outlive their report.
#pragma once

#include "foundation/memory_size.h"
#include "foundation/xml_tree.h"
#include "runtime/collection_types.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NorvaFramework::Pdf::Reports {

class PdfAProblem;
class PdfAProblemClass;
class PdfAResult;
using PdfAProblemSmartPtr = std::shared_ptr<PdfAProblem>;
using PdfAProblemsCollection = std::vector<PdfAProblemSmartPtr>;
using PdfAProblemClassesCollection = StringKeyedMap<PdfAProblemClass>;
using PdfAResultsCollection = StringKeyedMap<PdfAResult>;

class PdfAProblem : public MemorySized {
public:
    // Reads one problem node of a category node.
    explicit PdfAProblem(const CNorvaXmlNode& node);
    ~PdfAProblem() override = default;
    PdfAProblem(const PdfAProblem&) = delete;
    PdfAProblem& operator=(const PdfAProblem&) = delete;

    virtual std::wstring ToString() const;
    uint32_t CalcMemorySize() override;

    const std::wstring& GetSection() const { return m_section; }
    const std::wstring& GetStandard() const { return m_standard; }
    const std::wstring& GetSeverity() const { return m_severity; }
    const std::wstring& GetClause() const { return m_clause; }
    const std::wstring& GetDescription() const { return m_description; }
    int32_t GetPage() const { return m_page; }
    int32_t GetOffset() const { return m_offset; }
    std::wstring GetLocation() const;

    bool GetMatched() const { return m_matched; }
    void SetMatched(bool matched)
    {
        if (m_matched != matched) {
            m_matched = matched;
        }
    }

    // Same clause, severity, standard and section; the rest plays no part.
    bool IsEqual(const PdfAProblemSmartPtr& other) const;

private:
    int32_t m_page = -1;
    int32_t m_offset = -1;
    bool m_matched = false;
    std::wstring m_severity;
    std::wstring m_clause;
    std::wstring m_standard;
    std::wstring m_section;
    std::wstring m_description;
    std::wstring m_traversalPath;
};

class PdfAProblemClass : public MemorySized {
public:
    PdfAProblemClass() = default;
    ~PdfAProblemClass() override = default;
    PdfAProblemClass(const PdfAProblemClass&) = delete;
    PdfAProblemClass& operator=(const PdfAProblemClass&) = delete;

    uint32_t CalcMemorySize() override;

    PdfAProblemsCollection& GetPdfAProblems() { return m_problems; }
    int32_t GetCount() const { return static_cast<int32_t>(m_problems.size()); }

    // Pairs equal unmatched problems of both sides (marking them Matched) and
    // lists the problems left unpaired; empty when none is left.
    std::wstring Compare(const std::shared_ptr<PdfAProblemClass>& other, bool includeWarnings);

private:
    PdfAProblemsCollection m_problems;
};

class PdfAResult : public MemorySized {
public:
    // Reads one "results" element.
    explicit PdfAResult(const CNorvaXmlNode& results);
    ~PdfAResult() override = default;
    PdfAResult(const PdfAResult&) = delete;
    PdfAResult& operator=(const PdfAResult&) = delete;

    uint32_t CalcMemorySize() override;

    PdfAProblemClassesCollection& GetClasses() { return m_classes; }
    StringsArray GetKeys() const;
    int32_t GetCount() const { return static_cast<int32_t>(m_classes.size()); }
    bool GetEncrypted() const;
    bool GetMissingStructTreeRoot() const;

    // The differences of this result (the 1st report) to other (the 2nd),
    // as text for people; "  Success" and a line break when there are none.
    std::wstring Compare(const std::shared_ptr<PdfAResult>& other, bool includeWarnings);

private:
    PdfAProblemClassesCollection m_classes;
};

class PdfAReport : public MemorySized {
public:
    // A missing or malformed file gives an empty report; nothing is raised.
    explicit PdfAReport(const std::wstring& path);
    ~PdfAReport() override = default;
    PdfAReport(const PdfAReport&) = delete;
    PdfAReport& operator=(const PdfAReport&) = delete;

    uint32_t CalcMemorySize() override;

    PdfAResultsCollection& GetResults() { return m_results; }
    StringsArray GetKeys() const;
    int32_t GetCount() const { return static_cast<int32_t>(m_results.size()); }
    // The tested level as a ValidationMode value; invalid_operation
    // "ValidationModePdfInvalid" for any other target.
    int32_t GetMode() const;
    bool GetEncrypted() const;
    bool GetMissingStructTreeRoot() const;
    std::wstring GetApplicationName() const;
    // Writes the document as it was loaded; framework_error when the file
    // cannot be written.
    void Save(const std::wstring& path);

private:
    std::wstring m_target;
    CNorvaXmlDocument m_document;
    const CNorvaXmlNode* m_tool = nullptr;
    PdfAResultsCollection m_results;
};

// The report's text rules, shared with their tests.
namespace ReportText {
std::wstring Trim(const std::wstring& text);
// Every blank removed, then one blank after each comma.
std::wstring NormalizeClause(const std::wstring& clause);
// Leading blanks and a sign, then digits up to the first other character;
// no digits gives 0.
int32_t ToInt(const std::wstring& text);
std::wstring ToUpper(const std::wstring& text);
// The category key of a category element's name.
std::wstring ClassKey(const std::wstring& elementName);
// The ValidationMode of an upper-cased target, -1 for none of the levels.
int32_t ModeOfTarget(const std::wstring& upperTarget);
} // namespace ReportText

} // namespace NorvaFramework::Pdf::Reports

NF_TYPE_NAME(NorvaFramework::Pdf::Reports::PdfAProblem);
NF_TYPE_NAME(NorvaFramework::Pdf::Reports::PdfAProblemClass);
NF_TYPE_NAME(NorvaFramework::Pdf::Reports::PdfAResult);
NF_TYPE_NAME(NorvaFramework::Pdf::Reports::PdfAReport);
