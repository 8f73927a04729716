// Archives as other programs write them: absolute stored paths, Amiga file comments, the
// short level-2 header size of OS-9 archivers, self-extracting programs. Each archive is built
// byte by byte here.
#include <gtest/gtest.h>

#include "ArchiverTestSupport.h"
#include "LhaArchive.h"
#include "LhaCrc16.h"
#include "LhaHeader.h"
#include "UnlhaCommand.h"

namespace {

// crc is the starting value, so one CRC can be carried over several pieces of data.
uint16_t crcOf(const std::string& s, uint16_t crc = 0)
{
    return LhaCrc16(reinterpret_cast<const uint8_t*>(s.data()), s.size(), crc);
}

// Stores the low 16 bits of v at `at`, low byte first.
void put16(std::string& a, size_t at, uint32_t v)
{
    a[at] = char(v & 0xFF);
    a[at + 1] = char(v >> 8 & 0xFF);
}

// A stored level-2 member as our own writer makes it.
std::string level2(const std::string& path, const std::string& data)
{
    // Mode 0100644 is a regular file. The packed and original sizes match because -lh0- stores the
    // data as it is.
    TLhaEntry e;
    e.Method = "-lh0-";
    e.Path = path;
    e.Mode = 0100644;
    e.OriginalSize = e.PackedSize = data.size();
    e.Crc = crcOf(data);
    auto h = LhaWriteHeader(e);
    return std::string(h.begin(), h.end()) + data;
}

// A stored level-0 member: one name field, '\' between folders.
std::string level0(const std::string& name, const std::string& data)
{
    // After the size and checksum bytes come: the method, two 4-byte little-endian sizes, a fixed
    // 4-byte field, one byte 0x20, the level byte 0, a one-byte name length, the name, and the
    // data CRC low byte first.
    std::string rest = "-lh0-";
    for (uint32_t v : {uint32_t(data.size()), uint32_t(data.size()), 0x586F645Cu})
        for (int i = 0; i < 4; ++i)
            rest += char(v >> (8 * i));
    rest += '\x20';
    rest += '\0';
    rest += char(name.size());
    rest += name;
    // This is the data's CRC, not a header CRC; level 0 guards its header with the byte sum below.
    const uint16_t crc = crcOf(data);
    rest += char(crc & 0xFF);
    rest += char(crc >> 8);
    uint8_t sum = 0;
    for (char c : rest)
        sum = uint8_t(sum + uint8_t(c));
    // The size byte counts only rest, not itself or the checksum. The checksum is the byte sum of
    // rest, wrapping at 256.
    return std::string(1, char(rest.size())) + char(sum) + rest + data;
}

// A stored level-1 member with the OS id of an Amiga: the name in the base header.
std::string level1Amiga(const std::string& name, const std::string& data)
{
    std::string rest = "-lh0-";
    // Skip size = the data alone: the empty record chain's terminator is counted in HS.
    for (uint32_t v : {uint32_t(data.size()), uint32_t(data.size()), 0x586F645Cu})
        for (int i = 0; i < 4; ++i)
            rest += char(v >> (8 * i));
    rest += '\x20';
    // Level byte 1; up to the name, the base header matches level0's.
    rest += '\x01';
    rest += char(name.size());
    rest += name;
    const uint16_t crc = crcOf(data);
    rest += char(crc & 0xFF);
    rest += char(crc >> 8);
    // The OS id comes after the data CRC in this header.
    rest += 'A';
    rest += std::string(2, '\0'); // no extension records
    uint8_t sum = 0;
    for (char c : rest)
        sum = uint8_t(sum + uint8_t(c));
    return std::string(1, char(rest.size())) + char(sum) + rest + data;
}

// Our level-2 member rewritten as an OS-9 archiver would: OS id `os`, the total header size
// stored `shortBy` bytes short, the header CRC over the whole real header as stored.
std::string os9Member(const std::string& path, const std::string& data, char os, int shortBy)
{
    std::string a = level2(path, data);
    // The real header size, read before it is rewritten.
    const size_t size = uint8_t(a[0]) | uint8_t(a[1]) << 8;
    EXPECT_NE(size & 0xFF, 0u) << "no padding byte in these headers";
    a[23] = os;
    put16(a, 0, uint32_t(size - size_t(shortBy)));
    // The CRC field is zeroed and the CRC is taken over the real size. The stored size may then be
    // short while the CRC still covers every header byte.
    a[27] = a[28] = 0;
    put16(a, 27, crcOf(a.substr(0, size)));
    return a;
}

// Gathers RunUnlha's status and output text into a TRun.
TRun unlha(const std::string& args)
{
    TRun r;
    r.Status = RunUnlha(args, r.Output);
    return r;
}

// Extracts into dest with the x -+ command line, with no trailing slash on dest.
TRun extract(const fs::path& archive, const fs::path& dest)
{
    return unlha("x -+ \"" + archive.string() + "\" \"" + dest.string() + "\"");
}

} // namespace

