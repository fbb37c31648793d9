// Single operations on an open document: the file header and what it tells
// (version, linearisation), the file identifier, the structure tree, stream
// decoding, text watermarks and text recognition.
#include "pdf/document/pdf_document.h"

#include "engines/npal/npal.h"
#include "engines/pdfvault/pdfvault.h"
#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"
#include "foundation/tracer.h"
#include "pdf/objects/pdf_array.h"
#include "pdf/objects/pdf_dictionary.h"
#include "pdf/objects/pdf_item.h"
#include "pdf/objects/pdf_name.h"
#include "pdf/objects/pdf_text_codecs.h"
#include "runtime/utf16.h"

#include <fstream>

namespace NorvaFramework::Pdf {

using Plumbing::NativeDocument;

namespace {

// The file's first lines, each after a line feed. A line longer than the
// bound is cut, and its rest is read as the following line.
std::string ReadHeaderLines(const std::wstring& path)
{
    std::string header;
    std::string narrowPath;
    // A path that can't be converted exactly, or an empty one, gives an empty header rather than
    // an error, as does a file that can't be opened.
    if (!norva::pal::ToUTF8Exact(path, narrowPath) || narrowPath.empty()) {
        return header;
    }
    std::ifstream in(narrowPath, std::ios::binary);
    if (!in) {
        return header;
    }
    std::streambuf* bytes = in.rdbuf();
    for (int line = 0; line < PdfDocument::kHeaderLines; ++line) {
        std::string text;
        // Tells an empty line from the end of the file: a lone line feed sets it and still adds a
        // line, while reaching the end with nothing read stops the loop.
        bool read = false;
        // sbumpc returns an int, so the byte 0xFF arrives as 255 and isn't mistaken for the end of
        // the file. c must stay an int for that reason.
        for (int c = bytes->sbumpc(); c != std::char_traits<char>::eof(); c = bytes->sbumpc()) {
            read = true;
            if (c == '\n') {
                break;
            }
            text.push_back(static_cast<char>(c));
            // Stops before looking at the next byte. A line of exactly this length therefore
            // leaves its line feed behind, which is then read as an empty line and uses up one of
            // the kHeaderLines.
            if (text.size() == PdfDocument::kHeaderLineBytes) {
                break;
            }
        }
        if (!read) {
            break;
        }
        header += '\n';
        header += text;
    }
    return header;
}

} // namespace

void PdfDocument::RemoveStructTreeRoot()
{
    TraceScope scope(L"PdfDocument::RemoveStructTreeRoot()");
    RequireOpenNativeDocument();
    void* handle = Handle();
    CheckEngineStatus(PdfDocumentRemoveStructTreeRoot(handle), "PdfDocumentRemoveStructTreeRoot(%1%) == %2%", handle);
    CheckEngineStatus(PdfDocumentSetDirty(handle, 1), "PdfDocumentSetDirty(%1%, true) == %2%", handle);
}

// The text is read from the file at GetPath(), not from the engine, and cached per engine
// document. An empty result isn't treated as cached, so the file is tried again on the next call.
std::string PdfDocument::GetHeader()
{
    TraceScope scope(L"PdfDocument::GetHeader()");
    const std::shared_ptr<NativeDocument> native = GetNativeDocument();
    // The document is remembered through a weak reference, so the cached header doesn't keep a
    // closed one alive.
    if (m_headerDocument.lock() != native) {
        m_header.clear();
    }
    if (m_header.empty()) {
        m_header = ReadHeaderLines(GetPath());
        m_headerDocument = native;
    }
    return m_header;
}

// Returns an empty string if neither the catalog nor the header lines give a version. A Version
// entry that is present but empty falls through to the header.
std::wstring PdfDocument::GetVersion()
{
    TraceScope scope(L"PdfDocument::GetVersion()");
    // The catalog's Version entry overrides the header's.
    if (const auto catalog = GetCatalogDictionary()) {
        const auto version = Plumbing::PdfName::DynamicCast(
            Plumbing::PdfItem::GetIndirectionItem(catalog->GetDictionaryValue(std::string("Version"))));
        if (version) {
            std::wstring text = version->GetValue();
            if (!text.empty()) {
                return text;
            }
        }
    }
    const std::string header = GetHeader();
    const std::string::size_type marker = header.find("%PDF-");
    if (marker == std::string::npos) {
        return std::wstring();
    }
    // Skips the five characters of the marker and takes three: "%PDF-1.7" gives "1.7". The marker
    // may stand anywhere in the lines read, not just at the start.
    return Plumbing::DecodePdfTextString(header.substr(marker + 5, 3));
}

// Judges by the header lines alone: the first dictionary in them must contain /Linearized, as in
// "<< /Linearized 1 >>". A dictionary that doesn't close within those lines isn't recognised.
bool PdfDocument::IsLinearized()
{
    const std::string header = GetHeader();
    const std::string::size_type open = header.find("<<");
    const std::string::size_type close = header.find(">>");
    if (open == std::string::npos || close == std::string::npos || open == close) {
        return false;
    }
    // If the first ">>" stands before the first "<<", it can't be the end of that dictionary, so
    // everything from "<<" to the end of the header is searched.
    const std::string::size_type end = close > open ? close : header.size();
    return header.substr(open, end - open).find("/Linearized") != std::string::npos;
}

// Gives null both when the engine has no identifier and when the item, once resolved, isn't an
// array.
std::shared_ptr<Plumbing::PdfArray> PdfDocument::GetID()
{
    TraceScope scope(L"PdfDocument::GetID()");
    RequireOpenNativeDocument();
    void* handle = Handle();
    PdfItemHandle item = nullptr;
    CheckEngineStatus(PdfDocumentGetID(handle, &item), "PdfDocumentGetID(%1%, %2%) == %3%", handle, item);
    if (item == nullptr) {
        return nullptr;
    }
    Plumbing::PdfItemSmartPtr wrapper = Plumbing::MakePdfItem(item, GetNativeDocument());
    if (wrapper) {
        wrapper = Plumbing::PdfItem::GetIndirectionItem(wrapper);
    }
    return wrapper ? Plumbing::PdfArray::DynamicCast(wrapper) : nullptr;
}

// The two byte strings go to the engine with explicit lengths, so zero bytes inside them are kept.
void PdfDocument::SetOutputID(const BytesArray& first, const BytesArray& second)
{
    TraceScope scope(L"PdfDocument::SetOutputID()");
    RequireOpenNativeDocument();
    const std::string firstBytes = Plumbing::BytesArrayToString(first);
    const std::string secondBytes = Plumbing::BytesArrayToString(second);
    void* handle = Handle();
    const EngineStatus status =
        PdfDocumentSetOutputID(handle, firstBytes.data(), static_cast<uint32_t>(firstBytes.size()), secondBytes.data(),
                               static_cast<uint32_t>(secondBytes.size()));
    CheckEngineStatus(status, "PdfDocumentSetOutputID(%1%) == %2%", handle);
}

void PdfDocument::DecodeAllStreams()
{
    TraceScope scope(L"PdfDocument::DecodeAllStreams()");
    RequireOpenNativeDocument();
    void* handle = Handle();
    CheckEngineStatus(PdfDocumentDecodeAllStreams(handle), "PdfDocumentDecodeAllStreams(%1%) == %2%", handle);
    // Set only after the engine call has been checked, so a failed decode doesn't reach it.
    SetDirty(true);
}

// The engine's status is returned as a number and not turned into an exception; only a closed
// document throws. The converted strings are temporaries that last until the call has returned.
int PdfDocument::AddTextWatermark(const std::wstring& text, const std::wstring& url, bool serifFont, float angle,
                                  bool fill, uint32_t color, bool stroke, float lineWeight, int32_t placement,
                                  int32_t option1, int32_t option2)
{
    TraceScope scope(L"PdfDocument::AddTextWatermark()");
    if (!NativeDocument::IsValidNativeDocument(GetNativeDocument())) {
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    }
    return static_cast<int>(PdfDocumentAddTextWatermark(Handle(), nf::ToUtf16(text).c_str(), nf::ToUtf16(url).c_str(),
                                                        serifFont, angle, fill, color, stroke, lineWeight, placement,
                                                        option1, option2, false));
}

// Mode 0 returns 0 before any check, even for a closed document. The state checks throw to the
// caller, whereas failures from the recognition call itself come back as a status.
int PdfDocument::RecognizeDocument(const std::wstring& language, int32_t mode, int32_t ocrType, bool autoRotate,
                                   int32_t imageCompression, void* context)
{
    TraceScope scope(L"PdfDocument::RecognizeDocument()");
    if (mode == 0) {
        return 0;
    }
    if (!NativeDocument::IsValidNativeDocument(GetNativeDocument())) {
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    }
    if (NativeDataBase() == nullptr) {
        throw invalid_operation("DocumentMustBeOpen");
    }
    // Values outside the expected set are mapped, not rejected: an ocrType of 5 or -1 becomes 2,
    // and an imageCompression of 0 or 9 becomes 1, while 2 to 7 pass unchanged.
    const int32_t narrowedType = ocrType == 0 ? 0 : (ocrType == 1 ? 1 : 2);
    const int32_t narrowedCompression = imageCompression >= 2 && imageCompression <= 7 ? imageCompression : 1;
    try {
        // The engine gets a flag in place of the mode: 1 gives true, and every other non-zero mode
        // gives false.
        return static_cast<int>(PdfDocumentRecognize(Handle(), nf::ToUtf16(language).c_str(), mode == 1, narrowedType,
                                                     autoRotate, narrowedCompression, context));
    } catch (...) {
        // Covers Handle(), the text conversion and the engine call alike, so the caller sees Fail
        // without the cause.
        return static_cast<int>(EngineStatusCode::Fail);
    }
}

} // namespace NorvaFramework::Pdf
