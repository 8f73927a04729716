#include "Stream.h"

#include <atomic>
#include <cstring>

#include "VudError.h"

namespace {
std::atomic<bool> gLenient{false};
}

bool LenientMode() { return gLenient.load(std::memory_order_relaxed); }
void SetLenientMode(bool on) { gLenient.store(on, std::memory_order_relaxed); }

void TReader::Overrun()
{
    throw EReadError();
}

void TReader::Seek(size_t pos)
{
    if (pos > N)
        Overrun();
    Off = pos;
}

uint32_t ReadBerIntLong(TReader& s, uint32_t first)
{
    uint32_t value = first & 0x7F;
    for (;;) {
        const uint8_t b = s.ReadByte();
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80))
            return value;
    }
}

void WriteBerIntLong(TWriter& s, uint32_t value, bool withCount)
{
    const int n = BerSize(value);
    uint8_t bytes[6];
    uint8_t* out = bytes;
    if (withCount)
        *out++ = uint8_t(n);
    for (int i = n - 1; i >= 1; --i)
        *out++ = uint8_t(((value >> (7 * i)) & 0x7F) | 0x80);
    *out++ = uint8_t(value & 0x7F);
    s.Write(bytes, size_t(out - bytes));
}

void TWriter::PutLengthBefore(size_t start)
{
    const auto len = uint32_t(Buf.size() - start - 1);
    const int n = BerSize(len);
    if (n > 1) {
        Buf.resize(Buf.size() + size_t(n - 1));
        std::memmove(Buf.data() + start + n, Buf.data() + start + 1, len);
    }
    uint8_t* out = Buf.data() + start;
    for (int i = n - 1; i >= 1; --i)
        *out++ = uint8_t(((len >> (7 * i)) & 0x7F) | 0x80);
    *out = uint8_t(len & 0x7F);
}

void ReadBerString(TReader& s, std::string& out)
{
    const uint32_t len = ReadBerInt(s);
    if (len > s.Remaining())
        throw EReadError();
    out.assign(reinterpret_cast<const char*>(s.Ptr()), len);
    s.Skip(len);
}

void WriteBerString(TWriter& s, std::string_view str)
{
    WriteBerInt(s, uint32_t(str.size()));
    s.Write(str.data(), str.size());
}
