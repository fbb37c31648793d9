// The reader: poppler for the words (its text layer knows the encodings,
// spacing and reading direction), qpdf for everything else
// (pdf_source_qpdf.cpp, pdf_source_content.cpp), the two joined per page by
// the origins of the text-showing operators (pdf_source_words.cpp); the OCR
// engine for pages that show their text only as an image.
//
// What it decides where callers cannot see:
// - Words come in poppler's reading order, not strictly in drawing order.
// - Font, size, weight, colour and render mode of a word are those of the
//   text-showing operator that drew it; a word no operator explains (a
//   Type3 glyph drawn as a path, say) is black, visible, its size guessed.
// - A page whose content runs past the pass's work bounds (forms drawing
//   each other many times over, an endless operator stream) keeps the paths
//   and images read so far and has no words: poppler would repeat the
//   unbounded work.
// - The PDF engine's open document is read through a copy written to
//   memory for poppler; qpdf reads it in place, so it must stay open while
//   the reader lives.
#include "engines/reflowcore/pdf_source.h"
#include "engines/reflowcore/pdf_source_ocr.h"
#include "engines/reflowcore/pdf_source_qpdf.h"
#include "engines/reflowcore/pdf_source_words.h"
#include "engines/reflowcore/reflow_options.h"
#include "engines/reflowcore/writer_xml.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <future>
#include <memory>
#include <new>
#include <system_error>

namespace reflowcore {

namespace {

void QuietPoppler(const std::string&, void*) {}

std::wstring WideOf(const poppler::ustring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t unit = text[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            out.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00)));
            ++i;
        } else {
            out.push_back(static_cast<wchar_t>(unit));
        }
    }
    return out;
}

Rect RectOf(const poppler::rectf& r)
{
    return {r.left(), r.top(), r.right(), r.bottom()};
}

class Reader final : public PdfSource {
public:
    EngineStatus OpenFile(const std::wstring& path, const std::wstring& password)
    {
        m_path = ToUtf8(path);
        m_password = ToUtf8(password);
        const EngineStatus status = m_objects.OpenFile(m_path, m_password);
        if (status != EngineStatusCode::Success) {
            return status;
        }
        m_words = LoadWords();
        if (!m_words) {
            // qpdf repaired what poppler cannot read, or reads a password
            // poppler does not: poppler reads qpdf's unencrypted copy.
            if (!m_objects.WriteUnencrypted(m_bytes) || !(m_words = LoadWords())) {
                return EngineStatusCode::BadData;
            }
        }
        return Finish();
    }

    EngineStatus OpenDatabase(uint64_t database)
    {
        const EngineStatus status = m_objects.OpenDatabase(database, m_bytes);
        if (status != EngineStatusCode::Success) {
            return status;
        }
        m_words = LoadWords();
        return m_words ? Finish() : EngineStatusCode::BadData;
    }

    const SourceFacts& Facts() const override { return m_facts; }

    EngineStatus ReadPage(int32_t index, const ReadOptions& options, PageContent& page) override
    {
        const auto failed = [&page, index](EngineStatus status) {
            page = PageContent{};
            page.index = index;
            return status;
        };
        page = PageContent{};
        page.index = index;
        if (index < 0 || index >= m_facts.pageCount) {
            return EngineStatusCode::BadData;
        }
        try {
            source::PageObjects objects;
            const EngineStatus status = m_objects.ReadPage(index, options.wantImages, page, objects);
            if (status != EngineStatusCode::Success) {
                return failed(status);
            }
            // Images are encoded beside poppler's text, which takes longest.
            std::future<void> images;
            if (options.wantImages && !page.images.empty()) {
                try {
                    images = std::async(std::launch::async, [this, &page] { m_objects.EncodeImages(page); });
                } catch (const std::system_error&) {
                    m_objects.EncodeImages(page);
                }
            }
            // A page past the content pass's bounds would make poppler do the
            // same unbounded work: it keeps what the pass read, without words.
            std::vector<SourceWord> found;
            if (!objects.bounded) {
                found = WordsOf(*m_words, index);
            }
            if (images.valid()) {
                images.get();
            }
            page.words = std::move(found);
            source::MatchShows(page.words, objects);
            page.scanned = source::LooksScanned(page);
            if (!options.keepInvisibleText) {
                page.words.erase(std::remove_if(page.words.begin(), page.words.end(),
                                                [](const SourceWord& w) { return w.invisible; }),
                                 page.words.end());
            }
            const bool noText = page.words.empty() ||
                                std::all_of(page.words.begin(), page.words.end(), [](const SourceWord& w) { return w.invisible; });
            // A page that draws nothing has nothing to read.
            const bool drawn = !page.images.empty() || !page.paths.empty() || !objects.shows.empty();
            if ((options.useOcr == 1 && noText && drawn) || (options.useOcr == 2 && page.scanned)) {
                Recognise(index, options, page);
            }
        } catch (const std::bad_alloc&) {
            return failed(EngineStatusCode::NotEnoughMemory);
        } catch (...) {
            return failed(EngineStatusCode::BadData);
        }
        return EngineStatusCode::Success;
    }

private:
    // A poppler document of the PDF: of the bytes when the reader has them
    // (the PDF engine's document, or qpdf's repaired copy), else of the
    // file. poppler reads the bytes in place; they live as long as the reader.
    std::unique_ptr<poppler::document> LoadWords() const
    {
        std::unique_ptr<poppler::document> document;
        if (!m_bytes.empty() && m_bytes.size() <= size_t(INT32_MAX)) {
            document.reset(poppler::document::load_from_raw_data(m_bytes.data(), static_cast<int>(m_bytes.size())));
        } else if (m_bytes.empty() && !m_path.empty()) {
            document.reset(poppler::document::load_from_file(m_path, m_password, m_password));
        }
        if (document && document->is_locked()) {
            document.reset();
        }
        return document;
    }

