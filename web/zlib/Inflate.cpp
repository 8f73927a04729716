// A small inflater behind the zlib interface the PNG codec uses. Input is gathered until the
// whole stream is there (a picture's data comes in pieces), then decoded at once and handed out
// as the caller asks for it.
#include "zlib.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {
// Shared by inflate calls on one stream: In gathers every input byte until a decode succeeds, Out
// then holds the whole decoded stream, Served counts the bytes of Out already copied to the
// caller, and Decoded stops any further decoding or gathering.
struct TState {
    std::vector<uint8_t> In, Out;
    size_t Served = 0;
    bool Decoded = false;
};

enum TResult { Done, NeedMore, Bad };

// Reads the bit stream least significant bit first within each byte, as DEFLATE packs it; pos is
// the byte index and bit the next bit inside it.
class TBits {
public:
    TBits(const std::vector<uint8_t>& d, size_t at) : data(d), pos(at) {}
    // -1 when the input ends.
    int Bit()
    {
        if (pos >= data.size())
            return -1;
        const int b = (data[pos] >> bit) & 1;
        if (++bit == 8) {
            bit = 0;
            ++pos;
        }
        return b;
    }
    // Assembles n bits with the first bit read as the lowest bit, so a stored value like the 5-bit
    // HLIT reads directly; any short read gives -1, not a partial value.
    long Bits(int n)
    {
        long v = 0;
        for (int i = 0; i < n; ++i) {
            const int b = Bit();
            if (b < 0)
                return -1;
            v |= long(b) << i;
        }
        return v;
    }
    // Stored blocks begin on a byte boundary, so a partly used byte is skipped; on a boundary
    // nothing moves.
    void AlignToByte()
    {
        if (bit) {
            bit = 0;
            ++pos;
        }
    }
    const std::vector<uint8_t>& data;
    size_t pos;
    int bit = 0;
};

// Canonical Huffman code: counts per length and symbols in code order.
struct THuffman {
    uint16_t Count[16] = {};
    std::vector<uint16_t> Symbol;
    bool Build(const uint8_t* lengths, int n)
    {
        std::memset(Count, 0, sizeof Count);
        for (int i = 0; i < n; ++i)
            ++Count[lengths[i]];
        // Symbols of length 0 have no code, so their tally is dropped before offsets are built.
        Count[0] = 0;
        // offs[len] is where the first symbol of each length lands in Symbol, so symbols sort by
        // length, then by value.
        uint16_t offs[16] = {};
        for (int i = 1; i < 16; ++i)
            offs[i] = uint16_t(offs[i - 1] + Count[i - 1]);
        Symbol.assign(size_t(n), 0);
        for (int i = 0; i < n; ++i)
            if (lengths[i])
                Symbol[offs[lengths[i]]++] = uint16_t(i);
        return true;
    }
    // The next symbol; -1 at the end of input, -2 for a code that is not there.
    int Decode(TBits& in) const
    {
        // Reads the code most significant bit first, one bit a length; e.g. lengths {2,1,3,3} give
        // Symbol {1,0,2,3}: bit 0 matches at length 1 and yields 1, while bits 1,0 miss at length
        // 1 (1-1 is not below 0), then at length 2 code 2 minus count 1 is below first 2 and
        // yields Symbol[1]=0.
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            const int b = in.Bit();
            if (b < 0)
                return -1;
            code |= b;
            const int count = Count[len];
            if (code - count < first)
                return Symbol[size_t(index + (code - first))];
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        return -2;
    }
};

