/*
 * Runs an XML document class through loading, editing and saving, and checks the node tree and the
 * written bytes. Most tests load a string or build a tree by hand, walk it through firstChild and
 * nextSibling, and compare what Save writes with an exact string. The helpers below gather saved
 * output, list children, find the root element and flatten a tree into one string, so that two
 * trees can be compared with one equality. Order matters where one document object is loaded
 * twice: a failed load must leave the tree and the encoding of the load before it.
 */
#include "foundation/xml_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace NorvaFramework;
namespace fs = std::filesystem;

namespace {

// Returns whatever reached the stream even when Save reports failure, so a caller that cares about
// the result must pass `ok`. Without it a refused save looks like an empty string.
std::string Saved(CNorvaXmlDocument& doc, int step, bool* ok = nullptr)
{
    std::ostringstream out;
    const bool written = doc.Save(out, step);
    if (ok != nullptr) {
        *ok = written;
    }
    return out.str();
}

// The pointers still belong to the tree, so the list must not be used after the document is loaded
// again or destroyed. The node itself must not be null, as it is dereferenced at once.
std::vector<const CNorvaXmlNode*> Children(const CNorvaXmlNode* node)
{
    std::vector<const CNorvaXmlNode*> out;
    for (const CNorvaXmlNode* c = node->firstChild; c != nullptr; c = c->nextSibling) {
        out.push_back(c);
    }
    return out;
}

// Skips comments and other nodes that stand before the element, and gives null when the document
// node holds no element. The document must already have a root node.
const CNorvaXmlNode* RootElement(const CNorvaXmlDocument& doc)
{
    for (const CNorvaXmlNode* c = doc.GetRoot()->firstChild; c != nullptr; c = c->nextSibling) {
        if (c->kind == XmlNodeKind::Element) {
            return c;
        }
    }
    return nullptr;
}

// The tree written out in a form that shows every kind, name, value and attribute.
std::wstring Dump(const CNorvaXmlNode* node)
{
    // Line numbers are left out on purpose of the comparison: a tree built by hand can then equal
    // one that was parsed. An element r with attribute a="1" and no children gives its kind number
    // followed by "[r| @a=1]". Children are nested before the closing bracket, so a changed parent
    // shows up as well as a changed order.
    std::wstring out = std::to_wstring(node->kind) + L"[" + node->name + L"|" + node->value;
    for (const CNorvaXmlAttribute* a = node->firstAttribute; a != nullptr; a = a->next) {
        out += L" @" + a->name + L"=" + a->value;
    }
    for (const CNorvaXmlNode* c : Children(node)) {
        out += Dump(c);
    }
    return out + L"]";
}

// Uses EXPECT_TRUE because the ASSERT macros return without a value and cannot stand in a function
// that returns a node. After a successful append the parent's tree holds the node, and the
// returned pointer is only for adding to it.
CNorvaXmlNode* Add(CNorvaXmlNode* parent, uint32_t kind, const std::wstring& name, const std::wstring& value = L"")
{
    auto* node = new CNorvaXmlNode(kind, name, value);
    EXPECT_TRUE(parent->AppendChild(node));
    return node;
}

TEST(XmlTree, WhitespaceIsDroppedOrKeptAndLinesAreRecorded)
{
    // The same text is loaded twice. It holds two whitespace-only runs, "\n  " before b and "\n"
    // after it, and the second argument of Load decides whether they become nodes.
    const std::string text = "<a x=\"1\">\n  <b/>\n</a>";
    CNorvaXmlDocument dropped;
    ASSERT_TRUE(dropped.Load(text, false));
    const CNorvaXmlNode* a = RootElement(dropped);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->line, 1u);
    EXPECT_EQ(a->GetAttribute(L"x", L"none"), L"1");
    ASSERT_EQ(Children(a).size(), 1u);
    EXPECT_EQ(Children(a)[0]->name, L"b");
    EXPECT_EQ(Children(a)[0]->line, 2u);
    EXPECT_EQ(dropped.GetRoot()->kind, XmlNodeKind::Document);
    // The document node matches no tag in the text, so it carries the marker for "no line" instead
    // of a number.
    EXPECT_EQ(dropped.GetRoot()->line, CNorvaXmlNode::kNoLine);

