// The document information through its exports: the eight properties, their
// XMP mirror as outside readers (exiftool, qpdf) see it after a save, and the
// reports of what cannot be written.
#include "pdf/document/exports/info_exports.h"
#include "tests/abi/abi_support.h"
#include "tests/abi/document_api.h"
#include "tests/abi/emitted_text.h"
#include "tests/abi/pdf_objects_api.h"
#include "tests/common/client_tool.h"
#include "tests/common/pdf_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace fe;

namespace {

// A small file whose trailer names object 3 as its information dictionary;
// the catalog gets `catalogEntries`, and further objects follow as 4, 5, ...
std::string WriteFileWithInfo(const ScratchFolder& folder, const std::string& name, const std::string& info,
                              const std::string& catalogEntries = "", const std::vector<std::string>& more = {})
{
    // The order of the bodies fixes the object numbers, counted from 1: catalog 1, page tree 2,
    // information 3, then `more`. The references 2 0 R here and 3 0 R in the trailer rest on it,
    // so nothing may be put in between.
    std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R " + catalogEntries + " >>",
                                       "<< /Type /Pages /Kids [] /Count 0 >>", info};
    bodies.insert(bodies.end(), more.begin(), more.end());
    std::string bytes = nf_test::PdfFileOf(bodies);
    // The trailer follows the cross-reference table, so no offset moves.
    const std::string root = "/Root 1 0 R";
    // rfind picks the last "/Root 1 0 R", so the same text inside a body is left alone. Without a
    // match it gives npos, and replace then throws std::out_of_range instead of leaving a file
    // with no /Info.
    bytes.replace(bytes.rfind(root), root.size(), root + " /Info 3 0 R");
    const std::string path = folder / name;
    // The stream is a temporary, closed at the end of this statement, so a caller can open the
    // path at once. Binary mode keeps line ends as they are; the cross-reference offsets count
    // bytes.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// One text property: its exports and the tags exiftool shows it under in the XMP
// packet.
struct TextProperty {
    // The key in the information dictionary, which pdfinfo also prints as the label before a
    // colon.
    const char* name;
    // Gives a raw buffer that has to go through TakeString, as Text does.
    char16_t* (*get)(void*);
    // Takes null too, which counts as the empty text.
    void (*set)(void*, const char16_t*);
    // The group in front of the colon makes exiftool answer from the XMP packet and not from the
    // information dictionary.
    const char* xmpTag;
};

// Info handles and dates are raw pointers here, with no owner class around them. A test opens the
// document, gets a handle from CreateInfo, works on it through the helpers and gives it back with
// Delete, which may also come after the document was closed.
class InfoTest : public ExportTest {
protected:
    std::vector<TextProperty> Texts() const
    {
        // The order has to match kValues: the tests pair entry i here with kValues[i], so
        // Keywords, entry 3, gets the text with the characters XML must escape. A property added
        // or moved here needs the same change there.
        return {
            {"Title", NF_FN(Lib(), NorvaFramework_Pdf_Info_GetTitle), NF_FN(Lib(), NorvaFramework_Pdf_Info_SetTitle),
             "XMP-dc:Title"},
            {"Author", NF_FN(Lib(), NorvaFramework_Pdf_Info_GetAuthor), NF_FN(Lib(), NorvaFramework_Pdf_Info_SetAuthor),
             "XMP-dc:Creator"},
            {"Subject", NF_FN(Lib(), NorvaFramework_Pdf_Info_GetSubject),
             NF_FN(Lib(), NorvaFramework_Pdf_Info_SetSubject), "XMP-dc:Description"},
            {"Keywords", NF_FN(Lib(), NorvaFramework_Pdf_Info_GetKeywords),
             NF_FN(Lib(), NorvaFramework_Pdf_Info_SetKeywords), "XMP-pdf:Keywords"},
            {"Creator", NF_FN(Lib(), NorvaFramework_Pdf_Info_GetCreator),
             NF_FN(Lib(), NorvaFramework_Pdf_Info_SetCreator), "XMP-xmp:CreatorTool"},
            {"Producer", NF_FN(Lib(), NorvaFramework_Pdf_Info_GetProducer),
             NF_FN(Lib(), NorvaFramework_Pdf_Info_SetProducer), "XMP-pdf:Producer"},
        };
    }

