/*
 * Rebuilds a damaged PDF from its raw bytes, without relying on its cross-reference table, and
 * reports the outcome as a status. Repair drives the run: it loads the bytes, looks for PDF
 * markers and a version, has the object table find the object bodies, and lets DocumentRoots
 * choose the catalog, the information dictionary and the trailer entries before the writer is
 * called. The steps build on one another, since roots and stream lengths can be resolved only
 * after the bodies are parsed and their references bound. Where parsing failed, searches over the
 * raw text stand in for the parsed dictionaries. Positions are offsets into one view of the bytes,
 * whose buffer the RepairXRef object owns.
 */
#include "pdf/repair/repair_xref.h"

#include "engines/npal/npal.h"
#include "foundation/path_helpers.h"
#include "foundation/tracer.h"
#include "pdf/repair/repair_lexer.h"
#include "pdf/repair/repair_object_table.h"
#include "pdf/repair/repair_page_tree.h"
#include "pdf/repair/repair_parser.h"
#include "pdf/repair/repaired_file_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <unordered_map>

namespace NorvaFramework::Pdf::Repair {

namespace {

// Positions are signed 32-bit: larger inputs are refused.
constexpr std::streamoff kMaxInputSize = std::numeric_limits<int32_t>::max() - 1;

// Keeps 32 to 127, tab, line feed and carriage return as they are and turns the other bytes into
// '?'. NUL and form feed are among those replaced, so the class table below, which is built from
// this one, classes them as '?' and not as white space.
const std::array<unsigned char, 256>& PrintableTable()
{
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (unsigned b = 0; b < 256; ++b) {
            t[b] = (b >= 32 && b <= 127) || b == '\t' || b == '\n' || b == '\r' ? static_cast<unsigned char>(b) : '?';
        }
        return t;
    }();
    return table;
}

// The white-space (1) and digit (2) classes of each byte's printable form.
const std::array<uint8_t, 256>& PrintableClassTable()
{
    // Built on first use and kept until the program ends, which lets the RepairXRef constructor
    // hold a bare pointer to the data.
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        for (unsigned b = 0; b < 256; ++b) {
            const unsigned char c = PrintableTable()[b];
            t[b] = static_cast<uint8_t>((Lexer::IsWhite(c) ? 1 : 0) | (Lexer::IsDigit(c) ? 2 : 0));
        }
        return t;
    }();
    return table;
}

using namespace Lexer;

} // namespace

// Returns the first position of text between from and last, or -1. The bound last is the last
// position where a match may start, not where it must end: with a three-byte text and last 4, a
// hit at 4 covering bytes 4 to 6 still counts.
int32_t FindBytes(std::string_view bytes, std::string_view text, int32_t from, int32_t last)
{
    if (from < 0 || static_cast<std::size_t>(from) > bytes.size() || last < from) {
        return -1;
    }
    // The sum is made in size_t, so a last near the 32-bit maximum does not overflow; the file's
    // size then caps it.
    const std::size_t end = std::min(bytes.size(), static_cast<std::size_t>(last) + text.size());
    // Must come before the search: otherwise end - from could wrap to a huge unsigned length.
    if (end < static_cast<std::size_t>(from) + text.size()) {
        return -1;
    }
    const void* hit = memmem(bytes.data() + from, end - from, text.data(), text.size());
    return hit == nullptr ? -1 : static_cast<int32_t>(static_cast<const char*>(hit) - bytes.data());
}

std::vector<int32_t> FindAllBytes(std::string_view bytes, std::string_view text)
{
    std::vector<int32_t> found;
    // Advancing by one byte, not by the text's length, also reports overlapping hits: "aa" in
    // "aaa" is found at 0 and 1.
    for (int32_t p = FindBytes(bytes, text, 0); p >= 0; p = FindBytes(bytes, text, p + 1)) {
        found.push_back(p);
    }
    return found;
}

