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
// - A glyph the clip in force hides is not read, and a word ends where a
//   clip's edge parts two of its glyphs; a glyph drawn again over itself is
//   read once (pdf_source_words.h).
// - A page whose content runs past the pass's work bounds (forms drawing
//   each other many times over, an endless operator stream) keeps the paths
//   and images read so far and has no words: poppler would repeat the
//   unbounded work.
// - The PDF engine's open document is read through a copy written to
//   memory for poppler; qpdf reads it in place, so it must stay open while
//   the reader lives.
#include "engines/reflowcore/source/pdf_source.h"
#include "engines/npal/npal.h"
#include "engines/pdfvault/pdfvault_bidi.h"
#include "engines/pdfvault/pdfvault_pages.h"
#include "engines/reflowcore/model/reflow_options.h"
#include "engines/reflowcore/source/pdf_source_ocr.h"
#include "engines/reflowcore/source/pdf_source_qpdf.h"
#include "engines/reflowcore/source/pdf_source_words.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace reflowcore {

namespace {

void QuietPoppler(const std::string&, void*) {}

// poppler sets up its process-wide colour profiles the first time it lays
// out a page, without a lock, so two threads doing that at once race. A
// page of one word is laid out here once, before any reader exists.
// Its document (and the bytes it reads) is kept until the library is
// unloaded: poppler's process-wide parameters (its encodings and character
// tables, read from disk) last only as long as some document does, and
// were read again for every file. Called once.
void WarmPoppler()
{
    struct Kept {
        std::string pdf;
        std::unique_ptr<poppler::document> document;
    };
    static Kept kept;
    std::string& pdf = kept.pdf;
    const std::string content = "BT /F1 12 Tf 10 10 Td (a) Tj ET";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 50 50] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
        const std::string number = std::to_string(offset);
        pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    kept.document.reset(poppler::document::load_from_raw_data(pdf.data(), static_cast<int>(pdf.size())));
    const std::unique_ptr<poppler::document>& document = kept.document;
    if (document && document->pages() > 0) {
        std::unique_ptr<poppler::page> page(document->create_page(0));
        if (page) {
            (void)page->text_list();
        }
    }
}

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

// The whole file, when poppler can take it from memory (its sizes are
// ints); false leaves the readers to read the file themselves.
bool ReadWholeFile(const std::string& pathUtf8, std::string& bytes)
{
    bytes.clear();
    std::FILE* file = std::fopen(pathUtf8.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    bool read = false;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0 && size <= long(INT32_MAX) && std::fseek(file, 0, SEEK_SET) == 0) {
            try {
                bytes.resize(static_cast<size_t>(size));
                read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
            } catch (const std::bad_alloc&) {
                read = false;
            }
        }
    }
    std::fclose(file);
    if (!read) {
        std::string().swap(bytes);
    }
    return read;
}

Rect RectOf(const poppler::rectf& r)
{
    return {r.left(), r.top(), r.right(), r.bottom()};
}

// Workers that read poppler's words of pages, each over a poppler document
// of its own (a document is not safe to share between threads; separate
// documents over the same bytes are). Pages come back in any order through
// their futures; a worker that cannot open its document answers nullopt.
class WordPool {
public:
    using Words = std::optional<std::vector<SourceWord>>;
    using Load = std::function<std::unique_ptr<poppler::document>()>;
    using Read = std::function<std::vector<SourceWord>(poppler::document&, int32_t)>;

    WordPool(int32_t workers, Load load, Read read) : m_load(std::move(load)), m_read(std::move(read))
    {
        for (int32_t i = 0; i < workers; ++i) {
            m_workers.emplace_back([this] { Work(); });
        }
    }

    ~WordPool()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& worker : m_workers) {
            worker.join();
        }
    }

    WordPool(const WordPool&) = delete;
    WordPool& operator=(const WordPool&) = delete;

    std::future<Words> Submit(int32_t index)
    {
        Task task{index, {}};
        std::future<Words> words = task.words.get_future();
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_tasks.push_back(std::move(task));
        }
        m_wake.notify_one();
        return words;
    }

    // Workers worth starting for a run of `pages` pages: none for a short
    // document, where opening the extra documents costs more than it saves.
    static int32_t WorkersFor(size_t pages)
    {
        constexpr size_t kFewestPages = 4;
        constexpr unsigned kMostWorkers = 4;
        const unsigned cores = std::thread::hardware_concurrency();
        if (pages < kFewestPages || cores < 2) {
            return 0;
        }
        return static_cast<int32_t>(std::min(cores - 1, kMostWorkers));
    }

