// Memory streams and the stream primitives: BER integers and length-prefixed strings.
// A reader is a bounded view: nested readers see exactly their chunk and can never read past it.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

static_assert(std::endian::native == std::endian::little,
              "tile layers and blocks are copied as little-endian memory");

class TReader {
public:
    TReader() = default;
    TReader(const void* data, size_t size) : P(static_cast<const uint8_t*>(data)), N(size) {}
    explicit TReader(const std::vector<uint8_t>& v) : TReader(v.data(), v.size()) {}

    size_t Pos() const { return Off; }
    size_t Size() const { return N; }
    size_t Remaining() const { return N - Off; }
    bool AtEnd() const { return Off == N; }
    const uint8_t* Ptr() const { return P + Off; }

    // Inline: the chunk loops call these for every byte and every field.
    uint8_t ReadByte()
    {
        if (Off >= N)
            Overrun();
        return P[Off++];
    }
    void Read(void* dst, size_t n)
    {
        if (n > N - Off)
            Overrun();
        if (n)
            std::memcpy(dst, P + Off, n);
        Off += n;
    }
    void Skip(size_t n)
    {
        if (n > N - Off)
            Overrun();
        Off += n;
    }
    void Seek(size_t pos);
    // The next n bytes as a reader of their own; this reader moves past them.
    TReader Sub(size_t n)
    {
        if (n > N - Off)
            Overrun();
        TReader sub(P + Off, n);
        Off += n;
        return sub;
    }

private:
    [[noreturn]] static void Overrun();

    const uint8_t* P = nullptr;
    size_t N = 0;
    size_t Off = 0;
};

class TWriter {
public:
    std::vector<uint8_t> Buf;

    size_t Size() const { return Buf.size(); }
    void WriteByte(uint8_t b) { Buf.push_back(b); }
    void Write(const void* src, size_t n)
    {
        // Appended in one step: a resize would zero the bytes before they are copied over.
        const auto* p = static_cast<const uint8_t*>(src);
        if (n)
            Buf.insert(Buf.end(), p, p + n);
    }
    // Writes the BER of a nested object's length in front of the bytes written since `start`
    // (where `kept` bytes were kept free for it), moving them only when the length needs
    // another number of bytes.
    void PutLengthBefore(size_t start, int kept = 1);
    void Clear() { Buf.clear(); }
};

uint32_t ReadBerIntLong(TReader& s, uint32_t first);
inline uint32_t ReadBerInt(TReader& s)
{
    // Most IDs, lengths and values take one byte.
    const uint8_t b = s.ReadByte();
    return (b & 0x80) ? ReadBerIntLong(s, b) : b;
}
// WithCount: a raw byte with the number of BER bytes (1..5) goes first.
void WriteBerIntLong(TWriter& s, uint32_t value, bool withCount);
inline void WriteBerInt(TWriter& s, uint32_t value, bool withCount = false)
{
    if (value < 0x80 && !withCount)
        s.WriteByte(uint8_t(value));
    else
        WriteBerIntLong(s, value, withCount);
}
// Number of bytes the BER of value takes.
constexpr int BerSize(uint32_t value)
{
    return value ? (int(std::bit_width(value)) + 6) / 7 : 1;
}
// Puts the BER of value at out, which has room for 5 bytes, and returns its end.
inline uint8_t* PutBerInt(uint8_t* out, uint32_t value)
{
    if (value < 0x80) {
        *out = uint8_t(value);
        return out + 1;
    }
    for (int i = BerSize(value) - 1; i >= 1; --i)
        *out++ = uint8_t(((value >> (7 * i)) & 0x7F) | 0x80);
    *out = uint8_t(value & 0x7F);
    return out + 1;
}
void ReadBerString(TReader& s, std::string& out);
void WriteBerString(TWriter& s, std::string_view str);
