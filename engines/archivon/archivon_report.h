// The XML report of a run: one "results" element per file and level the
// run looked at, rewritten in full after each, so that the file on disk is
// always a complete report.
#pragma once

#include "engines/archivon/archivon_rules.h"

#include <string>
#include <vector>

namespace archivon {

class RunLog {
public:
    // A new run: the results so far are dropped. An empty path keeps no report.
    void Start(const std::string& path, bool showWarnings, const std::string& language);
    // Records one file's outcome and rewrites the report; false when the
    // report cannot be written.
    bool Add(const std::string& operation, const std::string& file, int32_t status, int pages,
             const Findings& findings);
    bool ShowWarnings() const { return m_showWarnings; }

private:
    bool Write() const;

    std::string m_path;
    std::string m_language = "en";
    std::string m_target;
    std::string m_operation;
    bool m_showWarnings = true;
    // Each file's "results" element, already written out.
    std::vector<std::string> m_results;
};

} // namespace archivon
