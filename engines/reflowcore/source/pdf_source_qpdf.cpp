// The reader's object side over qpdf: opening (with the password, or the
// PDF engine's document in place), the document's facts, and per page its
// frame, links and the content pass (pdf_source_content.cpp).
#include "engines/reflowcore/model/reflow_options.h"
#include "engines/reflowcore/source/pdf_source_objects.h"

#include "engines/pdfvault/pdfvault_access.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

namespace reflowcore::source {

// Decodes by hand and does not throw on bad input: each broken sequence becomes one U+FFFD and
// decoding goes on behind it. Every turn of the loop moves `i` on by at least one byte, so it ends
// on any input. Empty text gives an empty string.
std::wstring WideFromUtf8(const std::string& text)
{
    std::wstring out;
    // Enough for any input, since each character written uses up at least one byte.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char lead = s[i];
        uint32_t cp = 0;
        size_t extra = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F;
            extra = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            extra = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07;
            extra = 3;
        } else {
            // A continuation byte without a lead, or a byte from 0xF8 up, cannot start a sequence;
            // only this one byte is skipped.
            out.push_back(L'\uFFFD');
            ++i;
            continue;
        }
        // `k` counts the bytes used, lead included. E2 82 AC starts with cp = 0x02, then 0x82,
        // then 0x20AC, and leaves with k = 3, above extra = 2.
        size_t k = 1;
        for (; k <= extra && i + k < n && (s[i + k] & 0xC0) == 0x80; ++k) {
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // k <= extra means the sequence broke off early. Only the bytes that belonged to it are
        // skipped, so E2 82 41 gives U+FFFD and then "A" rather than losing the letter. Surrogate
        // values and anything past 0x10FFFF are refused as well.
        if (k <= extra || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(L'\uFFFD');
            i += k;
            continue;
        }
        out.push_back(static_cast<wchar_t>(cp));
        i += k;
    }
    return out;
}

double Matrix::Scale() const
{
    // The absolute value matters because a matrix that flips an axis has a negative determinant:
    // 2, 0, 0, -8 gives sqrt(16) = 4.
    return std::sqrt(std::fabs(a * d - b * c));
}

double NumberOf(QPDFObjectHandle value, double fallback)
{
    double number = fallback;
    // Infinite and NaN values also fall back, so callers can calculate with the result without
    // checking it again, provided their fallback is finite.
    if (value.getValueAsNumber(number) && std::isfinite(number)) {
        return number;
    }
    return fallback;
}

Matrix MatrixOf(QPDFObjectHandle array)
{
    Matrix m;
    if (!array.isArray() || array.getArrayNItems() != 6) {
        return m;
    }
    double v[6];
    for (int i = 0; i < 6; ++i) {
        if (!array.getArrayItem(i).getValueAsNumber(v[i]) || !std::isfinite(v[i])) {
            // One bad element drops the whole array; a matrix mixed from read values and identity
            // values is never returned.
            return Matrix{};
        }
    }
    m.a = v[0];
    m.b = v[1];
    m.c = v[2];
    m.d = v[3];
    m.e = v[4];
    m.f = v[5];
    return m;
}

namespace {

// A box array as [llx lly urx ury], normalised; false when it is not one.
bool BoxOf(QPDFObjectHandle array, double box[4])
{
    // Returns before writing to `box`, so a caller's values survive a missing box or one of the
    // wrong length.
    if (!array.isArray() || array.getArrayNItems() != 4) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (!array.getArrayItem(i).getValueAsNumber(box[i]) || !std::isfinite(box[i])) {
            return false;
        }
    }
    // PDF lets a rectangle name any two opposite corners: [612 792 0 0] becomes [0 0 612 792].
    if (box[0] > box[2]) {
        std::swap(box[0], box[2]);
    }
    if (box[1] > box[3]) {
        std::swap(box[1], box[3]);
    }
    // A box without width or height counts as no box.
    return box[2] > box[0] && box[3] > box[1];
}

} // namespace

