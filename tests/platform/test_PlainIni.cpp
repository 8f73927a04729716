// The Qt-free readers the player's programs use must read exactly what the editor's own classes
// wrote: the registry stand-in, ini files and material file names.
#include "IniFile.h"
#include "PlainIni.h"
#include "PlainMaterials.h"
#include "RegistryStore.h"
#include "TestSandbox.h"

#include <QFile>

namespace {
using PlainIniTest = SandboxTest;

// Each value is written through the editor's RegistryStore and must be read back unchanged by the
// plain reader, including commas, semicolons, equals signs, quotes, a leading space, a leading #
// and the empty string.
TEST_F(PlainIniTest, ReadsTheRegistryStandInAsTheEditorWroteIt)
{
    const char* values[] = {
        "/home/ana/Juegos/RTP/", "/tmp/a, b; c=d",   "/tmp/Año/Música",   "C:\\Juegos\\RTP\\",
        "dice \"hola\"",         " espacio delante", "#no es comentario", "",
    };
    RegistryStore shared(RegistryStore::Hive::User, kSharedKey);
    for (const char* v : values) {
        SCOPED_TRACE(v);
        shared.WriteString("RuntimePackagePath", QString::fromUtf8(v));
        EXPECT_EQ(ReadPlainRegistryString(TPlainHive::User, kSharedKey.toStdString(),
                                          "RuntimePackagePath"),
                  std::string(v));
    }
    EXPECT_EQ(ReadPlainRegistryString(TPlainHive::User, kSharedKey.toStdString(), "Missing"),
              std::nullopt);
    // The value exists only in the user hive, so the machine hive has nothing.
    EXPECT_EQ(ReadPlainRegistryString(TPlainHive::Machine, kSharedKey.toStdString(),
                                      "RuntimePackagePath"),
              std::nullopt);
    // Backslashes become folders and ".ini" is appended; the ".." parts are dropped, not followed,
    // so Software\..\..\x gives Software/x.ini under the root.
    EXPECT_EQ(PlainRegistryFile(TPlainHive::User, "Software\\..\\..\\x"),
              PlainRegistryRoot(TPlainHive::User) / "Software" / "x.ini")
        << "a key path never climbs out of the store";
}

// Section and key names match in any letter case, quotes and surrounding spaces are stripped from
// the value, and both 0x and $ mark hexadecimal. Malformed numbers only need to agree with the
// editor's reader, and a later section with the same name is ignored.
TEST_F(PlainIniTest, ReadsIniFilesByTheSameRulesAsTheEditor)
{
    const QString file = Path("TFPLAY.ini");
    WriteFile("TFPLAY.ini",
              "; comentario\r\n[tfplay]\r\nGameTitle = \"La Pradera\" \r\nFULLPACKAGEFLAG=1\r\n"
              "Hex=0x1F\r\nDollar=$10\r\nBad=12x\r\n[TFPLAY]\r\nGameTitle=Otra\r\nLate=1\r\n");
    const std::string f = file.toStdString();
    const IniFile editor(file);
    EXPECT_EQ(ReadIniString(f, "TFPLAY", "gametitle", "?"), "La Pradera");
    EXPECT_EQ(editor.ReadString("TFPLAY", "gametitle", "?"), "La Pradera");
    EXPECT_TRUE(ReadIniBool(f, "TFPLAY", "FullPackageFlag", false));
    EXPECT_EQ(ReadIniInteger(f, "TFPLAY", "Hex", 0), 31);
    EXPECT_EQ(ReadIniInteger(f, "TFPLAY", "Dollar", 0), 16);
    EXPECT_EQ(ReadIniInteger(f, "TFPLAY", "Bad", 7), editor.ReadInteger("TFPLAY", "Bad", 7));
    EXPECT_EQ(ReadIniString(f, "TFPLAY", "Late", "no"), "no")
        << "only the first matching section counts";
    EXPECT_EQ(ReadIniString(Path("missing.ini").toStdString(), "TFPLAY", "GameTitle", "x"), "x");
    // The title is stored in the code page and handed out as UTF-8.
    WriteFile("game/TFPLAY.ini", "[TFPLAY]\r\nGameTitle=Canci\xF3n\r\n");
    EXPECT_EQ(PlainGameTitle(Path("game").toStdString()), "Canción");
    EXPECT_EQ(PlainGameTitle(Path("nothing").toStdString()), "Untitled");
}

// Each case either creates the file, replaces a key in place while keeping the section header's
// spelling and every other line, adds a key at the end of its section before the blank line, or
// appends a new section. Only the first of two matching sections changes, each line break inside a
// value becomes a space, and the file's own line ending is used.
TEST_F(PlainIniTest, WritesIniValuesAsTheEditorWouldKeepingEveryOtherLine)
{
    struct Case {
        const char* before; // nullptr: no file yet
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    const Case cases[] = {
        {nullptr, "Install Data", "Title", "Juego", "[Install Data]\r\nTitle=Juego\r\n"},
        {"; nota\r\n[install data]\r\ntitle=Viejo\r\nOtro=1\r\n", "Install Data", "Title", "Nuevo",
         "; nota\r\n[install data]\r\nTitle=Nuevo\r\nOtro=1\r\n"},
        {"[A]\nx=1\n\n[B]\ny=2\n", "A", "z", "3", "[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
        {"[A]\r\nx=1\r\n", "B", "y", "dos\r\nlíneas", "[A]\r\nx=1\r\n[B]\r\ny=dos  líneas\r\n"},
        {"[A]\r\nx=1\r\n[A]\r\nx=2\r\n", "a", "X", "9", "[A]\r\nX=9\r\n[A]\r\nx=2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        // Removed first so that each case starts from its own file, or from no file when before is
        // null.
        QFile::remove(Path("w.ini"));
        if (c.before)
            WriteFile("w.ini", c.before);
        ASSERT_TRUE(WriteIniValue(Path("w.ini").toStdString(), c.section, c.key, c.value));
        QFile f(Path("w.ini"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().toStdString(), c.after);
    }
    // The editor's reader finds what was written; a missing folder is a failure, not a crash.
    EXPECT_EQ(IniFile(Path("w.ini")).ReadString("a", "x", ""), "9");
    EXPECT_FALSE(WriteIniValue(Path("no/such/folder/w.ini").toStdString(), "A", "x", "1"));
}

TEST_F(PlainIniTest, MaterialFilesAreFoundWhateverTheirLetterCase)
{
    // The lookup ignores case beyond ASCII: Música.png finds MÚSICA.PNG.
    WriteFile("m/MÚSICA.PNG");
    WriteFile("m/heroe.bmp");
    const std::filesystem::path dir = Path("m").toStdString();
    EXPECT_EQ(FindFileIgnoringCase(dir, "Música.png"), dir / "MÚSICA.PNG");
    EXPECT_EQ(FindFileIgnoringCase(dir, "HEROE.BMP"), dir / "heroe.bmp");
    EXPECT_TRUE(FindFileIgnoringCase(dir, "otro.png").empty());
    // A bare name refuses empty, "." and "..", and both kinds of folder separator.
    for (const char* name : {"", ".", "..", "a/b", "a\\b"})
        EXPECT_FALSE(IsPlainBareName(name)) << name;
    EXPECT_TRUE(IsPlainBareName("Héroe 1"));
    // Music's extensions come in this order; an unknown folder has none.
    EXPECT_EQ(PlainMaterialExtensions("Music"), (std::vector<std::string>{"mid", "wav", "mp3"}));
    EXPECT_TRUE(PlainMaterialExtensions("Nada").empty());
}
} // namespace