TEST(ArchiverForeign, LeadingSlashesAreDroppedAndTheEntryLandsInsideTheTarget)
{
    const struct {
        const char* what;
        std::string archive;
        const char* lands; // relative to the target folder
    } cases[] = {
        {"level 2, folder record from the root", level2("/docs/readme.txt", "hola"),
         "docs/readme.txt"},
        {"level 2, two slashes", level2("//twice.txt", "hola"), "twice.txt"},
        {"level 0, backslash", level0("\\root.txt", "hola"), "root.txt"},
        {"level 0, backslashes all the way", level0("\\usr\\doc\\a.txt", "hola"), "usr/doc/a.txt"},
    };
    for (const auto& c : cases) {
        TTempDir tmp;
        // A plain member after each case shows that reading goes on past the first member. The
        // final zero byte marks the end of the archive.
        writeFile(tmp / "a.lzh", c.archive + level2("plain.txt", "x") + '\0');
        const TRun r = extract(tmp / "a.lzh", tmp / "game");
        EXPECT_EQ(r.Status, 0) << c.what << ": " << r.Output;
        EXPECT_EQ(readFile(tmp / "game" / c.lands), "hola") << c.what;
        EXPECT_EQ(readFile(tmp / "game/plain.txt"), "x") << c.what;
        // Nothing beside the target folder.
        for (const auto& entry : fs::directory_iterator(tmp.Path))
            EXPECT_TRUE(entry.path().filename() == "game" || entry.path().filename() == "a.lzh")
                << c.what << ": " << entry.path();
    }
    // Whatever follows the slash is judged as before: a parent folder is still refused.
    TTempDir tmp;
    // Status 4 is the refusal result, the same one the symbolic-link test expects. The file must
    // not appear beside the target.
    writeFile(tmp / "a.lzh", level2("/../evil.txt", "x") + '\0');
    EXPECT_EQ(extract(tmp / "a.lzh", tmp / "game").Status, 4);
    EXPECT_FALSE(fs::exists(tmp / "evil.txt"));
}

TEST(ArchiverForeign, TheTextAfterANulInANameIsTheFilesComment)
{
    const std::string nul(1, '\0');
    const struct {
        const char* what;
        std::string archive;
        const char* path;
        std::string comment;
    } cases[] = {
        {"level 0", level0("pic.iff" + nul + "Hecho con DPaint", "ILBM"), "pic.iff",
         "Hecho con DPaint"},
        {"level 0 with a folder", level0("gfx\\pic.iff" + nul + "fondo", "ILBM"), "gfx/pic.iff",
         "fondo"},
        {"level 1 from an Amiga", level1Amiga("mod.song" + nul + "ritmo", "ILBM"), "mod.song",
         "ritmo"},
        {"level 2 name record", level2("gfx/pic.iff" + nul + "otra nota", "ILBM"), "gfx/pic.iff",
         "otra nota"},
        {"an empty comment", level0("a.txt" + nul, "ILBM"), "a.txt", ""},
    };
    for (const auto& c : cases) {
        TTempDir tmp;
        writeFile(tmp / "a.lzh", c.archive + '\0');
        // The listing shows the split: path and comment apart.
        const std::vector<TLhaEntry> list = LhaList(tmp / "a.lzh");
        ASSERT_EQ(list.size(), 1u) << c.what;
        EXPECT_EQ(list[0].Path, c.path) << c.what;
        EXPECT_EQ(list[0].Comment, c.comment) << c.what;
        const TRun r = extract(tmp / "a.lzh", tmp / "out");
        EXPECT_EQ(r.Status, 0) << c.what << ": " << r.Output;
        EXPECT_EQ(readFile(tmp / "out" / c.path), "ILBM") << c.what;
        // Counts the entries under out: the file alone, or the file and its one folder when the
        // path has a slash. So no comment file is written.
        EXPECT_EQ(std::distance(fs::recursive_directory_iterator(tmp / "out"),
                                fs::recursive_directory_iterator()),
                  std::string(c.path).find('/') == std::string::npos ? 1 : 2)
            << c.what;
    }
}

