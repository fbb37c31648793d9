// A rendered page's worth of pixels through the bitmap's exports, as the
// front end moves them: rows in and out at both strides, a data URI and a
// file of each common type written and read back. The page is A4 at 150 dpi
// (1240 x 1754), 24 bits, with and without an alpha channel.
#include "../loaded_library.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWidth = 1240;
constexpr uint32_t kHeight = 1754;

template <class Fn>
Fn* Export(const char* name)
{
    return bench::QuietLibrary(NF_LIBRARY).Export<Fn>(name);
}

struct Page {
    // Format 5 takes 4 bytes a pixel, so a row is 4 * 1240 = 4960 bytes. Any other format is laid
    // out at 3 bytes a pixel, rounded up to a multiple of 4; 3 * 1240 = 3720 is one already. The
    // buffer is then 3720 * 1754 = 6,524,880 bytes.
    explicit Page(int32_t format)
        : bitmap(Export<void*(uint32_t, uint32_t, int32_t)>("new_NorvaFramework_Interop_Bitmap__SWIG_1")(
              kWidth, kHeight, format)),
          stride(static_cast<int32_t>(format == 5 ? 4 * kWidth : (3 * kWidth + 3) / 4 * 4)),
          pixels(static_cast<std::size_t>(stride) * kHeight)
    {
        // A smooth picture with some edges, which compresses as pages do.
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (int32_t i = 0; i < stride; ++i) {
                // Bytes are 0 in bands 24 wide that recur every 168 bytes and move 24 to the left
                // every 8 rows; the others run from 200 to 249. In row 0, byte 0 gives 0 and byte
                // 24 gives 200 + 24 = 224.
                pixels[y * stride + i] = static_cast<uint8_t>((y / 8 + i / 24) % 7 == 0 ? 0 : 200 + (i + y) % 50);
            }
        }
        // Hands the picture to the bitmap before any timing starts, so the benchmarks work on this
        // content and not on a new bitmap's.
        Export<uint32_t(void*, void*, int32_t)>("NorvaFramework_Interop_Bitmap_ReadBits")(bitmap, pixels.data(),
                                                                                          stride);
    }
    ~Page() { Export<void(void*)>("delete_NorvaFramework_Interop_Bitmap")(bitmap); }

    void* bitmap;
    // Has to stay declared before pixels: members are initialised in the order of declaration, and
    // the size of pixels is computed from stride.
    int32_t stride;
    std::vector<uint8_t> pixels;
};

// Times one row transfer, named by its export, in either direction; both exports take the same
// bitmap, buffer and stride arguments.
void Rows(benchmark::State& state, const char* name, int32_t format, bool fromBottom)
{
    Page page(format);
    const auto transfer = Export<uint32_t(void*, void*, int32_t)>(name);
    for (auto _ : state) {
        // Bottom-up order is asked for by negating the stride while the pointer stays at the start
        // of the buffer: format 4 passes 3720 or -3720.
        benchmark::DoNotOptimize(transfer(page.bitmap, page.pixels.data(), fromBottom ? -page.stride : page.stride));
    }
    // Counts the whole buffer for each iteration, any row padding included.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.pixels.size()));
}

void BM_WriteBits(benchmark::State& state)
{
    Rows(state, "NorvaFramework_Interop_Bitmap_WriteBits", static_cast<int32_t>(state.range(0)), state.range(1) != 0);
}
BENCHMARK(BM_WriteBits)->ArgNames({"format", "fromBottom"})->Args({4, 0})->Args({4, 1})->Args({5, 0});

void BM_ReadBits(benchmark::State& state)
{
    Rows(state, "NorvaFramework_Interop_Bitmap_ReadBits", static_cast<int32_t>(state.range(0)), state.range(1) != 0);
}
BENCHMARK(BM_ReadBits)->ArgNames({"format", "fromBottom"})->Args({4, 0})->Args({5, 0});

void BM_DataUri(benchmark::State& state)
{
    Page page(4);
    const auto uri = Export<char16_t*(void*, int32_t)>("NorvaFramework_Interop_Bitmap_ToDataURI__SWIG_0");
    const auto release = Export<void(char16_t*)>("SWIG_DeleteWBuffer");
    for (auto _ : state) {
        char16_t* text = uri(page.bitmap, static_cast<int32_t>(state.range(0)));
        benchmark::DoNotOptimize(text);
        // Each call returns a new buffer, so it is released inside the loop and its release is
        // part of the time.
        release(text);
    }
}
// PNG, JPEG, BMP.
BENCHMARK(BM_DataUri)->ArgName("type")->Arg(3)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SaveAndLoad(benchmark::State& state)
{
    // Indexed by the type number that is the benchmark's argument, so 3 gives ".png"; the empty
    // entry at 0 makes the numbering start at 1.
    static const char* const kExtensions[] = {"", ".bmp", ".jpg", ".png", ".tif", ".gif"};
    Page page(4);
    const std::string file = "/tmp/nf_bitmap_bench" + std::string(kExtensions[state.range(0)]);
    const std::u16string path(file.begin(), file.end());
    const auto save = Export<uint32_t(void*, const char16_t*)>("NorvaFramework_Interop_Bitmap_SaveAs__SWIG_0");
    const auto load = Export<uint32_t(void*, const char16_t*)>("NorvaFramework_Interop_Bitmap_Load");
    // One bitmap takes every load, so each iteration after the first loads over the picture of the
    // one before.
    void* target = Export<void*()>("new_NorvaFramework_Interop_Bitmap__SWIG_0")();
    for (auto _ : state) {
        // The save has to come first, as the load reads the file it has just written; the reported
        // time is that of the pair.
        benchmark::DoNotOptimize(save(page.bitmap, path.c_str()));
        benchmark::DoNotOptimize(load(target, path.c_str()));
    }
    Export<void(void*)>("delete_NorvaFramework_Interop_Bitmap")(target);
    // The path is the same for every iteration of a type, so one removal at the end is enough.
    std::remove(file.c_str());
}
// BMP, JPEG, PNG, TIFF.
BENCHMARK(BM_SaveAndLoad)->ArgName("type")->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
