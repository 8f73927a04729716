/*
 * Packs, lists, tests and extracts LHA archives on disk, using the header, codec and CRC helpers.
 * LhaPack writes a temporary file beside the archive. It holds raw copies of old members that are
 * not packed again, then each new item's header and data, then a zero byte, and is then renamed
 * over the archive. TLhaReader walks members in one stream: Next seeks to each header at the
 * previous member's data end, and ReadData seeks to a member's data, so the two may be
 * interleaved. LhaExtract checks every entry's path and method before writing anything. It then
 * creates folders, refusing symbolic links on the way, writes each file through a temporary name,
 * and sets folder modes and times last.
 */
#include "LhaArchive.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>

#include "BoundedRead.h"
#include "LhaCodec.h"
#include "LhaCrc16.h"
#include "LhaError.h"
#include "LhaText.h"

namespace fs = std::filesystem;

namespace {

// Chunk size for copying and decoding, so buffers stay at 64 KiB however large a member is.
constexpr size_t Piece = 64 * 1024;

std::string u8(const fs::path& p)
{
    return LhaFsToUtf8(p);
}

bool supportedMethod(const std::string& m)
{
    // Folders, stored members ("-lh0-", and "-lz4-", which ReadData also copies as stored) and any
    // method LhaDictBits gives a window size for.
    return m == "-lhd-" || m == "-lh0-" || m == "-lz4-" || LhaDictBits(m) != 0;
}

[[noreturn]] void fileError(const std::string& what, const fs::path& p)
{
    throw ELhaError(LhaFileError, what + ": " + u8(p));
}

int64_t fileMTime(const fs::path& p)
{
    // Returns whole seconds since the system clock's epoch, or -1 when the time cannot be read;
    // setMTime takes a negative time to mean "leave it".
    std::error_code ec;
    auto ft = fs::last_write_time(p, ec);
    if (ec)
        return -1;
    auto sys = std::chrono::file_clock::to_sys(ft);
    return std::chrono::floor<std::chrono::seconds>(sys).time_since_epoch().count();
}

void setMTime(const fs::path& p, int64_t t)
{
    if (t < 0)
        return;
    std::chrono::sys_seconds sys{std::chrono::seconds(t)};
    std::error_code ec;
    fs::last_write_time(p, std::chrono::file_clock::from_sys(sys), ec);
}

int fileMode(const fs::path& p, bool dir)
{
    std::error_code ec;
    auto st = fs::status(p, ec);
    // Only the permission bits are kept, with 0755 or 0644 when the status cannot be read; the
    // file-type bits are then added, so a regular file with rw-r--r-- gives 0100644.
    int perms = ec ? (dir ? 0755 : 0644) : int(st.permissions() & fs::perms::mask) & 0777;
    return (dir ? 040000 : 0100000) | perms;
}

std::vector<uint8_t> readWholeFile(const fs::path& p)
{
    // A member's sizes are 32-bit fields.
    constexpr uint64_t maxSize = 0xFFFFFFFFull;
    std::vector<uint8_t> data;
    // The limit is the largest value a 32-bit size field holds, so a 5 GB file ends in the
    // TooLarge error rather than a truncated size.
    const TReadFault fault = ReadFileBounded(p, maxSize, data);
    if (fault == TReadFault::TooLarge)
        fileError("Archivo demasiado grande para LHA", p);
    if (fault != TReadFault::None)
        fileError("No se puede leer el archivo (" + ReadFaultReason(fault, maxSize) + ")", p);
    return data;
}

void writeBytes(std::ostream& out, const uint8_t* p, size_t n)
{
    out.write(reinterpret_cast<const char*>(p), std::streamsize(n));
}

void packItem(std::ostream& out, const TLhaPackItem& item)
{
    TLhaEntry e;
    e.Path = item.Name;
    e.MTime = fileMTime(item.Source);
    e.Mode = fileMode(item.Source, item.IsDirectory);
    if (item.IsDirectory) {
        e.Method = "-lhd-";
        std::vector<uint8_t> h = LhaWriteHeader(e);
        writeBytes(out, h.data(), h.size());
        return;
    }
    std::vector<uint8_t> data = readWholeFile(item.Source);
    e.OriginalSize = data.size();
    // The CRC covers the original bytes, so ReadData checks the decoded output whichever method is
    // chosen.
    e.Crc = LhaCrc16(data.data(), data.size());
    std::vector<uint8_t> packed;
    // An empty file is never encoded: it is stored as "-lh0-" with both sizes 0.
    if (!data.empty())
        packed = Lh5Encode(data.data(), data.size());
    // Data that does not shrink is stored as it is, as readers expect.
    const bool compressed = !data.empty() && packed.size() < data.size();
    // A 1000-byte file that encodes to exactly 1000 bytes is still stored, since only a strictly
    // smaller result counts.
    e.Method = compressed ? "-lh5-" : "-lh0-";
    const std::vector<uint8_t>& body = compressed ? packed : data;
    e.PackedSize = body.size();
    std::vector<uint8_t> h = LhaWriteHeader(e);
    writeBytes(out, h.data(), h.size());
    writeBytes(out, body.data(), body.size());
}

// Raw copies of the members of an old archive that the new one does not replace.
void keepOldMembers(std::ostream& out, const fs::path& archive, const std::set<std::string>& names)
{
    std::error_code ec;
    if (!fs::is_regular_file(archive, ec))
        return;
    std::ifstream in(archive, std::ios::binary);
    // The whole archive is walked first, collecting byte ranges from each kept member's header to
    // its data end. Copying only starts afterwards, because Next and the copy share one stream.
    // The walk stops at the first header LhaReadHeader does not accept, so members after it are
    // not kept.
    TLhaReader reader(in, fs::file_size(archive));
    TLhaEntry e;
    std::vector<uint8_t> buf;
    std::vector<std::pair<uint64_t, uint64_t>> keep;
    while (reader.Next(e))
        if (!names.count(e.Path))
            keep.push_back({e.HeaderOffset, e.DataOffset + e.PackedSize});
    // Ranges are copied verbatim and in archive order; kept members come before the new ones, and
    // their headers are not rewritten.
    for (auto [from, to] : keep) {
        in.clear();
        in.seekg(std::streamoff(from));
        // A range from 0 to 150000 is copied as 65536 + 65536 + 18928 bytes.
        for (uint64_t left = to - from; left;) {
            size_t k = size_t(std::min<uint64_t>(left, Piece));
            buf.resize(k);
            in.read(reinterpret_cast<char*>(buf.data()), std::streamsize(k));
            // A short read means the archive ended before a member's recorded data end.
            if (size_t(in.gcount()) != k)
                fileError("No se puede leer el archivo", archive);
            writeBytes(out, buf.data(), k);
            left -= k;
        }
    }
}

// Opens an archive once and records its size, which bounds every header read by TLhaReader.
struct TOpenArchive {
    // Looked at before it is opened: opening a named pipe would wait for a writer.
    explicit TOpenArchive(const fs::path& p)
    {
        std::error_code ec;
        if (!fs::is_regular_file(p, ec))
            fileError("No se puede abrir el archivo", p);
        In.open(p, std::ios::binary);
        Size = fs::file_size(p, ec);
        // Both the stream state and the size query must succeed, or no reader is built.
        if (!In || ec)
            fileError("No se puede abrir el archivo", p);
    }
    std::ifstream In;
    uint64_t Size = 0;
};

// Creates (or accepts) each folder of `comps[0..count)` under dest. An existing symbolic link
// on the way is refused: it could lead out of the destination.
fs::path ensureFolders(const fs::path& dest, const std::vector<std::string>& comps, size_t count)
{
    // Returns the path of the last folder created or accepted; callers pass count one short for
    // files, so the file name itself is never made a folder.
    fs::path cur = dest;
    for (size_t i = 0; i < count; ++i) {
        cur /= LhaToFsPath(comps[i]);
        std::error_code ec;
        // symlink_status looks at the link itself rather than where it points, so a link to a
        // folder outside dest is caught here.
        auto st = fs::symlink_status(cur, ec);
        if (fs::is_symlink(st))
            throw ELhaError(LhaUnsafeEntry,
                            "El archivo pasaría por un enlace simbólico: " + u8(cur));
        if (fs::exists(st)) {
            if (!fs::is_directory(st))
                fileError("Ya existe un archivo con el nombre de la carpeta", cur);
            continue;
        }
        // create_directory returns false without an error when the folder already exists; only a
        // real error code fails.
        if (!fs::create_directory(cur, ec) && ec)
            fileError("No se puede crear la carpeta", cur);
    }
    return cur;
}

void extractFile(TLhaReader& reader, const TLhaEntry& e, const fs::path& target)
{
    std::error_code ec;
    // symlink_status is used so a link at the target is not followed; only a real folder with the
    // file's name is refused.
    if (fs::is_directory(fs::symlink_status(target, ec)))
        fileError("Ya existe una carpeta con el nombre del archivo", target);
    fs::path temp = target;
    // Decoding goes to a side file, so a CRC or write failure leaves any existing file at the
    // target untouched; the side file is removed in the catch.
    temp += ".tflha-part";
    fs::remove(temp, ec);
    try {
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            if (!out)
                fileError("No se puede crear el archivo", target);
            // ReadData checks the CRC only after every byte has reached the sink, so a bad member
            // is fully written to the side file before the throw that removes it.
            reader.ReadData(e, [&](const uint8_t* p, size_t n) { writeBytes(out, p, n); });
            out.close();
            if (!out)
                fileError("No se puede escribir el archivo", target);
        }
        // A negative mode means the header carried none, and the file keeps the default
        // permissions it was created with.
        if (e.Mode >= 0)
            fs::permissions(temp, fs::perms(e.Mode & 0777), ec);
        setMTime(temp, e.MTime);
        // The rename replaces an existing file at the target in one step.
        fs::rename(temp, target, ec);
        if (ec)
            fileError("No se puede escribir el archivo", target);
    } catch (...) {
        fs::remove(temp, ec);
        throw;
    }
}

} // namespace