namespace {

// How many of the last trailers are read, and how far each may reach.
constexpr std::size_t kTrailersRead = 16;
constexpr int32_t kTrailerSpan = 1 << 16;

// The slash is part of each key because the raw search matches it; the dictionary lookup strips it
// with substr(1).
constexpr std::array<std::string_view, 8> kInfoKeys = {"/Creator",  "/CreationDate", "/ModDate", "/Author",
                                                       "/Producer", "/Title",        "/Subject", "/Keywords"};

// A stream's /Length as a byte count: an integer, or a real that is a whole
// number, from 0 up; -1 for anything else (the data is measured instead).
int64_t DeclaredLength(const RepairObjectPtr& length)
{
    const auto number = DynamicCast<RepairNumber>(length);
    if (!number) {
        return -1;
    }
    const double value = number->GetValue();
    // The range test is written as a negation so that NaN, which fails both comparisons, is
    // refused too. A value of 12.0 gives 12, while 12.5 gives -1.
    if (!(value >= 0 && value <= std::numeric_limits<int32_t>::max()) || value != std::floor(value)) {
        return -1;
    }
    return static_cast<int64_t>(value);
}

// A body whose dictionary is of one of these types and ends in stream data
// took that data from an object after it whose header is damaged.
bool IsNeverAStream(const RepairDictionary& dictionary)
{
    static constexpr std::string_view kTypes[] = {
        "Action", "Annot",          "Bead",  "Border",     "Catalog",        "Encoding", "ExtGState", "Filespec",
        "Font",   "FontDescriptor", "Group", "Info",       "Mask",           "OCG",      "OCMD",      "Outlines",
        "Page",   "Pages",          "Sig",   "StructElem", "StructTreeRoot", "Thread",   "Trans",
    };
    // Get does not follow references, so only a /Type written directly in the dictionary is
    // compared.
    const auto type = DynamicCast<RepairName>(dictionary.Get("Type"));
    return type && std::find(std::begin(kTypes), std::end(kTypes), type->GetName()) != std::end(kTypes);
}

// The document's roots as the repair finds them.
class DocumentRoots {
public:
    // Takes its own list of the registered objects here, so the table must be built before this
    // constructor runs.
    DocumentRoots(RepairXRef& file, const RepairObjectTable& table)
        : m_file(file), m_table(table), m_registered(table.GetRegistered())
    {
    }

    // Repair calls these methods in the order they are declared. Parsing and binding come first
    // because the rest read roots and resolved references; the raw searches follow the parsed ones
    // to fill in what those left open.
    void ParseAndBind();
    void FindRootsAndFixLengths();
    void FindInfoByKeys();
    void FindRootsInRawText();
    void FindInfoByRawKeys();
    bool HasPageTree() const;
    void FindTrailerEntries();

    const std::vector<PdfObjectBitsPtr>& Registered() const { return m_registered; }
    RepairedTrailer& Trailer() { return m_trailer; }

private:
    // Points a reference at the root of the object with the same number and generation, and leaves
    // it unchanged if there is none. The root is read at this moment, so the object must already
    // be parsed.
    void Bind(RepairReference& reference) const
    {
        const auto found = m_byKey.find(ReferenceKey(reference.GetNumber(), reference.GetGeneration()));
        if (found != m_byKey.end()) {
            reference.SetTarget(found->second->GetRoot());
        }
    }
    template <class Count>
    void ChooseInfo(Count&& count);
    void TakeTrailerEntries(const RepairDictionary& dictionary, int32_t position);

