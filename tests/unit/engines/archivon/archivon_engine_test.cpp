// The PDF/A engine as the framework binds it: libArchivon.so loaded from
// the build's support directory, its entry points called by name. Each
// fault fixture is a conforming file the engine converted, with one fault
// put in by qpdf; the report is read back by the framework's own reader.
#include "tests/unit/engines/archivon/archivon_harness.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

namespace {

using namespace nf_archivon_test;

// One row of the fault table: a conforming file is made at a level, altered by one fault, then
// validated at that same level, so what the report names can be put down to the alteration.
struct FaultCase {
    const char* name;
    // Used twice, for the base file and for the validation; a different level in either place
    // would add failures of its own.
    int32_t code;
    std::function<void(QPDF&, QPDFWriter*)> fault;
    // Matched whole against the set of reported clauses. L"6.4" is not met by a report of "6.4.1",
    // unlike the corpus test, which takes clauses below the expected one too.
    const wchar_t* clause;
    // Handed to Alter for the written copy, and also the value the report's encrypted flag must
    // have, so the unencrypted rows check that the flag stays off.
    bool encrypt;
};

// Only the expected clause is required; a fault may make the report name others beside it. Each
// row gets its own base, and faulty.pdf is written anew each time.
TEST_F(ArchivonTest, EachFaultFailsWithItsClause)
{
    // The returned lambda outlives this call and keeps only the pointer, which holds because the
    // keys passed are string literals.
    const auto removeKey = [](const char* key) {
        return [key](QPDF& pdf, QPDFWriter*) { pdf.getRoot().removeKey(key); };
    };
    const auto replaceMetadata = [](QPDF& pdf, QPDFWriter*) {
        const std::string xmp =
            "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
            "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about=''"
            " xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:format>application/pdf</dc:format></rdf:Description>"
            "</rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
        // A new stream is an indirect object of this document, so the catalog entry set below
        // becomes a reference, the one form a PDF allows for a stream.
        QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, xmp);
        stream.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
        stream.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
        pdf.getRoot().replaceKey("/Metadata", stream);
    };
    const auto unembeddedFont = [](QPDF& pdf, QPDFWriter*) { AddUnembeddedFont(pdf, "Helvetica"); };
    const auto javaScript = [](QPDF& pdf, QPDFWriter*) {
        // The doubled backslashes leave app.alert\(1\) for the parser: escaped parentheses inside
        // a PDF string.
        pdf.getRoot().replaceKey("/OpenAction", QPDFObjectHandle::parse("<< /S /JavaScript /JS (app.alert\\(1\\)) >>"));
    };
    // A fill opacity of 0.5 makes the rectangle transparent. The q and Q around it keep the
    // graphics state from reaching other content of the page.
    const auto transparency = [](QPDF& pdf, QPDFWriter*) {
        AddToPage(pdf, "/ExtGState", "/GS1", QPDFObjectHandle::parse("<< /Type /ExtGState /ca 0.5 >>"),
                  "q /GS1 gs 0 0 1 rg 50 50 100 100 re f Q\n");
    };
    // Flags 6 are Hidden (2) plus Print (4). With the print flag set and an appearance supplied,
    // being hidden is what is left for the engine to object to.
    const auto hiddenAnnotation = [](QPDF& pdf, QPDFWriter*) {
        QPDFObjectHandle appearance = QPDFObjectHandle::newStream(&pdf, std::string());
        appearance.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        appearance.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 10 10]"));
        QPDFObjectHandle annotation =
            QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Square /Rect [10 10 20 20] /F 6 >>");
        // The appearance is a stream and cannot be written inside the parsed text. getKey returns
        // a handle to the same dictionary, so the /N set through it on the next line lands in the
        // annotation.
        annotation.replaceKey("/AP", QPDFObjectHandle::newDictionary());
        annotation.getKey("/AP").replaceKey("/N", appearance);
        FirstPage(pdf).replaceKey(
            "/Annots", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{pdf.makeIndirectObject(annotation)}));
    };
    // Most faults appear at two parts because the clause numbers differ: an unembedded font is
    // 6.2.11.4.1 at part 2 and 6.3.4 at part 1. Transparency has a row at part 1 alone, as part 2
    // permits it.
    const std::vector<FaultCase> cases = {
        {"encrypted", k2B, [](QPDF&, QPDFWriter*) {}, L"6.1.3", true},
        {"no metadata (part 2)", k2B, removeKey("/Metadata"), L"6.6.2.1", false},
        {"no metadata (part 1)", k1B, removeKey("/Metadata"), L"6.7.2", false},
        {"metadata without pdfaid", k2B, replaceMetadata, L"6.6.4", false},
        {"metadata without pdfaid (part 1)", k1B, replaceMetadata, L"6.7.11", false},
        {"no output intent for DeviceRGB", k2B, removeKey("/OutputIntents"), L"6.2.4.3", false},
        {"no output intent for DeviceRGB (part 1)", k1B, removeKey("/OutputIntents"), L"6.2.3.3", false},
        {"unembedded font", k2B, unembeddedFont, L"6.2.11.4.1", false},
        {"unembedded font (part 1)", k1B, unembeddedFont, L"6.3.4", false},
        {"JavaScript action", k2B, javaScript, L"6.5.1", false},
        {"JavaScript action (part 1)", k1B, javaScript, L"6.6.1", false},
        {"transparency at part 1", k1B, transparency, L"6.4", false},
        {"hidden annotation", k3B, hiddenAnnotation, L"6.3.2", false},
        {"hidden annotation (part 1)", k1B, hiddenAnnotation, L"6.5.3", false},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = ConformingBase(c.code);
        const std::string faulty = At("faulty.pdf");
        Alter(base, faulty, c.fault, c.encrypt);
        const Outcome outcome = session.Validate(faulty, c.code);
        EXPECT_NE(outcome.status, 0);
        EXPECT_EQ(outcome.clauses.count(c.clause), 1u)
            << "clause " << std::string(c.clause, c.clause + wcslen(c.clause));
        EXPECT_EQ(outcome.encrypted, c.encrypt);
        // One file was validated, so the report must hold one result, however many clauses that
        // result names.
        EXPECT_EQ(outcome.results, 1);
    }
}

