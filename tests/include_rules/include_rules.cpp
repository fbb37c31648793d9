// Checks every #include of the source tree against the table of allowed
// folder-to-folder includes (allowed_includes.txt), and two rules of the
// library's own headers: a library's headers (an angle include with a
// folder, other than the system's and Boost's) only in engines/, tests/ and
// bench/, and Boost.Format in no header at all. Prints each include that
// breaks a rule and fails when there is one.
//
//     nf_include_rules <source root> <rules file>
//     nf_include_rules --self-test
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The table as ReadRules fills it. A key may be a folder or one file, and a key with an empty list
// is still known to the table: its files may include each other but no other folder that has a
// row.
struct Rules {
    // folder -> the folders it may include; "*" for any
    std::map<std::string, std::vector<std::string>> allowed;
};

// Compares whole path parts, not just leading letters: "engines/npal/npal.h" is under "engines",
// while "engines2/a.h" is not, because the character after the prefix must be a slash. A path is
// also under itself, which lets a row name a single file.
bool Under(const std::string& path, const std::string& folder)
{
    return path == folder ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/');
}

// The longest folder of the table that holds the path, or empty.
std::string FolderOf(const Rules& rules, const std::string& path)
{
    // Size decides, not the order of the map. With the rows "lib" and "lib/x.cpp", the path
    // "lib/x.cpp" matches both and gets the longer one, so one file can have a rule that differs
    // from its folder's.
    std::string best;
    for (const auto& [folder, unused] : rules.allowed) {
        if (Under(path, folder) && folder.size() > best.size()) {
            best = folder;
        }
    }
    return best;
}

// Reads one row per line, as "folder: target target". On false, error names the line and rules
// keeps the rows read before it, so a caller must not use the table then.
bool ReadRules(std::istream& in, Rules& rules, std::string& error)
{
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Without a '#', find gives npos and substr keeps the whole line. A line that is blank or
        // only a comment leaves no word to read and is skipped, yet still counts in number.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string folder;
        if (!(words >> folder)) {
            continue;
        }
        // The colon must touch the folder's name: "high : low" is refused, since the first word is
        // then "high".
        if (folder.back() != ':') {
            error = "line " + std::to_string(number) + ": expected \"folder: allowed folders\"";
            return false;
        }
        folder.pop_back();
        // A second row for a folder is an error rather than a merge, so all that a folder may
        // include stands in one place.
        if (rules.allowed.count(folder) != 0) {
            error = "line " + std::to_string(number) + ": " + folder + " listed twice";
            return false;
        }
        // The lookup creates the entry even when no targets follow, which is what makes "low:" a
        // known folder.
        std::vector<std::string>& list = rules.allowed[folder];
        for (std::string target; words >> target;) {
            list.push_back(target);
        }
    }
    return true;
}

// The extension must match exactly, case included; files with another extension are never opened
// by the checker.
bool IsSource(const fs::path& path)
{
    static const char* const extensions[] = {".h", ".hh", ".hpp", ".c", ".cc", ".cpp", ".cxx", ".inc"};
    const std::string ext = path.extension().string();
    return std::any_of(std::begin(extensions), std::end(extensions), [&](const char* e) { return ext == e; });
}

// A narrower set than IsSource: an .inc file is checked, but does not count as a header for the
// Boost.Format rule.
bool IsHeader(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".hh" || ext == ".hpp";
}

// Build trees (a CMakeCache.txt) and hidden folders hold no sources of ours.
std::vector<fs::path> SourceFiles(const fs::path& root)
{
    std::vector<fs::path> files;
    // The loop keeps the iterator itself, because disable_recursion_pending has to be called on it
    // to stay out of a folder. Only entries below the root are tested, so a CMakeCache.txt
    // directly in the root does not hide the tree.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& path = it->path();
        if (it->is_directory()) {
            if (path.filename().string().front() == '.' || fs::exists(path / "CMakeCache.txt")) {
                it.disable_recursion_pending();
            }
        } else if (it->is_regular_file() && IsSource(path)) {
            files.push_back(path);
        }
    }
    // The order in which a folder is listed is not fixed; sorting makes the report the same on
    // each run, and SelfTest compares it as a list.
    std::sort(files.begin(), files.end());
    return files;
}