bool TLhaReader::Next(TLhaEntry& entry)
{
    // A previous read may have left the stream at end-of-file, and seekg does nothing while a fail
    // bit is set, so the state is cleared first.
    In.clear();
    In.seekg(std::streamoff(NextOffset));
    // The walk ends at the recorded size or when LhaReadHeader returns false.
    if (NextOffset >= Size)
        return false;
    if (!LhaReadHeader(In, Size, entry))
        return false;
    // The next header follows this member's data, so Next skips the data whether or not ReadData
    // was called for it.
    NextOffset = entry.DataOffset + entry.PackedSize;
    return true;
}

void TLhaReader::ReadData(const TLhaEntry& e,
                          const std::function<void(const uint8_t*, size_t)>& sink)
{
    // Folder entries have no data, so the sink is never called for them.
    if (e.IsDirectory())
        return;
    In.clear();
    In.seekg(std::streamoff(e.DataOffset));
    auto readPiece = [&](uint8_t* p, size_t n) {
        In.read(reinterpret_cast<char*>(p), std::streamsize(n));
        if (size_t(In.gcount()) != n)
            throw ELhaError(LhaBadArchive, "Archivo dañado: datos incompletos.");
    };
    uint16_t crc = 0;
    if (e.Method == "-lh0-" || e.Method == "-lz4-") {
        // A stored member's two sizes must agree, or the copy would not match the recorded
        // original size.
        if (e.PackedSize != e.OriginalSize)
            throw ELhaError(LhaBadArchive,
                            "Archivo dañado: tamaños distintos en un miembro sin comprimir.");
        // Stored members can be large (films): copy them piece by piece.
        std::vector<uint8_t> buf(Piece);
        // A 150000-byte stored member reaches the sink as 65536 + 65536 + 18928 bytes, with the
        // CRC carried from piece to piece.
        for (uint64_t left = e.PackedSize; left;) {
            size_t k = size_t(std::min<uint64_t>(left, Piece));
            readPiece(buf.data(), k);
            crc = LhaCrc16(buf.data(), k, crc);
            sink(buf.data(), k);
            left -= k;
        }
    } else if (int bits = LhaDictBits(e.Method)) {
        // The compressed bytes are really in the archive (the header check saw to that).
        std::vector<uint8_t> packed(size_t(e.PackedSize));
        readPiece(packed.data(), packed.size());
        TLhaDecoder dec(packed.data(), packed.size(), bits);
        std::vector<uint8_t> buf(Piece);
        // Exactly OriginalSize bytes are decoded; packed bytes left after that are not read.
        for (uint64_t left = e.OriginalSize; left;) {
            size_t k = size_t(std::min<uint64_t>(left, Piece));
            dec.Decode(buf.data(), k);
            crc = LhaCrc16(buf.data(), k, crc);
            sink(buf.data(), k);
            left -= k;
        }
    } else {
        throw ELhaError(LhaBadArchive, "Método de compresión no admitido: " + e.Method);
    }
    // The CRC starts at 0 and runs over every output piece, which gives the same value as LhaCrc16
    // over the whole data in packItem.
    if (crc != e.Crc)
        throw ELhaError(LhaBadArchive, "Error de CRC en " + LhaCp1252ToUtf8(e.Path));
}