    RepairXRef& m_file;
    const RepairObjectTable& m_table;
    std::vector<PdfObjectBitsPtr> m_registered;
    // The first registered object of each (number, generation).
    std::unordered_map<uint64_t, PdfObjectBits*> m_byKey;
    RepairedTrailer m_trailer;
    // Positions of the /Encrypt and /ID accepted so far; -1 lets the first candidate win. They are
    // tracked apart because one trailer may supply only one of the two.
    int32_t m_encryptAt = -1;
    int32_t m_idAt = -1;
};

// Works in two passes: a reference may name an object further on in the list, so binding waits
// until every body is parsed. A RepairAbort thrown by a body is not caught here and ends the whole
// repair.
void DocumentRoots::ParseAndBind()
{
    for (const auto& object : m_registered) {
        if (!object->IsParsed()) {
            object->ParseBody();
        }
        // emplace leaves an existing entry alone, so the first object with a given key stays the
        // target of its references.
        m_byKey.emplace(ReferenceKey(object->GetObjectNumber(), object->GetGeneration()), object.get());
    }
    m_file.References().ForEach([&](RepairReference& reference) { Bind(reference); });
}

// Picks the roots by their parsed /Type and settles each stream's length. It needs the bound
// references, since a /Length is often a reference to a number in another object.
void DocumentRoots::FindRootsAndFixLengths()
{
    for (const auto& object : m_registered) {
        const auto dictionary = DynamicCast<RepairDictionary>(object->GetRoot());
        if (!dictionary) {
            // Only a dictionary can head a stream.
            if (object->IsParsedOk()) {
                // Done only for a body that parsed fully. After a failed parse the root may be
                // incomplete, so its type proves nothing and the stream is kept.
                object->DropStream();
            }
            continue;
        }
        // Comes before the length handling, so that a dictionary which cannot head a stream does
        // not get a /Length for data that is not its own.
        if (object->HasStream() && IsNeverAStream(*dictionary)) {
            object->DropStream();
        }
        if (const auto type = DynamicCast<RepairName>(dictionary->Get("Type"))) {
            if (type->GetName() == "Catalog") {
                // Assigned without looking at an earlier choice: of several parsed catalogs, the
                // last in registration order wins. The same holds for /Info.
                m_trailer.catalog = object;
            } else if (type->GetName() == "Info") {
                m_trailer.info = object;
            }
        }
        if (!object->HasStream()) {
            continue;
        }
        const int64_t declared = DeclaredLength(dictionary->GetResolved("Length"));
        const int32_t measured = object->GetStreamLength();
        // A declared length that fits the data takes precedence over the measured one, even where
        // they differ.
        if (declared >= 0 && object->LengthFitsData(declared)) {
            object->SetStreamLength(static_cast<int32_t>(declared));
        } else if (!object->IsParsedOk()) {
            // The body is copied as it stands: trust a declared length that
            // is a few bytes short of the measured data (trailing EOL bytes).
            if (declared >= 0 && measured > declared && declared + 4 > measured) {
                // With 100 bytes measured, declared lengths of 97 to 99 are accepted and 96 is
                // not. Only the stream length changes; the dictionary is left alone because the
                // body is not written from it.
                object->SetStreamLength(static_cast<int32_t>(declared));
            }
        } else if (declared != measured) {
            // Also reached when /Length is missing or unusable, as declared is then -1. The new
            // number goes directly into this dictionary, so an object that held the old length by
            // reference keeps its value for others that use it.
            dictionary->Set("Length", std::make_shared<RepairNumber>(measured));
        }
    }
}

// Chooses the object with the highest count, provided it is at least 3; otherwise info stays
// unset. Only a strictly higher count replaces the choice, so a tie keeps the earlier object:
// counts of 2, 4, 4 select the second object.
template <class Count>
void DocumentRoots::ChooseInfo(Count&& count)
{
    int best = 0;
    for (const auto& object : m_registered) {
        const int found = count(*object);
        if (found > best) {
            best = found;
            if (found >= 3) {
                m_trailer.info = object;
            }
        }
    }
}

// Used when no parsed object had /Type /Info, an entry that information dictionaries commonly
// lack. It scores each parsed dictionary by how many of the typical keys it has; an object whose
// root is not a dictionary scores 0.
void DocumentRoots::FindInfoByKeys()
{
    if (m_trailer.info) {
        return;
    }
    ChooseInfo([](const PdfObjectBits& object) {
        const auto dictionary = DynamicCast<RepairDictionary>(object.GetRoot());
        int count = 0;
        for (const auto key : kInfoKeys) {
            count += dictionary && dictionary->Has(key.substr(1)) ? 1 : 0;
        }
        return count;
    });
}

// Searches the text of bodies that failed to parse or have no root, because their /Type may not
// have reached a dictionary. Fully parsed bodies are skipped, as FindRootsAndFixLengths has
// already judged them.
void DocumentRoots::FindRootsInRawText()
{
    if (m_trailer.catalog && m_trailer.info) {
        return;
    }
    for (const auto& object : m_registered) {
        if (object->GetRoot() && object->IsParsedOk()) {
            continue;
        }
        // The body's last byte, since FindNameToken takes an inclusive last start position.
        const int32_t last = object->GetContentStart() + object->GetBodyLength() - 1;
        const int32_t type = m_file.FindNameToken(object->GetContentStart(), last, "/Type");
        if (type < 0) {
            continue;
        }
        // Steps over the five bytes of "/Type"; both "/Type/Catalog" and "/Type /Catalog" then
        // lead to the value's slash.
        const int32_t value = m_file.SkipWhite(type + 5);
        // The candidate that starts further into the file wins, even over a root already found by
        // parsing. In an incrementally updated PDF, newer objects are appended after older ones.
        const auto later = [&](const PdfObjectBitsPtr& chosen) {
            return !chosen || chosen->GetContentStart() < object->GetContentStart();
        };
        if (m_file.MatchNameToken(value, "/Catalog") && later(m_trailer.catalog)) {
            m_trailer.catalog = object;
        }
        if (m_file.MatchNameToken(value, "/Info") && later(m_trailer.info)) {
            m_trailer.info = object;
        }
    }
}

// Last attempt at the information dictionary, over the raw text of all registered bodies. Unlike
// FindInfoByKeys it counts occurrences, so a key that appears twice adds 2.
void DocumentRoots::FindInfoByRawKeys()
{
    if (m_trailer.info) {
        return;
    }
    const std::string_view bytes = m_file.FileBytes();
    ChooseInfo([&](const PdfObjectBits& object) {
        int count = 0;
        const int32_t end = object.GetContentStart() + object.GetBodyLength();
        for (int32_t p = object.GetContentStart(); p < end; ++p) {
            const void* slash = std::memchr(bytes.data() + p, '/', static_cast<std::size_t>(end - p));
            if (slash == nullptr) {
                break;
            }
            // Jumps to the slash just found; the loop's own increment then moves past it, so no
            // slash is counted twice.
            p = static_cast<int32_t>(static_cast<const char*>(slash) - bytes.data());
            for (const auto key : kInfoKeys) {
                if (m_file.MatchNameToken(p, key)) {
                    ++count;
                    break;
                }
            }
        }
        return count;
    });
}

// Requires a chosen catalog, which it dereferences unchecked; Repair returns NoCatalog before
// calling it otherwise. A /Pages that resolves to a dictionary settles the matter. Failing that,
// the object number after /Pages is read from the raw text, and a registered object with that
// number is enough, even if its body did not parse.
bool DocumentRoots::HasPageTree() const
{
    const PdfObjectBits& catalog = *m_trailer.catalog;
    if (const auto dictionary = DynamicCast<RepairDictionary>(catalog.GetRoot())) {
        if (DynamicCast<RepairDictionary>(dictionary->GetResolved("Pages"))) {
            return true;
        }
    }
    const int32_t last = catalog.GetContentStart() + catalog.GetBodyLength() - 1;
    const int32_t pages = m_file.FindNameToken(catalog.GetContentStart(), last, "/Pages");
    if (pages < 0) {
        return false;
    }
    int32_t p = m_file.SkipWhite(pages + 6);
    if (!m_file.IsDigitAt(p)) {
        return false;
    }
    // Unsigned, so that an overlong run of digits wraps instead of overflowing a signed integer.
    // "/Pages 3 0 R" stops at the space with 3.
    uint32_t number = 0;
    for (; m_file.IsDigitAt(p); ++p) {
        number = number * 10 + (m_file.ByteAt(p) - '0');
    }
    for (const auto& object : m_registered) {
        // The generation is not compared. The catalog and the information dictionary cannot serve
        // as the page tree, so a number that names either of them does not count.
        if (object->GetObjectNumber() == static_cast<int32_t>(number) && object != m_trailer.catalog &&
            object != m_trailer.info) {
            return true;
        }
    }
    return false;
}

// Takes each entry from the candidate furthest into the file. The explicit positions are needed
// because cross-reference streams are offered before classic trailers: a stream at 5000 keeps its
// entries when a trailer at 900 follows.
void DocumentRoots::TakeTrailerEntries(const RepairDictionary& dictionary, int32_t position)
{
    // An /Encrypt that names no object we kept would make the output
    // unreadable; without it the strings stay as they are, still encrypted.
    const auto encrypt = dictionary.Get("Encrypt");
    if (const auto reference = DynamicCast<RepairReference>(encrypt)) {
        // A trailer is parsed after ParseAndBind has made its pass, so a reference first seen
        // there has no target until it is bound here.
        Bind(*reference);
    }
    if (encrypt && DynamicCast<RepairDictionary>(Resolve(encrypt)) && position > m_encryptAt) {
        // Stores the entry as written, so a reference stays a reference; it was resolved above
        // only to check that it leads to a dictionary.
        m_trailer.encrypt = encrypt;
        m_encryptAt = position;
    }
    const auto id = DynamicCast<RepairArray>(dictionary.Get("ID"));
    if (id && position > m_idAt) {
        m_trailer.id = id;
        m_idAt = position;
    }
}

void DocumentRoots::FindTrailerEntries()
{
    // Cross-reference streams carry the trailer entries in their dictionary.
    for (const auto& object : m_registered) {
        const auto dictionary = DynamicCast<RepairDictionary>(object->GetRoot());
        const auto type = dictionary ? DynamicCast<RepairName>(dictionary->Get("Type")) : nullptr;
        if (type && type->GetName() == "XRef") {
            TakeTrailerEntries(*dictionary, object->GetContentStart());
        }
    }
    // Classic trailers, except the word inside an object (an embedded file):
    // the last few of them, each read within a bounded span, so that a file
    // full of the word costs no more than one that has it once.
    std::vector<int32_t> trailers;
    for (const int32_t p : FindAllBytes(m_file.FileBytes(), "trailer")) {
        if (m_file.MatchKeyword(p, "trailer") && !m_table.RegisteredContaining(p)) {
            trailers.push_back(p);
        }
    }
    // With 20 trailers found, first is 4 and the entries 4 to 19 are read.
    const std::size_t first = trailers.size() > kTrailersRead ? trailers.size() - kTrailersRead : 0;
    for (std::size_t i = first; i < trailers.size(); ++i) {
        const int32_t p = trailers[i];
        PdfObjectBits scratch(&m_file);
        scratch.SetContentStart(p + 7);
        // Leaves the file's last byte outside the body, as the bound the parser may look at but
        // not consume. With a trailer at 900 in a 1000-byte file, the body starts at 907 and is 92
        // bytes long.
        scratch.SetBodyLength(std::min(m_file.FileLength() - 1 - (p + 7), kTrailerSpan));
        try {
            scratch.ParseBody();
        } catch (const RepairAbort&) {
            // A trailer the parser gives up on adds nothing.
            continue;
        }
        // The parsed-ok flag is not consulted: a trailer dictionary that broke off part-way still
        // supplies the entries read before that point.
        if (const auto dictionary = DynamicCast<RepairDictionary>(scratch.GetRoot())) {
            TakeTrailerEntries(*dictionary, p);
        }
    }
}

} // namespace