// The nearest value wins: the page's own entry first, then that of each /Parent. kMaxNesting ends
// the walk when the parents form a loop, and the result is a null object when nothing is found.
QPDFObjectHandle Inherited(QPDFObjectHandle page, const char* key)
{
    for (int depth = 0; depth < kMaxNesting && page.isDictionary(); ++depth) {
        QPDFObjectHandle value = page.getKey(key);
        if (!value.isNull()) {
            return value;
        }
        page = page.getKey("/Parent");
    }
    return QPDFObjectHandle::newNull();
}

PageFrame FrameOf(QPDFObjectHandle page)
{
    // US Letter in points, kept when the page and its parents have no /MediaBox.
    double media[4] = {0, 0, 612, 792};
    BoxOf(Inherited(page, "/MediaBox"), media);
    double crop[4];
    if (BoxOf(Inherited(page, "/CropBox"), crop)) {
        // The crop box is cut to the media box. If the two do not overlap, the cut box is empty
        // and the media box is used instead. From here on `media` holds whichever box is shown.
        crop[0] = std::max(crop[0], media[0]);
        crop[1] = std::max(crop[1], media[1]);
        crop[2] = std::min(crop[2], media[2]);
        crop[3] = std::min(crop[3], media[3]);
        if (crop[2] > crop[0] && crop[3] > crop[1]) {
            std::copy(crop, crop + 4, media);
        }
    }
    const double w = media[2] - media[0];
    const double h = media[3] - media[1];
    int32_t rotate = static_cast<int32_t>(NumberOf(Inherited(page, "/Rotate"), 0));
    // The remainder of a negative number is negative in C++, hence the added turn: -90 becomes
    // 270. The next line rounds down to a quarter turn, so 100 becomes 90 and 45 becomes 0.
    rotate = ((rotate % 360) + 360) % 360;
    rotate = rotate / 90 * 90;

    PageFrame frame;
    frame.rotation = rotate;
    // Unturned: origin at the crop box's top left, y down.
    const Matrix flip{1, 0, 0, -1, -media[0], media[3]};
    // Each turn works on the flipped page of w by h and moves the result back so that its top left
    // corner is again at 0,0. For 90 degrees x' = h - y and y' = x: on a 612 by 792 page the point
    // 100,50 goes to 742,100.
    Matrix turn;
    switch (rotate) {
    case 90: // clockwise: the left edge becomes the top
        turn = Matrix{0, 1, -1, 0, h, 0};
        break;
    case 180:
        turn = Matrix{-1, 0, 0, -1, w, h};
        break;
    case 270:
        turn = Matrix{0, -1, 1, 0, 0, w};
        break;
    default:
        break;
    }
    // The order matters: the turns are written for coordinates that already run downwards from the
    // top left.
    frame.toPage = flip.Then(turn);
    // A quarter turn swaps the sides, so width and height are those of the page as shown.
    frame.width = (rotate == 90 || rotate == 270) ? h : w;
    frame.height = (rotate == 90 || rotate == 270) ? w : h;
    return frame;
}