    CNorvaXmlDocument kept;
    ASSERT_TRUE(kept.Load(text, true));
    const auto children = Children(RootElement(kept));
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0]->kind, XmlNodeKind::Text);
    EXPECT_EQ(children[0]->name, L"text");
    EXPECT_EQ(children[0]->value, L"\n  ");
    EXPECT_EQ(children[1]->name, L"b");
    EXPECT_EQ(children[2]->value, L"\n");
}

// A run of text keeps its leading line break even when whitespace-only text
// is dropped: the parser delivers the break as a piece of its own.
TEST(XmlTree, TextRunsStayWholeWhenWhitespaceIsDropped)
{
    CNorvaXmlDocument doc;
    // The first run is "\n  hello & ": the entity is resolved inside it, and its outer whitespace
    // stays because the run has other characters too. The run between the comment and b is only
    // whitespace and is dropped, which leaves three children instead of four.
    ASSERT_TRUE(doc.Load(std::string("<a>\n  hello &amp; <!-- c -->\n  <b>x</b></a>"), false));
    const auto children = Children(RootElement(doc));
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0]->value, L"\n  hello & ");
    EXPECT_EQ(children[1]->kind, XmlNodeKind::Comment);
    EXPECT_EQ(children[1]->value, L" c ");
    EXPECT_EQ(Children(children[2])[0]->value, L"x");
}

