// Database message of a node-table-sized set (100,000 rows of 800 bytes), parsed and
// built, plain and compressed, read against memcpy and raw LZO of the same bytes.
// Goals: plain parse at least 25% of memcpy bandwidth; compressed parse within 1.5x
// the time of raw LZO decompression of the same body.
#include "kernel/tables/DataSet.h"

#include <benchmark/benchmark.h>
#include <lzo/lzo1x.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kRows = 100000;
// The named fields take 431 of these bytes and Rest takes the remainder, 369, so a smaller value
// must stay above 431.
constexpr uint16_t kRowBytes = 800;

// Rows shaped like node records: a text key, numbers, a few texts, NUL padding.
std::unique_ptr<CBaseData> NodeTable()
{
    auto t = std::make_unique<CBaseData>();
    t->SetTypeId(76);
    t->SetName("NodeBase");
    t->AddField("Number", 33, FT_STRING, true);
    t->AddField("NodeTypeMask", 8, FT_INT64);
    t->AddField("UniqueID", 4, FT_INT);
    t->AddField("Name", 65, FT_STRING);
    t->AddField("MACAddress", 65, FT_STRING);
    t->AddField("Description", 256, FT_STRING);
    t->AddField("Rest", kRowBytes - 33 - 8 - 4 - 65 - 65 - 256, FT_STRING);
    t->SetRowCount(kRows);
    for (uint32_t r = 0; r < kRows; ++r) {
        // The literal offsets below follow from the order and sizes of the AddField calls: 0, 33,
        // 41, 45, 110 and 175. Changing a field means changing every offset after it. Numbers go
        // in through memcpy because offsets such as 33 and 41 are not aligned.
        uint8_t* row = t->GetRow(r);
        std::snprintf(reinterpret_cast<char*>(row), 33, "%u", 100000 + r);
        // The shift reaches 39, too far for a 32-bit one, hence 1ull. Row 41 gets bit 1.
        uint64_t mask = 1ull << (r % 40);
        std::memcpy(row + 33, &mask, 8);
        std::memcpy(row + 41, &r, 4);
        std::snprintf(reinterpret_cast<char*>(row + 45), 65, "Endpoint %u of zone %u", r, r % 17);
        // The low three bytes of r come lowest first, then the low byte of r * 7: row 99999
        // (0x1869F) gives 00:1B:9F:86:01:59.
        std::snprintf(reinterpret_cast<char*>(row + 110), 65, "00:1B:%02X:%02X:%02X:%02X", r & 0xFF, (r >> 8) & 0xFF,
                      (r >> 16) & 0xFF, (r * 7) & 0xFF);
        std::snprintf(reinterpret_cast<char*>(row + 175), 256, "Room %u, building %u", r % 500, r % 23);
    }
    // Comes after the loop because the key field, Number, is only filled in there.
    t->SaveKeys();
    return t;
}

// One table and its two encodings, so that all benchmarks here work on the same rows.
struct Fixture {
    CDataSet set;
    std::vector<uint8_t> plain;
    std::vector<uint8_t> packed;
    Fixture()
    {
        set.AddTable(NodeTable());
        plain = *set.BuildMessage(DB_ADDNEW, false, true);
        packed = *set.BuildMessage(DB_ADDNEW, true, true);
    }
};

Fixture& Data()
{
    // Built on the first call. Each benchmark calls Data() before its timed loop, so the setup is
    // not measured.
    static Fixture f;
    return f;
}

void BM_DbMessageParse(benchmark::State& state)
{
    const std::vector<uint8_t>& m = state.range(0) ? Data().packed : Data().plain;
    for (auto _ : state) {
        // A new set each time, so its construction and the release of the parsed table count
        // towards the parse.
        CDataSet set;
        if (!set.ParseMessage(m.data(), m.size()))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(set.GetTable(76));
    }
    // Counts plain bytes for the compressed message too, so both rates compare directly with
    // memcpy.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Data().plain.size()));
    state.SetLabel(state.range(0) ? "compressed" : "plain");
}
BENCHMARK(BM_DbMessageParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DbMessageBuild(benchmark::State& state)
{
    CDataSet& set = Data().set;
    for (auto _ : state)
        benchmark::DoNotOptimize(set.BuildMessage(DB_ADDNEW, state.range(0) != 0, true));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Data().plain.size()));
    state.SetLabel(state.range(0) ? "compressed" : "plain");
}
BENCHMARK(BM_DbMessageBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same bytes copied once into a buffer that is already there.
void BM_DbMessageMemcpy(benchmark::State& state)
{
    const std::vector<uint8_t>& m = Data().plain;
    // Filling the buffer touches its pages before timing starts, leaving only the copy to be
    // measured.
    std::vector<uint8_t> dst(m.size(), 1);
    for (auto _ : state) {
        std::memcpy(dst.data(), m.data(), m.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(m.size()));
}
BENCHMARK(BM_DbMessageMemcpy)->Unit(benchmark::kMillisecond);

void BM_DbMessageRawLzoDecompress(benchmark::State& state)
{
    const std::vector<uint8_t>& p = Data().packed;
    // The first 42 bytes of either message are not part of the LZO data, so dst has exactly the
    // size of the expanded body.
    std::vector<uint8_t> dst(Data().plain.size() - 42, 1);
    for (auto _ : state) {
        // Holds the capacity on entry and the produced length on return, so it is set again for
        // each run.
        lzo_uint out = dst.size();
        lzo1x_decompress_safe(p.data() + 42, p.size() - 42, dst.data(), &out, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Data().plain.size()));
}
BENCHMARK(BM_DbMessageRawLzoDecompress)->Unit(benchmark::kMillisecond);

// The same decompression into memory allocated for it, as a receiver must.
void BM_DbMessageRawLzoDecompressFresh(benchmark::State& state)
{
    const std::vector<uint8_t>& p = Data().packed;
    for (auto _ : state) {
        // Allocation, zero filling and release are all inside the timed loop here.
        std::vector<uint8_t> dst(Data().plain.size() - 42);
        lzo_uint out = dst.size();
        lzo1x_decompress_safe(p.data() + 42, p.size() - 42, dst.data(), &out, nullptr);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Data().plain.size()));
}
BENCHMARK(BM_DbMessageRawLzoDecompressFresh)->Unit(benchmark::kMillisecond);

void BM_DbMessageRawLzoCompress(benchmark::State& state)
{
    const std::vector<uint8_t>& m = Data().plain;
    // LZO's worst case for incompressible input is n + n/16 + 64 + 3. The compressor takes no
    // capacity, as out is only a result, so the buffer must be this large beforehand.
    std::vector<uint8_t> dst(m.size() + m.size() / 16 + 67);
    std::vector<uint8_t> work(LZO1X_1_MEM_COMPRESS);
    for (auto _ : state) {
        lzo_uint out = 0;
        lzo1x_1_compress(m.data() + 42, m.size() - 42, dst.data(), &out, work.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(m.size()));
}
BENCHMARK(BM_DbMessageRawLzoCompress)->Unit(benchmark::kMillisecond);

} // namespace