// DEFLATE length and distance tables: symbol 266 is index 9, base 13 with 1 extra bit, so lengths
// 13 or 14.
const uint16_t kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t kDistBase[] = {1,   2,   3,   4,    5,    7,    9,    13,   17,    25,
                              33,  49,  65,  97,   129,  193,  257,  385,  513,   769,
                              1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                              6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// Output cap of 256 MiB; a stream that would grow past it is treated as bad data.
constexpr size_t kMaxOutput = size_t(256) << 20;

// Decodes one compressed block into out until end-of-block symbol 256; NeedMore means input ran
// out mid-block, and the caller retries from the start later.
TResult codes(TBits& in, std::vector<uint8_t>& out, const THuffman& lit, const THuffman& dist)
{
    for (;;) {
        int sym = lit.Decode(in);
        if (sym == -1)
            return NeedMore;
        if (sym < 0)
            return Bad;
        if (sym < 256) {
            if (out.size() >= kMaxOutput)
                return Bad;
            out.push_back(uint8_t(sym));
            continue;
        }
        if (sym == 256)
            return Done;
        sym -= 257;
        if (sym >= 29)
            return Bad;
        const long extra = in.Bits(kLengthExtra[sym]);
        if (extra < 0)
            return NeedMore;
        const size_t len = kLengthBase[sym] + size_t(extra);
        const int ds = dist.Decode(in);
        if (ds == -1)
            return NeedMore;
        if (ds < 0 || ds >= 30)
            return Bad;
        const long dextra = in.Bits(kDistExtra[ds]);
        if (dextra < 0)
            return NeedMore;
        const size_t d = kDistBase[ds] + size_t(dextra);
        // d larger than out would reach before the first byte; rejected.
        if (d > out.size() || out.size() + len > kMaxOutput)
            return Bad;
        // Copied a byte at a time so an overlapping match repeats: d=1, len=5 writes the last byte
        // five times.
        for (size_t i = 0; i < len; ++i)
            out.push_back(out[out.size() - d]);
    }
}

TResult dynamicTables(TBits& in, THuffman& lit, THuffman& dist)
{
    static const uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5,
                                      11, 4,  12, 3, 13, 2, 14, 1, 15};
    // The three reads are in order, so hclen failing also covers hlit and hdist running out.
    const long hlit = in.Bits(5), hdist = in.Bits(5), hclen = in.Bits(4);
    if (hclen < 0)
        return NeedMore;
    uint8_t lengths[320] = {};
    // Code-length code lengths arrive in the permuted order above; unsent entries stay 0.
    for (long i = 0; i < hclen + 4; ++i) {
        const long v = in.Bits(3);
        if (v < 0)
            return NeedMore;
        lengths[order[i]] = uint8_t(v);
    }
    THuffman lencode;
    lencode.Build(lengths, 19);
    // Literal/length and distance lengths form one run, so repeats may cross from one table into
    // the other before the split below.
    const long total = hlit + 257 + hdist + 1;
    std::memset(lengths, 0, sizeof lengths);
    for (long i = 0; i < total;) {
        const int sym = lencode.Decode(in);
        if (sym == -1)
            return NeedMore;
        if (sym < 0)
            return Bad;
        if (sym < 16) {
            lengths[i++] = uint8_t(sym);
            continue;
        }
        uint8_t value = 0;
        long repeat = 0;
        if (sym == 16) {
            if (i == 0)
                return Bad;
            value = lengths[i - 1];
            // If input ends, Bits gives -1 and 3 + (-1) = 2, which the check below reports as
            // NeedMore.
            repeat = 3 + in.Bits(2);
        } else if (sym == 17) {
            repeat = 3 + in.Bits(3);
        } else {
            repeat = 11 + in.Bits(7);
        }
        if (repeat < 3)
            return NeedMore;
        // A repeat may not run past the declared table sizes.
        if (i + repeat > total)
            return Bad;
        while (repeat--)
            lengths[i++] = value;
    }
    lit.Build(lengths, int(hlit + 257));
    dist.Build(lengths + hlit + 257, int(hdist + 1));
    return Done;
}