TEST(XmlTree, DeclarationSetsVersionAndEncodingAndItsAbsenceResetsTheEncoding)
{
    CNorvaXmlDocument doc;
    EXPECT_EQ(doc.GetVersion(), "1.0");
    EXPECT_EQ(doc.GetEncoding(), "UTF-8");
    ASSERT_TRUE(doc.Load(std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r/>"), false));
    EXPECT_EQ(doc.GetEncoding(), "ISO-8859-1");
    // The two settings behave differently on a load without a declaration. The version set here
    // survives the next load, while the encoding goes from ISO-8859-1 back to UTF-8.
    doc.SetVersion("1.1");
    ASSERT_TRUE(doc.Load(std::string("<r/>"), false));
    EXPECT_EQ(doc.GetVersion(), "1.1");
    EXPECT_EQ(doc.GetEncoding(), "UTF-8");
}

TEST(XmlTree, MalformedInputFailsAndKeepsThePreviousTree)
{
    CNorvaXmlDocument doc;
    ASSERT_TRUE(doc.Load(std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><keep/>"), false));
    // Comparing the pointer, and not just the content, shows that a failed load leaves the very
    // same root object in place, so node pointers taken earlier remain usable.
    const CNorvaXmlNode* before = doc.GetRoot();
    // In order: crossed tags, empty input, an unclosed element, text without an element, an
    // unknown entity, two root elements, and a byte that is not valid UTF-8. The last one declares
    // UTF-8 before it breaks, so it also shows that a declaration read from a failed input does
    // not replace the stored ISO-8859-1.
    for (const char* bad : {"<a><b></a>", "", "<a>", "text", "<a>&undefined;</a>", "<a/><b/>",
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xff</a>"}) {
        EXPECT_FALSE(doc.Load(std::string(bad), false)) << bad;
        EXPECT_EQ(doc.GetRoot(), before);
        EXPECT_EQ(RootElement(doc)->name, L"keep");
        EXPECT_EQ(doc.GetEncoding(), "ISO-8859-1");
    }
}

TEST(XmlTree, EscapingTablesOfTextAndAttributes)
{
    // Tab and line feed need a reference only in attributes, where a parser turns the literal
    // characters into spaces. A carriage return needs one in both places, since parsers normalise
    // a literal one to a line feed.
    struct Case {
        const wchar_t* in;
        const wchar_t* text;
        const wchar_t* attribute;
    } cases[] = {
        {L"\r", L"&#xD;", L"&#xD;"}, {L"&", L"&amp;", L"&amp;"}, {L"<", L"&lt;", L"&lt;"},
        {L">", L"&gt;", L"&gt;"},    {L"\t", L"\t", L"&#x9;"},   {L"\n", L"\n", L"&#xA;"},
        {L"\"", L"\"", L"&quot;"},   {L"'", L"'", L"'"},         {L"a\u00e9\u4e2d", L"a\u00e9\u4e2d", L"a\u00e9\u4e2d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeXml(c.in, XmlEscape::Text), c.text);
        EXPECT_EQ(EscapeXml(c.in, XmlEscape::Attribute), c.attribute);
    }

    CNorvaXmlDocument doc;
    ASSERT_TRUE(doc.Load(std::string("<r/>"), false));
    CNorvaXmlNode* r = doc.GetRoot()->firstChild;
    // The values go in through the node calls and not through Load, so the raw characters reach
    // the writer without any parser having normalised them first.
    r->AddAttribute(L"v", L"a\tb\nc\"d");
    Add(r, XmlNodeKind::Text, L"text", L"a\tb\nc\"d\re");
    EXPECT_EQ(Saved(doc, 2), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<r v=\"a&#x9;b&#xA;c&quot;d\">a\tb\nc\"d&#xD;e</r>\n");
}

TEST(XmlTree, CdataIsKeptAndWrittenWithoutEscaping)
{
    CNorvaXmlDocument doc;
    // The "<" would make the input malformed outside a CDATA section. If the writer turned the
    // section into plain text, the saved output would hold "x&lt;y" instead.
    ASSERT_TRUE(doc.Load(std::string("<r><![CDATA[x<y]]></r>"), false));
    const CNorvaXmlNode* cdata = RootElement(doc)->firstChild;
    ASSERT_NE(cdata, nullptr);
    EXPECT_EQ(cdata->kind, XmlNodeKind::CData);
    EXPECT_EQ(cdata->name, L"cdata");
    EXPECT_EQ(cdata->value, L"x<y");
    EXPECT_EQ(Saved(doc, -1), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r><![CDATA[x<y]]></r>\n");
}

TEST(XmlTree, IndentationOfElementsAndOfTextOnlyElements)
{
    CNorvaXmlDocument doc;
    ASSERT_TRUE(doc.Load(std::string("<r><a/><b/></r>"), false));
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // A step of 2 indents by two spaces a level, 0 gives line breaks without indentation, and -1
    // gives neither. The breaks after the declaration and after the root element are written in
    // all three cases.
    EXPECT_EQ(Saved(doc, 2), declaration + "<r>\n  <a/>\n  <b/>\n</r>\n");
    EXPECT_EQ(Saved(doc, 0), declaration + "<r>\n<a/>\n<b/>\n</r>\n");
    EXPECT_EQ(Saved(doc, -1), declaration + "<r><a/><b/></r>\n");

    // An element that holds only text stays on one line at step 4, because a break or spaces
    // inside it would become part of its value when read back.
    ASSERT_TRUE(doc.Load(std::string("<r><a>only text</a><!--c--><?pi data?></r>"), false));
    EXPECT_EQ(Saved(doc, 4), declaration + "<r>\n    <a>only text</a>\n    <!--c-->\n    <?pi data?>\n</r>\n");
    EXPECT_EQ(Saved(doc, -1), declaration + "<r><a>only text</a><!--c--><?pi data?></r>\n");
}

TEST(XmlTree, NothingIsSavedWithoutAnElement)
{
    CNorvaXmlDocument empty;
    // Starts as true so that the check below proves Save returned false, and not merely that the
    // variable was left alone.
    bool ok = true;
    EXPECT_EQ(Saved(empty, 2, &ok), "");
    EXPECT_FALSE(ok);

    CNorvaXmlDocument onlyComment;
    onlyComment.SetRoot(new CNorvaXmlNode(XmlNodeKind::Document, L""));
    Add(onlyComment.GetRoot(), XmlNodeKind::Comment, L"comment", L"alone");
    EXPECT_EQ(Saved(onlyComment, 2, &ok), "");
    EXPECT_FALSE(ok);

    // The file form does not empty an existing file for a document it cannot save.
    const fs::path file = fs::temp_directory_path() / ("nf_xml_keep_" + std::to_string(getpid()) + ".xml");
    // The temporary stream is closed at the end of this statement, so the 8 bytes of "previous"
    // are on disk before Save is tried.
    std::ofstream(file) << "previous";
    const std::string narrow = file.string();
    EXPECT_FALSE(onlyComment.Save(std::wstring(narrow.begin(), narrow.end()), 2));
    EXPECT_EQ(fs::file_size(file), 8u);
    fs::remove(file);

    // A node kind the writer does not know fails the save.
    Add(onlyComment.GetRoot(), XmlNodeKind::Element, L"e");
    // The comment added earlier is the first child, so its next sibling is the new element e. With
    // an element present the document could be saved, which leaves the kind 42 as the reason for
    // the failure.
    Add(onlyComment.GetRoot()->firstChild->nextSibling, 42, L"odd");
    std::ostringstream out;
    EXPECT_FALSE(onlyComment.Save(out, 2));
}

// What the writer writes parses back to the same tree, whatever the texts hold.
TEST(XmlTree, SavedFilesParseBackToTheSameTree)
{
    CNorvaXmlDocument doc;
    doc.SetRoot(new CNorvaXmlNode(XmlNodeKind::Document, L""));
    // XML allows neither "--" inside a comment nor "-" at its end, so this value cannot be written
    // as it stands and still has to come back unchanged.
    Add(doc.GetRoot(), XmlNodeKind::Comment, L"comment", L"-- leading and trailing -");
    CNorvaXmlNode* r = Add(doc.GetRoot(), XmlNodeKind::Element, L"r\u00e9");
    r->AddAttribute(L"a", L"<&>\"'\t\n\r \u20ac");
    // A section cannot contain "]]>", so the writer has to split the value and the reader has to
    // join the pieces. This value ends in "]]" and the next node starts with "]]>", which checks
    // that two separate nodes are not merged by that joining.
    Add(r, XmlNodeKind::CData, L"cdata", L"one]]>two]]]]>three]]");
    Add(r, XmlNodeKind::CData, L"cdata", L"]]>");
    Add(r, XmlNodeKind::Text, L"text", L"a < b && c > d\r\n\U0001F600");
    for (const wchar_t* comment : {L"--", L"-", L"a---b", L"x-\u00ady", L"-\u00ad-", L"\u00ad", L""}) {
        Add(r, XmlNodeKind::Comment, L"comment", comment);
    }
    Add(r, XmlNodeKind::ProcessingInstruction, L"target", L"some data");
    CNorvaXmlNode* inner = Add(r, XmlNodeKind::Element, L"inner");
    Add(inner, XmlNodeKind::Text, L"text", L"   ");

    const std::string first = Saved(doc, -1);
    CNorvaXmlDocument back;
    // Whitespace has to be kept here, or the text of three spaces inside the inner element would
    // be dropped and the trees would differ.
    ASSERT_TRUE(back.Load(first, true)) << first;
    EXPECT_EQ(Dump(back.GetRoot()), Dump(doc.GetRoot())) << first;
    // Saving the parsed tree again must give the same bytes, so repeated load and save cycles do
    // not let the file drift.
    EXPECT_EQ(Saved(back, -1), first);
    // Indentation adds text to mixed content, but the file still parses.
    for (int step : {0, 2}) {
        EXPECT_TRUE(back.Load(Saved(doc, step), false));
    }
}

TEST(XmlTree, ADuplicateAttributeNameIsWrittenOnce)
{
    CNorvaXmlDocument doc;
    ASSERT_TRUE(doc.Load(std::string("<r/>"), false));
    // AddAttribute does not look for an existing name, so the node now holds a, b and a again. The
    // writer has to leave the second a out, since a repeated name makes a file malformed; the
    // first value wins, and the reload at the end confirms that the result parses.
    doc.GetRoot()->firstChild->AddAttribute(L"a", L"first");
    doc.GetRoot()->firstChild->AddAttribute(L"b", L"other");
    doc.GetRoot()->firstChild->AddAttribute(L"a", L"second");
    const std::string saved = Saved(doc, -1);
    EXPECT_EQ(saved, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r a=\"first\" b=\"other\"/>\n");
    EXPECT_TRUE(doc.Load(saved, false));
}

TEST(XmlTree, OnlyASplitCdataEndJoinsAdjacentSections)
{
    CNorvaXmlDocument doc;
    // The first two sections hold "a]]" and ">b", the shape left by splitting "a]]>b", and become
    // one node. c and d touch but have no such seam, so they stay apart. The last section starts
    // with ">" but follows a space, so it is not joined either.
    ASSERT_TRUE(
        doc.Load(std::string("<r><![CDATA[a]]]]><![CDATA[>b]]><![CDATA[c]]><![CDATA[d]]> <![CDATA[>e]]></r>"), true));
    const auto children = Children(RootElement(doc));
    ASSERT_EQ(children.size(), 5u);
    EXPECT_EQ(children[0]->value, L"a]]>b");
    EXPECT_EQ(children[1]->value, L"c");
    EXPECT_EQ(children[2]->value, L"d");
    EXPECT_EQ(children[3]->value, L" ");
    EXPECT_EQ(children[4]->value, L">e");
}

TEST(XmlTree, SingleByteEncodingsLoad)
{
    // The bytes differ in meaning by encoding: 0x80 is the euro sign in windows-1252, while
    // iso-8859-15 has it at 0xa4. The value is used both as text and as attribute, so both paths
    // through the decoder are covered.
    struct Case {
        std::string encoding;
        std::string bytes; // text and attribute value in that encoding
        std::wstring text;
    } cases[] = {
        {"windows-1252", "caf\xe9 \x93q\x94 \x80", L"caf\u00e9 \u201cq\u201d \u20ac"},
        {"ISO-8859-1", "caf\xe9 \xa9", L"caf\u00e9 \u00a9"},
        {"iso-8859-15", "\xa4", L"\u20ac"},
        {"US-ASCII", "plain", L"plain"},
    };
    for (const Case& c : cases) {
        CNorvaXmlDocument doc;
        const std::string text =
            "<?xml version=\"1.0\" encoding=\"" + c.encoding + "\"?><r a=\"" + c.bytes + "\">" + c.bytes + "</r>";
        ASSERT_TRUE(doc.Load(text, false)) << c.encoding;
        // The name is kept with the spelling of the declaration, so "iso-8859-15" is not changed
        // to capitals.
        EXPECT_EQ(doc.GetEncoding(), c.encoding);
        const CNorvaXmlNode* r = RootElement(doc);
        EXPECT_EQ(r->GetAttribute(L"a", L""), c.text) << c.encoding;
        EXPECT_EQ(r->firstChild->value, c.text) << c.encoding;

        // Saved as UTF-8, and declared so.
        const std::string saved = Saved(doc, -1);
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix. The single-byte name must not be written, because the bytes that follow are
        // now UTF-8.
        EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u) << saved;
        CNorvaXmlDocument back;
        ASSERT_TRUE(back.Load(saved, false));
        EXPECT_EQ(Dump(back.GetRoot()), Dump(doc.GetRoot()));
    }

    // A name nobody knows still reads ASCII, and refuses other bytes rather
    // than reading wrong characters.
    CNorvaXmlDocument doc;
    EXPECT_TRUE(doc.Load(std::string("<?xml version=\"1.0\" encoding=\"x-nobody-knows\"?><r>ok</r>"), false));
    EXPECT_FALSE(doc.Load(std::string("<?xml version=\"1.0\" encoding=\"x-nobody-knows\"?><r>\xe9</r>"), false));
    // Still the text of the first load, as the refused second one left the tree alone.
    EXPECT_EQ(RootElement(doc)->firstChild->value, L"ok");
}

TEST(XmlTree, ChunkBordersSplitNothing)
{
    // 1024 and 2048 bytes end exactly at a chunk border; the euro sign and
    // the text run straddle one.
    for (std::size_t size : {1023u, 1024u, 1025u, 2048u}) {
        // The filler makes up the exact size: the head has 6 bytes and the tail 11, so 1024 bytes
        // need 1007 letters and 2048 need 2031.
        const std::string head = "<r><t>";
        const std::string tail = "\xe2\x82\xac</t></r>";
        const std::string text = head + std::string(size - head.size() - tail.size(), 'x') + tail;
        ASSERT_EQ(text.size(), size);
        CNorvaXmlDocument doc;
        ASSERT_TRUE(doc.Load(text, false)) << size;
        const CNorvaXmlNode* t = RootElement(doc)->firstChild;
        // One child means that a run delivered in several pieces was put together in a single text
        // node.
        ASSERT_EQ(Children(t).size(), 1u);
        EXPECT_EQ(t->firstChild->value, std::wstring(size - head.size() - tail.size(), L'x') + L"\u20ac");
    }
}

TEST(XmlTree, EntitiesOfADocumentTypeAreDroppedAndNeverLoaded)
{
    CNorvaXmlDocument doc;
    // Both entities declared here vanish from the text without failing the load, unlike an
    // undeclared one in a document without a type. The character reference and the built-in &lt;
    // are still resolved, which gives "abcA<".
    ASSERT_TRUE(doc.Load(std::string("<!DOCTYPE r [<!ENTITY e \"boom\"><!ENTITY x SYSTEM \"/etc/passwd\">]>"
                                     "<r>a&e;b&x;c&#x41;&lt;</r>"),
                         false));
    EXPECT_EQ(RootElement(doc)->firstChild->value, L"abcA<");
}

TEST(XmlTree, FilesLoadAndSaveByWidePathAsBytes)
{
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("nf_xml_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string narrowDir = dir.string();
    // Widens char by char, which gives the right path only while the temporary folder's name is
    // plain ASCII.
    const std::wstring wideDir(narrowDir.begin(), narrowDir.end());
    const std::wstring path = wideDir + L"/caf\u00e9 \u4e2d.xml";
    CNorvaXmlDocument doc;
    ASSERT_TRUE(doc.Load(std::string("<r><a>\u00e9</a><b/></r>"), false));
    ASSERT_TRUE(doc.Save(path, 1));
    // Opens the file by the UTF-8 bytes of its name, so the test fails if Save encoded the wide
    // path in another way.
    std::ifstream in(dir / "caf\xc3\xa9 \xe4\xb8\xad.xml", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n <a>\xc3\xa9</a>\n <b/>\n</r>\n");

    CNorvaXmlDocument back;
    ASSERT_TRUE(back.Load(path, false));
    EXPECT_EQ(Dump(back.GetRoot()), Dump(doc.GetRoot()));
    // A missing file, a folder and an empty path all have to fail, and `back` must still hold the
    // tree loaded before them.
    EXPECT_FALSE(back.Load(wideDir + L"/missing.xml", false));
    EXPECT_FALSE(back.Load(wideDir, false));
    EXPECT_FALSE(back.Load(std::wstring(), false));
    EXPECT_FALSE(doc.Save(wideDir + L"/no/such.xml", 1));
    EXPECT_EQ(RootElement(back)->name, L"r");
    fs::remove_all(dir);
}

TEST(XmlTree, NestingDeeperThanTheLimitIsRefused)
{
    // Builds `depth` elements inside one another, so nested(2) is "<a><a></a></a>". The limit
    // itself must load and one level more must fail.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) {
            text += "<a>";
        }
        for (int i = 0; i < depth; ++i) {
            text += "</a>";
        }
        return text;
    };
    CNorvaXmlDocument doc;
    EXPECT_TRUE(doc.Load(nested(CNorvaXmlDocument::kMaxDepth), false));
    EXPECT_FALSE(doc.Load(nested(CNorvaXmlDocument::kMaxDepth + 1), false));

    // A tree built by hand may be deeper; destroying it needs no stack.
    auto* top = new CNorvaXmlNode(XmlNodeKind::Element, L"a");
    CNorvaXmlNode* at = top;
    // Each new element gets a text before the next level is appended, so the levels have siblings
    // as well as children. Teardown therefore cannot simply follow a single chain of nodes.
    for (int i = 0; i < 200000; ++i) {
        at = Add(at, XmlNodeKind::Element, L"a");
        Add(at, XmlNodeKind::Text, L"text", L"t");
    }
    delete top;
}

TEST(XmlTree, LinkingChildren)
{
    CNorvaXmlNode parent(XmlNodeKind::Element, L"p");
    auto* first = new CNorvaXmlNode(XmlNodeKind::Element, L"first");
    auto* second = new CNorvaXmlNode(XmlNodeKind::Element, L"second");
    EXPECT_TRUE(parent.InsertChildAfter(second, nullptr));
    EXPECT_TRUE(parent.InsertChildAfter(first, nullptr)); // a null reference puts it first
    EXPECT_EQ(parent.firstChild, first);
    EXPECT_EQ(first->nextSibling, second);
    EXPECT_EQ(first->parent, &parent);

    CNorvaXmlNode stranger(XmlNodeKind::Element, L"stranger");
    auto* loose = new CNorvaXmlNode(XmlNodeKind::Element, L"loose");
    // The reference node is not a child of `parent`, so the call is refused and `loose` stays
    // unlinked, free to be inserted elsewhere.
    EXPECT_FALSE(parent.InsertChildBefore(loose, &stranger));
    EXPECT_EQ(loose->parent, nullptr);
    EXPECT_FALSE(parent.InsertChildAfter(loose, &stranger));
    EXPECT_EQ(loose->nextSibling, nullptr);
    EXPECT_TRUE(parent.InsertChildBefore(loose, second));
    EXPECT_EQ(first->nextSibling, loose);
    EXPECT_EQ(loose->nextSibling, second);

    // A node of a tree, or an ancestor of the parent, is not linked twice.
    EXPECT_FALSE(parent.AppendChild(loose));
    // Putting a node under itself, or `parent` under its own child on the next line, would close a
    // loop that a walk over the tree could not leave.
    EXPECT_FALSE(second->AppendChild(second));
    EXPECT_FALSE(first->AppendChild(&parent));
    EXPECT_FALSE(parent.AppendChild(nullptr));

    EXPECT_TRUE(parent.RemoveChild(loose));
    EXPECT_EQ(loose->parent, nullptr);
    EXPECT_EQ(first->nextSibling, second);
    EXPECT_FALSE(parent.RemoveChild(loose));
    EXPECT_FALSE(parent.RemoveChild(&stranger));
    // A removed node is free for another tree. Appending it here also gives it an owner again, so
    // it is not leaked at the end of the test.
    EXPECT_TRUE(stranger.AppendChild(loose));
    EXPECT_EQ(stranger.firstChild, loose);
}

TEST(XmlTree, Attributes)
{
    CNorvaXmlNode node(XmlNodeKind::Element, L"e");
    EXPECT_EQ(node.GetAttribute(L"a", L"default"), L"default");
    node.AddAttribute(L"a", L"1");
    node.AddAttribute(L"a", L"2");
    node.AppendAttribute(new CNorvaXmlAttribute(L"b", L"3"));
    // A null attribute is ignored, and the list built so far stays intact.
    node.AppendAttribute(nullptr);
    EXPECT_EQ(node.GetAttribute(L"a", L""), L"1");
    EXPECT_EQ(node.GetAttribute(L"A", L"none"), L"none");
    // Removal takes only the first match, so the value "2" that was hidden behind "1" shows next.
    // It takes two removals before the third finds nothing, and b is untouched throughout.
    EXPECT_TRUE(node.RemoveAttribute(L"a"));
    EXPECT_EQ(node.GetAttribute(L"a", L""), L"2");
    EXPECT_TRUE(node.RemoveAttribute(L"a"));
    EXPECT_FALSE(node.RemoveAttribute(L"a"));
    EXPECT_EQ(node.GetAttribute(L"b", L""), L"3");
}

} // namespace
