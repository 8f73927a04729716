/*
 * Implements LZSS compression for "-lh5-" and decompression for "-lh5-", "-lh6-" and "-lh7-", with
 * static Huffman codes per block. TMatcher finds earlier occurrences through hash chains of 3-byte
 * prefixes. Lh5Encode chooses literals or matches, with one step of lazy matching, and
 * TBlockWriter buffers up to 16384 symbols before writing a block. A block holds the symbol count,
 * the T table that codes the C lengths, the C table, the P table, then the codes themselves. The
 * decoder's TState reads the same tables when a block runs out. It copies matches from a 64 KiB
 * circular window and keeps a half-finished copy in CopyLeft and CopyDist between Decode calls.
 */
#include "LhaCodec.h"

#include <algorithm>
#include <cstring>

#include "LhaBits.h"
#include "LhaError.h"
#include "LhaHuffman.h"

namespace {

// 256 literal bytes plus 254 match lengths from 3 to 256.
constexpr int NC = 510; // literal/length symbols
// T symbols 0 to 2 code runs of zero C lengths, and 3 to 18 code C lengths 1 to 16.
constexpr int NT = 19;  // pre-table symbols
constexpr int TBIT = 5;
// Nine bits hold any C symbol index below 510; five bits hold T counts up to 19.
constexpr int CBIT = 9;
constexpr int MinMatch = 3;
constexpr int MaxMatch = 256;

int methodNp(int dictBits)
{
    // Position slots are 0, 1, then one per bit length from 2 up to dictBits, so -lh5- has 14
    // slots (0 to 13).
    return dictBits + 1;
}
int methodPbit(int dictBits)
{
    // Four bits hold -lh5-'s 14 slots, while -lh6- and -lh7- need five for 16 and 17.
    return dictBits == 13 ? 4 : 5;
}

// ---- encoder ------------------------------------------------------------------------------

constexpr int Lh5DictBits = 13;
constexpr size_t Lh5Window = size_t(1) << Lh5DictBits;
constexpr int HashBits = 15;
// The block's symbol count is sent in 16 bits, so a block never exceeds that.
constexpr size_t BlockSymbols = 16384;
// Limits on candidates tried and on a match length good enough to stop early; they trade ratio for
// speed.
constexpr int MaxChain = 48;
constexpr int NiceMatch = 128;

// The number of significant bits: 5 (binary 101) gives 3, and 0 gives 0.
int bitLength(uint32_t v)
{
    int n = 0;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n;
}

class TBlockWriter {
public:
    explicit TBlockWriter(TLhaBitWriter& out) : Out(out) {}
    void AddLiteral(uint8_t b) { Codes.push_back(b); }
    void AddMatch(int length, uint32_t p)
    {
        // Length 3 becomes code 256 and length 256 becomes 509; the position stored is distance -
        // 1.
        Codes.push_back(uint16_t(length - MinMatch + 256));
        Positions.push_back(uint16_t(p));
    }
    bool Full() const { return Codes.size() >= BlockSymbols; }
    void Flush();

private:
    void writePtLengths(const std::vector<uint8_t>& len, int nbit, bool special);
    TLhaBitWriter& Out;
    std::vector<uint16_t> Codes;
    std::vector<uint16_t> Positions;
};

int usedCount(const std::vector<uint32_t>& f, int& only)
{
    // Counts the symbols with non-zero frequency and leaves the last such index in only.
    int used = 0;
    only = 0;
    for (size_t i = 0; i < f.size(); ++i)
        if (f[i]) {
            ++used;
            only = int(i);
        }
    return used;
}

void TBlockWriter::writePtLengths(const std::vector<uint8_t>& len, int nbit, bool special)
{
    int n = int(len.size());
    while (n > 0 && len[n - 1] == 0)
        --n;
    Out.Put(uint32_t(n), nbit);
    for (int i = 0; i < n;) {
        int l = len[i++];
        // Lengths up to 6 take 3 bits. Longer ones send 7 followed by ones and a closing zero: for
        // 9, Put(62, 6) writes 111110, which the decoder reads as 7, then 8, then 9, then stop.
        if (l <= 6)
            Out.Put(uint32_t(l), 3);
        else
            Out.Put((1u << (l - 3)) - 2, l - 3);
        // In the T table, the third length is followed by a 2-bit count of the zero lengths (0 to
        // 3) that come next, which are then skipped.
        if (special && i == 3) {
            int k = 0;
            while (k < 3 && i + k < n && len[i + k] == 0)
                ++k;
            Out.Put(uint32_t(k), 2);
            i += k;
        }
    }
}

// Counts how the C lengths will be sent, as T symbols (the run coding of zero lengths).
template <class Emit> void walkCLengths(const std::vector<uint8_t>& lenC, int n, Emit emit)
{
    // One walk serves both for counting T frequencies and for writing, so the two always agree on
    // the symbols.
    for (int i = 0; i < n;) {
        if (lenC[i]) {
            emit(lenC[i] + 2, 0, 0);
            ++i;
            continue;
        }
        int run = 0;
        while (i + run < n && lenC[i + run] == 0)
            ++run;
        i += run;
        if (run <= 2) {
            for (int k = 0; k < run; ++k)
                emit(0, 0, 0);
        } else if (run <= 18) {
            emit(1, run - 3, 4);
        } else if (run == 19) {
            emit(0, 0, 0);
            emit(1, 15, 4);
        } else {
            // Runs of 20 and more take 9 extra bits; as n is at most 510, run - 20 stays within
            // them.
            emit(2, run - 20, CBIT);
        }
    }
}

int trimmed(const std::vector<uint8_t>& len)
{
    int n = int(len.size());
    while (n > 0 && len[n - 1] == 0)
        --n;
    return n;
}

void TBlockWriter::Flush()
{
    if (Codes.empty())
        return;
    std::vector<uint32_t> freqC(NC, 0), freqP(methodNp(Lh5DictBits), 0);
    for (uint16_t c : Codes)
        freqC[c]++;
    for (uint16_t p : Positions)
        freqP[p < 2 ? p : bitLength(p)]++;
    Out.Put(uint32_t(Codes.size()), 16);

    int onlyC = 0;
    std::vector<uint8_t> lenC = LhaBuildLengths(freqC, 16);
    std::vector<uint16_t> codeC = LhaMakeCodes(lenC);
    // With one C symbol, the T table and the C table are both sent as a count of 0 followed by
    // that symbol, which the decoder turns into a single-symbol table.
    if (usedCount(freqC, onlyC) == 1) {
        Out.Put(0, TBIT);
        Out.Put(0, TBIT);
        Out.Put(0, CBIT);
        Out.Put(uint32_t(onlyC), CBIT);
    } else {
        int n = trimmed(lenC);
        std::vector<uint32_t> freqT(NT, 0);
        walkCLengths(lenC, n, [&](int t, int, int) { freqT[t]++; });
        std::vector<uint8_t> lenT = LhaBuildLengths(freqT, 16);
        std::vector<uint16_t> codeT = LhaMakeCodes(lenT);
        int onlyT = 0;
        if (usedCount(freqT, onlyT) == 1) {
            Out.Put(0, TBIT);
            Out.Put(uint32_t(onlyT), TBIT);
        } else {
            writePtLengths(lenT, TBIT, true);
        }
        Out.Put(uint32_t(n), CBIT);
        walkCLengths(lenC, n, [&](int t, int extra, int extraBits) {
            Out.Put(codeT[t], lenT[t]);
            Out.Put(uint32_t(extra), extraBits);
        });
    }

    const int pbit = methodPbit(Lh5DictBits);
    int onlyP = 0;
    std::vector<uint8_t> lenP = LhaBuildLengths(freqP, 16);
    std::vector<uint16_t> codeP = LhaMakeCodes(lenP);
    // Zero or one slot in use is sent as a single symbol; a block with no matches sends slot 0,
    // which the decoder never reads.
    if (usedCount(freqP, onlyP) <= 1) {
        Out.Put(0, pbit);
        Out.Put(uint32_t(onlyP), pbit);
    } else {
        writePtLengths(lenP, pbit, false);
    }

    size_t pi = 0;
    for (uint16_t c : Codes) {
        Out.Put(codeC[c], lenC[c]);
        if (c < 256)
            continue;
        uint32_t p = Positions[pi++];
        // A match sends its slot code and then the j - 1 bits below the implied top bit: p = 5
        // gives slot 3 and the bits 01, which the decoder rebuilds as 4 + 1.
        int j = p < 2 ? int(p) : bitLength(p);
        Out.Put(codeP[j], lenP[j]);
        if (j >= 2)
            Out.Put(p, j - 1);
    }
    Codes.clear();
    Positions.clear();
}

class TMatcher {
public:
    // Head maps each hash to the newest position with it, and Prev links a position to the
    // previous one with the same hash. Prev is a circular array of twice the window, indexed by
    // position, with -1 ending a chain.
    TMatcher(const uint8_t* data, size_t size)
        : Data(data), Size(size), Head(size_t(1) << HashBits, -1), Prev(2 * Lh5Window, -1)
    {
    }
    void Insert(size_t pos)
    {
        // The last two bytes cannot start a 3-byte hash and are not recorded.
        if (pos + MinMatch > Size)
            return;
        uint32_t h = hash(pos);
        Prev[pos & (Prev.size() - 1)] = Head[h];
        Head[h] = int64_t(pos);
    }
    // Longest earlier match at pos within the window; length 0 when none of MinMatch or more.
    int Find(size_t pos, size_t& distance) const
    {
        if (pos + MinMatch > Size)
            return 0;
        const size_t limit = std::min<size_t>(MaxMatch, Size - pos);
        int best = 0;
        int chain = MaxChain;
        for (int64_t cand = Head[hash(pos)]; cand >= 0 && chain-- > 0;
             cand = Prev[size_t(cand) & (Prev.size() - 1)]) {
            size_t dist = pos - size_t(cand);
            // Chains run from newest to oldest, so the first candidate that is too far back, or
            // that is pos itself, ends the search.
            if (dist == 0 || dist > Lh5Window)
                break;
            const uint8_t* a = Data + cand;
            const uint8_t* b = Data + pos;
            // A candidate can only beat the best match if it also matches at index best, which
            // this single byte comparison tests first.
            if (a[best] != b[best] && best > 0)
                continue;
            size_t len = 0;
            while (len < limit && a[len] == b[len])
                ++len;
            if (int(len) > best) {
                best = int(len);
                distance = dist;
                // The search stops once a match is long enough or reaches the end of the data.
                if (best >= NiceMatch || len == limit)
                    break;
            }
        }
        return best >= MinMatch ? best : 0;
    }

private:
    uint32_t hash(size_t p) const
    {
        // Hashes the three bytes at p into 15 bits; Insert and Find call it only where p + 2 is in
        // range.
        return ((uint32_t(Data[p]) << 10) ^ (uint32_t(Data[p + 1]) << 5) ^ Data[p + 2]) &
               ((1u << HashBits) - 1);
    }
    const uint8_t* Data;
    size_t Size;
    std::vector<int64_t> Head;
    std::vector<int64_t> Prev;
};

} // namespace