RepairXRef::RepairXRef(std::wstring inputPath, std::wstring outputPath, bool overwrite)
    : m_overwrite(overwrite), m_inputPath(std::move(inputPath)), m_outputPath(std::move(outputPath)),
      m_printable(PrintableTable().data()), m_classes(PrintableClassTable().data())
{
}

int32_t RepairXRef::Rebuild(const std::wstring& input, const std::wstring& output, bool overwrite)
{
    RepairXRef run(NormalizePathSeparators(input), NormalizePathSeparators(output), overwrite);
    return run.RepairGuarded();
}

// Repairs a copy of the bytes and appends the result to out. Input that is too large, or a copy
// that cannot be allocated, gives Abandoned rather than an exception.
int32_t RepairXRef::RebuildFromBytes(const uint8_t* data, std::size_t size, std::string& out)
{
    RepairXRef run(std::wstring(), std::wstring(), false);
    run.m_memoryOutput = &out;
    try {
        run.SetFileBytes(std::string(reinterpret_cast<const char*>(data), size));
    } catch (...) {
        return RepairStatus::Abandoned;
    }
    const std::size_t before = out.size();
    const int32_t status = run.RepairGuarded();
    if (status != RepairStatus::Repaired) {
        // Removes anything written before a failure, so that the caller's earlier content remains
        // and nothing else.
        out.resize(before);
    }
    return status;
}