    // Each call makes a new handle, even for the same document, and the caller has to pass it to
    // Delete.
    void* CreateInfo(const FrontDocument& doc) const { return NF_FN(Lib(), NorvaFramework_Pdf_Info_Create)(doc.Pdf()); }
    std::string Text(void* info, char16_t* (*get)(void*)) const { return Utf8(Lib().TakeString(get(info))); }
    bool Modified(const FrontDocument& doc) const
    {
        return doc.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_IsModified_get)) != 0;
    }

    // The date's "D:" text, or "none" for no date.
    std::string DateText(void* date) const
    {
        // A getter gives null for a missing or empty date, so there is neither a text to ask for
        // nor an object to delete.
        if (date == nullptr) {
            return "none";
        }
        // The text is taken before the date is deleted on the next line. Since the helper uses up
        // the date, a getter's result can be passed straight in and must not be used afterwards.
        std::string text = Utf8(Lib().TakeString(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_ToString)(date)));
        NF_FN(Lib(), delete_NorvaFramework_Pdf_Plumbing_PdfDate)(date);
        return text;
    }
    void SetDate(void* info, void (*set)(void*, void*), const char16_t* text) const
    {
        // A null text passes a null date on to the setter, which stores the empty text. The
        // overload taken here builds the date from its "D:" form; the one without arguments gives
        // a date that is not valid.
        void* date = text == nullptr ? nullptr : NF_FN(Lib(), new_NorvaFramework_Pdf_Plumbing_PdfDate__SWIG_2)(text);
        set(info, date);
        // The setter does not take the date over, so it is deleted here once the call is done.
        if (date != nullptr) {
            NF_FN(Lib(), delete_NorvaFramework_Pdf_Plumbing_PdfDate)(date);
        }
    }

    std::string Emitted(void* info) const { return EmittedText(NF_FN(Lib(), NorvaFramework_Pdf_Info_Emit), info); }

    // The information dictionary in PDF syntax.
    std::string InfoText(const FrontDocument& doc) const
    {
        Item dictionary(Lib(), NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetInfoDictionary)(doc.Pdf()),
                        Classes(Lib()).dictionary);
        // A document without a usable dictionary gives "none", a text in which no search for a key
        // such as "/Title" succeeds.
        return dictionary ? dictionary.Up().ToString() : "none";
    }

    // The XMP packet under the catalog's /Metadata, read through the object
    // layer.
    std::string Packet(const FrontDocument& doc) const
    {
        Item catalog(Lib(), NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetCatalogDictionary)(doc.Pdf()),
                     Classes(Lib()).dictionary);
        // The entry is looked up as a dictionary, but the bytes of the packet belong to the stream
        // object. The next step therefore goes from this value to its indirection item, which is
        // then read as a PdfStreamObject.
        Item value =
            catalog.Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValue), u"Metadata");
        Item stream = value.Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_0));
        // Without a stream the answer is "none", so a failed search shows that word in its message
        // and no call is made on an empty item.
        return stream ? stream.As("PdfStreamObject")
                            .Text(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfStreamObject_GetDataAsString))
                      : "none";
    }

    void Delete(void* info) const { NF_FN(Lib(), delete_NorvaFramework_Pdf_Info)(info); }

    // qpdf finds no fault in the saved file, and exiftool (where installed)
    // reads each tag's value.
    static void ExpectReadersRead(const std::string& saved,
                                  const std::vector<std::pair<const char*, std::string>>& tags)
    {
        const nf_test::ToolOutput check = nf_test::RunTool("qpdf --check '" + saved + "'");
        // qpdf ends with 0 only when it has neither errors nor warnings, so a file it could merely
        // repair fails here too.
        EXPECT_EQ(check.code, 0) << check.text;
        // Without exiftool just the tag comparison is left out; the structure check above has
        // already run.
        if (nf_test::HasProgram("exiftool")) {
            for (const auto& [tag, value] : tags) {
                EXPECT_EQ(nf_test::ExifTag(saved, tag), value) << tag;
            }
        }
    }
};

// Texts that need the UTF-16 form of a PDF string, and one made of the
// characters XML must escape.
const char* const kValues[] = {"Zoë’s “Bericht” — 日本語の題名",
                               "Ada Lovelace; Grace Hopper",
                               "Résumé of 𝄞 music",
                               "pdf, xmp; <tags> & \"quotes\"",
                               "Créateur ✓",
                               "Producteur 1.0 ©"};