// Works in two stages: first names, strings and /D dictionaries are followed until an array is
// reached, then the array's page and view are read. `page` is -1 whenever this returns false;
// `top` stays 0 when the view gives no usable height.
bool DestinationLookup::Resolve(QPDFObjectHandle destination, int32_t& page, double& top) const
{
    page = -1;
    top = 0;
    // Each lookup uses up one step, so a name that leads to a dictionary that holds the array
    // takes two. The limit also ends names that refer to each other; what is still no array after
    // four steps is refused below.
    for (int depth = 0; depth < 4; ++depth) {
        if (destination.isDictionary()) {
            destination = destination.getKey("/D");
            continue;
        }
        if (destination.isName() || destination.isString()) {
            const std::string name = destination.isName() ? destination.getName() : destination.getUTF8Value();
            QPDFObjectHandle root = pdf->getRoot();
            QPDFObjectHandle found = QPDFObjectHandle::newNull();
            QPDFObjectHandle tree = root.getKey("/Names").getKey("/Dests");
            // Strings are looked up in the name tree first and then in the catalog's older /Dests
            // dictionary; names go to the dictionary only. Dictionary keys carry a leading slash,
            // which getName includes and a string lacks.
            if (destination.isString() && tree.isDictionary()) {
                QPDFNameTreeObjectHelper helper(tree, *pdf);
                helper.findObject(name, found);
            }
            if (found.isNull()) {
                QPDFObjectHandle dests = root.getKey("/Dests");
                const std::string key = destination.isName() ? name : "/" + name;
                if (dests.isDictionary() && dests.hasKey(key)) {
                    found = dests.getKey(key);
                }
            }
            if (found.isNull()) {
                return false;
            }
            destination = found;
            continue;
        }
        break;
    }
    if (!destination.isArray() || destination.getArrayNItems() < 1) {
        return false;
    }
    QPDFObjectHandle target = destination.getArrayItem(0);
    // Pages are recognised by object number. A page cut off by kMaxPages is not in the index, so a
    // destination on it does not resolve.
    if (target.isIndirect()) {
        auto found = pageIndex->find(target.getObjGen());
        if (found == pageIndex->end()) {
            return false;
        }
        page = found->second;
    } else if (target.isInteger()) {
        // A page number, as remote destinations write it; some writers use
        // it for local ones too.
        const long long number = target.getIntValue();
        if (number < 0 || number >= static_cast<long long>(pages->size())) {
            return false;
        }
        page = static_cast<int32_t>(number);
    } else {
        return false;
    }
    // The position of the top depends on the kind of view: /XYZ left top zoom has it at item 3,
    // /FitH top at item 2, /FitR left bottom right top at item 5. Other kinds, or a null in that
    // place, leave `hasY` false.
    const int n = destination.getArrayNItems();
    const std::string fit = n > 1 && destination.getArrayItem(1).isName() ? destination.getArrayItem(1).getName() : "";
    double x = 0;
    double y = 0;
    bool hasY = false;
    if (fit == "/XYZ" && n > 3) {
        x = NumberOf(destination.getArrayItem(2), 0);
        hasY = destination.getArrayItem(3).getValueAsNumber(y);
    } else if ((fit == "/FitH" || fit == "/FitBH") && n > 2) {
        hasY = destination.getArrayItem(2).getValueAsNumber(y);
    } else if (fit == "/FitR" && n > 5) {
        x = NumberOf(destination.getArrayItem(2), 0);
        hasY = destination.getArrayItem(5).getValueAsNumber(y);
    }
    if (hasY && std::isfinite(y)) {
        const PageFrame frame = FrameOf((*pages)[static_cast<size_t>(page)]);
        const PointF shown = frame.toPage.Apply(x, y);
        // On a page turned by 90 or 270 degrees the destination's y runs along the shown page's x
        // axis, so that coordinate and the width as its limit are taken. The clamp keeps a
        // destination outside the crop box on the page's edge.
        top = std::clamp(frame.rotation == 90 || frame.rotation == 270 ? shown.x : shown.y, 0.0,
                         frame.rotation == 90 || frame.rotation == 270 ? frame.width : frame.height);
    }
    return true;
}

// What one open document needs between calls. `pdf` points either to `owned` or to a document that
// belongs to someone else, in which case `owned` is empty. `owned` is declared first so that it is
// destroyed last, after the handles, fonts and pending images that came from it.
struct ObjectSide::State {
    std::unique_ptr<QPDF> owned;
    QPDF* pdf = nullptr;
    std::vector<QPDFObjectHandle> pages;
    std::map<QPDFObjGen, int32_t> pageIndex;
    FontCache fonts;
    PendingImages pending;

    // The lookup only points into this state, so it must not outlive it.
    DestinationLookup Destinations() const
    {
        DestinationLookup lookup;
        lookup.pdf = pdf;
        lookup.pageIndex = &pageIndex;
        lookup.pages = &pages;
        return lookup;
    }

    void IndexPages()
    {
        pages = pdf->getAllPages();
        // `pages` and `pageIndex` are cut at the same limit, so every index found in the map is
        // valid in the vector. DestinationLookup::Resolve relies on this when it fetches the frame
        // of its target.
        if (pages.size() > static_cast<size_t>(kMaxPages)) {
            pages.resize(static_cast<size_t>(kMaxPages));
        }
        for (size_t i = 0; i < pages.size(); ++i) {
            // emplace keeps the first index if an object number comes up twice.
            pageIndex.emplace(pages[i].getObjGen(), static_cast<int32_t>(i));
        }
    }
};

