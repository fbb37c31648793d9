// A process that ends with the library's objects open: a host that uses qpdf
// itself, leaves one kind of object open and returns from main. The order in
// which the libraries' statics go at exit is not the library's to choose, so
// nothing that owns engine state may be destroyed by a static destructor.
#include "tests/abi/abi_support.h"
#include "tests/abi/document_api.h"
#include "tests/common/command_line.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ProcessExit, AHostThatLeavesEachKindOpenExitsCleanlyWithItsOutputFlushed)
{
    struct Case {
        const char* kind;
        const char* read; // what the host printed of the object before it returned
    };
    const std::vector<Case> cases = {
        {"document", "document of 4 pages"},
        {"organiser", "organiser of 4 pages"},
        {"converter", "converter status 0"},
        {"ocr", "ocr engine made"},
    };
    const std::string pdf = fe::Corpus("sample-files/004-pdflatex-4-pages/pdflatex-4-pages.pdf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        nf_test::TempFolder folder{"nf-exit"};
        const nf_test::ToolOutput run =
            nf_test::RunTool(std::string(NF_EXIT_HOST) + " " + c.kind + " " + nf_test::ShellQuoted(pdf) + " " +
                             nf_test::ShellQuoted(folder.path.string()));
        EXPECT_EQ(run.code, 0) << run.text;
        EXPECT_NE(run.text.find(c.read), std::string::npos) << run.text;
        EXPECT_EQ(run.text.find("report "), std::string::npos) << run.text;
        EXPECT_NE(run.text.find(std::string("leaves the ") + c.kind + " open and returns\n"), std::string::npos)
            << run.text;
    }
}

} // namespace