// Turns any exception from Repair, including RepairAbort, into Abandoned, so callers need to
// handle only statuses.
int32_t RepairXRef::RepairGuarded()
{
    // The caller sees only the status: the reason goes to the trace. The
    // text is copied: the exception is gone once its handler ends.
    std::string reason = "unknown failure";
    try {
        return Repair();
    } catch (const std::exception& error) {
        // Copying the text can itself fail for lack of memory; that must not escape the handler.
        try {
            reason = error.what();
        } catch (...) {
        }
    } catch (...) {
    }
    // Tracing is guarded as well: a failure while building or writing the line must not replace
    // the status.
    try {
        std::wstring line = L"Repairing Xref table: abandoned: ";
        line += norva::pal::ToUCS2(reason, norva::pal::kUtf8CodePage);
        if (m_memoryOutput == nullptr) {
            line += L" (output " + m_outputPath + L")";
        }
        TraceText(TraceLevel::Error, line);
    } catch (...) {
    }
    return RepairStatus::Abandoned;
}

bool RepairXRef::ReadInput()
{
    if (npal_File_Exists(m_inputPath.c_str()) == 0) {
        return false;
    }
    std::ifstream in(norva::pal::ToMBCS(m_inputPath, norva::pal::kDefaultCodePage), std::ios::binary);
    if (!in) {
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) {
        return false;
    }
    if (size > kMaxInputSize) {
        throw RepairAbort("input of 2 GiB or more");
    }
    in.seekg(0, std::ios::beg);
    // Not zero-filled first: the whole buffer is read over.
    m_readBytes.reset(new char[static_cast<std::size_t>(size) + 1]);
    in.read(m_readBytes.get(), size);
    // The view covers only the bytes really read, so a short read leaves no uninitialised bytes in
    // reach.
    UseBytes(std::string_view(m_readBytes.get(), static_cast<std::size_t>(in.gcount())));
    return true;
}