TEST_F(InfoTest, EightPropertiesAreWrittenMirroredAndReadBackByOutsideReaders)
{
    // The whole test is skipped, not just a part, because most of what follows the save compares
    // exiftool's output.
    if (!nf_test::HasProgram("exiftool")) {
        GTEST_SKIP() << "exiftool is not installed";
    }
    ScratchFolder folder;
    // Works on a copy in the scratch folder, so the shared sample is not the file that is opened
    // for changes.
    const std::string source = folder.Copy("sample-files/004-pdflatex-4-pages/pdflatex-4-pages.pdf", "in.pdf");
    const std::string saved = folder / "out.pdf";
    {
        // The block ends the life of this document before the outside readers open the saved file.
        FrontDocument doc(Lib(), source.c_str());
        doc.Open();
        void* info = CreateInfo(doc);
        ASSERT_NE(info, nullptr);
        const auto texts = Texts();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // The pointer is good for this statement only, as the string made by U16 dies at its
            // end. The read on the next line therefore shows that the property kept its own text.
            texts[i].set(info, U16(kValues[i]).c_str());
            EXPECT_EQ(Text(info, texts[i].get), kValues[i]) << texts[i].name;
        }
        // The two dates cover both zone forms: an offset of one hour here and plain UTC, written
        // Z, on the next line. Each has its own spelling in PDF, in XMP and in exiftool's output.
        SetDate(info, NF_FN(Lib(), NorvaFramework_Pdf_Info_SetCreationDate), u"D:20240102030405+01'00'");
        SetDate(info, NF_FN(Lib(), NorvaFramework_Pdf_Info_SetModificationDate), u"D:20251231235958Z");
        EXPECT_TRUE(Modified(doc));
        doc.SaveAs(saved);
        Delete(info);
        // The message is built only when the check fails, that is with at least one report in the
        // list, so the index 0 exists whenever it is used.
        EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
    }

    const nf_test::ToolOutput check = nf_test::RunTool("qpdf --check '" + saved + "'");
    EXPECT_EQ(check.code, 0) << check.text;
    // exiftool reads a PDF string's surrogate pairs as two characters, so
    // the information dictionary is read by pdfinfo too.
    const std::string pdfinfo = nf_test::RunTool("pdfinfo -enc UTF-8 '" + saved + "'").text;
    const auto texts = Texts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_NE(pdfinfo.find(std::string(texts[i].name) + ":"), std::string::npos) << pdfinfo;
        // pdfinfo ends a value with a line break. Searching for the value together with it also
        // catches a text that goes on too long, which a search for the value alone would let pass.
        EXPECT_NE(pdfinfo.find(std::string(kValues[i]) + "\n"), std::string::npos) << texts[i].name << "\n" << pdfinfo;
        EXPECT_EQ(nf_test::ExifTag(saved, texts[i].xmpTag), kValues[i]) << texts[i].xmpTag;
    }
    // The PDF group reads the information dictionary and the XMP groups read the packet, so a save
    // that wrote just one of the two places fails here.
    EXPECT_EQ(nf_test::ExifTag(saved, "PDF:Title"), kValues[0]);
    // exiftool puts colons into the date and drops the apostrophes: D:20240102030405+01'00'
    // becomes 2024:01:02 03:04:05+01:00.
    EXPECT_EQ(nf_test::ExifTag(saved, "PDF:CreateDate"), "2024:01:02 03:04:05+01:00");
    EXPECT_EQ(nf_test::ExifTag(saved, "XMP-xmp:CreateDate"), "2024:01:02 03:04:05+01:00");
    EXPECT_EQ(nf_test::ExifTag(saved, "XMP-xmp:ModifyDate"), "2025:12:31 23:59:58Z");
    // The packet as stored: dates in ISO 8601, keywords in the PDF schema.
    const std::string packet = nf_test::ExifTag(saved, "XMP", "-b");
    // The stored form differs from what exiftool prints, which is why the raw packet is searched:
    // the day has dashes, a T stands before the time, and the offset +01'00' becomes +01:00.
    EXPECT_NE(packet.find("<xmp:CreateDate>2024-01-02T03:04:05+01:00</xmp:CreateDate>"), std::string::npos) << packet;
    EXPECT_NE(packet.find("<xmp:ModifyDate>2025-12-31T23:59:58Z</xmp:ModifyDate>"), std::string::npos) << packet;
    // In element text <, > and & are written as entities while the double quotes stay plain, so
    // kValues[3] is expected in exactly this mixed form.
    EXPECT_NE(packet.find("<pdf:Keywords>pdf, xmp; &lt;tags&gt; &amp; \"quotes\"</pdf:Keywords>"), std::string::npos)
        << packet;
    EXPECT_EQ(packet.find("dc:Keywords"), std::string::npos) << packet;

    // A new document on the saved path takes its values from the file, where the checks before the
    // save could have been met from memory.
    FrontDocument again(Lib(), saved.c_str());
    again.Open();
    void* info = CreateInfo(again);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(Text(info, texts[i].get), kValues[i]) << texts[i].name;
    }
    EXPECT_EQ(DateText(NF_FN(Lib(), NorvaFramework_Pdf_Info_GetCreationDate)(info)), "D:20240102030405+01'00'");
    EXPECT_EQ(DateText(NF_FN(Lib(), NorvaFramework_Pdf_Info_GetModificationDate)(info)), "D:20251231235958Z");
    // Creating an Info and reading all eight properties must not mark the document as changed.
    EXPECT_FALSE(Modified(again));
    Delete(info);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(InfoTest, AFileWithoutInformationGetsItOnTheFirstChange)
{
    ScratchFolder folder;
    const std::string bare = folder / "bare.pdf";
    std::ofstream(bare, std::ios::binary)
        << nf_test::PdfFileOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"});
    // A trailer whose /Info is no dictionary reads as none, and is replaced.
    for (const std::string& source : {bare, WriteFileWithInfo(folder, "string.pdf", "(no dictionary)")}) {
        SCOPED_TRACE(source);
        const std::string saved = source + ".saved.pdf";
        {
            FrontDocument doc(Lib(), source.c_str());
            doc.Open();
            // A handle is given although the file has no information dictionary; that dictionary
            // is made by the first real change.
            void* info = CreateInfo(doc);
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(Text(info, NF_FN(Lib(), NorvaFramework_Pdf_Info_GetTitle)), "");
            EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Info_GetCreationDate)(info), nullptr);
            // The six texts are listed even when empty, while a missing date is left out. The
            // order is alphabetical, not that of Texts().
            EXPECT_EQ(Emitted(info), "start:Info value:Author= value:Creator= value:Keywords= value:Producer= "
                                     "value:Subject= value:Title= end:");
            // An empty text equals the missing one: nothing is made.
            NF_FN(Lib(), NorvaFramework_Pdf_Info_SetTitle)(info, nullptr);
            EXPECT_FALSE(Modified(doc));
            EXPECT_TRUE(Reports().empty());

            // The first text that differs from the stored one creates the dictionary and the
            // packet together, and from here on the document counts as modified.
            NF_FN(Lib(), NorvaFramework_Pdf_Info_SetTitle)(info, u"Fresh");
            EXPECT_EQ(Text(info, NF_FN(Lib(), NorvaFramework_Pdf_Info_GetTitle)), "Fresh");
            EXPECT_TRUE(Modified(doc));
            EXPECT_NE(InfoText(doc).find("/Title (Fresh)"), std::string::npos) << InfoText(doc);
            // The object layer reads the packet as it is after each change.
            EXPECT_NE(Packet(doc).find(">Fresh</rdf:li>"), std::string::npos) << Packet(doc);
            // The second change has to work on the packet the first one made, not replace it: the
            // new author and the earlier title are both looked for below.
            NF_FN(Lib(), NorvaFramework_Pdf_Info_SetAuthor)(info, u"Second");
            EXPECT_NE(Packet(doc).find(">Second</rdf:li>"), std::string::npos) << Packet(doc);
            EXPECT_NE(Packet(doc).find(">Fresh</rdf:li>"), std::string::npos) << Packet(doc);
            doc.SaveAs(saved);
            Delete(info);
            EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
        }
        // Title is checked in both places, since the dictionary and the packet were both new in
        // this file.
        ExpectReadersRead(saved, {{"PDF:Title", "Fresh"}, {"XMP-dc:Title", "Fresh"}});
    }
}

