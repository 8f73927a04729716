// Packing and extracting a 20 MB game-like tree through the command lines of the editor and
// Setup, with gzip -6 (zlib, level 6, per file) on the same files as the size reference.
//   build/bench/bench_archiver
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "UnlhaCommand.h"

namespace fs = std::filesystem;

namespace {

// One temporary workspace shared by both benchmarks: Source is the tree that is packed, Archive
// the .lzh file, Response the list file and Out the extraction folder. Bytes and GzipBytes are
// totals that put adds to, one file at a time.
struct TTree {
    fs::path Root, Source, Archive, Response, Out;
    uint64_t Bytes = 0;
    uint64_t GzipBytes = 0;
};

// Writes one file under Source, creating its folders as needed. It then adds the file's raw size
// and its gzip -6 size to the totals. Each file is compressed on its own, the way an archive
// stores separate entries, so the reference is not one gzip stream over the whole tree.
void put(TTree& t, const std::string& name, const std::string& data)
{
    fs::path p = t.Source / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << data;
    t.Bytes += data.size();
    // gzip -6: deflate level 6 with the gzip wrapper (window bits 15 + 16).
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    // The buffer is sized by deflateBound, so one deflate call with Z_FINISH always fits the whole
    // stream and total_out is the full compressed size.
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    t.GzipBytes += z.total_out;
    deflateEnd(&z);
}

// Appends random words until the text holds at least n bytes. The last word and its separator can
// take it a few bytes past n. About one separator in nine is a CRLF.
std::string text(std::mt19937& rng, size_t n)
{
    static const char* words[] = {"el",      "héroe",   "cruza",    "puente",      "castillo",
                                  "mensaje", "Mostrar", "variable", "interruptor", "evento",
                                  "mapa",    "de",      "la",       "y",           "con",
                                  "oro",     "espada",  "poción",   "batalla",     "fin"};
    std::string s;
    while (s.size() < n) {
        s += words[rng() % 20];
        s += (rng() % 9 == 0) ? "\r\n" : " ";
    }
    return s;
}

// An 8-bit BMP-like sheet: tiles of flat colour with edges and a little noise.
std::string bitmap(std::mt19937& rng, int w, int h)
{
    // These leading bytes are random filler rather than a real header. The pixels follow at one
    // byte each, row after row.
    std::string s(54 + 1024, '\0');
    for (size_t i = 54; i < s.size(); ++i)
        s[i] = char(rng());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each 16 × 16 tile gets a flat value of tile × 11, and its left and top edges are 0.
            // For example, x = 40 and y = 20 gives tile 2 + 1 × 7 = 9, so the value is 99. The
            // largest value, 22 × 11 + 4 = 246, still fits in a byte.
            int tile = (x / 16 + (y / 16) * 7) % 23;
            int v = (x % 16 == 0 || y % 16 == 0) ? 0 : tile * 11;
            if (rng() % 20 == 0)
                v += int(rng() % 5);
            s += char(v);
        }
    return s;
}

// PNG-like: already deflated, so it does not compress again.
std::string pngLike(std::mt19937& rng, size_t n)
{
    // For n = 250000 the bitmap has 781 × 3 = 2343 rows of 320 pixels, about 750 KB. Compressed at
    // level 9, its deflated bytes are cut to at most n.
    std::string raw = bitmap(rng, 320, int(n / 320 * 3));
    uLongf len = compressBound(uLong(raw.size()));
    std::string out(len, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &len,
              reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 9);
    out.resize(len);
    return "\x89PNG\r\n\x1a\n" + out.substr(0, n);
}

