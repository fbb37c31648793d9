// Page drawing: the document's current bytes handed to poppler, the page
// rendered into engine bitmaps and raster surfaces, and the process-wide
// graphics mode. The per-document state of the page services lives here.
#include "engines/pdfvault/pdfvault_budget.h"
#include "engines/pdfvault/pdfvault_pages.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <unordered_map>

namespace pdfvault {

// What the page services keep for one engine document: the bytes poppler
// reads (a snapshot written by qpdf while the document has edits or is
// encrypted, else its file), poppler's document and pages, and the pages'
// text layouts. All of it is dropped when the document's content changes.
struct PageContext::State {
    // serial and pdf say which document this state was made for; StateOf starts a new state when
    // either differs from the view's.
    uint32_t serial = 0;
    QPDF* pdf = nullptr;
    // What the poppler document was read from: the file's path, or the
    // edit count the snapshot was written at.
    std::string source;
    // poppler reads these bytes in place, without a copy, so they must outlive document. The order
    // of the members matters too: they are destroyed from last to first, which takes pages, then
    // document, then snapshot.
    std::string snapshot;
    std::unique_ptr<poppler::document> document;
    std::map<int, std::unique_ptr<poppler::page>> pages;
    // Layouts survive ForgetRendering and are cleared when the source changes (WithPageObject).
    std::map<int, PageText> texts;
    // Starts at the largest value, far from any real edit count, so the first PageIndex call
    // refreshes qpdf's page list.
    uint64_t pageListEdits = UINT64_MAX;
    // Pages that draw unsound images (IsUnsoundImage): poppler reads a
    // snapshot in which those images draw nothing.
    std::set<int> withoutUnsound;