ObjectSide::ObjectSide() : m_state(std::make_unique<State>()) {}
ObjectSide::~ObjectSide() = default;

int32_t ObjectSide::PageCount() const
{
    return static_cast<int32_t>(m_state->pages.size());
}

namespace {

// Rethrows the exception being handled to sort it by type, so it may only be called from inside a
// catch block; with no exception in flight, `throw` ends the program.
EngineStatus StatusOfOpenFailure()
{
    try {
        throw;
    } catch (const QPDFExc& e) {
        if (e.getErrorCode() == qpdf_e_password) {
            return EngineStatusCode::WrongPassword;
        }
        if (e.getErrorCode() == qpdf_e_system) {
            return EngineStatusCode::IOError;
        }
        return EngineStatusCode::BadData;
    } catch (const QPDFSystemError&) {
        return EngineStatusCode::IOError;
    } catch (const std::bad_alloc&) {
        return EngineStatusCode::NotEnoughMemory;
    } catch (...) {
        return EngineStatusCode::BadData;
    }
}

} // namespace

EngineStatus ObjectSide::OpenFile(const std::string& pathUtf8, const std::string& password)
{
    // Tries the path before qpdf does, so a file that cannot be opened is an IOError and no QPDF
    // is made for it.
    FILE* probe = std::fopen(pathUtf8.c_str(), "rb");
    if (probe == nullptr) {
        return EngineStatusCode::IOError;
    }
    std::fclose(probe);
    return Open([&](QPDF& pdf) { pdf.processFile(pathUtf8.c_str(), password.c_str()); });
}

// qpdf reads from `bytes` in place and does not copy it, so the caller must keep the string alive
// and unchanged as long as this object uses the document. The path only names the document in
// qpdf's messages.
EngineStatus ObjectSide::OpenBytes(const std::string& pathUtf8, const std::string& bytes, const std::string& password)
{
    return Open(
        [&](QPDF& pdf) { pdf.processMemoryFile(pathUtf8.c_str(), bytes.data(), bytes.size(), password.c_str()); });
}

// The common part of opening: `process` loads the source into a fresh QPDF. `pdf` is set only once
// that has worked and is reset to null if indexing the pages then fails.
EngineStatus ObjectSide::Open(const std::function<void(QPDF&)>& process)
{
    try {
        m_state->owned = std::make_unique<QPDF>();
        m_state->owned->setSuppressWarnings(true);
        // Lets qpdf rebuild a damaged cross-reference table instead of refusing the file.
        m_state->owned->setAttemptRecovery(true);
        process(*m_state->owned);
        m_state->pdf = m_state->owned.get();
        m_state->IndexPages();
    } catch (...) {
        m_state->owned.reset();
        m_state->pdf = nullptr;
        return StatusOfOpenFailure();
    }
    return EngineStatusCode::Success;
}

// Uses the document behind the handle without taking ownership, so it has to stay open while this
// object reads from it. `bytes` receives a complete copy of the file without encryption.
EngineStatus ObjectSide::OpenDatabase(uint64_t database, std::string& bytes)
{
    m_state->pdf = pdfvault::QpdfOfDatabase(reinterpret_cast<PdfObjectDBHandle>(static_cast<uintptr_t>(database)));
    if (m_state->pdf == nullptr) {
        return EngineStatusCode::Fail;
    }
    try {
        m_state->IndexPages();
    } catch (...) {
        m_state->pdf = nullptr;
        return StatusOfOpenFailure();
    }
    return WriteUnencrypted(bytes) ? EngineStatusCode::Success : EngineStatusCode::BadData;
}

bool ObjectSide::WriteUnencrypted(std::string& bytes)
{
    try {
        QPDFWriter writer(*m_state->pdf);
        writer.setOutputMemory();
        writer.setPreserveEncryption(false);
        writer.write();
        // The buffer exists only after write() has finished.
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        bytes.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
        return true;
    } catch (...) {
        bytes.clear();
        return false;
    }
}