TEST_F(InfoTest, ControlCodesStayOutOfTheXmpPacket)
{
    // XML cannot hold these control codes, not even as references: a packet
    // that held them would be no XML, and the next change could not read it.
    ScratchFolder folder;
    const std::string source = WriteFileWithInfo(folder, "controls.pdf", "<< /Title (Old) >>");
    const std::string saved = source + ".saved.pdf";
    {
        FrontDocument doc(Lib(), source.c_str());
        doc.Open();
        void* info = CreateInfo(doc);
        NF_FN(Lib(), NorvaFramework_Pdf_Info_SetTitle)(info, u"Bell\u0007 and\u001F unit\r\nend");
        // This change has to read the packet that the title has just been written to. Had a
        // control code got into it, the mirror would fail and leave a report, which the next line
        // would show.
        NF_FN(Lib(), NorvaFramework_Pdf_Info_SetAuthor)(info, u"Ada\u0001");
        EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
        // The information dictionary keeps the text whole; its mirror keeps
        // all XML can hold, the line end as references.
        EXPECT_EQ(Text(info, NF_FN(Lib(), NorvaFramework_Pdf_Info_GetTitle)), "Bell\a and\x1F unit\r\nend");
        const std::string packet = Packet(doc);
        // The codes U+0007 and U+001F are dropped without a blank in their place. The carriage
        // return must be the reference &#13;, because an XML parser turns a literal CR LF into a
        // single LF and the text would lose a character.
        EXPECT_NE(packet.find(">Bell and unit&#13;\nend</rdf:li>"), std::string::npos) << packet;
        // A code at the very end is dropped in the same way: "Ada" plus U+0001 is stored as "Ada".
        EXPECT_NE(packet.find(">Ada</rdf:li>"), std::string::npos) << packet;
        doc.SaveAs(saved);
        Delete(info);
    }
    EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
    ExpectReadersRead(saved, {{"XMP-dc:Creator", "Ada"}});
}