    // The order matters: pages depend on the document, and the document reads the snapshot. clear
    // alone may keep the snapshot's memory, so shrink_to_fit asks for its return. withoutUnsound
    // stays, so the next snapshot is again written without those images.
    void ForgetRendering()
    {
        pages.clear();
        document.reset();
        snapshot.clear();
        snapshot.shrink_to_fit();
    }
};

namespace {

std::mutex g_statesLock;

// Keyed by document handle; an entry whose document was closed (or whose
// handle now names another document) is dropped at the next page call.
std::unordered_map<PdfDocumentHandle, std::unique_ptr<PageContext::State>>& States()
{
    static std::unordered_map<PdfDocumentHandle, std::unique_ptr<PageContext::State>> states;
    return states;
}

// Sweeps out entries of closed documents, then finds or makes this one's. The handle's own entry
// is judged by serial and qpdf pointer, since a new document may get an old address. The lock
// guards the map, not the state: the returned reference stays good while the map grows, as each
// state has its own allocation, but calls on one document must not overlap.
PageContext::State& StateOf(PdfDocumentHandle handle, const DocumentView& view)
{
    std::lock_guard<std::mutex> lock(g_statesLock);
    auto& states = States();
    for (auto it = states.begin(); it != states.end();) {
        if (it->first != handle && !IsLiveDocument(it->first, it->second->serial)) {
            it = states.erase(it);
        } else {
            ++it;
        }
    }
    auto& state = states[handle];
    if (!state || state->serial != view.serial || state->pdf != view.pdf) {
        state = std::make_unique<PageContext::State>();
        state->serial = view.serial;
        state->pdf = view.pdf;
    }
    return *state;
}

// A clean file that needs no password, still at the path it was read from,
// is read by poppler as it is; any other document through a snapshot,
// written decrypted. (A document given a new path is read through a
// snapshot until it is saved there.)
std::string SourceOf(const DocumentView& view)
{
    if (!view.dirty && !view.pdf->isEncrypted() && view.pdf->getFilename() == view.path) {
        return "file:" + view.path;
    }
    // A count of 7 gives "edits:7"; the next item edit makes it "edits:8", and WithPageObject then
    // drops the cached work. The count is process-wide, so an edit in another document has the
    // same effect on a document read through a snapshot.
    return "edits:" + std::to_string(view.edits);
}

void Quiet(const std::string&, void*) {}

// Writes the whole document to memory without encryption, as poppler is given no password for it.
// Streams keep their encoded form, which saves decoding and compressing them again.
std::string Written(QPDF& pdf)
{
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setPreserveEncryption(false);
    writer.setStreamDataMode(qpdf_s_preserve);
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

} // namespace

std::string WithFlatPageTree(const std::string& bytes)
{
    QPDF scratch;
    scratch.setSuppressWarnings(true);
    // qpdf reads from this buffer while scratch is in use, so bytes must stay unchanged until
    // Written is done.
    scratch.processMemoryFile("snapshot", bytes.data(), bytes.size());
    const std::vector<QPDFObjectHandle> pages = scratch.getAllPages();
    if (!pages.empty()) {
        // Taking a page out and back flattens qpdf's tree, which qpdf does
        // only under a root whose count is right.
        scratch.getRoot().getKey("/Pages").replaceKey(
            "/Count", QPDFObjectHandle::newInteger(static_cast<long long>(pages.size())));
        const QPDFObjectHandle first = pages.front();
        // The page taken out goes back in at the front, so the pages keep their order.
        scratch.removePage(first);
        scratch.addPage(first, true);
    }
    return Written(scratch);
}

namespace {

// The snapshot again, the unsound images of the pages listed made empty
// forms. The document itself is left as it is: it is the caller's.
std::string WithoutUnsoundImages(const std::string& snapshot, const std::set<int>& pages)
{
    QPDF scratch;
    scratch.setSuppressWarnings(true);
    scratch.processMemoryFile("snapshot", snapshot.data(), snapshot.size());
    const std::vector<QPDFObjectHandle> all = scratch.getAllPages();
    for (const int index : pages) {
        if (index < 0 || static_cast<std::size_t>(index) >= all.size()) {
            continue;
        }
        // The images are looked for again in the scratch document: writing renumbers objects, so
        // ids found in the caller's document do not hold here. Page positions do, which is why the
        // set keeps indices.
        for (const QPDFObjGen& id : MeasurePageContent(all[static_cast<std::size_t>(index)]).unsoundImages) {
            QPDFObjectHandle image = scratch.getObject(id);
            // The object stays in place as a form with no content, so names in the page's
            // resources still lead to it and drawing it leaves no mark.
            image.replaceDict(QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >>"));
            image.replaceStreamData("", QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        }
    }
    return Written(scratch);
}

// Leaves in state.snapshot the bytes that the returned document reads from. The result is null
// when poppler cannot read them.
std::unique_ptr<poppler::document> LoadSnapshot(PageContext::State& state)
{
    state.snapshot = Written(*state.pdf);
    if (!state.withoutUnsound.empty()) {
        state.snapshot = WithoutUnsoundImages(state.snapshot, state.withoutUnsound);
    }
    const auto load = [&state] {
        // poppler takes the length as an int, so a larger snapshot cannot be handed over.
        if (state.snapshot.size() > static_cast<std::size_t>(INT_MAX)) {
            throw PageFailure{EngineStatusCode::NotEnoughMemory};
        }
        return std::unique_ptr<poppler::document>(
            poppler::document::load_from_raw_data(state.snapshot.data(), static_cast<int>(state.snapshot.size())));
    };
    std::unique_ptr<poppler::document> document = load();
    // One more try, with a flat tree, when poppler and qpdf disagree on the number of pages. The
    // document must go before the snapshot under it is replaced. The second result is not compared
    // again; Renderable checks the index against it.
    if (document && document->pages() != static_cast<int>(state.pdf->getAllPages().size())) {
        document.reset();
        state.snapshot = WithFlatPageTree(state.snapshot);
        document = load();
    }
    return document;
}

// Gives the page's position, from 0, by object and generation number, the identity that separate
// handles to one page share. A direct object has no such identity and fails, as does an object
// that is not in the page list.
int PageIndex(QPDF& pdf, QPDFObjectHandle page, PageContext::State& state, uint64_t edits)
{
    if (!page.isIndirect()) {
        throw PageFailure{EngineStatusCode::Fail};
    }
    // qpdf keeps its page list; edits of the page tree through items pass it by.
    if (state.pageListEdits != edits) {
        pdf.updateAllPagesCache();
        state.pageListEdits = edits;
    }
    const std::vector<QPDFObjectHandle>& pages = pdf.getAllPages();
    const QPDFObjGen og = page.getObjGen();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].getObjGen() == og) {
            return static_cast<int>(i);
        }
    }
    throw PageFailure{EngineStatusCode::Fail};
}

// Modes 0 to 3 are accepted. The value is atomic because the two calls that use it take no lock.
std::atomic<int32_t> g_graphicsMode{1};
constexpr int32_t kGraphicsModes = 4;

} // namespace

// Works in stages whose results are kept: measure the page, load the document, create the poppler
// page. The returned reference holds until ForgetRendering runs, which a call for another page of
// the same document may cause, so it must not be kept across calls.
const poppler::page& PageContext::Renderable()
{
    // The error function is set for the whole process, so once is enough, and it has to happen
    // before the loading below.
    static std::once_flag quiet;
    std::call_once(quiet, [] { poppler::set_debug_error_function(&Quiet, nullptr); });
    State& state = m_state;
    // A page already listed was measured earlier, and ForgetRendering empties the list, so the
    // measuring is repeated only after the rendering state was dropped.
    if (state.pages.find(index) == state.pages.end()) {
        // poppler's drawing cannot be stopped once begun: a page past the
        // content budget is refused before it starts, and one that draws
        // unsound images is read from a snapshot without them.
        ContentWork work;
        try {
            work = MeasurePageContent(page);
        } catch (const std::bad_alloc&) {
            throw PageFailure{EngineStatusCode::NotEnoughMemory};
        } catch (...) {
            // A page qpdf cannot read is poppler's to judge.
        }
        if (!work.Within(PageContentBudget()) || work.unsoundInlineImage) {
            throw PageFailure{kContentBudgetStatus};
        }
        // insert tells whether the page is new to the set. If so, the loaded document may still
        // hold its unsound images and is dropped; on later calls the page is already listed and
        // the loaded snapshot stays.
        if (!work.unsoundImages.empty() && state.withoutUnsound.insert(index).second) {
            state.ForgetRendering();
        }
    }
    if (!state.document) {
        if (state.source.rfind("file:", 0) == 0 && state.withoutUnsound.empty()) {
            state.document.reset(poppler::document::load_from_file(view.path));
            // poppler goes by a page tree's count, qpdf by the pages it
            // holds: poppler cannot find the pages of a tree that claims
            // more than it has. The snapshot's tree is made to say what it
            // holds.
            if (state.document && state.document->pages() != static_cast<int>(view.pdf->getAllPages().size())) {
                state.document.reset();
            }
        }
        // A file poppler cannot read may still be one qpdf recovered.
        if (!state.document) {
            state.document = LoadSnapshot(state);
        }
        // A locked document must not stay in the state, or the next call would find it there and
        // skip this test.
        if (!state.document || state.document->is_locked()) {
            state.ForgetRendering();
            throw PageFailure{EngineStatusCode::BadData};
        }
    }
    auto& kept = state.pages[index];
    if (!kept) {
        // The index comes from qpdf's page list, and poppler may still count fewer pages.
        if (index >= state.document->pages()) {
            throw PageFailure{EngineStatusCode::BadData};
        }
        kept.reset(state.document->create_page(index));
        if (!kept) {
            throw PageFailure{EngineStatusCode::BadData};
        }
    }
    return *kept;
}

// The first request for a page makes an entry whose built flag is false. References to it stay
// good while other pages are added, as a std::map does not move its elements.
PageText& PageContext::Text()
{
    return m_state.texts[index];
}

EngineStatus WithPage(PdfDocumentHandle document, PdfItemHandle page,
                      const std::function<EngineStatus(PageContext&)>& body) noexcept
{
    try {
        QPDFObjectHandle object;
        if (const EngineStatus status = ItemObject(document, page, object); status != EngineStatusCode::Success) {
            return status;
        }
        return WithPageObject(document, object, body);
    } catch (...) {
        return StatusOfPageException();
    }
}

// The steps build on each other. The source is compared before the body runs, so pages and layouts
// of older content are gone by then, and PageIndex reads view before it is moved into the context.
EngineStatus WithPageObject(PdfDocumentHandle document, QPDFObjectHandle object,
                            const std::function<EngineStatus(PageContext&)>& body) noexcept
{
    try {
        DocumentView view;
        if (const EngineStatus status = ViewDocument(document, view); status != EngineStatusCode::Success) {
            return status;
        }
        PageContext::State& state = StateOf(document, view);
        if (const std::string source = SourceOf(view); source != state.source) {
            state.ForgetRendering();
            state.texts.clear();
            state.withoutUnsound.clear();
            state.source = source;
        }
        PageContext context(state);
        context.index = PageIndex(*view.pdf, object, state, view.edits);
        context.view = std::move(view);
        context.page = object;
        context.geometry = GeometryOf(object);
        const EngineStatus status = body(context);
        // Done after the body has returned, because the body may hold references into this state.
        if (context.Forget()) {
            state.ForgetRendering();
        }
        return status;
    } catch (const PageFailure& failure) {
        return failure.status;
    } catch (...) {
        return StatusOfPageException();
    }
}

EngineStatus CheckRasterSize(double width, double height, double dpi, int bytesPerPixel)
{
    // Written as a negation so that a NaN is refused as well.
    if (!(dpi > 0) || !std::isfinite(dpi)) {
        return EngineStatusCode::BadData;
    }
    // The extra column and row leave room for a region that begins inside a pixel, and each row is
    // rounded up to 4 bytes. A page of 612 by 792 points at 72 dpi and 4 bytes per pixel counts as
    // 613 by 793 pixels, or 1,944,436 bytes.
    const double columns = std::ceil(std::max(width, 0.0) * dpi / 72.0) + 1;
    const double rows = std::ceil(std::max(height, 0.0) * dpi / 72.0) + 1;
    const double bytes = std::ceil(columns * bytesPerPixel / 4.0) * 4.0 * rows;
    if (!(bytes <= static_cast<double>(kMaxRasterBytes)) || columns > INT_MAX || rows > INT_MAX) {
        return EngineStatusCode::NotEnoughMemory;
    }
    return EngineStatusCode::Success;
}

void RenderRegion(PageContext& page, double dpi, int x, int y, int width, int height, bool bgra, bool paper,
                  PdfRaster& out)
{
    const poppler::page& renderable = page.Renderable();
    // Copies the pixels out, row padding included, because the poppler image is gone when the
    // lambda returns.
    const auto render = [&](poppler::argb paperColour, PdfRaster& into) {
        poppler::page_renderer renderer;
        renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
        renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
        renderer.set_image_format(bgra ? poppler::image::format_argb32 : poppler::image::format_bgr24);
        renderer.set_paper_color(paperColour);
        const poppler::image image = renderer.render_page(&renderable, dpi, dpi, x, y, width, height);
        if (!image.is_valid() || image.width() <= 0 || image.height() <= 0) {
            throw PageFailure{EngineStatusCode::Fail};
        }
        into.width = image.width();
        into.height = image.height();
        into.stride = image.bytes_per_row();
        into.bitsPerPixel = bgra ? 32 : 24;
        into.xDpi = dpi;
        into.yDpi = dpi;
        const auto* data = reinterpret_cast<const uint8_t*>(image.const_data());
        into.pixels.assign(data, data + static_cast<std::size_t>(into.stride) * static_cast<std::size_t>(into.height));
    };
    render(0xFFFFFFFFu, out);
    // With paper wanted, the white rendering is already the result, and 24-bit pixels have no
    // alpha to work out.
    if (paper || !bgra) {
        return;
    }
    // poppler paints its paper opaque: the page's coverage is told from the
    // same page on white and on black paper, and the marks on black are the
    // premultiplied colours.
    PdfRaster onBlack;
    render(0xFF000000u, onBlack);
    // One index runs over both rasters; they share a layout because both are the same region in
    // the same format.
    for (std::size_t i = 0; i + 3 < out.pixels.size(); i += 4) {
        int alpha = 255;
        for (std::size_t c = 0; c < 3; ++c) {
            // The less a mark covers, the more white and black paper differ. Half-covering red
            // gives BGR (127, 127, 255) on white and (0, 0, 128) on black: each channel differs by
            // 127, so alpha is 255 - 127 = 128. The lowest of the three results is taken, as
            // rounding may set them apart.
            alpha = std::min(alpha, 255 - (int(out.pixels[i + c]) - int(onBlack.pixels[i + c])));
        }
        alpha = std::clamp(alpha, 0, 255);
        for (std::size_t c = 0; c < 3; ++c) {
            // Premultiplied colour may not exceed its alpha; Blend relies on this to keep its sum
            // within a byte.
            out.pixels[i + c] = std::min<uint8_t>(onBlack.pixels[i + c], static_cast<uint8_t>(alpha));
        }
        out.pixels[i + 3] = static_cast<uint8_t>(alpha);
    }
}

namespace {

// Rows of 4-byte BGRA pixels, the top row first. clip is left, top, right, bottom, the last two
// exclusive; it bounds PdfSurfaceDrawLine, while PdfPageDrawHDC takes a clip box of its own as
// arguments. transform is stored and read back, and neither drawing call applies it.
struct Surface {
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    std::vector<uint8_t> pixels;
    float transform[6] = {1, 0, 0, 1, 0, 0};
    int32_t clip[4] = {0, 0, 0, 0};
};

std::mutex g_surfacesLock;

std::unordered_map<PdfSurfaceHandle, std::unique_ptr<Surface>>& Surfaces()
{
    static std::unordered_map<PdfSurfaceHandle, std::unique_ptr<Surface>> surfaces;
    return surfaces;
}

// The handle is the surface's address, looked up as a key and not read through, so an unknown one
// gives null. The lock ends with the lookup: a surface must not be released while a call is using
// it.
Surface* FindSurface(PdfSurfaceHandle handle)
{
    std::lock_guard<std::mutex> lock(g_surfacesLock);
    auto found = Surfaces().find(handle);
    return found == Surfaces().end() ? nullptr : found->second.get();
}

// noexcept covers the body as well: an exception leaving it would end the program, so bodies must
// do nothing that throws.
template <class F>
EngineStatus WithSurface(PdfSurfaceHandle handle, F&& body) noexcept
{
    Surface* surface = FindSurface(handle);
    if (surface == nullptr) {
        return EngineStatusCode::Fail;
    }
    return body(*surface);
}

// Sets (from `in`) or reads (into `out`) one of the values a surface keeps
// for its caller.
template <class T, std::size_t N>
EngineStatus CopyKept(PdfSurfaceHandle handle, T (Surface::*field)[N], const T* in, T* out) noexcept
{
    // The getters pass only out and the setters only in, so a null pointer from the caller leaves
    // both null and fails here.
    if (in == nullptr && out == nullptr) {
        return EngineStatusCode::Fail;
    }
    return WithSurface(handle, [&](Surface& surface) {
        if (in != nullptr) {
            std::copy_n(in, N, surface.*field);
        } else {
            std::copy_n(surface.*field, N, out);
        }
        return EngineStatusCode::Success;
    });
}

// Premultiplied source over an opaque or premultiplied destination.
void Blend(const uint8_t* source, uint8_t* target)
{
    const unsigned alpha = source[3];
    if (alpha == 255) {
        std::copy_n(source, 4, target);
        return;
    }
    for (int channel = 0; channel < 4; ++channel) {
        // Adding 127 before the division rounds to the nearest value. Over white, a source channel
        // of 64 with alpha 128 gives 64 + (255 * 127 + 127) / 255 = 64 + 127 = 191.
        target[channel] = static_cast<uint8_t>(source[channel] + (target[channel] * (255 - alpha) + 127) / 255);
    }
}

} // namespace

} // namespace pdfvault