// Leaves the old bytes as they are and appends an incremental update: a new copy of the catalog
// without /OutputIntents, a cross-reference section for that one object and a trailer pointing
// back to the previous section. On false `bytes` is empty. `file` and `bytes` must be different
// strings, because `bytes` is cleared first.
bool ObjectSide::WithoutOutputIntents(const std::string& file, std::string& bytes)
{
    bytes.clear();
    try {
        QPDF& pdf = *m_state->pdf;
        QPDFObjectHandle root = pdf.getRoot();
        // The update needs plain conditions. In an encrypted file the catalog's strings would have
        // to be encrypted too, after warnings the file's own cross-reference may not be usable,
        // and only an indirect catalog has an object number that can be replaced.
        if (pdf.isEncrypted() || pdf.anyWarnings() || !root.isIndirect() || !root.hasKey("/OutputIntents")) {
            return false;
        }
        // The cross-reference the file ends with, as a reader finds it: the
        // last "startxref" near the end.
        constexpr size_t kTail = 1024;
        const size_t from = file.size() > kTail ? file.size() - kTail : 0;
        const size_t at = file.rfind("startxref");
        if (at == std::string::npos || at < from) {
            return false;
        }
        // Skips the nine letters of "startxref". The digits behind it are copied as text into
        // /Prev; none at all, or more than 15, is refused.
        size_t digits = at + 9;
        while (digits < file.size() && std::isspace(static_cast<unsigned char>(file[digits]))) {
            ++digits;
        }
        size_t end = digits;
        while (end < file.size() && std::isdigit(static_cast<unsigned char>(file[end]))) {
            ++end;
        }
        if (end == digits || end - digits > 15) {
            return false;
        }
        const std::string previous = file.substr(digits, end - digits);
        // Changes a copy, so the open document keeps its own catalog.
        QPDFObjectHandle catalog = root.shallowCopy();
        catalog.removeKey("/OutputIntents");
        const QPDFObjGen id = root.getObjGen();
        QPDFObjectHandle trailer = pdf.getTrailer();
        long long size = trailer.getKey("/Size").isInteger() ? trailer.getKey("/Size").getIntValue() : 0;
        // /Size must be above every object number in use: with the catalog as object 12 it is at
        // least 13, even if the old trailer says less or nothing.
        size = std::max<long long>(size, id.getObj() + 1LL);
        std::string tail = "\n";
        // Measured after the line break that opens `tail`, since the offset must hit the object
        // number itself: after a file of 1000 bytes the object starts at 1001.
        const size_t object = file.size() + tail.size();
        tail += std::to_string(id.getObj()) + " " + std::to_string(id.getGen()) + " obj\n" + catalog.unparse() +
                "\nendobj\n";
        const size_t xref = file.size() + tail.size();
        char entry[32];
        // A cross-reference entry has exactly 20 bytes, line end included, which is why there is a
        // space before the line break. Offset 1001 gives "0000001001 00000 n".
        std::snprintf(entry, sizeof entry, "%010zu %05d n \n", object, id.getGen());
        tail += "xref\n" + std::to_string(id.getObj()) + " 1\n" + entry + "trailer\n<< /Size " + std::to_string(size) +
                " /Root " + root.unparse() + " /Prev " + previous;
        // Readers take these from the newest trailer, so they are carried over; without them the
        // file would lose its title data and identifier.
        for (const char* key : {"/Info", "/ID"}) {
            if (trailer.hasKey(key)) {
                tail += std::string(" ") + key + " " + trailer.getKey(key).unparse();
            }
        }
        tail += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        bytes.reserve(file.size() + tail.size());
        bytes = file;
        bytes += tail;
        return true;
    } catch (const std::bad_alloc&) {
        // Running out of memory is passed on to the caller instead of looking like a file that
        // does not qualify.
        throw;
    } catch (...) {
        bytes.clear();
        return false;
    }
}