int LhaDictBits(const std::string& method)
{
    if (method == "-lh5-")
        return 13;
    if (method == "-lh6-")
        return 15;
    if (method == "-lh7-")
        return 16;
    return 0;
}

std::vector<uint8_t> Lh5Encode(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> out;
    out.reserve(size / 2 + 64);
    TLhaBitWriter bits(out);
    TBlockWriter block(bits);
    TMatcher matcher(data, size);
    size_t pos = 0;
    while (pos < size) {
        size_t dist = 0;
        int len = matcher.Find(pos, dist);
        // Lazy matching is tried only for matches shorter than 32 and when another byte follows. A
        // 4-byte match at pos with a 10-byte match at pos + 1 becomes a literal and then the
        // 10-byte match.
        if (len && len < 32 && pos + 1 < size) {
            // One step of lazy matching: a longer match one byte later is worth a literal.
            matcher.Insert(pos);
            size_t dist2 = 0;
            int len2 = matcher.Find(pos + 1, dist2);
            if (len2 > len) {
                block.AddLiteral(data[pos]);
                ++pos;
                len = len2;
                dist = dist2;
            } else {
                // pos was already inserted for the lazy look, so only the positions after it are
                // added here.
                block.AddMatch(len, uint32_t(dist - 1));
                for (size_t k = 1; k < size_t(len); ++k)
                    matcher.Insert(pos + k);
                pos += size_t(len);
                if (block.Full())
                    block.Flush();
                continue;
            }
        }
        if (len) {
            block.AddMatch(len, uint32_t(dist - 1));
            for (size_t k = 0; k < size_t(len); ++k)
                matcher.Insert(pos + k);
            pos += size_t(len);
        } else {
            block.AddLiteral(data[pos]);
            matcher.Insert(pos);
            ++pos;
        }
        if (block.Full())
            block.Flush();
    }
    // The last partial block is written, and the final byte is padded with zero bits.
    block.Flush();
    bits.Flush();
    return out;
}