using namespace pdfvault;

EngineStatus PdfGetGraphicsMode(int32_t* mode)
{
    if (mode == nullptr) {
        return EngineStatusCode::Fail;
    }
    *mode = g_graphicsMode.load();
    return EngineStatusCode::Success;
}

EngineStatus PdfSetGraphicsMode(int32_t mode)
{
    if (mode < 0 || mode >= kGraphicsModes) {
        return EngineStatusCode::UnavailableAction;
    }
    g_graphicsMode.store(mode);
    return EngineStatusCode::Success;
}

EngineStatus PdfDocumentDrawPageToBitmap(PdfDocumentHandle document, PdfItemHandle page, uint32_t resolution,
                                         int32_t cacheUse, PdfRaster* bitmap)
{
    if (bitmap == nullptr) {
        return EngineStatusCode::Fail;
    }
    return WithPage(document, page, [&](PageContext& context) -> EngineStatus {
        // Asked for first, so that the early returns below let the rendering go too.
        if (cacheUse == 0) {
            context.ForgetAfterCall();
        }
        if (resolution == 0 || resolution > static_cast<uint32_t>(INT32_MAX)) {
            return EngineStatusCode::BadData;
        }
        const double dpi = resolution;
        const PageGeometry& g = context.geometry;
        // The check is made for poppler's 32-bit working bitmap.
        if (const EngineStatus status = CheckRasterSize(g.DisplayWidth(), g.DisplayHeight(), dpi, 4);
            status != EngineStatusCode::Success) {
            return status;
        }
        // Whole pixels that hold the page, its last ones partly covered.
        const int width = std::max(1, static_cast<int>(std::ceil(g.DisplayWidth() * dpi / 72.0 - 1e-9)));
        const int height = std::max(1, static_cast<int>(std::ceil(g.DisplayHeight() * dpi / 72.0 - 1e-9)));
        // Drawn into a local raster first, so the caller's bitmap changes only on success.
        PdfRaster rendered;
        RenderRegion(context, dpi, 0, 0, width, height, false, true, rendered);
        *bitmap = std::move(rendered);
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfSurfaceCreate(int32_t width, int32_t height, PdfSurfaceHandle* surface)
{
    if (surface == nullptr) {
        return EngineStatusCode::Fail;
    }
    if (width <= 0 || height <= 0) {
        return EngineStatusCode::BadData;
    }
    // Counted in 64 bits, where four times the product of two positive int32 values still fits.
    if (uint64_t{4} * static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxRasterBytes) {
        return EngineStatusCode::NotEnoughMemory;
    }
    try {
        auto made = std::make_unique<Surface>();
        made->width = width;
        made->height = height;
        made->stride = width * 4;
        // Every byte at 0xFF makes the new surface opaque white; the clip box then starts as the
        // whole of it.
        made->pixels.assign(static_cast<std::size_t>(made->stride) * static_cast<std::size_t>(height), 0xFF);
        made->clip[2] = width;
        made->clip[3] = height;
        std::lock_guard<std::mutex> lock(g_surfacesLock);
        *surface = made.get();
        // std::move is only a cast here, so made.get() still reads the pointer whichever argument
        // is evaluated first.
        Surfaces().emplace(made.get(), std::move(made));
        return EngineStatusCode::Success;
    } catch (const std::bad_alloc&) {
        return EngineStatusCode::NotEnoughMemory;
    }
}

EngineStatus PdfSurfaceRelease(PdfSurfaceHandle surface)
{
    std::lock_guard<std::mutex> lock(g_surfacesLock);
    // Erasing the entry frees the pixels, which ends any pointer PdfSurfaceGetPixels gave out for
    // it.
    return Surfaces().erase(surface) == 1 ? EngineStatusCode::Success : EngineStatusCode::Fail;
}

EngineStatus PdfSurfaceGetPixels(PdfSurfaceHandle handle, const uint8_t** pixels, int32_t* width, int32_t* height,
                                 int32_t* stride)
{
    if (pixels == nullptr || width == nullptr || height == nullptr || stride == nullptr) {
        return EngineStatusCode::Fail;
    }
    // The caller gets the surface's own buffer, not a copy, so later drawing shows through the
    // pointer.
    return WithSurface(handle, [&](Surface& surface) {
        *pixels = surface.pixels.data();
        *width = surface.width;
        *height = surface.height;
        *stride = surface.stride;
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfSurfaceGetWorldTransform(PdfSurfaceHandle surface, float transform[6])
{
    return CopyKept<float, 6>(surface, &Surface::transform, nullptr, transform);
}

EngineStatus PdfSurfaceSetWorldTransform(PdfSurfaceHandle surface, const float transform[6])
{
    return CopyKept<float, 6>(surface, &Surface::transform, transform, nullptr);
}

EngineStatus PdfSurfaceGetClipBox(PdfSurfaceHandle surface, int32_t box[4])
{
    return CopyKept<int32_t, 4>(surface, &Surface::clip, nullptr, box);
}

EngineStatus PdfSurfaceSetClipBox(PdfSurfaceHandle surface, const int32_t box[4])
{
    return CopyKept<int32_t, 4>(surface, &Surface::clip, box, nullptr);
}

// Paints opaque pixels, without blending, in surface coordinates: it settles the clip box, cuts
// the line to it, then walks what is left and stamps a square pen at each point.
EngineStatus PdfSurfaceDrawLine(PdfSurfaceHandle handle, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width,
                                uint32_t colour)
{
    return WithSurface(handle, [&](Surface& surface) {
        // The clip box within the surface; one without area is the whole
        // surface.
        int32_t left = std::max(surface.clip[0], 0);
        int32_t top = std::max(surface.clip[1], 0);
        int32_t right = std::min(surface.clip[2], surface.width);
        int32_t bottom = std::min(surface.clip[3], surface.height);
        if (surface.clip[2] <= surface.clip[0] || surface.clip[3] <= surface.clip[1]) {
            left = 0;
            top = 0;
            right = surface.width;
            bottom = surface.height;
        }
        const int32_t pen = std::max(width, 1);
        // An even pen has its extra pixel to the right and below: width 4 covers x - 1 to x + 2.
        const int64_t before = (pen - 1) / 2;
        // colour holds red in its lowest byte, then green, then blue: 0x0000FF is written as the
        // bytes 0, 0, 255, 255. Its top byte is ignored.
        const uint8_t bgra[4] = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                                 static_cast<uint8_t>(colour), 0xFF};
        // Each stamp is cut to the clip here, so the walk itself may pass outside the box.
        const auto plot = [&](int64_t x, int64_t y) {
            const int64_t fromX = std::max<int64_t>(x - before, left);
            const int64_t toX = std::min<int64_t>(x - before + pen, right);
            const int64_t fromY = std::max<int64_t>(y - before, top);
            const int64_t toY = std::min<int64_t>(y - before + pen, bottom);
            for (int64_t row = fromY; row < toY; ++row) {
                uint8_t* pixel = surface.pixels.data() + row * surface.stride + fromX * 4;
                for (int64_t column = fromX; column < toX; ++column, pixel += 4) {
                    std::copy_n(bgra, 4, pixel);
                }
            }
        };
        // The part of the line that can reach a pixel of the clip (the box
        // grown by the pen), so a line of any length is walked only there.
        double from = 0.0;
        double to = 1.0;
        const double ax = x0;
        const double ay = y0;
        const double bx = static_cast<double>(x1) - x0;
        const double by = static_cast<double>(y1) - y0;
        const double edges[4][2] = {
            {-bx, ax - (left - pen)}, {bx, (right + pen) - ax}, {-by, ay - (top - pen)}, {by, (bottom + pen) - ay}};
        // Each edge is a condition p * t <= q on the line's parameter t, 0 at its start and 1 at
        // its end. Negative p raises from, positive p lowers to, and p of 0 means a line parallel
        // to the edge. With a surface 50 wide and a pen of 1, a level line from x 0 to 100 meets
        // the right edge at t = 51 / 100, so to is 0.51 and endX is 51.
        for (const auto& [p, q] : edges) {
            if (p == 0.0) {
                if (q < 0.0) {
                    return EngineStatusCode::Success;
                }
                continue;
            }
            const double t = q / p;
            if (p < 0.0) {
                from = std::max(from, t);
            } else {
                to = std::min(to, t);
            }
        }
        if (from > to) {
            return EngineStatusCode::Success;
        }
        const int64_t startX = std::llround(ax + from * bx);
        const int64_t startY = std::llround(ay + from * by);
        const int64_t endX = std::llround(ax + to * bx);
        const int64_t endY = std::llround(ay + to * by);
        // Bresenham's walk over the longer axis. The line's own last point
        // is left out, so a closed outline meets itself without drawing a
        // corner twice; a point where the clip cut the line is drawn.
        const bool lastDrawn = to < 1.0;
        // From (0, 0) to (3, 1), dx is 3, dy is -1 and error starts at 2. The walk plots (0, 0),
        // (1, 0) and (2, 1), then reaches (3, 1) and stops without drawing it.
        const int64_t dx = std::abs(endX - startX);
        const int64_t dy = -std::abs(endY - startY);
        const int64_t stepX = startX < endX ? 1 : -1;
        const int64_t stepY = startY < endY ? 1 : -1;
        int64_t error = dx + dy;
        int64_t x = startX;
        int64_t y = startY;
        for (;;) {
            // A line whose two ends are the same point is at its last point at once and draws
            // nothing.
            const bool last = x == endX && y == endY;
            if (last && !lastDrawn) {
                break;
            }
            plot(x, y);
            if (last) {
                break;
            }
            // Both tests use the error from before either step, so one turn may move along both
            // axes.
            const int64_t twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x += stepX;
            }
            if (twice <= dx) {
                error += dx;
                y += stepY;
            }
        }
        return EngineStatusCode::Success;
    });
}

// The matrix takes display points of the page (origin top left, y down) to surface pixels: x' =
// m11 x + m21 y + dx, y' = m12 x + m22 y + dy. The page is rendered upright at one scale, and the
// loop at the end fetches a rendered pixel for each surface pixel, which is where turning,
// mirroring and skewing happen.
EngineStatus PdfPageDrawHDC(PdfDocumentHandle document, PdfItemHandle page, PdfSurfaceHandle handle, double m11,
                            double m12, double m21, double m22, double dx, double dy, double clipLeft,
                            double clipBottom, double clipRight, double clipTop, int32_t option)
{
    Surface* surface = FindSurface(handle);
    if (surface == nullptr) {
        return EngineStatusCode::Fail;
    }
    return WithPage(document, page, [&](PageContext& context) -> EngineStatus {
        const double det = m11 * m22 - m12 * m21;
        for (const double value : {m11, m12, m21, m22, dx, dy, det}) {
            if (!std::isfinite(value)) {
                return EngineStatusCode::BadData;
            }
        }
        // toPage divides by the determinant, so a matrix that flattens the page has no way back
        // and is refused.
        if (std::fabs(det) < 1e-12) {
            return EngineStatusCode::BadData;
        }
        // Surface pixels to draw.
        double left = std::min(clipLeft, clipRight), right = std::max(clipLeft, clipRight);
        double top = std::min(clipBottom, clipTop), bottom = std::max(clipBottom, clipTop);
        // A box without area stands for the whole surface. The sides were put in order above, so
        // they may be given either way round.
        if (!(right > left && bottom > top)) {
            left = top = 0;
            right = surface->width;
            bottom = surface->height;
        }
        // Clamped as doubles before the casts, because converting a value beyond int's range is
        // undefined. floor and ceil take in pixels that the box only partly covers.
        const int x0 = static_cast<int>(std::clamp(std::floor(left), 0.0, double(surface->width)));
        const int x1 = static_cast<int>(std::clamp(std::ceil(right), 0.0, double(surface->width)));
        const int y0 = static_cast<int>(std::clamp(std::floor(top), 0.0, double(surface->height)));
        const int y1 = static_cast<int>(std::clamp(std::ceil(bottom), 0.0, double(surface->height)));
        if (x0 >= x1 || y0 >= y1) {
            return EngineStatusCode::Success;
        }
        const auto toPage = [&](double x, double y) {
            return Point{(m22 * (x - dx) - m21 * (y - dy)) / det, (-m12 * (x - dx) + m11 * (y - dy)) / det};
        };
        // The page's pixels at the transform's scale that the clip shows.
        const double scale = std::sqrt(std::fabs(det));
        const PageGeometry& g = context.geometry;
        double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        // The inverse map turns the clip rectangle into a parallelogram, so its four corners bound
        // all of it.
        for (const Point corner : {toPage(x0, y0), toPage(x1, y0), toPage(x0, y1), toPage(x1, y1)}) {
            minX = std::min(minX, corner.x);
            maxX = std::max(maxX, corner.x);
            minY = std::min(minY, corner.y);
            maxY = std::max(maxY, corner.y);
        }
        minX = std::max(minX, 0.0);
        minY = std::max(minY, 0.0);
        maxX = std::min(maxX, g.DisplayWidth());
        maxY = std::min(maxY, g.DisplayHeight());
        if (!(maxX > minX && maxY > minY)) {
            return EngineStatusCode::Success;
        }
        // The renderer places the region in pixels of the whole page, as ints.
        if (g.DisplayWidth() * scale > INT_MAX / 2 || g.DisplayHeight() * scale > INT_MAX / 2) {
            return EngineStatusCode::NotEnoughMemory;
        }
        if (const EngineStatus status = CheckRasterSize(maxX - minX, maxY - minY, 72.0 * scale, 4);
            status != EngineStatusCode::Success) {
            return status;
        }
        // Rounded outwards to whole pixels: at scale 2, minX 10.3 and maxX 20.6 give rx 20 and rw
        // 42 - 20 = 22.
        const int rx = static_cast<int>(std::floor(minX * scale));
        const int ry = static_cast<int>(std::floor(minY * scale));
        const int rw = std::max(1, static_cast<int>(std::ceil(maxX * scale)) - rx);
        const int rh = std::max(1, static_cast<int>(std::ceil(maxY * scale)) - ry);
        PdfRaster region;
        RenderRegion(context, 72.0 * scale, rx, ry, rw, rh, true, (option & 1) != 0, region);
        for (int y = y0; y < y1; ++y) {
            uint8_t* row = surface->pixels.data() + static_cast<std::size_t>(y) * surface->stride;
            for (int x = x0; x < x1; ++x) {
                // Goes from the surface back to the page, sampling at the pixel's centre, so a
                // turned or stretched page leaves no gaps.
                const Point p = toPage(x + 0.5, y + 0.5);
                const double px = std::floor(p.x * scale) - rx;
                const double py = std::floor(p.y * scale) - ry;
                // Tested while still doubles, as a negative value must not reach the conversion to
                // size_t. Surface pixels beyond the region keep what they had.
                if (px < 0 || py < 0 || px >= region.width || py >= region.height) {
                    continue;
                }
                const uint8_t* source = region.pixels.data() + static_cast<std::size_t>(py) * region.stride +
                                        static_cast<std::size_t>(px) * 4;
                Blend(source, row + static_cast<std::size_t>(x) * 4);
            }
        }
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfPageGetDisplayBox(PdfDocumentHandle document, PdfItemHandle page, double* left, double* right,
                                  double* bottom, double* top, int32_t* rotation)
{
    if (left == nullptr || right == nullptr || bottom == nullptr || top == nullptr || rotation == nullptr) {
        return EngineStatusCode::Fail;
    }
    // The box is in the page's own space, y up and not yet turned; at a rotation of 90 or 270 the
    // page shows with width and height exchanged.
    return WithPage(document, page, [&](PageContext& context) {
        const PageGeometry& g = context.geometry;
        *left = g.crop.left;
        *right = g.crop.right;
        *bottom = g.crop.bottom;
        *top = g.crop.top;
        *rotation = g.rotation;
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfRasterRelease(PdfRaster* raster)
{
    // Takes ownership, so the raster must have been made with new and not be used afterwards. Null
    // does nothing and also gives Success.
    delete raster;
    return EngineStatusCode::Success;
}
