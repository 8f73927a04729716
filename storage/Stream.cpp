/*
 * Implements the out-of-line stream primitives: the lenient-mode flag, reader overrun and seek,
 * long BER integers, back-patched nested lengths and length-prefixed strings. Overruns and
 * oversized string lengths throw EReadError, while a BER integer wider than 32 bits is only noted
 * as tolerated damage and returned with its high bits lost.
 */
#include "Stream.h"

#include <atomic>
#include <cstring>

#include "LoadProblems.h"
#include "VudError.h"

namespace {
std::atomic<bool> gLenient{false};
}

bool LenientMode()
{
    return gLenient.load(std::memory_order_relaxed);
}
void SetLenientMode(bool on)
{
    gLenient.store(on, std::memory_order_relaxed);
}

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
        // No writer puts more than 32 bits: the bits shifted out were damage.
        if (value >> 25)
            TToleratedDamage::Note("un número no cabe en 32 bits");
        // Example: bytes 0x81 then 0x00 give 1, then (1 << 7) | 0 = 128; a byte without the top
        // bit ends the number.
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80))
            return value;
    }
}

void WriteBerIntLong(TWriter& s, uint32_t value, bool withCount)
{
    uint8_t bytes[6];
    uint8_t* out = bytes;
    if (withCount)
        *out++ = uint8_t(BerSize(value));
    out = PutBerInt(out, value);
    s.Write(bytes, size_t(out - bytes));
}

void TWriter::PutLengthBefore(size_t start, int kept)
{
    const auto len = uint32_t(Buf.size() - start - size_t(kept));
    const int n = BerSize(len);
    // Growing resizes before the move so the payload has room, and shrinking moves first so no
    // payload byte is cut off. Example: one byte kept and a 200-byte payload give BerSize(200) =
    // 2, so the payload shifts right by one.
    if (n > kept) {
        Buf.resize(Buf.size() + size_t(n - kept));
        std::memmove(Buf.data() + start + n, Buf.data() + start + kept, len);
    } else if (n < kept) {
        std::memmove(Buf.data() + start + n, Buf.data() + start + kept, len);
        Buf.resize(Buf.size() - size_t(kept - n));
    }
    PutBerInt(Buf.data() + start, len);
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