// Works on the text of the paths alone, so the target need not exist. The root must already be
// absolute and normal, as m_root is. A path outside the root comes out starting with "..", which
// CheckQuoted looks for.
std::string Relative(const fs::path& path, const fs::path& root)
{
    return path.lexically_normal().lexically_relative(root).generic_string();
}

// Holds only a reference to the rules, which must outlive it. Violations add up in m_violations,
// so a checker is meant for one Run; a second would list each fault again.
class Checker {
public:
    Checker(const fs::path& root, const Rules& rules) : m_root(fs::absolute(root).lexically_normal()), m_rules(rules) {}

    // The violations, one line each.
    std::vector<std::string> Run()
    {
        for (const fs::path& file : SourceFiles(m_root)) {
            CheckFile(file);
        }
        return m_violations;
    }

private:
    void CheckFile(const fs::path& file)
    {
        // Group 1 is the opening bracket or quote and group 2 the path. Lines are matched as text
        // without preprocessing, so includes in inactive #if branches are checked too, while one
        // behind // is not.
        static const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
        const std::string self = Relative(file, m_root);
        const std::string folder = FolderOf(m_rules, self);
        if (folder.empty()) {
            Report(self, 0, "no rule for this file's folder in the table");
            return;
        }
        std::ifstream in(file);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::smatch m;
            if (!std::regex_search(line, m, include)) {
                continue;
            }
            if (m[1] == "<") {
                CheckLibraryHeader(file, self, number, m[2]);
            } else {
                CheckQuoted(file, self, folder, number, m[2]);
            }
        }
    }

    void CheckLibraryHeader(const fs::path& file, const std::string& self, int line, const std::string& header)
    {
        if (IsHeader(file) && header == "boost/format.hpp" && !Under(self, "engines")) {
            Report(self, line, "<boost/format.hpp> belongs in sources, not headers");
        }
        // No slash, as in <vector>, or a start of "sys/" or "boost/" counts as the system's or
        // Boost's. So <qpdf/QPDF.hh> is another library's, and <boost/format.hpp> can only break
        // the rule above.
        const bool system =
            header.find('/') == std::string::npos || header.rfind("sys/", 0) == 0 || header.rfind("boost/", 0) == 0;
        if (!system && !Under(self, "engines") && !Under(self, "tests") && !Under(self, "bench")) {
            Report(self, line, "<" + header + ">: only engines/ includes other libraries' headers");
        }
    }

    void CheckQuoted(const fs::path& file, const std::string& self, const std::string& folder, int line,
                     const std::string& header)
    {
        // Looks beside the including file first and then from the root: "b.h" in low/a.h means
        // low/b.h. When neither exists, the path from the root is used.
        const fs::path beside = (file.parent_path() / header).lexically_normal();
        const fs::path fromTop = (m_root / header).lexically_normal();
        const bool found = fs::exists(beside) || fs::exists(fromTop);
        const std::string target = Relative(fs::exists(beside) ? beside : fromTop, m_root);
        if (target.rfind("..", 0) == 0) {
            Report(self, line, "\"" + header + "\" is outside the source tree");
            return;
        }
        const std::string targetFolder = FolderOf(m_rules, target);
        if (targetFolder.empty()) {
            // A header the build makes has no folder of ours.
            if (found) {
                Report(self, line, "\"" + header + "\": no rule for its folder in the table");
            }
            return;
        }
        // A folder's own headers need no entry in its row.
        if (targetFolder == folder) {
            return;
        }
        // The lookup cannot fail, since folder came from FolderOf on this same table.
        const std::vector<std::string>& allowed = m_rules.allowed.at(folder);
        // Entries are held against the target's full path, not its row, so an entry may allow a
        // subfolder or just one header.
        const bool ok = std::any_of(allowed.begin(), allowed.end(),
                                    [&](const std::string& a) { return a == "*" || Under(target, a); });
        if (!ok) {
            Report(self, line, "\"" + header + "\": " + folder + " may not include " + targetFolder);
        }
    }

    void Report(const std::string& file, int line, const std::string& text)
    {
        m_violations.push_back(file + ":" + std::to_string(line) + ": " + text);
    }

    fs::path m_root;
    const Rules& m_rules;
    std::vector<std::string> m_violations;
};