TEST_F(InfoTest, SettingTheStoredValueChangesNothing)
{
    ScratchFolder folder;
    // The author is a UTF-16 string in hex: FEFF is the byte order mark, 005A is Z and 00F6 is ö.
    // The subject is object 4, the one body passed as `more`.
    const std::string path = WriteFileWithInfo(folder, "info.pdf",
                                               "<< /Title (Same) /Author <FEFF005A00F6> /CreationDate "
                                               "(D:20200101000000+02'00') /Subject 4 0 R >>",
                                               "", {"(Through a reference)"});
    FrontDocument doc(Lib(), path.c_str());
    doc.Open();
    void* info = CreateInfo(doc);
    NF_FN(Lib(), NorvaFramework_Pdf_Info_SetTitle)(info, u"Same");
    // The comparison is made on the decoded text: "Zö" equals the stored hex string, however the
    // setter itself would have written it.
    NF_FN(Lib(), NorvaFramework_Pdf_Info_SetAuthor)(info, u"Zö");
    // The stored value is found through the reference 4 0 R, so the same text counts as no change
    // here as well.
    NF_FN(Lib(), NorvaFramework_Pdf_Info_SetSubject)(info, u"Through a reference");
    // Another date of the same text.
    SetDate(info, NF_FN(Lib(), NorvaFramework_Pdf_Info_SetCreationDate), u"D:20200101000000+02'00'");
    // One check covers all four setters above; any of them that wrote its equal value again would
    // set the flag.
    EXPECT_FALSE(Modified(doc));
    EXPECT_TRUE(Reports().empty());

    // A null text stores the empty text; a string reached through a
    // reference is changed in place.
    NF_FN(Lib(), NorvaFramework_Pdf_Info_SetTitle)(info, nullptr);
    EXPECT_EQ(Text(info, NF_FN(Lib(), NorvaFramework_Pdf_Info_GetTitle)), "");
    NF_FN(Lib(), NorvaFramework_Pdf_Info_SetSubject)(info, u"Changed");
    // The dictionary still holds the reference, so the new text went into object 4. Writing a
    // direct string here would leave other users of that object with the old text.
    EXPECT_NE(InfoText(doc).find("/Subject 4 0 R"), std::string::npos) << InfoText(doc);
    EXPECT_EQ(Text(info, NF_FN(Lib(), NorvaFramework_Pdf_Info_GetSubject)), "Changed");
    // No date writes the empty text; the getter then gives no date.
    SetDate(info, NF_FN(Lib(), NorvaFramework_Pdf_Info_SetCreationDate), nullptr);
    EXPECT_EQ(DateText(NF_FN(Lib(), NorvaFramework_Pdf_Info_GetCreationDate)(info)), "none");
    EXPECT_TRUE(Modified(doc));
    EXPECT_TRUE(Reports().empty());
    Delete(info);
}

