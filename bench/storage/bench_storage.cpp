// Storage throughput: the largest map the editor makes (999 x 999, 500 events) and a list of
// 5,000 small records, each encoded and decoded. Bytes/s is the file's size per second.
#include <benchmark/benchmark.h>

#include "Catalog.h"
#include "LD_Map.h"

namespace {

// Built only on the first call; the flag then makes later calls return the same map without
// rebuilding it.
TVudMap& bigMap()
{
    static TVudMap map;
    static bool made = false;
    if (made)
        return map;
    made = true;
    map.Clear();
    map.SetWidth(999);
    map.SetHeight(999);
    for (int y = 0; y < 999; ++y)
        for (int x = 0; x < 999; ++x) {
            // Two layers of 999 × 999 cells. Layer 0 holds 5000 to 5143 from `(x*31 + y*17) %
            // 144`, e.g. x = 2, y = 3 gives 62 + 51 = 113, so 5113. Layer 1 holds 10000 to 10143
            // from `(x + y) % 144`.
            map.SetCell(0, x, y, uint16_t(5000 + (x * 31 + y * 17) % 144));
            map.SetCell(1, x, y, uint16_t(10000 + (x + y) % 144));
        }
    for (int id = 1; id <= 500; ++id) {
        TVudEventItem* ev = map.Events.Obtain(id);
        ev->Name = "Evento" + std::to_string(id);
        // Spreads events over the map; id 27 gives 27 × 37 = 999, so x = 0.
        ev->X = (id * 37) % 999;
        ev->Y = (id * 53) % 999;
        TVudEventPageItem* page = ev->Pages.ItemByID(1);
        page->CharSetName = "Personaje";
        page->CharSetIndex = id % 8;
        page->MoveType = 6;
        for (int k = 0; k < 4; ++k)
            page->MoveRoute.AddCommand().Code = k;
        // Every one of the 500 events carries the same five-line script, its parameters varied by
        // id.
        page->Script.Lines = {
            {10110, 0,
             "Hola, viajero. \xBF"
             "Ad\xF3"
             "nde vas?"},
            {12010, 0, "", {1, id, 0, 5}},
            {13310, 0, "", {id % 7, 1, 0}},
            {10, 1},
            {0, 0},
        };
    }
    return map;
}

void BM_MapSave(benchmark::State& state)
{
    const TVudMap& map = bigMap();
    size_t bytes = 0;
    for (auto _ : state) {
        // Each iteration encodes the whole map again. `bytes` keeps the last size, which is the
        // same every time because the map does not change.
        auto out = map.SaveToFileBytes();
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(bytes) * state.iterations());
    state.counters["file_bytes"] = double(bytes);
}
BENCHMARK(BM_MapSave)->Unit(benchmark::kMillisecond);

void BM_MapLoad(benchmark::State& state)
{
    // Encoded once before the loop; the one map object is reused for every load.
    const auto file = bigMap().SaveToFileBytes();
    TVudMap map;
    for (auto _ : state) {
        TReader r(file);
        map.LoadFromFileBytes(r);
        benchmark::DoNotOptimize(map.Events.Count());
    }
    state.SetBytesProcessed(int64_t(file.size()) * state.iterations());
}
BENCHMARK(BM_MapLoad)->Unit(benchmark::kMillisecond);

// A small record of the usual shape: a name and a few values.
struct TSmallRecord : TCatalogItem {
    int32_t Level = 1;
    int32_t Power = 0;
    int32_t Price = 0;
    uint8_t Kind = 0;
    // Calling `Clear` here gives a new record the same values that a cleared one has.
    TSmallRecord() { Clear(); }
    static const TFieldTable Table;
    const TFieldTable* Fields() const override { return &Table; }
    void Clear() override
    {
        Name.clear();
        Level = 1;
        Power = Price = 0;
        Kind = 0;
    }
};
// Field ids 1 to 5. The defaults given here (Level 1, the rest 0) match what `Clear` sets.
const TFieldTable TSmallRecord::Table = {
    String<&TSmallRecord::Name>(1, "Name"),       Integer<&TSmallRecord::Level>(2, "Level", 1),
    Integer<&TSmallRecord::Power>(3, "Power", 0), Integer<&TSmallRecord::Price>(4, "Price", 0),
    Byte<&TSmallRecord::Kind>(5, "Kind", 0),
};

const TCatalogOf<TSmallRecord>& smallList()
{
    static TCatalogOf<TSmallRecord> list;
    // Filled only while empty, so the 5,000 records are appended on the first call alone. Record
    // 5000 gets Level 5000 % 99 + 1 = 51, Power 15000, Price 125000 and Kind 0.
    if (list.Count() == 0)
        for (int i = 1; i <= 5000; ++i) {
            TSmallRecord* r = list.Append();
            r->Name = "Objeto " + std::to_string(i);
            r->Level = i % 99 + 1;
            r->Power = i * 3;
            r->Price = i * 25;
            r->Kind = uint8_t(i % 4);
        }
    return list;
}

void BM_RecordListSave(benchmark::State& state)
{
    const auto& list = smallList();
    size_t bytes = 0;
    for (auto _ : state) {
        // A new writer each iteration, so `Size()` is one encoding of the list and not a running
        // total.
        TWriter w;
        list.SaveToStream(w);
        bytes = w.Size();
        benchmark::DoNotOptimize(w.Buf.data());
    }
    state.SetBytesProcessed(int64_t(bytes) * state.iterations());
    state.counters["list_bytes"] = double(bytes);
}
BENCHMARK(BM_RecordListSave)->Unit(benchmark::kMicrosecond);

void BM_RecordListLoad(benchmark::State& state)
{
    // Encoded once; every iteration decodes that buffer into the same list object.
    TWriter w;
    smallList().SaveToStream(w);
    TCatalogOf<TSmallRecord> list;
    for (auto _ : state) {
        TReader r(w.Buf);
        list.LoadFromStream(r);
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetBytesProcessed(int64_t(w.Size()) * state.iterations());
}
BENCHMARK(BM_RecordListLoad)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