// The counterpart of the transparency row above: the same painting, with a blend mode added, must
// pass at 2B. Without this, an engine that refused transparency at every level would still satisfy
// the table.
TEST_F(ArchivonTest, TransparencyIsAllowedFromPartTwo)
{
    const std::string base = ConformingBase(k2B);
    const std::string transparent = At("transparent.pdf");
    Alter(base, transparent, [](QPDF& pdf, QPDFWriter*) {
        AddToPage(pdf, "/ExtGState", "/GS1", QPDFObjectHandle::parse("<< /Type /ExtGState /ca 0.5 /BM /Multiply >>"),
                  "q /GS1 gs 0 0 1 rg 50 50 100 100 re f Q\n");
    });
    const Outcome outcome = session.Validate(transparent, k2B);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.clauses.empty());
}

// A failed conversion still leaves its output here: the status is not 0, yet 1a.pdf is there to be
// validated at 1B afterwards.
TEST_F(ArchivonTest, AccessibleLevelsNeedTheStructureTree)
{
    const std::string plain = At("plain.pdf");
    WritePlainPdf(plain);
    const Outcome converted = session.Convert(plain, At("1a.pdf"), k1A);
    EXPECT_NE(converted.status, 0) << "a file without structure cannot become 1a";
    EXPECT_EQ(converted.clauses.count(L"6.8.3.3"), 1u);
    EXPECT_EQ(converted.clauses.count(L"6.8.2.2"), 1u);
    EXPECT_TRUE(converted.missingStructTreeRoot);
    EXPECT_EQ(converted.mode, 3) << "the report's target is PDF/A-1A";
    // The same file at 1b lacks nothing: its claim of level A meets level B.
    const Outcome atB = session.Validate(At("1a.pdf"), k1B);
    EXPECT_EQ(atB.status, 0);
    EXPECT_TRUE(atB.clauses.empty());
}

