// The browser build's inflater against streams made by zlib (tests/data/web: stored, fixed and
// dynamic Huffman blocks), fed in pieces and taken out in rows as the PNG reader does, and
// refusing what is not a stream or is cut short.
#include "zlib.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<uint8_t> expectedBytes()
{
    std::vector<uint8_t> raw;
    uint32_t x = 12345;
    for (int i = 0; i < 30000; ++i) {
        x = (x * 1103515245u + 12345u) & 0x7fffffffu;
        raw.push_back(i % 100 < 60 ? uint8_t((x >> 16) % 7 + 97) : uint8_t(i & 255));
    }
    return raw;
}

std::vector<uint8_t> readData(const char* name)
{
    std::ifstream in(std::string(TF_TEST_DATA) + "/web/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Feeds `in` in pieces of `piece` bytes, taking at most `row` bytes out a call; the last result.
int inflateInPieces(std::vector<uint8_t> in, size_t piece, size_t row, std::vector<uint8_t>& out)
{
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, 15), Z_OK);
    out.assign(40000, 0);
    size_t at = 0, got = 0;
    int result = Z_OK;
    for (int calls = 0; calls < 1000000; ++calls) {
        const size_t n = std::min(piece, in.size() - at);
        z.next_in = in.data() + at;
        z.avail_in = uInt(n);
        at += n;
        do {
            z.next_out = out.data() + got;
            z.avail_out = uInt(std::min(row, out.size() - got));
            result = inflate(&z, Z_NO_FLUSH);
            got = size_t(z.next_out - out.data());
        } while (result == Z_OK && z.avail_out == 0);
        if (result != Z_OK && result != Z_BUF_ERROR)
            break;
        if (at == in.size() && result == Z_BUF_ERROR)
            break; // nothing more to give it
    }
    inflateEnd(&z);
    out.resize(got);
    return result;
}

TEST(WebInflate, EveryBlockKindComesOutWholeHoweverItIsFed)
{
    const std::vector<uint8_t> expected = expectedBytes();
    for (const char* name : {"stored.z", "fixed.z", "dynamic.z"}) {
        const std::vector<uint8_t> in = readData(name);
        ASSERT_FALSE(in.empty()) << name;
        for (auto [piece, row] : {std::pair<size_t, size_t>{1 << 20, 1 << 20}, {777, 321}, {1, 97}}) {
            std::vector<uint8_t> out;
            EXPECT_EQ(inflateInPieces(in, piece, row, out), Z_STREAM_END) << name << " " << piece;
            EXPECT_TRUE(out == expected) << name << " " << piece << ": " << out.size() << " bytes";
        }
    }
}

TEST(WebInflate, ACutStreamWaitsForMoreAndDamagedDataIsRefused)
{
    std::vector<uint8_t> out;
    std::vector<uint8_t> cut = readData("dynamic.z");
    cut.resize(cut.size() / 2);
    EXPECT_EQ(inflateInPieces(cut, 1000, 1000, out), Z_BUF_ERROR);
    EXPECT_TRUE(out.empty()) << "nothing comes out before the stream is whole";

    std::vector<uint8_t> header = readData("dynamic.z");
    header[0] = 0x79; // not deflate
    EXPECT_EQ(inflateInPieces(header, 1 << 20, 1 << 20, out), Z_DATA_ERROR);

    std::vector<uint8_t> stored = readData("stored.z");
    stored[5] ^= 0xFF; // a stored block's length no longer matches its complement
    EXPECT_EQ(inflateInPieces(stored, 1 << 20, 1 << 20, out), Z_DATA_ERROR);

    // A reserved block type, and a distance reaching before the start.
    for (std::vector<uint8_t> bad : {std::vector<uint8_t>{0x78, 0x9C, 0x07},
                                     std::vector<uint8_t>{0x78, 0x9C, 0x03, 0x02, 0x00}}) {
        EXPECT_EQ(inflateInPieces(bad, 1 << 20, 1 << 20, out), Z_DATA_ERROR);
    }
}

TEST(WebInflate, Crc32MatchesTheKnownValue)
{
    const char text[] = "123456789";
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(text), 9), 0xCBF43926ul);
}

} // namespace