TEST(ArchiverForeign, OnlyTheOs9ShortHeaderSizeIsTolerated)
{
    const std::string data = "programa de OS-9\n";
    const struct {
        const char* what;
        std::string member;
        int code;
    } cases[] = {
        {"OS-9, two bytes short", os9Member("cmds/hola", data, '9', 2), 0},
        {"OS-9/68k, two bytes short", os9Member("cmds/hola", data, 'K', 2), 0},
        {"OS-9, exact size", os9Member("cmds/hola", data, '9', 0), 0},
        {"OS-9, one byte short", os9Member("cmds/hola", data, '9', 1), 3},
        {"OS-9, three bytes short", os9Member("cmds/hola", data, '9', 3), 3},
        {"Unix, two bytes short", os9Member("cmds/hola", data, 'U', 2), 3},
    };
    // A member extracts only with the exact size, or with a size two bytes short and OS id '9' or
    // 'K'. Any other shortfall, or the same shortfall under another OS id, gives status 3.
    for (const auto& c : cases) {
        TTempDir tmp;
        // A second member after it shows that the data and the next header are found.
        writeFile(tmp / "a.lzh", c.member + level2("leeme.txt", "fin") + '\0');
        const TRun r = extract(tmp / "a.lzh", tmp / "out");
        EXPECT_EQ(r.Status, c.code) << c.what << ": " << r.Output;
        if (c.code == 0) {
            EXPECT_EQ(readFile(tmp / "out/cmds/hola"), data) << c.what;
            EXPECT_EQ(readFile(tmp / "out/leeme.txt"), "fin") << c.what;
            // The test command also accepts the tolerated header.
            EXPECT_EQ(unlha("t \"" + (tmp / "a.lzh").string() + "\"").Status, 0) << c.what;
        } else {
            // A refused member leaves no file behind.
            EXPECT_FALSE(fs::exists(tmp / "out/cmds/hola")) << c.what;
        }
    }
}

TEST(ArchiverForeign, ProgramsAndOtherFilesAreNotLhaArchives)
{
    const std::string archive = level2("a.txt", "hola") + '\0';
    // A 64-byte program stub whose field at 0x3C holds 0x40, the offset just past the stub, where
    // the archive bytes begin.
    std::string mz = "MZ" + std::string(62, '\x90');
    mz[0x3C] = '\x40';
    // The four-byte ELF magic, then filler up to 64 bytes.
    std::string elf = std::string(1, '\x7f') + "ELF" + std::string(60, '\x01');
    const struct {
        const char* what;
        std::string file;
        const char* message;
    } cases[] = {
        {"a DOS or Windows program holding an archive", mz + archive,
         "No es un archivo LHA: es un programa (quizá autoextraíble)."},
        {"a Linux program holding an archive", elf + archive,
         "No es un archivo LHA: es un programa (quizá autoextraíble)."},
        {"a text file", std::string("Esto es un texto cualquiera, no un archivo.\n"),
         "No es un archivo LHA."},
    };
    for (const auto& c : cases) {
        TTempDir tmp;
        writeFile(tmp / "sfx.exe", c.file);
        // Both list and test give status 3 and exactly the one-line message, nothing else.
        for (const char* verb : {"l", "t"}) {
            const TRun r = unlha(std::string(verb) + " \"" + (tmp / "sfx.exe").string() + "\"");
            EXPECT_EQ(r.Status, 3) << c.what;
            EXPECT_EQ(r.Output, c.message) << c.what;
        }
        // Extraction's status is not checked here, only its message and that nothing was written.
        const TRun r = extract(tmp / "sfx.exe", tmp / "out");
        EXPECT_EQ(r.Output, c.message) << c.what;
        EXPECT_FALSE(fs::exists(tmp / "out/a.txt")) << c.what;
    }
    // Damage further on is still damage, not "not an archive".
    TTempDir tmp;
    // The program bytes come after a valid member, so the result is status 3 without the
    // not-an-archive message.
    std::string bad = level2("a.txt", "hola") + mz + '\0';
    writeFile(tmp / "bad.lzh", bad);
    const TRun r = unlha("t \"" + (tmp / "bad.lzh").string() + "\"");
    EXPECT_EQ(r.Status, 3);
    EXPECT_EQ(r.Output.find("No es un archivo LHA"), std::string::npos) << r.Output;
}

TEST(ArchiverForeign, SymbolicLinksStayRefusedWhateverTheirPath)
{
    // One absolute and one relative path: dropping the leading slash must not let the link
    // through.
    for (const std::string path : {"/link", "link"}) {
        TLhaEntry e;
        e.Method = "-lh0-";
        e.Path = path;
        // Mode 0120777 is a Unix symbolic link, and its data is the link's target.
        e.Mode = 0120777;
        const std::string target = "/etc/passwd";
        e.OriginalSize = e.PackedSize = target.size();
        e.Crc = crcOf(target);
        auto h = LhaWriteHeader(e);
        TTempDir tmp;
        writeFile(tmp / "a.lzh", std::string(h.begin(), h.end()) + target + '\0');
        EXPECT_EQ(extract(tmp / "a.lzh", tmp / "out").Status, 4) << path;
        // symlink_status looks at the link itself, so a dangling link would still count.
        EXPECT_FALSE(fs::exists(fs::symlink_status(tmp / "out/link"))) << path;
    }
}