TTree& tree()
{
    // Built once, on the first call from either benchmark or from TCleanup. The random suffix
    // keeps separate runs apart, and seed 42 gives every run the same contents.
    static TTree t = [] {
        TTree t;
        t.Root = fs::temp_directory_path() /
                 ("tf-bench-archiver-" + std::to_string(std::random_device{}()));
        t.Source = t.Root / "Proyecto";
        t.Archive = t.Root / "Proyecto.lzh";
        t.Response = t.Root / "Response.lst";
        t.Out = t.Root / "Juego";
        std::mt19937 rng(42);
        // Roughly: 9.6 MB of text maps, 5.4 MB of bitmaps, 3 MB of PNG-like data, 3 MB of noise
        // and 1.5 MB for the executable, about 22 MB in all.
        for (int i = 0; i < 64; ++i)
            put(t, "Map" + std::to_string(1000 + i) + ".lmu", text(rng, 150000));
        for (int i = 0; i < 30; ++i)
            put(t, "ChipSet/tiles" + std::to_string(i) + ".bmp", bitmap(rng, 480, 256 + 8 * i));
        for (int i = 0; i < 12; ++i)
            put(t, "Picture/pic" + std::to_string(i) + ".png", pngLike(rng, 250000));
        std::string noise(3000000, '\0');
        for (auto& c : noise)
            c = char(rng());
        put(t, "Sound/noise.wav", noise);
        // Random, zero and text thirds, each 500 KB, so one file mixes incompressible, trivially
        // compressible and ordinary data.
        put(t, "TFPLAY.exe",
            noise.substr(0, 500000) + std::string(500000, '\0') + text(rng, 500000));
        // Created empty so that the list names a folder that exists but holds nothing.
        fs::create_directories(t.Source / "Movie");
        // The quoted first line sets the base folder to Source. The names after it, including the
        // pattern that matches Map1000 to Map1063, are packed relative to that base.
        std::ofstream(t.Response) << "\"" << t.Source.string()
                                  << "/\"\nMovie\nChipSet\nPicture\nSound\n"
                                  << "TFPLAY.exe\nMap????.lmu\n";
        return t;
    }();
    return t;
}

void BM_Pack(benchmark::State& state)
{
    TTree& t = tree();
    std::string out;
    for (auto _ : state) {
        // Deleted first so every iteration packs into a new archive.
        fs::remove(t.Archive);
        // A nonzero result is a failure; out then holds the message.
        if (RunUnlha("a -+ -r2 -d -jsl \"" + t.Archive.string() + "\" @" + t.Response.string(),
                     out))
            state.SkipWithError(out.c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * t.Bytes));
    // The size of the archive left by the last iteration.
    const double size = double(fs::file_size(t.Archive));
    state.counters["tree_MB"] = double(t.Bytes) / 1e6;
    state.counters["lzh_MB"] = size / 1e6;
    state.counters["gzip6_MB"] = double(t.GzipBytes) / 1e6;
    // Below 1 means the archive is smaller than the per-file gzip reference.
    state.counters["lzh_vs_gzip6"] = size / double(t.GzipBytes);
}
BENCHMARK(BM_Pack)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Extract(benchmark::State& state)
{
    TTree& t = tree();
    std::string out;
    // Packs once, untimed, when BM_Pack has not left an archive behind.
    if (!fs::exists(t.Archive))
        RunUnlha("a -+ -r2 -d -jsl \"" + t.Archive.string() + "\" @" + t.Response.string(), out);
    for (auto _ : state) {
        // Each extraction writes into a folder that does not exist yet.
        fs::remove_all(t.Out);
        if (RunUnlha("x -+ \"" + t.Archive.string() + "\" \"" + t.Out.string() + "/\"", out))
            state.SkipWithError(out.c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * t.Bytes));
}
BENCHMARK(BM_Extract)->Unit(benchmark::kMillisecond)->Iterations(5);

struct TCleanup {
    ~TCleanup()
    {
        // The error_code form keeps a failed removal from throwing out of a destructor.
        std::error_code ec;
        if (!tree().Root.empty())
            fs::remove_all(tree().Root, ec);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Declared after Initialize, so its destructor deletes the tree after Shutdown, when main
    // returns.
    TCleanup cleanup;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