// Reading the claim and validating against it are separate calls. Level code 9 asks Validate to
// take the level from the file's own metadata, so a converted file must pass without its level
// being named.
TEST_F(ArchivonTest, TheLevelClaimedInTheMetadataIsRead)
{
    const struct {
        int32_t code;
    } levels[] = {{k1B}, {k2U}, {k3B}};
    for (const auto& level : levels) {
        const std::string base = ConformingBase(level.code);
        EXPECT_EQ(Engine().GetPdfAModeFromMetadata(Wide(base).c_str()), level.code);
        EXPECT_EQ(session.Validate(base, 9).status, 0) << "validation at the claimed level";
    }
    EXPECT_EQ(Engine().GetPdfAModeFromMetadata(Wide(CorpusFile("sample-files/021-pdfa/crazyones-pdfa.pdf")).c_str()),
              k1B);
    // A readable file without a claim, a missing file and a null path all give kNone; a caller
    // cannot tell them apart by this answer.
    EXPECT_EQ(
        Engine().GetPdfAModeFromMetadata(Wide(CorpusFile("sample-files/001-trivial/minimal-document.pdf")).c_str()),
        kNone);
    EXPECT_EQ(Engine().GetPdfAModeFromMetadata(Wide(At("missing.pdf")).c_str()), kNone);
    EXPECT_EQ(Engine().GetPdfAModeFromMetadata(nullptr), kNone);
}

// A corpus file converted keeps its pages and text, passes our validator
// and qpdf's check. At part 1 its pages stop being transparency groups,
// which paint nothing transparent there.
TEST_F(ArchivonTest, ConvertedCorpusFileConformsAndKeepsItsText)
{
    const std::string source =
        CorpusFile("sample-files/002-trivial-libre-office-writer/002-trivial-libre-office-writer.pdf");
    QPDF before;
    before.processFile(source.c_str());
    // Guards the comparison at the end of the loop, which two empty texts would also satisfy.
    EXPECT_FALSE(TextOf(source).empty());
    for (const int32_t code : {k1B, k2B, k3B}) {
        SCOPED_TRACE(code);
        const std::string target = At("converted.pdf");
        const Outcome converted = session.Convert(source, target, code);
        // The checks below read the target, so a failed conversion ends the whole test here, the
        // remaining levels included.
        ASSERT_EQ(converted.status, 0);
        EXPECT_EQ(session.Validate(target, code).status, 0);
        // qpdf exits with 0 only when it has neither errors nor warnings, so a file it merely
        // warns about fails here too.
        const nf_test::ToolOutput check = nf_test::RunTool("qpdf --check " + nf_test::ShellQuoted(target));
        EXPECT_EQ(check.code, 0) << check.text;
        // Declared inside the loop so the target is closed before the next level writes to the
        // same path.
        QPDF after;
        after.processFile(target.c_str());
        EXPECT_EQ(after.getAllPages().size(), before.getAllPages().size());
        EXPECT_EQ(TextOf(target), TextOf(source));
    }
}

// The clauses are compared as whole sets here, so a second, unrelated clause in the report would
// fail the test. Status 2 goes with both refusals.
TEST_F(ArchivonTest, WhatCannotBeConvertedIsAFailureOfTheFile)
{
    const std::string plain = At("plain.pdf");
    WritePlainPdf(plain);
    const std::string unembedded = At("unembedded.pdf");
    // Symbolic: its codes name no glyphs a substitute could show.
    Alter(plain, unembedded, [](QPDF& pdf, QPDFWriter*) {
        // Flags 4 mark the font as symbolic, and it has no /Encoding to give its codes a meaning.
        AddToPage(pdf, "/Font", "/F1",
                  QPDFObjectHandle::parse("<< /Type /Font /Subtype /TrueType /BaseFont /NoSuchFontAnywhere"
                                          " /FirstChar 65 /LastChar 65 /Widths [500] /FontDescriptor << /Type"
                                          " /FontDescriptor /FontName /NoSuchFontAnywhere /Flags 4 >> >>"),
                  "BT /F1 12 Tf 72 720 Td (A) Tj ET\n");
    });
    const Outcome font = session.Convert(unembedded, At("font.pdf"), k2B);
    EXPECT_EQ(font.status, 2);
    EXPECT_EQ(font.clauses, std::set<std::wstring>{L"6.2.11.4.1"});

    const std::string transparent = At("transparent.pdf");
    Alter(plain, transparent, [](QPDF& pdf, QPDFWriter*) {
        // Nothing is painted between q and Q: a page that merely selects a half-opaque state is
        // already refused at part 1.
        AddToPage(pdf, "/ExtGState", "/GS1", QPDFObjectHandle::parse("<< /ca 0.5 >>"), "q /GS1 gs Q\n");
    });
    const Outcome level1 = session.Convert(transparent, At("level1.pdf"), k1B);
    EXPECT_EQ(level1.status, 2);
    EXPECT_EQ(level1.clauses, std::set<std::wstring>{L"6.4"});
}