namespace {

std::wstring TextOf(QPDFObjectHandle value)
{
    if (!value.isString()) {
        return {};
    }
    return WideFromUtf8(value.getUTF8Value());
}

// Goes depth first and adds an entry before its children, so `out` is in reading order and `level`
// alone describes the tree. `seen` is shared by all levels, so a link back to a parent or an
// earlier branch ends that chain too.
void ReadOutline(QPDFObjectHandle first, int32_t level, const DestinationLookup& destinations,
                 std::set<QPDFObjGen>& seen, std::vector<SourceOutlineEntry>& out)
{
    if (level >= kMaxNesting) {
        return;
    }
    for (QPDFObjectHandle item = first; item.isDictionary(); item = item.getKey("/Next")) {
        if (item.isIndirect() && !seen.insert(item.getObjGen()).second) {
            return; // a cycle
        }
        // Caps the whole outline, not one level: once it is reached, the callers further up stop
        // at their next item as well.
        if (out.size() >= static_cast<size_t>(kMaxWordsPerPage)) {
            return;
        }
        SourceOutlineEntry entry;
        entry.title = TextOf(item.getKey("/Title"));
        entry.level = level;
        QPDFObjectHandle destination = item.getKey("/Dest");
        // /Dest takes precedence; the action counts only when it is missing, and only if it is a
        // /GoTo.
        if (destination.isNull()) {
            QPDFObjectHandle action = item.getKey("/A");
            if (action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo")) {
                destination = action.getKey("/D");
            }
        }
        if (!destination.isNull() && !destinations.Resolve(destination, entry.page, entry.top)) {
            // An entry whose target cannot be found keeps its title and its place in the tree,
            // with page -1.
            entry.page = -1;
            entry.top = 0;
        }
        out.push_back(std::move(entry));
        ReadOutline(item.getKey("/First"), level + 1, destinations, seen, out);
    }
}

} // namespace

void ObjectSide::ReadFacts(SourceFacts& facts)
{
    // Set outside the try, so the count is there even if the catalog cannot be read.
    facts.pageCount = static_cast<int32_t>(m_state->pages.size());
    try {
        QPDFObjectHandle info = m_state->pdf->getTrailer().getKey("/Info");
        if (info.isDictionary()) {
            facts.title = TextOf(info.getKey("/Title"));
            facts.author = TextOf(info.getKey("/Author"));
            facts.subject = TextOf(info.getKey("/Subject"));
            facts.keywords = TextOf(info.getKey("/Keywords"));
        }
        QPDFObjectHandle root = m_state->pdf->getRoot();
        facts.language = TextOf(root.getKey("/Lang"));
        QPDFObjectHandle marked = root.getKey("/MarkInfo").getKey("/Marked");
        facts.tagged = marked.isBool() && marked.getBoolValue();
        std::set<QPDFObjGen> seen;
        ReadOutline(root.getKey("/Outlines").getKey("/First"), 0, m_state->Destinations(), seen, facts.outline);
    } catch (...) {
        // What was read stays; a damaged part of the catalog adds nothing.
    }
}

namespace {

// Only these schemes leave the document as links; anything else
// (javascript:, file:, data:, ...) is dropped.
std::wstring SafeUri(const std::string& raw)
{
    size_t begin = 0;
    size_t end = raw.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(raw[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(raw[end - 1]))) {
        --end;
    }
    const std::string uri = raw.substr(begin, end - begin);
    // Ten characters are enough to compare, as the longest scheme here has eight. Only this copy
    // is lowered; the address returned keeps its own case.
    std::string lower = uri.substr(0, 10);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* scheme : {"http://", "https://", "mailto:", "ftp://"}) {
        // rfind with position 0 matches only at the start. Something must follow the scheme, so a
        // bare "mailto:" gives an empty result.
        if (lower.rfind(scheme, 0) == 0 && uri.size() > std::char_traits<char>::length(scheme)) {
            return WideFromUtf8(uri);
        }
    }
    return {};
}