void RepairXRef::SetFileBytes(std::string bytes)
{
    // The string is moved into the member before the view is taken; a view of the parameter would
    // dangle once this method returns.
    m_givenBytes = std::move(bytes);
    m_bytesGiven = true;
    UseBytes(m_givenBytes);
}

// Stores a view, not a copy, so the buffer behind it must outlive the run. The size limit keeps
// the length, and the position one past it, within int32_t.
void RepairXRef::UseBytes(std::string_view bytes)
{
    if (bytes.size() > static_cast<std::size_t>(kMaxInputSize)) {
        throw RepairAbort("input of 2 GiB or more");
    }
    m_fileBytes = bytes;
    m_fileLength = static_cast<int32_t>(bytes.size());
}

int32_t RepairXRef::Repair()
{
    TraceScope scope(L"Repairing Xref table.");
    if (!m_bytesGiven) {
        // If the file is missing or cannot be opened, the bytes stay empty, no marker is found
        // below, and the result is NotPdf.
        ReadInput();
    }
    const std::string_view bytes = m_fileBytes;
    // One marker is enough, so a file that has lost its header or its end is still attempted.
    if (FindBytes(bytes, "%PDF-1", 0) < 0 && FindBytes(bytes, "%%EOF", 0) < 0 && FindBytes(bytes, "/Catalog", 0) < 0 &&
        FindBytes(bytes, "/Pages", 0) < 0) {
        return RepairStatus::NotPdf;
    }

    const int32_t header = FindBytes(bytes, "%PDF-1.", 0);
    // The digit follows the seven bytes of "%PDF-1.", so "%PDF-1.7" gives 7.
    if (header >= 0 && IsDigitAt(header + 7)) {
        m_minorVersion = ByteAt(header + 7) - '0';
    }
    // The first well-formed /Version overrides the header, as in "/Version /1.6", which gives 6. A
    // malformed one is passed over, and the search resumes from where its value would have been.
    for (int32_t p = FindBytes(bytes, "/Version", 0); p >= 0; p = FindBytes(bytes, "/Version", p)) {
        p = SkipWhite(p + 8);
        if (ByteAt(p) == '/' && ByteAt(p + 1) == '1' && ByteAt(p + 2) == '.' && IsDigitAt(p + 3)) {
            m_minorVersion = ByteAt(p + 3) - '0';
            break;
        }
    }

    RepairObjectTable table(*this);
    table.Build();
    // Stops before anything is parsed or written when the table could not settle which of several
    // duplicate objects to keep.
    if (table.GetConflicts() > 0) {
        return RepairStatus::UnresolvedDuplicates;
    }

    DocumentRoots roots(*this, table);
    roots.ParseAndBind();
    roots.FindRootsAndFixLengths();
    roots.FindInfoByKeys();
    roots.FindRootsInRawText();
    roots.FindInfoByRawKeys();
    if (!roots.Trailer().catalog) {
        TraceText(TraceLevel::Information, L"Repairing Xref table: no Catalog");
        return RepairStatus::NoCatalog;
    }
    if (!roots.HasPageTree()) {
        TraceText(TraceLevel::Information, L"Repairing Xref table: no Pages");
        return RepairStatus::NoPageTree;
    }
    roots.FindTrailerEntries();
    // A catalog recognised only by its raw text may have no dictionary; pruning is then skipped
    // and the output is still written.
    if (const auto catalog = DynamicCast<RepairDictionary>(roots.Trailer().catalog->GetRoot())) {
        PrunePageTree(*catalog);
    }
    if (m_memoryOutput != nullptr) {
        WriteRepairedMemory(*this, *m_memoryOutput, roots.Trailer(), roots.Registered());
    } else {
        WriteRepairedFile(*this, m_outputPath, m_overwrite, roots.Trailer(), roots.Registered());
    }
    TraceText(TraceLevel::Information, L"Repairing Xref table: Repaired");
    return RepairStatus::Repaired;
}

