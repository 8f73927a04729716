// Image benchmarks: decoding a 480 × 256 8-bit PNG (ours against Qt's reader, same bytes) and
// drawing a 480 × 256 sheet onto a 640 × 480 board with transparency and opacity.
#include "VireoPng.h"
#include "VireoSheet.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Something like a tile set: flat areas, gradients, noise and transparent gaps.
TVireoBitmap tileSetLike()
{
    // 480 × 256 pixels cut into 16 × 16 tiles, 30 per row. tile % 4 picks the kind. For example, x
    // = 20 and y = 0 is tile 1, a gradient with value 16 + 20 = 36.
    TVireoBitmap picture(480, 256, 8);
    // A fixed seed gives the decoders and the sheets the same picture in every run.
    std::mt19937 random(42);
    for (int i = 0; i < 256; ++i)
        picture.Palette[i] = {std::uint8_t(random()), std::uint8_t(random()),
                              std::uint8_t(random()), 0};
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 480; ++x) {
            const int tile = (x / 16) + (y / 16) * 30;
            std::uint8_t v;
            switch (tile % 4) {
            case 0:
                v = 0;
                break; // transparent
            case 1:
                v = std::uint8_t(16 + (x + y) % 32);
                break; // gradient
            case 2:
                v = std::uint8_t(64 + random() % 24);
                break; // noise
            default:
                // Alternates between 128 and 133 in 4 × 4 checkerboard squares.
                v = std::uint8_t(128 + ((x / 4 + y / 4) & 1) * 5); // pattern
            }
            picture.ScanLine(y)[x] = v;
        }
    return picture;
}

const std::vector<std::uint8_t>& pngBytes()
{
    // Encoded once and shared, so both decoders read identical bytes.
    static const std::vector<std::uint8_t> bytes = VireoEncodePng(tileSetLike());
    return bytes;
}

void BM_DecodePng_Ours(benchmark::State& state)
{
    const auto& bytes = pngBytes();
    for (auto _ : state) {
        TVireoBitmap bitmap;
        VireoDecodePng(bitmap, bytes.data(), bytes.size());
        // Reading the last pixel keeps the decode from being optimised away.
        benchmark::DoNotOptimize(bitmap.ScanLine(255)[479]);
    }
    state.SetItemsProcessed(state.iterations() * 480 * 256);
}
BENCHMARK(BM_DecodePng_Ours);

void BM_DecodePng_Qt(benchmark::State& state)
{
    const auto& bytes = pngBytes();
    for (auto _ : state) {
        QImage image;
        image.loadFromData(bytes.data(), int(bytes.size()), "PNG");
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * 480 * 256);
}
BENCHMARK(BM_DecodePng_Qt);

// Argument: 0 opaque, 1 transparent, 2 transparent and half opaque.
void BM_DrawSheet(benchmark::State& state)
{
    TVireoSheet sheet;
    sheet.AutoSize = true;
    sheet.LoadFromBitmap(tileSetLike());
    sheet.Transparent = state.range(0) >= 1;
    // Argument 2 draws at opacity 128 out of 255.
    sheet.Opacity = state.range(0) == 2 ? 128 : 255;
    TVireoBoard board;
    board.SetSize(640, 480);
    for (auto _ : state) {
        // At (80, 112) the 480 × 256 sheet ends at 560 and 368, fully inside the 640 × 480 board.
        board.DrawSheet(80, 112, sheet.BoundsRect(), sheet);
        benchmark::DoNotOptimize(board.ScanLine(200)[200]);
    }
    state.SetItemsProcessed(state.iterations() * 480 * 256);
    // kIsRate divides by time and kInvert turns that into time per pixel.
    state.counters["ns_per_pixel"] =
        benchmark::Counter(double(state.iterations()) * 480 * 256,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawSheet)->Arg(0)->Arg(1)->Arg(2);

void BM_StretchSheet2x(benchmark::State& state)
{
    TVireoSheet sheet;
    sheet.AutoSize = true;
    sheet.LoadFromBitmap(tileSetLike());
    sheet.Transparent = true;
    TVireoBoard board;
    board.SetSize(640, 480);
    for (auto _ : state) {
        // Read as left, top, right and bottom, the target is 960 × 512, twice the sheet. It is
        // centred on the board and overhangs by 160 pixels on each side and 16 at the top and
        // bottom.
        board.StretchSheet({-160, -16, 800, 496}, sheet, sheet.BoundsRect());
        benchmark::DoNotOptimize(board.ScanLine(200)[200]);
    }
    // Counted as the board's 640 × 480 pixels, the visible part of the stretch.
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_StretchSheet2x);

} // namespace

BENCHMARK_MAIN();