// ---- decoder ------------------------------------------------------------------------------

struct TLhaDecoder::TState {
    // The window starts filled with 0x20 bytes, so a distance reaching before the first output
    // byte copies those.
    TState(const uint8_t* data, size_t size, int dictBits)
        : In(data, size), Np(methodNp(dictBits)), Pbit(methodPbit(dictBits)),
          Window(WindowSize, 0x20)
    {
    }
    // 64 KiB covers the largest window (-lh7-, 16 bits) and, being a power of two, lets positions
    // wrap with a mask.
    static constexpr size_t WindowSize = 65536;
    TLhaBitReader In;
    int Np, Pbit;
    std::vector<uint8_t> Window;
    size_t WPos = 0;
    // Symbols left in the current block; a new header is read when it reaches zero.
    uint32_t BlockLeft = 0;
    // A match still being copied, kept so that it can continue in the next Decode call.
    size_t CopyLeft = 0;
    size_t CopyDist = 0;
    TLhaHuffDecoder T, C, P;

    void readPtLengths(TLhaHuffDecoder& table, int nbit, int size, bool special);
    void readCLengths();
    void readBlockHeader();
    void check()
    {
        if (In.Overrun())
            throw ELhaError(LhaBadArchive, "Datos comprimidos incompletos.");
    }
};

