// The office families the Word-family writers name for the fonts a PDF
// uses: serif stays serif, fixed pitch fixed, from the name or the flags.
#include "engines/reflowcore/writers/writer_fonts.h"
#include "engines/reflowcore/writers/writers.h"
#include "tests/unit/engines/reflowcore/writer_test_document.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace reflowcore;
using namespace writer_test;

TEST(WriterFonts, PdfFamiliesMapToOfficeFamilies)
{
    const struct {
        const wchar_t* font;
        FontKind kind;
        const wchar_t* office;
    } cases[] = {
        // The standard 14 as the reader names them.
        {L"Times", FontKind::Unknown, L"Times New Roman"},
        {L"Helvetica", FontKind::Unknown, L"Arial"},
        {L"Courier", FontKind::FixedPitch, L"Courier New"},
        {L"Symbol", FontKind::Symbol, L"Symbol"},
        {L"Zapf Dingbats", FontKind::Symbol, L"Wingdings"},
        // TeX, URW and Liberation families.
        {L"CMR10", FontKind::Serif, L"Times New Roman"},
        {L"CMBX12", FontKind::Unknown, L"Times New Roman"},
        {L"CMSS10", FontKind::Unknown, L"Arial"},
        {L"CMTT10", FontKind::FixedPitch, L"Courier New"},
        {L"LMRoman10", FontKind::Unknown, L"Times New Roman"},
        {L"Nimbus Rom No9 L", FontKind::Unknown, L"Times New Roman"},
        {L"Nimbus Sans L", FontKind::Unknown, L"Arial"},
        {L"Liberation Serif", FontKind::Serif, L"Times New Roman"},
        {L"Liberation Sans Narrow", FontKind::Unknown, L"Arial Narrow"},
        {L"URW Palladio L", FontKind::Unknown, L"Palatino Linotype"},
        // Office families and free families with widths of their own stay.
        {L"Calibri", FontKind::Unknown, L"Calibri"},
        {L"Georgia", FontKind::Serif, L"Georgia"},
        {L"Deja Vu Sans", FontKind::Unknown, L"Deja Vu Sans"},
        // Unknown names go by the flags, and keep their name without any.
        {L"Adv OT5843c571", FontKind::Serif, L"Times New Roman"},
        {L"Adv OT863180fb", FontKind::FixedPitch, L"Courier New"},
        {L"Private Face", FontKind::Unknown, L"Private Face"},
        // Two-letter TeX families need a face code after them.
        {L"Cmyk Display", FontKind::Unknown, L"Cmyk Display"},
        {L"Echo Sans", FontKind::Unknown, L"Echo Sans"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OfficeFontName(c.font, c.kind), c.office)
            << std::string(c.font, c.font + std::wstring(c.font).size());
}

TEST(WriterFonts, TheWordFamilyWritersNameTheOfficeFamily)
{
    Document document = EmptyDocument();
    reflowcore::Run run;
    run.text = L"Serif text";
    run.style.font = L"CMR10";
    run.style.fontKind = FontKind::Serif;
    document.sections[0].body.push_back(AddParagraph(document, {run}));
    unit::ScratchFolder scratch;
    const std::filesystem::path rtf = scratch.path / "fonts.rtf";
    ASSERT_EQ(WriteRtf(document, rtf.wstring(), OptionStore()), 0);
    std::ifstream in(rtf, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Times New Roman;"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("CMR10"), std::string::npos) << text.str();
}

} // namespace