// A standard font the file names but lacks is embedded from a system font
// of the same widths; the text stays as it was.
TEST_F(ArchivonTest, AMissingStandardFontIsEmbeddedFromTheSystem)
{
    const std::string plain = At("plain.pdf");
    WritePlainPdf(plain);
    const std::string unembedded = At("helvetica.pdf");
    Alter(plain, unembedded,
          [](QPDF& pdf, QPDFWriter*) { AddUnembeddedFont(pdf, "Helvetica-Bold", "Hello, embedded world"); });
    const std::string target = At("embedded.pdf");
    ExpectConforming(unembedded, target, k2U);
    QPDF pdf;
    pdf.processFile(target.c_str());
    QPDFObjectHandle font = FirstPage(pdf).getKey("/Resources").getKey("/Font").getKey("/F1");
    // /FontFile2 is the entry for a TrueType program, so the embedded system font is of that kind.
    EXPECT_TRUE(font.getKey("/FontDescriptor").getKey("/FontFile2").isStream());
    EXPECT_EQ(font.getKey("/Widths").getArrayNItems(), 224);
    EXPECT_EQ(TextOf(target), TextOf(unembedded));
    // Rules out the case where both texts agree because neither file yields any.
    EXPECT_NE(TextOf(target).find("Hello, embedded world"), std::string::npos);
}

// A font of a family that is not installed is embedded as the URW family of
// its kind, whose widths it then takes: dictionary and program agree.
TEST_F(ArchivonTest, AFontNotInstalledGetsASubstituteOfItsKind)
{
    const std::string plain = At("plain.pdf");
    WritePlainPdf(plain);
    const std::string unembedded = At("serif.pdf");
    Alter(plain, unembedded, [](QPDF& pdf, QPDFWriter*) {
        // Flags 34 are Serif (2) plus Nonsymbolic (32), which tell the kind of the font. The width
        // of 999 is deliberately unlike a real H, so the 778 expected below can only have come
        // from the substitute.
        AddToPage(pdf, "/Font", "/F1",
                  QPDFObjectHandle::parse("<< /Type /Font /Subtype /TrueType /BaseFont /NoSuchSerif-Bold"
                                          " /Encoding /WinAnsiEncoding /FirstChar 72 /LastChar 72 /Widths [999]"
                                          " /FontDescriptor << /Type /FontDescriptor /FontName /NoSuchSerif-Bold"
                                          " /Flags 34 /ItalicAngle 0 >> >>"),
                  "BT /F1 12 Tf 72 720 Td (H) Tj ET\n");
    });
    const std::string target = At("substituted.pdf");
    ExpectConforming(unembedded, target, k2B);
    QPDF pdf;
    pdf.processFile(target.c_str());
    QPDFObjectHandle font = FirstPage(pdf).getKey("/Resources").getKey("/Font").getKey("/F1");
    // The source called the font TrueType. The substitute is a Type 1 program, so the dictionary's
    // subtype must change with it, and the program sits under /FontFile.
    EXPECT_EQ(font.getKey("/Subtype").getName(), "/Type1");
    EXPECT_TRUE(font.getKey("/FontDescriptor").getKey("/FontFile").isStream());
    // /Widths starts at /FirstChar, which the conversion may have changed. With a first code of 32
    // the H (72) is entry 40; with 72 it is entry 0.
    const int h = 'H' - static_cast<int>(font.getKey("/FirstChar").getIntValue());
    EXPECT_EQ(font.getKey("/Widths").getArrayItem(h).getIntValue(), 778) << "Nimbus Roman Bold's H";
    EXPECT_NE(TextOf(target).find('H'), std::string::npos);
}