int32_t RepairXRef::SkipWhite(int32_t p) const
{
    while (IsWhiteAt(p)) {
        ++p;
    }
    return p;
}

// Accepts the keyword at p only if its neighbours show that it stands alone; how strict that is
// depends on the keyword.
bool RepairXRef::MatchKeyword(int32_t p, std::string_view keyword) const
{
    const auto length = static_cast<int32_t>(keyword.size());
    // The bound is tested by subtracting from the file length, since p + length could overflow for
    // a large p.
    if (p < 0 || p > m_fileLength - length || m_fileBytes[p] != keyword.front() ||
        std::memcmp(m_fileBytes.data() + p, keyword.data(), keyword.size()) != 0) {
        return false;
    }
    // Stream data may run right up to this word without a line break, so its neighbours are not
    // checked.
    if (keyword == "endstream") {
        return true;
    }
    // Nothing before the file's first byte or after its last: both count as
    // white space, so that a file cut right after an "endobj" keeps it.
    const unsigned char after = p + length < m_fileLength ? ByteAt(p + length) : ' ';
    const unsigned char before = p > 0 ? ByteAt(p - 1) : ' ';
    if (keyword == "obj") {
        // "1 0 obj<<" matches, while the "obj" inside "endobj" does not, because a letter stands
        // before it.
        return IsWhite(before) && (IsWhite(after) || (IsDelimiter(after) && !IsClosingDelimiter(after)));
    }
    if (keyword == "stream" || keyword == "endobj") {
        // Rejects the "stream" inside "endstream" but accepts it directly after the ">>" of its
        // dictionary.
        return (IsWhite(after) || after == '%') && (IsWhite(before) || IsClosingDelimiter(before));
    }
    return (IsWhite(after) || IsDelimiter(after)) && (IsWhite(before) || IsDelimiter(before));
}