std::vector<std::string> LhaSafeComponents(const std::string& path)
{
    auto unsafe = [&]() {
        return ELhaError(LhaUnsafeEntry,
                         "Entrada con una ruta no permitida: " + LhaCp1252ToUtf8(path));
    };
    // An empty path, a leading '/' and an embedded NUL are refused outright.
    if (path.empty() || path[0] == '/' || path.find('\0') != std::string::npos)
        throw unsafe();
    std::vector<std::string> comps;
    size_t start = 0;
    // The loop runs to size() inclusive, so the text after the last '/' is handled too. "a//./b/"
    // is read as "a", "", ".", "b", "" and keeps only "a" and "b".
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string c = path.substr(start, end - start);
        if (c == "..")
            throw unsafe();
        // Only '/' separates components, and the drive-letter test applies while nothing has been
        // kept yet, so both "C:x" and "./C:x" are refused.
        if (comps.empty() && c.size() >= 2 && c[1] == ':')
            throw unsafe(); // drive letter
        if (!c.empty() && c != ".")
            comps.push_back(c);
        start = end + 1;
    }
    return comps;
}

std::string LhaRelativePath(const std::string& path)
{
    // "//a/b" gives "a/b", and "///" gives an empty string.
    const size_t first = path.find_first_not_of('/');
    return first == std::string::npos ? std::string() : path.substr(first);
}