// At the U levels a font's glyph names become its ToUnicode map: the names
// of WinAnsi (the dashes in their places), ligatures and uniXXXX names.
TEST_F(ArchivonTest, GlyphNamesBecomeTheUnicodeMapOfAFont)
{
    const std::string plain = At("plain.pdf");
    WritePlainPdf(plain);
    const std::string named = At("named.pdf");
    Alter(plain, named, [](QPDF& pdf, QPDFWriter*) {
        // The differences count up from 65, so A is endash, B emdash, C fi, D uni00E9 and E
        // quotedblleft. The page's ABCDE must then read as two dashes, the letters f and i, an
        // accented e and an opening quote.
        AddToPage(pdf, "/Font", "/F1",
                  QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Oddly /Encoding"
                                          " << /Differences [65 /endash /emdash /fi /uni00E9 /quotedblleft] >> >>"),
                  "BT /F1 12 Tf 72 720 Td (ABCDE) Tj ET\n");
    });
    // This conversion fails on the font but still writes mapped.pdf, whose text is read below; the
    // map is made even where the font cannot be embedded.
    const Outcome converted = session.Convert(named, At("mapped.pdf"), k2U);
    EXPECT_EQ(converted.clauses, (std::set<std::wstring>{L"6.2.11.2", L"6.2.11.4.1"}))
        << "no font named Oddly to embed, nor widths in its dictionary";
    const std::string text = TextOf(At("mapped.pdf"));
    EXPECT_NE(text.find("\u2013\u2014fi\u00e9\u201c"), std::string::npos) << text;
}

