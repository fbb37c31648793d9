// The component analysis over leptonica: the page image turned upright by
// the quarter turns the angle analysis found, its ink cut into connected
// pieces; pieces of the size of letters are closed into blocks of text,
// thin long pieces are rules, large ones pictures or, when mostly empty
// inside, frames.
#include "engines/glyphscan/glyphscan_internal.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace glyphscan {
namespace {

// Cuts a page image into parts and serves them by index. FindComponents turns the grey page
// upright, sorts its ink pieces by size into letters and others, and has AddComponent copy each
// resulting part's pixels into the object. The parts' bitmap addresses then enter a process-wide
// set under one lock, which ForgetComponents empties of them before the object is deleted.
// ImagingProcessNorvaCGMImage has to succeed first: the count and the component readers fail until
// `processed` is set.
std::mutex& BitmapsLock()
{
    static std::mutex lock;
    return lock;
}

// Shared by all analysis objects and built on first use. Hold BitmapsLock for every access, since
// the set has no locking of its own.
std::set<const void*>& LiveBitmaps()
{
    static std::set<const void*> bitmaps;
    return bitmaps;
}

struct BoxaDeleter {
    void operator()(BOXA* boxa) const { boxaDestroy(&boxa); }
};
using BoxaPtr = std::unique_ptr<BOXA, BoxaDeleter>;

struct Rect {
    l_int32 x = 0, y = 0, w = 0, h = 0;
};

// A null array, as leptonica returns on failure, gives an empty list, and a box whose geometry
// cannot be read is skipped.
std::vector<Rect> RectsOf(BOXA* boxa)
{
    std::vector<Rect> rects;
    const l_int32 n = boxa == nullptr ? 0 : boxaGetCount(boxa);
    for (l_int32 i = 0; i < n; ++i) {
        Rect r;
        if (boxaGetBoxGeometry(boxa, i, &r.x, &r.y, &r.w, &r.h) == 0) {
            rects.push_back(r);
        }
    }
    return rects;
}

// The 8 asks for 8-connectivity: pixels that touch only at a corner belong to the same piece,
// which keeps thin diagonal strokes whole.
std::vector<Rect> PiecesOf(PIX* ink)
{
    BoxaPtr boxa(pixConnCompBB(ink, 8));
    return RectsOf(boxa.get());
}

// Stays 0 when leptonica cannot count. FindComponents compares ten times this count with the area,
// so a 500 by 400 piece is a frame when it has fewer than 20000 ink pixels.
l_int32 InkIn(PIX* ink, const Rect& r)
{
    BOX* box = boxCreate(r.x, r.y, r.w, r.h);
    l_int32 count = 0;
    pixCountPixelsInRect(ink, box, &count, nullptr);
    boxDestroy(&box);
    return count;
}

// `kind` brings only the attribute flags; position, pixels and bitmap are filled in here from the
// clipped rectangle.
void AddComponent(NorvaCGMImage& object, PIX* grey, Rect r, int32_t dpi, GlyphScanComponent kind)
{
    const l_int32 width = pixGetWidth(grey), height = pixGetHeight(grey);
    r.x = std::max<l_int32>(r.x, 0);
    r.y = std::max<l_int32>(r.y, 0);
    r.w = std::min<l_int32>(r.w, width - r.x);
    r.h = std::min<l_int32>(r.h, height - r.y);
    // Nothing is left inside the page, so no part is added.
    if (r.w <= 0 || r.h <= 0) {
        return;
    }
    // Each part has its own heap allocation, so the address of its bitmap stays the same while the
    // vector of parts grows.
    auto component = std::make_unique<GlyphScanComponent>(std::move(kind));
    component->left = r.x;
    component->top = r.y;
    component->width = r.w;
    component->height = r.h;
    // Sized once, before the bitmap takes its pointer to the data. A later resize could leave that
    // pointer dangling.
    component->pixels.resize(static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h));
    for (l_int32 y = 0; y < r.h; ++y) {
        // Leptonica pads rows to whole 32-bit words and GET_DATA_BYTE hides their byte order. The
        // copy has no padding, which is why the stride below equals the width.
        const l_uint32* line = pixGetData(grey) + (r.y + y) * pixGetWpl(grey);
        for (l_int32 x = 0; x < r.w; ++x) {
            component->pixels[static_cast<std::size_t>(y) * r.w + x] =
                static_cast<uint8_t>(GET_DATA_BYTE(line, r.x + x));
        }
    }
    CGMBitmap& bitmap = component->bitmap;
    bitmap.width = r.w;
    bitmap.height = r.h;
    bitmap.dpiX = dpi;
    bitmap.dpiY = dpi;
    bitmap.pixels = component->pixels.data();
    bitmap.stride = r.w;
    bitmap.placementX = r.x;
    // Converts a top-down position to a bottom-up one: on a page 1000 high, a part at top 200 with
    // height 50 gets 1000 - 250 = 750.
    bitmap.placementY = height - (r.y + r.h);
    object.components.push_back(std::move(component));
}

} // namespace