    static std::vector<SourceWord> WordsOf(poppler::document& document, int32_t index)
    {
        std::vector<SourceWord> words;
        if (index < document.pages()) {
            std::unique_ptr<poppler::page> page(document.create_page(index));
            if (page) {
                ReadWords(*page, words);
            }
        }
        return words;
    }

    EngineStatus Finish()
    {
        m_objects.ReadFacts(m_facts);
        return EngineStatusCode::Success;
    }

    static void ReadWords(const poppler::page& page, std::vector<SourceWord>& out)
    {
        // Fonts and sizes come from the content pass (MatchShows): poppler's
        // own font lookup per word costs as much as the rest of its text.
        std::vector<poppler::text_box> boxes = page.text_list();
        out.reserve(std::min(boxes.size(), size_t(kMaxWordsPerPage)));
        for (const poppler::text_box& box : boxes) {
            if (out.size() >= size_t(kMaxWordsPerPage)) {
                break;
            }
            SourceWord word;
            const poppler::ustring text = box.text();
            word.text = WideOf(text);
            word.box = RectOf(box.bbox());
            word.rotation = (box.rotation() & 3) * 90;
            word.spaceAfter = box.has_space_after();
            word.charBoxes.reserve(text.size());
            for (size_t i = 0; i < text.size(); ++i) {
                Rect r = RectOf(box.char_bbox(i));
                if (r.Empty() && !word.charBoxes.empty()) {
                    r = word.charBoxes.back();
                }
                word.charBoxes.push_back(r);
            }
            out.push_back(std::move(word));
        }
    }

    void Recognise(int32_t index, const ReadOptions& options, PageContent& page)
    {
        if (index >= m_words->pages()) {
            return;
        }
        std::unique_ptr<poppler::page> shown(m_words->create_page(index));
        if (!shown) {
            return;
        }
        constexpr double kDpi = 300;
        poppler::page_renderer renderer;
        renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
        renderer.set_image_format(poppler::image::format_gray8);
        poppler::image image = renderer.render_page(shown.get(), kDpi, kDpi);
        if (!image.is_valid()) {
            return;
        }
        source::GrayPage gray;
        gray.pixels = reinterpret_cast<const uint8_t*>(image.const_data());
        gray.width = image.width();
        gray.height = image.height();
        gray.stride = image.bytes_per_row();
        gray.dpi = kDpi;
        std::vector<SourceWord> found;
        if (m_ocr.Read(gray, ToUtf8(options.ocrLanguage), found)) {
            page.words = std::move(found);
            page.ocrApplied = true;
            page.autoRotation = 0;
        }
    }

    source::ObjectSide m_objects;
    std::string m_path;
    std::string m_password;
    std::string m_bytes;
    std::unique_ptr<poppler::document> m_words;
    SourceFacts m_facts;
    source::OcrReader m_ocr;
};

// A reader opened by `open`, handed out only when it opened.
template <class Open>
EngineStatus OpenReader(std::unique_ptr<PdfSource>& source, Open&& open)
{
    source.reset();
    try {
        // poppler's complaints about damaged files would go to stderr.
        static const bool silenced = [] {
            poppler::set_debug_error_function(&QuietPoppler, nullptr);
            return true;
        }();
        (void)silenced;
        auto reader = std::make_unique<Reader>();
        const EngineStatus status = open(*reader);
        if (status == EngineStatusCode::Success) {
            source = std::move(reader);
        }
        return status;
    } catch (const std::bad_alloc&) {
        return EngineStatusCode::NotEnoughMemory;
    } catch (...) {
        return EngineStatusCode::BadData;
    }
}

} // namespace

EngineStatus PdfSource::Open(const std::wstring& path, const std::wstring& password, std::unique_ptr<PdfSource>& source)
{
    return OpenReader(source, [&](Reader& reader) { return reader.OpenFile(path, password); });
}

EngineStatus PdfSource::OpenDatabase(uint64_t database, std::unique_ptr<PdfSource>& source)
{
    return OpenReader(source, [&](Reader& reader) { return reader.OpenDatabase(database); });
}

} // namespace reflowcore