// The source gathers several forbidden things at once: encryption, JavaScript in two places, a
// hidden annotation and a launch link. It is validated first, so the later pass shows that the
// conversion removed faults the engine does see.
TEST_F(ArchivonTest, ConversionTakesOutWhatTheLevelForbids)
{
    const std::string plain = At("plain.pdf");
    WritePlainPdf(plain);
    const std::string faulty = At("faulty.pdf");
    Alter(
        plain, faulty,
        [](QPDF& pdf, QPDFWriter*) {
            pdf.getRoot().replaceKey("/OpenAction", QPDFObjectHandle::parse("<< /S /JavaScript /JS (1) >>"));
            pdf.getRoot().replaceKey("/Names", QPDFObjectHandle::parse("<< /JavaScript << /Names [] >> >>"));
            // Flags 2 mean Hidden without Print. The square and the last popup have them; the
            // first popup has no flags at all.
            FirstPage(pdf).replaceKey(
                "/Annots", QPDFObjectHandle::parse("[<< /Type /Annot /Subtype /Square /Rect [1 1 9 9] /F 2 >>"
                                                   " << /Type /Annot /Subtype /Link /Rect [1 1 9 9]"
                                                   " /A << /S /Launch /F (x.exe) >> >>"
                                                   " << /Type /Annot /Subtype /Popup /Rect [1 1 9 9] >>"
                                                   " << /Type /Annot /Subtype /Popup /Rect [1 1 9 9] /F 2 >>]"));
            pdf.getTrailer().replaceKey(
                "/Info", pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Title (A title) /Author (Someone) >>")));
        },
        true);
    const Outcome before = session.Validate(faulty, k1B);
    EXPECT_EQ(before.clauses.count(L"6.6.1"), 1u);
    EXPECT_EQ(before.clauses.count(L"6.1.3"), 1u);
    const std::string target = At("converted.pdf");
    ExpectConforming(faulty, target, k1B);
    QPDF pdf;
    pdf.processFile(target.c_str());
    EXPECT_FALSE(pdf.isEncrypted());
    EXPECT_EQ(pdf.getTrailer().getKey("/Info").getKey("/Title").getUTF8Value(), "A title");
    // PDF/A requires a file identifier in the trailer, an array of two strings.
    EXPECT_EQ(pdf.getTrailer().getKey("/ID").getArrayNItems(), 2);
    // The square's flags went from 2 to 4: Hidden cleared, Print set.
    EXPECT_EQ(FirstPage(pdf).getKey("/Annots").getArrayItem(0).getKey("/F").getIntValue(), 4);
    // A popup without flags keeps none; one with flags has them made printable and shown.
    std::vector<QPDFObjectHandle> popups;
    // Popups are picked by subtype, so it does not matter whether the launch link before them was
    // kept or dropped.
    for (QPDFObjectHandle annotation : FirstPage(pdf).getKey("/Annots").aitems()) {
        if (annotation.getKey("/Subtype").isNameAndEquals("/Popup")) {
            popups.push_back(annotation);
        }
    }
    // The indexing below needs both popups, so a wrong count stops the test here.
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_FALSE(popups[0].hasKey("/F"));
    EXPECT_EQ(popups[1].getKey("/F").getIntValue(), 4);
    EXPECT_EQ(pdf.getPDFVersion(), "1.4");
}

TEST_F(ArchivonTest, TheTargetIsWrittenWholeOrNotAtAll)
{
    const std::string plain = At("plain.pdf");
    WritePlainPdf(plain, "BT /F1 12 Tf 72 720 Td (Kept) Tj ET\n");
    // qpdf reads objects from its input while it writes, so the altered copy goes to another name
    // and is then renamed over the original.
    Alter(plain, plain + ".x", [](QPDF& pdf, QPDFWriter*) { AddUnembeddedFont(pdf, "Helvetica", "Kept"); });
    fs::rename(plain + ".x", plain);
    // Source and target are one path: the engine must have finished with the source before the
    // result takes its place.
    const Outcome inPlace = session.Convert(plain, plain, k2B);
    EXPECT_EQ(inPlace.status, 0) << "the source converted over itself";
    EXPECT_NE(TextOf(plain).find("Kept"), std::string::npos);
    // An unwritable target is reported against the file, with status 6 and at least one clause,
    // and the missing folders are not created.
    const Outcome nowhere = session.Convert(plain, At("no/such/folder/out.pdf"), k2B);
    EXPECT_EQ(nowhere.status, 6);
    EXPECT_FALSE(nowhere.clauses.empty());
    EXPECT_FALSE(fs::exists(folder.path / "no")) << "nothing is made where the target cannot be";
}

TEST_F(ArchivonTest, TheWatermarkIsStampedInAnEmbeddedFont)
{
    const std::string plain = At("plain.pdf");
    WritePlainPdf(plain);
    // The watermark is a setting of the session's handle, so it must be made before the conversion
    // it is to appear in.
    ASSERT_EQ(Engine().PdfAConverterSetTextWatermark(session.Handle(), L"CONFIDENTIAL", L"https://example.org/", false,
                                                     0.0f, true, 0x0080FF, false, 1.0f, false, 1, 1),
              0);
    const std::string target = At("stamped.pdf");
    // At a U level text needs a Unicode mapping, so the stamp has to bring one along with its
    // font; that is also what lets its word be found in the text.
    ExpectConforming(plain, target, k2U);
    const std::string text = TextOf(target);
    EXPECT_NE(text.find("CONFIDENTIAL"), std::string::npos) << text;
}

TEST_F(ArchivonTest, UnreadableFilesAreNeverCompliant)
{
    const std::string damaged = At("damaged.pdf");
    // The doubled signs are for printf: the file gets a valid header line, then the word garbage,
    // with no objects or trailer.
    nf_test::RunTool("printf '%%PDF-1.4\\ngarbage' > " + nf_test::ShellQuoted(damaged));
    const std::string missing = At("missing.pdf");
    for (const std::string& path : {damaged, missing}) {
        SCOPED_TRACE(path);
        const Outcome outcome = session.Validate(path, k2B);
        EXPECT_NE(outcome.status, 0);
        EXPECT_FALSE(outcome.clauses.empty());
        // Check answers the other way round from Validate: 0 here means not compliant, while a
        // status of 0 there means success.
        EXPECT_EQ(Engine().PdfAConverterCheck(session.Handle(), k2B, Wide(path).c_str()), 0);
        EXPECT_NE(session.Convert(path, At("out.pdf"), k2B).status, 0);
    }
    EXPECT_EQ(session.Validate(missing, 9).status, 2) << "a level to detect that the file does not claim";
    // Numbers without a file in the corpus are passed over.
    for (int index = 1; index <= 20; ++index) {
        const std::string path = CorpusFile("qpdf/damaged/bad" + std::to_string(index) + ".pdf");
        if (fs::exists(path)) {
            EXPECT_NE(session.Validate(path, k2B).status, 0) << path;
        }
    }
}

TEST_F(ArchivonTest, BadHandlesLevelsAndArgumentsAreRefused)
{
    int32_t status = 0;
    const wchar_t* paths[] = {L"/nowhere.pdf"};
    int marker = 0;
    // A non-null address that PdfAConverterCreate never gave out. The engine has to recognise its
    // own handles, as a null check would let this one through.
    PdfAConverterHandle stranger = &marker;
    EXPECT_NE(Engine().PdfAConverterCreate(nullptr), 0);
    EXPECT_NE(Engine().PdfAConverterSetLog(stranger, L"/tmp/x.xml", true, L"en"), 0);
    // Even with no handle to work on, the caller's status is filled in, so a caller reading only
    // the statuses does not take the file for validated.
    EXPECT_NE(Engine().PdfAConverterValidate(nullptr, k2B, 1, paths, &status), 0);
    EXPECT_EQ(status, 21) << "not validated";
    EXPECT_NE(Engine().PdfAConverterClose(stranger), 0);
    EXPECT_EQ(Engine().PdfAConverterCheck(nullptr, k2B, paths[0]), 0);
    // 9 is left out because it is accepted, as the request to detect the level.
    for (int32_t code : {8, 11, -1}) {
        status = 0;
        EXPECT_NE(Engine().PdfAConverterValidate(session.Handle(), code, 1, paths, &status), 0) << code;
        // Set back to 0 because the validation may have left 21 behind, which would satisfy the
        // check below without the conversion writing anything.
        status = 0;
        Engine().PdfAConverterConvert(session.Handle(), code, 1, paths, paths, &status);
        EXPECT_EQ(status, 21) << code;
    }
    EXPECT_NE(Engine().PdfAConverterValidate(session.Handle(), k2B, 1, nullptr, &status), 0);
    // With a count of 0 there is nothing to read or write, so null arrays are accepted and the
    // call succeeds.
    EXPECT_EQ(Engine().PdfAConverterConvert(session.Handle(), k2B, 0, nullptr, nullptr, nullptr), 0);
}

// A global, since the engine takes a plain function pointer that cannot capture; the test sets it
// to 0 before the first run.
int32_t g_progressCalls = 0;
// The context alone decides the answer: null gives 1, go on, and anything else gives 0, stop.
int32_t StopAtOnce(int32_t, int32_t, int32_t, const wchar_t*, void* context)
{
    ++g_progressCalls;
    return context == nullptr ? 1 : 0;
}

TEST_F(ArchivonTest, ProgressZeroStopsTheEngine)
{
    const std::string plain = At("plain.pdf");
    WritePlainPdf(plain);
    const std::wstring wide = Wide(plain);
    const wchar_t* paths[] = {wide.c_str(), wide.c_str()};
    // Both start at 0, the value of a success, so the 21s expected after the stop must have been
    // written by the engine, also for the second file it never reached.
    int32_t statuses[2] = {0, 0};
    // Its value is never read; a non-null address is enough to make the callback stop.
    int stop = 1;
    g_progressCalls = 0;
    ASSERT_EQ(Engine().PdfAConverterAttachProgressCallback(session.Handle(), StopAtOnce, nullptr, &stop), 0);
    EXPECT_NE(Engine().PdfAConverterValidate(session.Handle(), k2B, 2, paths, statuses), 0);
    EXPECT_EQ(g_progressCalls, 1);
    EXPECT_EQ(statuses[0], 21);
    EXPECT_EQ(statuses[1], 21);
    // Attached again without detaching first: the new null context takes the place of the old one,
    // and the same callback now lets the run continue.
    ASSERT_EQ(Engine().PdfAConverterAttachProgressCallback(session.Handle(), StopAtOnce, nullptr, nullptr), 0);
    // The call returns 0 although the first file's status is 2: its result tells whether the run
    // completed, the statuses how each file fared.
    EXPECT_EQ(Engine().PdfAConverterValidate(session.Handle(), k2B, 2, paths, statuses), 0);
    EXPECT_EQ(statuses[0], 2) << "a plain file claims no level";
    // The counter still holds the 1 of the stopped run, so this asks for at least two more calls
    // from the run over two files.
    EXPECT_GE(g_progressCalls, 3);
    ASSERT_EQ(Engine().PdfAConverterDetachProgressCallback(session.Handle()), 0);
}

} // namespace