TEST_F(InfoTest, WhatCannotBeWrittenIsReported)
{
    ScratchFolder folder;
    // Keywords held as a name, and an XMP packet that is no XML.
    const std::string path =
        WriteFileWithInfo(folder, "odd.pdf", "<< /Keywords /NotAString /Title (Old) >>", "/Metadata 4 0 R",
                          {"<< /Type /Metadata /Subtype /XML /Length 14 >>\nstream\n<x:xmpmeta><a>\nendstream"});
    // Object 4 is the /Metadata stream. Its length of 14 is right, 11 bytes for <x:xmpmeta> and 3
    // for <a>, so the stream itself is read; neither element is closed, and that is what makes the
    // XML fail.
    FrontDocument doc(Lib(), path.c_str());
    doc.Open();
    void* info = CreateInfo(doc);

    // The setter does not replace a value of another type. It reports the type, the name stays in
    // the dictionary, and the document stays unmodified; the getter reads such a value as the
    // empty text.
    NF_FN(Lib(), NorvaFramework_Pdf_Info_SetKeywords)(info, u"words");
    EXPECT_EQ(TakeReport("PdfItemTypeInvalid"), "invalid");
    EXPECT_EQ(Text(info, NF_FN(Lib(), NorvaFramework_Pdf_Info_GetKeywords)), "");
    EXPECT_NE(InfoText(doc).find("/Keywords /NotAString"), std::string::npos) << InfoText(doc);
    EXPECT_FALSE(Modified(doc));

    // The Info value stays written when its mirror fails.
    NF_FN(Lib(), NorvaFramework_Pdf_Info_SetTitle)(info, u"New");
    const Report failure = Single();
    EXPECT_EQ(failure.slot, "framework");
    // rfind with position 0 can match at the start only, so this asks whether the message begins
    // with the text.
    EXPECT_EQ(failure.message.rfind("PdfMetadataSetValue(", 0), 0u) << failure.message;
    EXPECT_NE(failure.message.find("dc:title, New) == BadData"), std::string::npos) << failure.message;
    // The failed mirror must not be left in the list when the invalid date is checked for its own
    // report.
    ClearReports();
    EXPECT_EQ(Text(info, NF_FN(Lib(), NorvaFramework_Pdf_Info_GetTitle)), "New");

    // A date that is not valid has no text to write.
    void* invalid = NF_FN(Lib(), new_NorvaFramework_Pdf_Plumbing_PdfDate__SWIG_0)();
    NF_FN(Lib(), NorvaFramework_Pdf_Info_SetCreationDate)(info, invalid);
    // The test made this date itself and so deletes it, even though the setter refused it.
    NF_FN(Lib(), delete_NorvaFramework_Pdf_Plumbing_PdfDate)(invalid);
    EXPECT_EQ(TakeReport("DateObjectInvalid"), "invalid");
    // The refusal comes before any write: the file had no creation date, and not even an empty key
    // was added.
    EXPECT_EQ(InfoText(doc).find("/CreationDate"), std::string::npos) << InfoText(doc);

    doc.Close();
    // The handle outlives the closed document. Using it gives a report, and it still has to be
    // deleted afterwards.
    NF_FN(Lib(), NorvaFramework_Pdf_Info_SetTitle)(info, u"After close");
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    Delete(info);
}