void ReadLinks(QPDFObjectHandle page, const PageFrame& frame, const DestinationLookup& destinations,
               std::vector<SourceLink>& links)
{
    QPDFObjectHandle annots = page.getKey("/Annots");
    if (!annots.isArray()) {
        return;
    }
    const int n = std::min(annots.getArrayNItems(), kMaxPathsPerPage);
    for (int i = 0; i < n; ++i) {
        QPDFObjectHandle annot = annots.getArrayItem(i);
        if (!annot.isDictionary() || !annot.getKey("/Subtype").isNameAndEquals("/Link")) {
            continue;
        }
        double r[4];
        if (!BoxOf(annot.getKey("/Rect"), r)) {
            continue;
        }
        SourceLink link;
        // The flip and the turns can exchange which corner is the upper left, so the box is
        // rebuilt from the smaller and larger coordinates.
        const PointF p1 = frame.toPage.Apply(r[0], r[1]);
        const PointF p2 = frame.toPage.Apply(r[2], r[3]);
        link.box = {std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x), std::max(p1.y, p2.y)};
        QPDFObjectHandle destination = annot.getKey("/Dest");
        QPDFObjectHandle action = annot.getKey("/A");
        if (destination.isNull() && action.isDictionary()) {
            QPDFObjectHandle kind = action.getKey("/S");
            if (kind.isNameAndEquals("/URI")) {
                QPDFObjectHandle uri = action.getKey("/URI");
                if (uri.isString()) {
                    link.uri = SafeUri(uri.getStringValue());
                }
                // An address that is missing or was refused by SafeUri drops the link altogether.
                if (link.uri.empty()) {
                    continue;
                }
            } else if (kind.isNameAndEquals("/GoTo")) {
                destination = action.getKey("/D");
            } else {
                continue; // Launch, JavaScript, GoToR and the rest are never followed
            }
        }
        // A link with neither a destination nor an action arrives here with a null destination,
        // which Resolve refuses, so it is dropped too.
        if (link.uri.empty() && !destinations.Resolve(destination, link.destinationPage, link.destinationTop)) {
            continue;
        }
        links.push_back(std::move(link));
    }
}

} // namespace

// Fills `page` in steps: size, links, then content. Images are only queued here; EncodeImages has
// to follow with the same `page`, before the next page is read, to give them their data.
EngineStatus ObjectSide::ReadPage(int32_t index, bool wantImages, PageContent& page, PageObjects& objects)
{
    if (index < 0 || static_cast<size_t>(index) >= m_state->pages.size()) {
        return EngineStatusCode::BadData;
    }
    try {
        QPDFObjectHandle pageObject = m_state->pages[static_cast<size_t>(index)];
        const PageFrame frame = FrameOf(pageObject);
        page.width = frame.width;
        page.height = frame.height;
        page.rotation = frame.rotation;
        ReadLinks(pageObject, frame, m_state->Destinations(), page.links);
        // Emptied even when no images are wanted, so nothing from an earlier page stays queued.
        // The handles go before the scratch document that inline images live in.
        m_state->pending.images.clear();
        m_state->pending.scratch.reset();
        ReadPageContent(pageObject, frame, wantImages ? &m_state->pending : nullptr, m_state->fonts, page, objects);
    } catch (const std::bad_alloc&) {
        // Only lack of memory is reported as a failure; after any other exception the result is
        // still Success with the part already read.
        return EngineStatusCode::NotEnoughMemory;
    } catch (...) {
        // A content stream that breaks off keeps what was read before it.
    }
    return EngineStatusCode::Success;
}

void ObjectSide::EncodeImages(PageContent& page)
{
    // Runs in the order the images were queued, which the copies depend on: they take over the
    // format and data of an earlier entry of `page.images`.
    for (const PendingImage& pending : m_state->pending.images) {
        if (pending.index >= page.images.size()) {
            continue;
        }
        SourceImage& image = page.images[pending.index];
        if (image.isMask) {
            continue; // a stencil paints its fill colour: no picture of its own to show
        }
        // `copyOf` is SIZE_MAX for an image seen for the first time, which is never below its
        // index, so it is encoded. With index 5 and copyOf 2 the result of image 2 is copied
        // instead.
        if (pending.copyOf < pending.index) {
            image.format = page.images[pending.copyOf].format;
            image.encoded = page.images[pending.copyOf].encoded;
        } else {
            EncodeImage(pending.xobject, pending.resources, image);
        }
    }
    // With the queue emptied, a second call does nothing.
    m_state->pending.images.clear();
    m_state->pending.scratch.reset();
}

} // namespace reflowcore::source