void LhaPack(const fs::path& archive, const std::vector<TLhaPackItem>& items)
{
    fs::path temp = archive;
    temp += ".tflha-part";
    std::error_code ec;
    try {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            fileError("No se puede crear el archivo", archive);
        // Old members whose names are packed again are dropped and their new versions appended at
        // the end; duplicate names within items are each packed.
        std::set<std::string> names;
        for (const auto& it : items)
            names.insert(it.Name);
        // When no archive exists yet, nothing is kept and the result holds only the new items.
        keepOldMembers(out, archive, names);
        for (const auto& it : items)
            packItem(out, it);
        // A single zero byte after the last member marks the end of the archive.
        out.put(0); // end of archive
        out.close();
        if (!out)
            fileError("No se puede escribir el archivo", archive);
        // The archive is replaced only after the side file is complete and closed, so a failure
        // earlier leaves the old archive as it was.
        fs::rename(temp, archive, ec);
        if (ec)
            fileError("No se puede escribir el archivo", archive);
    } catch (...) {
        fs::remove(temp, ec);
        throw;
    }
}

std::vector<TLhaEntry> LhaList(const fs::path& archive)
{
    TOpenArchive a(archive);
    TLhaReader reader(a.In, a.Size);
    std::vector<TLhaEntry> entries;
    TLhaEntry e;
    // The reader never calls ReadData here, so only headers are read.
    while (reader.Next(e))
        entries.push_back(e);
    return entries;
}

void LhaTest(const fs::path& archive)
{
    TOpenArchive a(archive);
    TLhaReader reader(a.In, a.Size);
    TLhaEntry e;
    // The sink discards every byte; any damaged member or CRC mismatch surfaces as an ELhaError
    // thrown from ReadData.
    while (reader.Next(e))
        reader.ReadData(e, [](const uint8_t*, size_t) {});
}

void LhaExtract(const fs::path& archive, const fs::path& dest)
{
    TOpenArchive a(archive);
    TLhaReader reader(a.In, a.Size);
    // Every path is checked before the first byte is written.
    std::vector<TLhaEntry> entries;
    std::vector<std::vector<std::string>> paths;
    TLhaEntry e;
    while (reader.Next(e)) {
        // Symbolic-link entries are refused altogether, so none can be created for later entries
        // to write through.
        if (e.IsSymlink())
            throw ELhaError(LhaUnsafeEntry,
                            "El archivo contiene un enlace simbólico: " + LhaCp1252ToUtf8(e.Path));
        if (!supportedMethod(e.Method))
            throw ELhaError(LhaBadArchive, "Método de compresión no admitido: " + e.Method);
        const std::string relative = LhaRelativePath(e.Path);
        // A folder entry for "/" itself names the destination: nothing to create.
        std::vector<std::string> comps = relative.empty() && !e.Path.empty() && e.IsDirectory()
                                             ? std::vector<std::string>()
                                             : LhaSafeComponents(relative);
        if (comps.empty() && !e.IsDirectory())
            throw ELhaError(LhaUnsafeEntry, "Entrada sin nombre.");
        paths.push_back(std::move(comps));
        entries.push_back(e);
    }
    std::error_code ec;
    // Errors from create_directories are ignored here; is_directory on the next line decides
    // whether extraction can go on.
    fs::create_directories(dest, ec);
    if (!fs::is_directory(dest, ec))
        fileError("No se puede crear la carpeta", dest);
    std::vector<std::pair<fs::path, TLhaEntry>> folders;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& comps = paths[i];
        if (entries[i].IsDirectory()) {
            if (!comps.empty())
                folders.push_back({ensureFolders(dest, comps, comps.size()), entries[i]});
            continue;
        }
        // Files always have at least one component (checked while collecting), so comps.size() - 1
        // leaves the file name for extractFile.
        fs::path dir = ensureFolders(dest, comps, comps.size() - 1);
        extractFile(reader, entries[i], dir / LhaToFsPath(comps.back()));
    }
    // Folder times and modes last: writing into a folder changes its time.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        if (it->second.Mode >= 0)
            fs::permissions(it->first, fs::perms((it->second.Mode & 0777) | 0700), ec);
        setMTime(it->first, it->second.MTime);
    }
}