void TLhaDecoder::TState::readPtLengths(TLhaHuffDecoder& table, int nbit, int size, bool special)
{
    int n = int(In.Get(nbit));
    // A count of 0 means a single symbol follows in the same field width, and the table then
    // decodes only that symbol.
    if (n == 0) {
        int sym = int(In.Get(nbit));
        if (sym >= size)
            throw ELhaError(LhaBadArchive, "Tabla de códigos dañada.");
        table.SetSingle(sym);
        return;
    }
    if (n > size)
        throw ELhaError(LhaBadArchive, "Tabla de códigos dañada.");
    std::vector<uint8_t> len(size_t(size), 0);
    for (int i = 0; i < n;) {
        int l = int(In.Get(3));
        // A length of 7 grows by one for each following 1 bit, up to LhaMaxCodeLength, which
        // mirrors writePtLengths.
        if (l == 7) {
            while (In.Get(1)) {
                if (++l > LhaMaxCodeLength)
                    throw ELhaError(LhaBadArchive, "Tabla de códigos dañada.");
            }
        }
        len[size_t(i++)] = uint8_t(l);
        if (special && i == 3) {
            int k = int(In.Get(2));
            // The skipped entries keep their zero length, and the count never runs past n.
            while (k-- > 0 && i < n)
                len[size_t(i++)] = 0;
        }
        check();
    }
    table.Build(len, 8);
}