TEST_F(InfoTest, OneInfoPerOpenDocument)
{
    FrontDocument doc(Lib(), Corpus("sample-files/004-pdflatex-4-pages/pdflatex-4-pages.pdf").c_str());
    doc.Open();
    void* first = CreateInfo(doc);
    void* second = CreateInfo(doc);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    // Equality is about the document behind the handles, not about the pointers, which the line
    // above shows to be different.
    EXPECT_TRUE(NF_FN(Lib(), NorvaFramework_Pdf_Info_IsEqual)(first, second));
    void* fromDocument = NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetInfo)(doc.Pdf());
    EXPECT_TRUE(NF_FN(Lib(), NorvaFramework_Pdf_Info_IsEqual)(first, fromDocument));
    // GetInfo also gives a handle of its own, which has to be deleted like one from CreateInfo.
    Delete(fromDocument);
    // Handles that are equal must have the same hash code, or they could not serve as keys in a
    // hash table.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Info_GetNativeHashCode)(first),
              NF_FN(Lib(), NorvaFramework_Pdf_Info_GetNativeHashCode)(second));
    EXPECT_GT(NF_FN(Lib(), NorvaFramework_Pdf_Info_GetMemorySize)(first), 48u);
    // With dates present, each takes its alphabetical place: CreationDate before Creator,
    // ModificationDate after Keywords.
    EXPECT_EQ(Emitted(first), "start:Info value:Author= value:CreationDate=D:20220403195945+02'00' value:Creator=TeX "
                              "value:Keywords= value:ModificationDate=D:20220403195945+02'00' "
                              "value:Producer=pdfTeX-1.40.23 value:Subject= value:Title= end:");
    doc.Close();
    doc.Open();
    void* reopened = CreateInfo(doc);
    // Equality ends with the close: the same document object and the same path, opened again, no
    // longer equal the earlier handles.
    EXPECT_FALSE(NF_FN(Lib(), NorvaFramework_Pdf_Info_IsEqual)(first, reopened));
    for (void* info : {first, second, reopened}) {
        Delete(info);
    }
    // A null document gives a null handle and leaves no report, which the last check confirms.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Info_Create)(nullptr), nullptr);
    EXPECT_TRUE(Reports().empty());
}

// Every sample file that opens without a password takes a new title and
// keywords, which qpdf then checks and exiftool reads from both places.
TEST_F(InfoTest, CorpusFilesKeepTheirNewInformationThroughASave)
{
    if (!nf_test::HasProgram("exiftool")) {
        GTEST_SKIP() << "exiftool is not installed";
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Corpus("sample-files"))) {
        if (entry.is_regular_file() && entry.path().extension() == ".pdf") {
            files.push_back(entry.path());
        }
    }
    ASSERT_FALSE(files.empty());
    ScratchFolder folder;
    int checked = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        const std::string copy = folder / "in.pdf";
        // One name serves for all samples in turn, so the copy of the round before has to be
        // overwritten.
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
        // The copy takes over the permissions of the sample. If that is read-only, the next round
        // could not overwrite the copy without this added right.
        std::filesystem::permissions(copy, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        const std::string saved = folder / (file.stem().string() + ".pdf");
        // Some samples have faults of their own. The result before the change decides whether the
        // saved file must pass, so an old fault is not held against the save.
        const bool cleanBefore = nf_test::RunTool("qpdf --check '" + copy + "'").code == 0;
        FrontDocument doc(Lib(), copy.c_str());
        doc.Open();
        if (!Reports().empty()) {
            ClearReports(); // a password it needs
            continue;
        }
        void* info = CreateInfo(doc);
        NF_FN(Lib(), NorvaFramework_Pdf_Info_SetTitle)(info, u"Titre déjà vu");
        NF_FN(Lib(), NorvaFramework_Pdf_Info_SetKeywords)(info, u"eins, zwei");
        doc.SaveAs(saved);
        Delete(info);
        EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
        // A report left over from this file would make the next one look as if it needed a
        // password, and it would be passed over without a check.
        ClearReports();
        ++checked;
        if (cleanBefore) {
            const nf_test::ToolOutput check = nf_test::RunTool("qpdf --check '" + saved + "'");
            EXPECT_EQ(check.code, 0) << check.text;
        }
        // The values are compared in the order of the tags asked for: the title from the
        // dictionary, then the title and the keywords from the packet.
        EXPECT_EQ(nf_test::ExifTags(saved, {"PDF:Title", "XMP-dc:Title", "XMP-pdf:Keywords"}),
                  (std::vector<std::string>{"Titre déjà vu", "Titre déjà vu", "eins, zwei"}));
    }
    // Most sample files open without a password.
    EXPECT_GT(checked * 2, static_cast<int>(files.size()));
}

} // namespace
