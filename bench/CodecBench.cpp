// CLzoCodec against the LZO library called directly on the same buffers. The codec's
// cost over raw liblzo is its bookkeeping (reused output buffer, exact-length check).
// Goal: a message body compressed for a data set (CompressBody) within 5% of raw LZO.
#include "infra/LzoCodec.h"
#include "kernel/tables/BodyCodec.h"

#include <benchmark/benchmark.h>

#include <lzo/lzo1x.h>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

// Alternating 4 KiB blocks of text-like and random bytes.
std::vector<char> MixedBody(size_t n)
{
    static const char kWords[] = "NodeBase Gateway Zone Bandwidth 10.1.2.3 Alias=Room E164=4711 ";
    std::mt19937 rng(42);
    std::vector<char> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = (i / 4096) % 2 ? char(rng()) : kWords[(i * 7 + i / 13) % (sizeof kWords - 1)];
    return v;
}

struct Raw {
    Raw() : work(LZO1X_1_MEM_COMPRESS) { lzo_init(); }
    std::vector<unsigned char> work;
};

void BM_CodecCompress(benchmark::State& state)
{
    const auto body = MixedBody(size_t(state.range(0)));
    CLzoCodec codec;
    for (auto _ : state) {
        int length = 0;
        benchmark::DoNotOptimize(codec.Compress(body.data(), unsigned(body.size()), &length));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}

// The body and the buffer it is compressed into behind a message's header, one pair per
// size, shared by the floor and the path: how the two buffers lie against each other
// moves the cost of either by up to a half from one heap layout to the next (seen once
// earlier benchmarks had grown the heap), which is no difference between the two.
struct Compressing {
    static constexpr size_t kHeader = 42;
    explicit Compressing(size_t n) : body(MixedBody(n)) { out.resize(kHeader + CLzoCodec::MaxCompressedSize(n)); }
    std::vector<char> body;
    PackedBytes out;
};

Compressing& CompressingOf(size_t n)
{
    static std::map<size_t, std::unique_ptr<Compressing>> made;
    std::unique_ptr<Compressing>& one = made[n];
    if (!one)
        one = std::make_unique<Compressing>(n);
    return *one;
}

void BM_RawLzoCompress(benchmark::State& state)
{
    Compressing& c = CompressingOf(size_t(state.range(0)));
    Raw raw;
    for (auto _ : state) {
        lzo_uint length = 0;
        lzo1x_1_compress(reinterpret_cast<const unsigned char*>(c.body.data()), c.body.size(),
                         c.out.data() + Compressing::kHeader, &length, raw.work.data());
        benchmark::DoNotOptimize(c.out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(c.body.size()));
}

// A message body compressed behind its header, into a buffer the caller keeps that grows
// without zero-filling, as a data set's packed bytes are made: the floor is
// BM_RawLzoCompress of the same size. (The data set then copies them once into the
// std::vector it hands out; BM_DbMessageBuild holds that.)
void BM_CompressBody(benchmark::State& state)
{
    Compressing& c = CompressingOf(size_t(state.range(0)));
    const auto* in = reinterpret_cast<const uint8_t*>(c.body.data());
    for (auto _ : state) {
        c.out.assign(Compressing::kHeader, 0);
        benchmark::DoNotOptimize(CompressBody(BodyCodec::DbMessage, in, c.body.size(), c.out));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(c.body.size()));
}

// A compressed body and room for its expansion, the same input for both decompressors.
struct Packed {
    explicit Packed(size_t n) : out(n)
    {
        const auto body = MixedBody(n);
        CLzoCodec codec;
        int length = 0;
        const char* packed = codec.Compress(body.data(), unsigned(body.size()), &length);
        stream.assign(packed, packed + length);
    }
    std::vector<char> stream;
    std::vector<char> out;
};

void BM_CodecDecompress(benchmark::State& state)
{
    Packed p(size_t(state.range(0)));
    CLzoCodec codec;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            codec.Decompress(p.stream.data(), int(p.stream.size()), p.out.data(), int(p.out.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.out.size()));
}

void BM_RawLzoDecompress(benchmark::State& state)
{
    Packed p(size_t(state.range(0)));
    for (auto _ : state) {
        lzo_uint produced = p.out.size();
        lzo1x_decompress_safe(reinterpret_cast<const unsigned char*>(p.stream.data()), p.stream.size(),
                              reinterpret_cast<unsigned char*>(p.out.data()), &produced, nullptr);
        benchmark::DoNotOptimize(p.out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.out.size()));
}

} // namespace

BENCHMARK(BM_CodecCompress)->Arg(64 << 10)->Arg(4 << 20);
BENCHMARK(BM_RawLzoCompress)->Arg(64 << 10)->Arg(4 << 20)->Repetitions(5);
BENCHMARK(BM_CompressBody)->Arg(64 << 10)->Arg(4 << 20)->Repetitions(5);
BENCHMARK(BM_CodecDecompress)->Arg(64 << 10)->Arg(4 << 20);
BENCHMARK(BM_RawLzoDecompress)->Arg(64 << 10)->Arg(4 << 20);