void TLhaDecoder::TState::readCLengths()
{
    int n = int(In.Get(CBIT));
    if (n == 0) {
        int sym = int(In.Get(CBIT));
        if (sym >= NC)
            throw ELhaError(LhaBadArchive, "Tabla de códigos dañada.");
        C.SetSingle(sym);
        return;
    }
    if (n > NC)
        throw ELhaError(LhaBadArchive, "Tabla de códigos dañada.");
    std::vector<uint8_t> len(NC, 0);
    for (int i = 0; i < n;) {
        int t = T.Decode(In);
        if (t > 2) {
            len[size_t(i++)] = uint8_t(t - 2);
        } else {
            // Mirrors walkCLengths: T 0 is one zero length, T 1 is 3 plus 4 bits, and T 2 is 20
            // plus 9 bits. The lengths are already zero, so i only moves on.
            int run = t == 0 ? 1 : t == 1 ? int(In.Get(4)) + 3 : int(In.Get(CBIT)) + 20;
            if (i + run > n)
                throw ELhaError(LhaBadArchive, "Tabla de códigos dañada.");
            i += run;
        }
        check();
    }
    C.Build(len, 12);
}

void TLhaDecoder::TState::readBlockHeader()
{
    BlockLeft = In.Get(16);
    if (BlockLeft == 0)
        throw ELhaError(LhaBadArchive, "Bloque comprimido vacío.");
    // T must come before C, whose lengths it codes; P follows, in the same order that
    // TBlockWriter::Flush writes them.
    readPtLengths(T, TBIT, NT, true);
    readCLengths();
    readPtLengths(P, Pbit, Np, false);
    check();
}

TLhaDecoder::TLhaDecoder(const uint8_t* data, size_t size, int dictBits)
    : S(std::make_unique<TState>(data, size, dictBits))
{
}

TLhaDecoder::~TLhaDecoder() = default;

void TLhaDecoder::Decode(uint8_t* out, size_t n)
{
    TState& s = *S;
    constexpr size_t mask = TState::WindowSize - 1;
    uint8_t* win = s.Window.data();
    size_t done = 0;
    while (done < n) {
        if (s.CopyLeft) {
            size_t k = std::min(s.CopyLeft, n - done);
            // When WPos is less than CopyDist, the subtraction wraps in size_t, and the mask still
            // gives the right slot. WPos = 2 with distance 5 reads index 65533, which holds the
            // initial fill.
            size_t from = s.WPos - s.CopyDist;
            // The copy goes byte by byte, so an overlapping match repeats recent bytes: distance 1
            // with length 5 writes the last byte five times.
            for (size_t i = 0; i < k; ++i) {
                uint8_t b = win[(from + i) & mask];
                win[(s.WPos + i) & mask] = b;
                out[done + i] = b;
            }
            s.WPos += k;
            done += k;
            s.CopyLeft -= k;
            continue;
        }
        if (s.BlockLeft == 0)
            s.readBlockHeader();
        s.BlockLeft--;
        int c = s.C.Decode(s.In);
        if (c < 256) {
            win[s.WPos++ & mask] = uint8_t(c);
            out[done++] = uint8_t(c);
        } else {
            int j = s.P.Decode(s.In);
            // Slot j carries j - 1 extra bits under an implied top bit: j = 3 with bits 01 gives p
            // = 5, which is distance 6.
            uint32_t p = j < 2 ? uint32_t(j) : (1u << (j - 1)) + s.In.Get(j - 1);
            s.CopyLeft = size_t(c - 256 + MinMatch);
            s.CopyDist = size_t(p) + 1;
        }
        s.check();
    }
}
