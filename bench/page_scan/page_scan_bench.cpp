// The angle analysis of a drawn page of text, skewed by 3 degrees and
// turned a quarter, at the size of a small scan and of a letter page at
// 300 dpi: a fresh analysis object each time, as every page call makes one.
#include "engines/glyphscan/glyphscan.h"

#include "tests/common/text_scan.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <vector>

namespace {

pixelkit::CxImage NativeImage(int width, int height)
{
    const nf_test::GreyScan scan = nf_test::TextScan(3.0, 1, width, height);
    const std::vector<uint8_t> bgr = nf_test::BgrOf(scan);
    pixelkit::CxImage image;
    if (!image.CreateFromBuffer(bgr.data(), bgr.size(), static_cast<uint32_t>(scan.width),
                                static_cast<uint32_t>(scan.height), 24, scan.width * 3, 300, 300)) {
        throw std::runtime_error(image.LastError());
    }
    return image;
}

void AngleAnalysis(benchmark::State& state)
{
    pixelkit::CxImage image = NativeImage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        NorvaCGMImage* object = nullptr;
        int32_t width = 0, height = 0, dpi = 0;
        double rotated = 0, deskewed = 0;
        if (ImagingCreateNorvaCGMImage(&image, 3, 2, 0, &object) != 0 ||
            ImagingProcessAnglesNorvaCGMImage(object) != 0 ||
            ImagingFinalDimensionsNorvaCGMImage(object, &width, &height, &dpi, &rotated, &deskewed) != 0) {
            state.SkipWithError("analysis failed");
            break;
        }
        ImagingReleaseNorvaCGMImage(object);
        benchmark::DoNotOptimize(deskewed);
    }
    state.SetLabel(std::to_string(image.GetWidth()) + "x" + std::to_string(image.GetHeight()));
}
BENCHMARK(AngleAnalysis)->Args({1200, 900})->Args({2550, 3300})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