// Matches a whole name, so "/Type" is found in "/Type/Page" but not in "/Types". A byte must
// follow the name: unlike a keyword, a name that ends exactly at the end of the file is refused.
bool RepairXRef::MatchNameToken(int32_t p, std::string_view name) const
{
    // Declared outside the branch because name becomes a view into it and is used until the end.
    std::string withSlash;
    if (name.empty() || name.front() != '/') {
        withSlash = "/" + std::string(name);
        name = withSlash;
    }
    const auto length = static_cast<int32_t>(name.size());
    if (p < 0 || p > m_fileLength - length || std::memcmp(m_fileBytes.data() + p, name.data(), name.size()) != 0 ||
        p + length >= m_fileLength) {
        return false;
    }
    const unsigned char after = ByteAt(p + length);
    return IsWhite(after) || (IsDelimiter(after) && after != ')' && after != ']' && after != '}');
}

// Goes through the plain text hits in order and returns the first that the given member test
// accepts, or -1. A negative from is treated as 0.
template <class Match>
int32_t RepairXRef::FindMatch(int32_t from, int32_t last, std::string_view text, Match match) const
{
    for (int32_t p = FindBytes(m_fileBytes, text, std::max(0, from), last); p >= 0;
         p = FindBytes(m_fileBytes, text, p + 1, last)) {
        if ((this->*match)(p, text)) {
            return p;
        }
    }
    return -1;
}

int32_t RepairXRef::FindKeyword(int32_t from, int32_t last, std::string_view keyword) const
{
    return FindMatch(from, last, keyword, &RepairXRef::MatchKeyword);
}

// Pass the name with its slash. The search stops where the given text starts, and MatchNameToken
// would expect the slash at that very position.
int32_t RepairXRef::FindNameToken(int32_t from, int32_t last, std::string_view name) const
{
    return FindMatch(from, last, name, &RepairXRef::MatchNameToken);
}

// Looks for the marker anywhere in the first 1023 bytes, so leading bytes before the header are
// tolerated. A file that cannot be opened gives false. Repair asks for less: it also attempts
// files without a header.
bool RepairXRef::IsPDF(const std::wstring& path)
{
    std::FILE* file =
        std::fopen(norva::pal::ToMBCS(NormalizePathSeparators(path), norva::pal::kDefaultCodePage).c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char head[1023];
    const std::size_t read = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return FindBytes(std::string_view(head, read), "%PDF-", 0) >= 0;
}

} // namespace NorvaFramework::Pdf::Repair