private:
    struct Task {
        int32_t index;
        std::promise<Words> words;
    };

    void Work()
    {
        std::unique_ptr<poppler::document> document;
        bool loaded = false;
        for (;;) {
            Task task;
            {
                std::unique_lock<std::mutex> guard(m_lock);
                m_wake.wait(guard, [this] { return m_stopping || !m_tasks.empty(); });
                if (m_stopping) {
                    return;
                }
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            try {
                if (!loaded) {
                    loaded = true;
                    document = m_load();
                }
                task.words.set_value(document ? Words(m_read(*document, task.index)) : std::nullopt);
            } catch (...) {
                task.words.set_exception(std::current_exception());
            }
        }
    }

    Load m_load;
    Read m_read;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

class Reader final : public PdfSource {
public:
    EngineStatus OpenFile(const std::wstring& path, const std::wstring& password)
    {
        m_path = norva::pal::ToUTF8(path);
        m_password = norva::pal::ToUTF8(password);
        // Both readers share one copy of the file in memory: poppler's reads
        // from a file are small seeks and reads, a system call each.
        const EngineStatus status = ReadWholeFile(m_path, m_file) ? m_objects.OpenBytes(m_path, m_file, m_password)
                                                                  : m_objects.OpenFile(m_path, m_password);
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
        } else {
            MatchPages();
            LeaveOutputIntents();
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
        if (!m_words) {
            return EngineStatusCode::BadData;
        }
        MatchPages();
        return Finish();
    }

    // poppler goes by a page tree's count, qpdf by the pages it holds:
    // poppler cannot find the pages of a tree that claims more than it has.
    // It reads a copy whose tree says what it holds.
    void MatchPages()
    {
        if (m_words->pages() == m_objects.PageCount()) {
            return;
        }
        std::string bytes = m_bytes;
        if (bytes.empty() && !m_objects.WriteUnencrypted(bytes)) {
            return;
        }
        std::string flat;
        try {
            flat = pdfvault::WithFlatPageTree(bytes);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
            return;
        }
        std::swap(m_bytes, flat);
        if (std::unique_ptr<poppler::document> words = LoadWords()) {
            m_words = std::move(words);
        } else {
            std::swap(m_bytes, flat);
        }
    }

    // poppler builds the colour transforms of a catalog's output intent for
    // each page it reads (the most of a PDF/A file's reading time); it
    // reads the file with an update whose catalog has none.
    void LeaveOutputIntents()
    {
        std::string lean;
        if (!m_bytes.empty() || !m_objects.WithoutOutputIntents(m_file, lean)) {
            return;
        }
        std::swap(m_bytes, lean);
        std::unique_ptr<poppler::document> words = LoadWords();
        if (words && words->pages() == m_words->pages()) {
            m_words = std::move(words);
        } else {
            m_bytes.clear();
        }
    }

    const SourceFacts& Facts() const override { return m_facts; }

    void Plan(const std::vector<int32_t>& pages, const ReadOptions& options) override
    {
        m_ahead.clear();
        m_pool.reset();
        m_plan = pages;
        m_planNext = 0;
        m_planOptions = options;
        const int32_t workers = WordPool::WorkersFor(pages.size());
        if (workers == 0) {
            return;
        }
        // Enough pages in flight to keep every worker busy while this thread
        // runs the object side, few enough to keep memory flat.
        m_window = 2 * static_cast<size_t>(workers) + 2;
        try {
            m_pool = std::make_unique<WordPool>(
                workers, [this] { return LoadWords(); },
                [](poppler::document& document, int32_t index) { return WordsOf(document, index); });
        } catch (const std::system_error&) {
            m_pool.reset(); // no threads to be had: every page is read here
        }
    }

    EngineStatus ReadPage(int32_t index, const ReadOptions& options, PageContent& page) override
    {
        page = PageContent{};
        page.index = index;
        if (index < 0 || index >= m_facts.pageCount) {
            return EngineStatusCode::BadData;
        }
        Prepared prepared = m_pool ? TakeAhead(index, options) : Prepared{};
        if (!prepared.taken) {
            prepared = Prepare(index, options, false);
        }
        if (prepared.status == EngineStatusCode::Success) {
            prepared.status = Guard([&] { Complete(index, options, prepared); });
        }
        if (prepared.status != EngineStatusCode::Success) {
            page.index = index;
            return prepared.status;
        }
        page = std::move(prepared.page);
        return EngineStatusCode::Success;
    }

private:
    // A page through the object side, waiting for its words.
    struct Prepared {
        bool taken = false;
        int32_t index = -1;
        EngineStatus status = EngineStatusCode::Success;
        PageContent page;
        source::PageObjects objects;
        bool imagesDone = false;
        // Read by the pool; not valid when the words are read here, or when
        // the page has none to read (it ran into the content pass's bounds).
        std::future<WordPool::Words> words;
    };

    template <class Work>
    static EngineStatus Guard(Work work)
    {
        try {
            work();
        } catch (const std::bad_alloc&) {
            return EngineStatusCode::NotEnoughMemory;
        } catch (...) {
            return EngineStatusCode::BadData;
        }
        return EngineStatusCode::Success;
    }

    // The object side's pass over the page (its paths, images, links and the
    // text origins). Read ahead, the page's image bytes are encoded at once
    // (the object side encodes only the page it read last) and its words go
    // to the pool, unless the pass ran into its bounds: poppler would repeat
    // the unbounded work.
    Prepared Prepare(int32_t index, const ReadOptions& options, bool ahead)
    {
        Prepared prepared;
        prepared.taken = true;
        prepared.index = index;
        prepared.page.index = index;
        EngineStatus read = EngineStatusCode::Success;
        prepared.status = Guard([&] {
            read = m_objects.ReadPage(index, options.wantImages, prepared.page, prepared.objects);
            if (read != EngineStatusCode::Success || !ahead) {
                return;
            }
            if (options.wantImages) {
                m_objects.EncodeImages(prepared.page);
            }
            prepared.imagesDone = true;
            if (!prepared.objects.bounded) {
                prepared.words = m_pool->Submit(index);
            }
        });
        if (prepared.status == EngineStatusCode::Success) {
            prepared.status = read;
        }
        return prepared;
    }

    // The prepared page `index` of the plan, with the plan's pages prepared
    // up to a window ahead of it; not taken when the page is not in the plan.
    Prepared TakeAhead(int32_t index, const ReadOptions& options)
    {
        if (options.wantImages != m_planOptions.wantImages) {
            return {};
        }
        while (!m_ahead.empty() && m_ahead.front().index != index) {
            m_ahead.pop_front(); // a page the caller skipped
        }
        if (m_ahead.empty()) {
            while (m_planNext < m_plan.size() && m_plan[m_planNext] != index) {
                ++m_planNext;
            }
            if (m_planNext == m_plan.size()) {
                return {};
            }
        }
        while (m_planNext < m_plan.size() && m_ahead.size() < m_window) {
            m_ahead.push_back(Prepare(m_plan[m_planNext++], m_planOptions, true));
        }
        Prepared prepared = std::move(m_ahead.front());
        m_ahead.pop_front();
        return prepared;
    }

    // Words, scanned-page test, invisible text and OCR of a prepared page.
    void Complete(int32_t index, const ReadOptions& options, Prepared& prepared)
    {
        PageContent& page = prepared.page;
        const source::PageObjects& objects = prepared.objects;
        std::vector<SourceWord> found;
        if (prepared.words.valid()) {
            WordPool::Words words = prepared.words.get();
            found = words ? std::move(*words) : WordsOf(*m_words, index);
        } else {
            // Images are encoded beside poppler's text, which takes longest.
            std::future<void> images;
            if (!prepared.imagesDone && options.wantImages && !page.images.empty()) {
                try {
                    images = std::async(std::launch::async, [this, &page] { m_objects.EncodeImages(page); });
                } catch (const std::system_error&) {
                    m_objects.EncodeImages(page);
                }
            }
            if (!objects.bounded) {
                found = WordsOf(*m_words, index);
            }
            if (images.valid()) {
                images.get();
            }
        }
        page.words = std::move(found);
        page.cut = objects.bounded || objects.nestingCut > 0 || objects.unsoundImages > 0;
        source::CutAtClips(page.words, objects);
        source::MatchShows(page.words, objects);
        source::DropOverdrawn(page.words);
        source::SplitLeaders(page.words);
        page.scanned = source::LooksScanned(page);
        if (!options.keepInvisibleText) {
            page.words.erase(
                std::remove_if(page.words.begin(), page.words.end(), [](const SourceWord& w) { return w.invisible; }),
                page.words.end());
        }
        const bool noText = page.words.empty() || std::all_of(page.words.begin(), page.words.end(),
                                                              [](const SourceWord& w) { return w.invisible; });
        // A page that draws nothing has nothing to read.
        const bool drawn = !page.images.empty() || !page.paths.empty() || !objects.shows.empty();
        // Drawing a page past the work bounds, or one with an unsound image,
        // for OCR would repeat the unbounded work.
        if (!objects.bounded && objects.unsoundImages == 0 &&
            ((options.useOcr == 1 && noText && drawn) || (options.useOcr == 2 && page.scanned))) {
            Recognise(index, options, page);
        }
        // A landscape table printed on a portrait page, or a page whose
        // /Rotate turns its text aside, is read the way its text runs.
        if (options.autoRotate) {
            source::TurnPage(page, source::TextTurn(page));
        }
    }

    // A poppler document of the PDF: of the bytes when the reader has them
    // (the PDF engine's document, or qpdf's repaired copy), else of the
    // file. poppler reads the bytes in place; they live as long as the reader.
    std::unique_ptr<poppler::document> LoadWords() const
    {
        std::unique_ptr<poppler::document> document;
        if (!m_bytes.empty() && m_bytes.size() <= size_t(INT32_MAX)) {
            document.reset(poppler::document::load_from_raw_data(m_bytes.data(), static_cast<int>(m_bytes.size())));
        } else if (m_bytes.empty() && !m_file.empty()) {
            document.reset(poppler::document::load_from_raw_data(m_file.data(), static_cast<int>(m_file.size()),
                                                                 m_password, m_password));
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
            const std::vector<size_t> order = pdfvault::ReadingOrder(word.text);
            if (!order.empty() && order.size() == word.charBoxes.size()) {
                std::vector<Rect> boxes(order.size());
                for (size_t i = 0; i < order.size(); ++i) {
                    boxes[i] = word.charBoxes[order[i]];
                }
                word.text = pdfvault::AsRead(word.text, order);
                word.charBoxes = std::move(boxes);
                word.rightToLeft = true;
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
        if (m_ocr.Read(gray, norva::pal::ToUTF8(options.ocrLanguage), found)) {
            page.words = std::move(found);
            page.ocrApplied = true;
            page.autoRotation = 0;
        }
    }

    // Declared before the readers of them, so they outlive both.
    std::string m_file;  // the file as read from disk, when it fits poppler's sizes
    std::string m_bytes; // the unencrypted copy written for poppler
    source::ObjectSide m_objects;
    std::string m_path;
    std::string m_password;
    std::unique_ptr<poppler::document> m_words;
    // Read-ahead of a planned run; the pool goes before the bytes its
    // documents read.
    std::vector<int32_t> m_plan;
    size_t m_window = 0;
    size_t m_planNext = 0;
    ReadOptions m_planOptions;
    std::deque<Prepared> m_ahead;
    std::unique_ptr<WordPool> m_pool;
    SourceFacts m_facts;
    source::OcrReader m_ocr;
};

// A reader opened by `open`, handed out only when it opened.
template <class Open>
EngineStatus OpenReader(std::unique_ptr<PdfSource>& source, Open&& open)
{
    source.reset();
    try {
        // poppler's complaints about damaged files would go to stderr; its
        // process-wide state is set up before two readers can race for it.
        static const bool silenced = [] {
            poppler::set_debug_error_function(&QuietPoppler, nullptr);
            WarmPoppler();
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