// All the early failure returns come before the first AddComponent, so they leave the object
// without parts.
bool FindComponents(NorvaCGMImage& object)
{
    if (!object.measured && !Measure(object)) {
        return false;
    }
    const pixelkit::CxImage& image = *object.image;
    PixPtr grey = GreyOf(image);
    if (!grey) {
        return false;
    }
    // Cut from the image as it stands upright: quarterTurns is
    // counter-clockwise, leptonica turns clockwise.
    const int clockwise = (4 - object.quarterTurns) % 4;
    // One counter-clockwise turn becomes (4 - 1) % 4 = 3 clockwise ones; an upright page gives 0
    // and skips the copy.
    if (clockwise != 0) {
        grey.reset(pixRotateOrth(grey.get(), clockwise));
        if (!grey) {
            return false;
        }
    }
    PixPtr ink(pixConvertTo1(grey.get(), kInkThreshold));
    if (!ink) {
        return false;
    }
    const int32_t dpi = image.GetXDPI() > 0 ? image.GetXDPI() : pixelkit::kDefaultDpi;
    // The limits scale with the resolution. At 300 dpi a letter is at most 180 high and 450 wide,
    // and a rule at most 10 thick and at least 100 long. The lower bounds keep the limits usable
    // at low resolutions: at 50 dpi, dpi / 30 is 1 and the thickness becomes 2.
    const l_int32 maxLetterHeight = std::max(8, dpi * 6 / 10);
    const l_int32 maxLetterWidth = std::max(8, dpi * 3 / 2);
    const l_int32 ruleThickness = std::max(2, dpi / 30);
    const l_int32 ruleLength = std::max(8, dpi / 3);

    PixPtr letters(pixCreateTemplate(ink.get()));
    if (!letters) {
        return false;
    }
    std::vector<Rect> others;
    // Specks smaller than the dot of an i are noise of the scan, no part.
    const l_int32 speck = std::max(2, dpi / 60);
    for (const Rect& r : PiecesOf(ink.get())) {
        // Both sides must be small: at 300 dpi a 5 by 5 dot is dropped, a 3 by 40 stroke stays.
        if (r.w <= speck && r.h <= speck) {
            continue;
        }
        // Tested before the letter size because a rule can fit within it: at 300 dpi a 120 by 8
        // line is a rule, while a 60 by 8 dash goes on to the letters.
        const bool rule = (r.h <= ruleThickness && r.w >= ruleLength) || (r.w <= ruleThickness && r.h >= ruleLength);
        if (!rule && r.h <= maxLetterHeight && r.w <= maxLetterWidth) {
            // Fills the whole bounding box, so the closing below works on solid rectangles and not
            // on the strokes.
            pixRasterop(letters.get(), r.x, r.y, r.w, r.h, PIX_SET, nullptr, 0, 0);
        } else {
            others.push_back(r);
        }
    }
    // Letters a word space apart join into lines, lines a line gap apart
    // into blocks.
    PixPtr blocks(pixCloseSafeBrick(nullptr, letters.get(), std::max(3, dpi / 5), std::max(3, dpi / 8)));
    // At 300 dpi the closing brick is 60 wide and 37 high, which sets the gaps it bridges. If the
    // closing fails there are no text blocks, but the other pieces are still added.
    std::vector<Rect> textBlocks = blocks ? PiecesOf(blocks.get()) : std::vector<Rect>{};
    // The left edge decides only between equal tops: a block at y 100 precedes one at y 101
    // wherever they lie across the page. The pieces in `others` are appended after the text
    // blocks.
    if (object.sortOrder == 3) {
        std::stable_sort(textBlocks.begin(), textBlocks.end(),
                         [](const Rect& a, const Rect& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    }
    // At 300 dpi this adds 10 pixels on each side, so a 200 by 50 block becomes 220 by 70 before
    // clipping to the page.
    const l_int32 margin = std::max(2, dpi / 30);
    for (const Rect& r : textBlocks) {
        GlyphScanComponent text;
        text.mustOcr = true;
        AddComponent(object, grey.get(), Rect{r.x - margin, r.y - margin, r.w + 2 * margin, r.h + 2 * margin}, dpi,
                     std::move(text));
    }
    for (const Rect& r : others) {
        GlyphScanComponent part;
        // Thickness alone is enough here, because a thin piece too short for a rule already went
        // to the letters.
        const bool rule = r.h <= ruleThickness || r.w <= ruleThickness;
        // Only horizontal rules count as underlines; a vertical one is just a vector part.
        part.isUnderline = rule && r.h <= ruleThickness;
        part.isVector = rule;
        // A frame: much larger than its ink, which runs along its edges.
        part.isRectangle = !rule && InkIn(ink.get(), r) * 10 < static_cast<l_int64>(r.w) * r.h;
        AddComponent(object, grey.get(), r, dpi, std::move(part));
    }
    // Registered only once all parts are in place; the lock is not held during the image work.
    std::lock_guard<std::mutex> guard(BitmapsLock());
    for (const auto& component : object.components) {
        LiveBitmaps().insert(&component->bitmap);
    }
    return true;
}

// Removes only the addresses; the parts live until the object is deleted. An object that was never
// processed has none, so the call does nothing.
void ForgetComponents(NorvaCGMImage& object)
{
    std::lock_guard<std::mutex> guard(BitmapsLock());
    for (const auto& component : object.components) {
        LiveBitmaps().erase(&component->bitmap);
    }
}

} // namespace glyphscan

using namespace glyphscan;

namespace {

// The checks every component call makes: a usable object that has been
// processed, an index within its parts, an out pointer.
template <class Out, class Read>
EngineStatus ReadComponent(NorvaCGMImage* object, int32_t index, Out* out, Read&& read)
{
    // The order matters: Usable comes before any member is read, and the negative test before the
    // cast, which would turn -1 into a huge index.
    if (!Usable(object) || out == nullptr || !object->processed || index < 0 ||
        static_cast<std::size_t>(index) >= object->components.size()) {
        return EngineStatusCode::Fail;
    }
    return Guarded([&] {
        *out = read(*object->components[static_cast<std::size_t>(index)]);
        return true;
    });
}

int32_t Flag(bool value)
{
    return value ? 1 : 0;
}

} // namespace

EngineStatus ImagingProcessNorvaCGMImage(NorvaCGMImage* object)
{
    if (!Usable(object)) {
        return EngineStatusCode::Fail;
    }
    return Guarded([&] {
        // A second call keeps the existing parts, so bitmap pointers already handed out stay
        // valid.
        if (!object->processed) {
            object->processed = FindComponents(*object);
        }
        return object->processed;
    });
}

EngineStatus ImagingCountNorvaCGMImage(NorvaCGMImage* object, int32_t* count)
{
    // An unprocessed object is a failure, whereas a processed blank page succeeds with a count of
    // 0.
    if (!Usable(object) || count == nullptr || !object->processed) {
        return EngineStatusCode::Fail;
    }
    *count = static_cast<int32_t>(object->components.size());
    return EngineStatusCode::Success;
}

EngineStatus ImagingGetComponentNorvaCGMImage(NorvaCGMImage* object, int32_t index, pixelkit::CxImage** image,
                                              int32_t* dpiX, int32_t* dpiY, int32_t* dx, int32_t* dy)
{
    // ReadComponent checks only the image pointer, so the other four outputs are checked here.
    if (dpiX == nullptr || dpiY == nullptr || dx == nullptr || dy == nullptr) {
        return EngineStatusCode::Fail;
    }
    return ReadComponent(object, index, image, [&](const GlyphScanComponent& c) {
        const CGMBitmap& b = c.bitmap;
        auto made = std::make_unique<pixelkit::CxImage>();
        // Eight bits match the part's one grey byte a pixel. The lambda has to return an image, so
        // a failed Create is reported by throwing, which Guarded catches.
        if (!made->Create(static_cast<uint32_t>(b.width), static_cast<uint32_t>(b.height), 8)) {
            throw std::bad_alloc();
        }
        // The native image stores its bottom row first, the bitmap its top row: with height 10,
        // row 0 goes to row 9.
        for (int32_t y = 0; y < b.height; ++y) {
            std::copy_n(b.pixels + static_cast<std::ptrdiff_t>(y) * b.stride, b.width,
                        made->GetBits(static_cast<uint32_t>(b.height - 1 - y)));
        }
        made->SetXDPI(b.dpiX);
        made->SetYDPI(b.dpiY);
        // Until this point the unique_ptr frees the image if anything throws; from here on the
        // list keeps it for the caller to release.
        pixelkit::CxImage* listed = ListNewImage(std::move(made));
        SetJpegQuality(*listed, b.hasQuality != 0 ? b.quality : 100);
        *dpiX = b.dpiX;
        *dpiY = b.dpiY;
        *dx = b.placementX;
        *dy = b.placementY;
        return listed;
    });
}

EngineStatus ImagingGetCGMBitmap(NorvaCGMImage* object, int32_t index, CGMBitmap** bitmap)
{
    return ReadComponent(object, index, bitmap, [](GlyphScanComponent& c) { return &c.bitmap; });
}

// `expression` is evaluated inside the lambda, so it must refer to the part as `c`.
#define NF_GLYPHSCAN_COMPONENT_READ(Function, Out, expression)                                                         \
    EngineStatus Function(NorvaCGMImage* object, int32_t index, Out* out)                                              \
    {                                                                                                                  \
        return ReadComponent(object, index, out,                                                                       \
                             [](const GlyphScanComponent& c) { return static_cast<Out>(expression); });                \
    }

NF_GLYPHSCAN_COMPONENT_READ(ImagingGetMustOCRNorvaCGMImage, int32_t, Flag(c.mustOcr))
NF_GLYPHSCAN_COMPONENT_READ(ImagingGetIsVectorComponentNorvaCGMImage, int32_t, Flag(c.isVector))
NF_GLYPHSCAN_COMPONENT_READ(ImagingGetIsUnderlineComponentNorvaCGMImage, int32_t, Flag(c.isUnderline))
NF_GLYPHSCAN_COMPONENT_READ(ImagingGetTextAngleNorvaCGMImage, int32_t, c.textAngle)
NF_GLYPHSCAN_COMPONENT_READ(ImagingGetTextLanguageNorvaCGMImage, int32_t, c.textLanguage)
NF_GLYPHSCAN_COMPONENT_READ(ImagingGetIsInverseComponentNorvaCGMImage, int32_t, Flag(c.isInverse))
NF_GLYPHSCAN_COMPONENT_READ(ImagingGetUsesDCTNorvaCGMImage, int32_t, Flag(c.bitmap.hasQuality != 0))
NF_GLYPHSCAN_COMPONENT_READ(ImagingGetDCTQualityNorvaCGMImage, uint8_t, c.bitmap.quality)
NF_GLYPHSCAN_COMPONENT_READ(ImagingGetIsRectangleComponentNorvaCGMImage, int32_t, Flag(c.isRectangle))
NF_GLYPHSCAN_COMPONENT_READ(ImagingGetIsTextBackgroundNorvaCGMImage, int32_t, Flag(c.isTextBackground))

bool ImagingIsLiveCGMBitmap(const void* address)
{
    // Takes the same lock as registration and removal, so the set cannot change during the lookup.
    std::lock_guard<std::mutex> guard(BitmapsLock());
    return LiveBitmaps().count(address) != 0;
}