// Returns 0 when no include breaks a rule, 1 when some do and 2 when the rules cannot be read or
// parsed, so a bad table is not mistaken for a bad include.
int Check(const fs::path& root, const fs::path& rulesFile)
{
    std::ifstream in(rulesFile);
    Rules rules;
    std::string error;
    if (!in || !ReadRules(in, rules, error)) {
        std::cerr << rulesFile.string() << ": " << (in ? error : "cannot be read") << "\n";
        return 2;
    }
    const std::vector<std::string> violations = Checker(root, rules).Run();
    for (const std::string& v : violations) {
        std::cerr << v << "\n";
    }
    std::cout << violations.size() << " include(s) against the rules\n";
    return violations.empty() ? 0 : 1;
}

void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the checker opens the file.
    std::ofstream(path) << text;
}

// The checker on a small tree of its own: each kind of fault is found, and
// nothing else.
int SelfTest()
{
    // The process id keeps runs at the same time apart; the removal below clears what an earlier
    // process with the same id left.
    const fs::path root = fs::temp_directory_path() / ("nf_include_rules_" + std::to_string(::getpid()));
    fs::remove_all(root);
    Write(root / "low/a.h", "#include <vector>\n#include \"low/b.h\"\n#include \"b.h\"\n");
    Write(root / "low/b.h", "#include \"high/c.h\"\n"); // up: refused
    Write(root / "high/c.h", "#include \"low/a.h\"\n#include <boost/format.hpp>\n#include \"made_by_build.h\"\n");
    Write(root / "high/c.cpp", "#include <boost/format.hpp>\n#include <qpdf/QPDF.hh>\n");
    // The spaces around '#' show that the pattern allows them, and the row for lib/x.cpp lets it
    // include low through "*".
    Write(root / "lib/x.cpp", "  #  include \"low/a.h\"\n#include \"../../outside.h\"\n");
    Write(root / "stray/y.cpp", "\n");
    // Marks build/ as a build tree. Were it not skipped, z.cpp would be reported, as build has no
    // row.
    Write(root / "build/CMakeCache.txt", "");
    Write(root / "build/z.cpp", "#include \"high/c.h\"\n");
    Rules rules;
    std::istringstream table("low:\nhigh: low # a comment\nlib/x.cpp: *\nlib: low\n");
    std::string error;
    if (!ReadRules(table, rules, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    // In the sorted order of the files. The missing made_by_build.h and the Boost.Format include
    // in high/c.cpp must not appear.
    const std::vector<std::string> expected = {
        "high/c.cpp:2: <qpdf/QPDF.hh>: only engines/ includes other libraries' headers",
        "high/c.h:2: <boost/format.hpp> belongs in sources, not headers",
        "lib/x.cpp:2: \"../../outside.h\" is outside the source tree",
        "low/b.h:1: \"high/c.h\": low may not include high",
        "stray/y.cpp:0: no rule for this file's folder in the table",
    };
    const std::vector<std::string> found = Checker(root, rules).Run();
    fs::remove_all(root);
    if (found == expected) {
        std::cout << "self-test passed\n";
        return 0;
    }
    std::cerr << "self-test found:\n";
    for (const std::string& v : found) {
        std::cerr << "  " << v << "\n";
    }
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--self-test") {
        return SelfTest();
    }
    if (argc != 3) {
        std::cerr << "usage: nf_include_rules <source root> <rules file> | --self-test\n";
        return 2;
    }
    return Check(argv[1], argv[2]);
}