TResult inflateAll(const std::vector<uint8_t>& data, std::vector<uint8_t>& out)
{
    if (data.size() < 2)
        return NeedMore;
    // zlib header: method 8 in the low nibble, both bytes read big-endian a multiple of 31 (0x78
    // 0x9C is 30876 = 31 x 996), and no preset dictionary.
    if ((data[0] & 15) != 8 || ((data[0] << 8) | data[1]) % 31 != 0 || (data[1] & 0x20))
        return Bad;
    TBits in(data, 2);
    out.clear();
    for (;;) {
        // Each block starts with a last-block flag and a 2-bit type: 0 stored, 1 fixed codes, 2
        // dynamic codes, 3 invalid.
        const long last = in.Bit(), type = in.Bits(2);
        if (type < 0)
            return NeedMore;
        if (type == 0) {
            in.AlignToByte();
            if (in.pos + 4 > data.size())
                return NeedMore;
            // Stored length and its ones' complement follow, both little-endian.
            const size_t len = data[in.pos] | data[in.pos + 1] << 8;
            const size_t nlen = data[in.pos + 2] | data[in.pos + 3] << 8;
            if (len != (~nlen & 0xFFFF))
                return Bad;
            in.pos += 4;
            if (in.pos + len > data.size())
                return NeedMore;
            if (out.size() + len > kMaxOutput)
                return Bad;
            out.insert(out.end(), data.begin() + long(in.pos), data.begin() + long(in.pos + len));
            in.pos += len;
        } else if (type == 1) {
            // Fixed codes: literals 0-143 take 8 bits, 144-255 take 9, 256-279 take 7, 280-287
            // take 8, and every distance takes 5.
            uint8_t lengths[288 + 30];
            std::memset(lengths, 8, 144);
            std::memset(lengths + 144, 9, 112);
            std::memset(lengths + 256, 7, 24);
            std::memset(lengths + 280, 8, 8);
            std::memset(lengths + 288, 5, 30);
            THuffman lit, dist;
            lit.Build(lengths, 288);
            dist.Build(lengths + 288, 30);
            if (const TResult r = codes(in, out, lit, dist); r != Done)
                return r;
        } else if (type == 2) {
            THuffman lit, dist;
            if (const TResult r = dynamicTables(in, lit, dist); r != Done)
                return r;
            if (const TResult r = codes(in, out, lit, dist); r != Done)
                return r;
        } else {
            return Bad;
        }
        if (last)
            return Done;
    }
}
} // namespace

extern "C" {
int inflateInit2(z_stream* z, int)
{
    z->state = new TState;
    return Z_OK;
}

// Until a decode succeeds, each call appends all given input and tries the whole stream again,
// reporting Z_BUF_ERROR while it is incomplete; afterwards calls only copy out as much as
// avail_out allows, returning Z_STREAM_END once all of Out has gone.
int inflate(z_stream* z, int)
{
    auto* s = static_cast<TState*>(z->state);
    if (!s)
        return Z_STREAM_ERROR;
    if (!s->Decoded) {
        s->In.insert(s->In.end(), z->next_in, z->next_in + z->avail_in);
        z->next_in += z->avail_in;
        z->avail_in = 0;
        const TResult r = inflateAll(s->In, s->Out);
        if (r == Bad)
            return Z_DATA_ERROR;
        if (r == NeedMore)
            return Z_BUF_ERROR;
        s->Decoded = true;
        s->In.clear();
    }
    // Once all is served, n is 0 and the call returns Z_STREAM_END again.
    const size_t n = std::min<size_t>(z->avail_out, s->Out.size() - s->Served);
    std::memcpy(z->next_out, s->Out.data() + s->Served, n);
    s->Served += n;
    z->next_out += n;
    z->avail_out -= uInt(n);
    return s->Served == s->Out.size() ? Z_STREAM_END : Z_OK;
}

int inflateEnd(z_stream* z)
{
    delete static_cast<TState*>(z->state);
    z->state = nullptr;
    return Z_OK;
}

// Pictures are only read in the browser.
int deflateInit2(z_stream*, int, int, int, int, int) { return Z_STREAM_ERROR; }
int deflate(z_stream*, int) { return Z_STREAM_ERROR; }
int deflateEnd(z_stream*) { return Z_OK; }
int deflateInit(z_stream*, int) { return Z_STREAM_ERROR; }
uLong deflateBound(z_stream*, uLong sourceLen) { return sourceLen + 64; }

// Bitwise CRC-32: the mask 0 - (crc & 1) is all ones only when the low bit is 1, so the polynomial
// is applied just then; inversions are masked to 32 bits since uLong can be wider.
uLong crc32(uLong crc, const Bytef* buf, uInt len)
{
    crc = ~crc & 0xFFFFFFFFul;
    for (uInt i = 0; i < len; ++i) {
        crc ^= buf[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320ul & (0ul - (crc & 1)));
    }
    return ~crc & 0xFFFFFFFFul;
}
}
