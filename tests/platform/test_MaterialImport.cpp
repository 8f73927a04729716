// The material manager's file work without windows: size rules, message order, target names,
// the transparent colour swap, reducing true-colour pictures, same-file safety, the run-time
// package and names the records cannot hold.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>

#include "ImageTestUtil.h"
#include "MaterialImport.h"
#include "VireoImageFile.h"
#include "VireoQuantize.h"

namespace fs = std::filesystem;

namespace {

// Builds an 8-bit test picture whose palette entry i is (i, 255 − i, i / 2, 0), so all 256 entries
// differ, while the pixels use only indices 0 to 6; the same palette comes out whatever the size,
// which lets a 1×1 call stand for the palette of a larger picture.
TVireoBitmap indexed(int w, int h)
{
    TVireoBitmap b(w, h, 8);
    for (int i = 0; i < 256; ++i)
        b.Palette[i] = {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2), 0};
    // Index (x + 3y) mod 7 makes both 0 and 5 appear, which the swap test needs; for example pixel
    // (1, 2) gives (1 + 6) mod 7 = 0.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.ScanLine(y)[x] = std::uint8_t((x + 3 * y) % 7);
    return b;
}

// A smooth 24-bit picture: far more than 256 colours.
TVireoBitmap gradient(int w, int h)
{
    // Width and height must each be at least 2, since each is divided by one less than itself; a
    // 160×120 call puts 255 in byte 0 of the last row and in byte 2 of the last column.
    TVireoBitmap b(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Three bytes per pixel in a 24-bit row.
            std::uint8_t* p = b.ScanLine(y) + 3 * x;
            p[0] = std::uint8_t(255 * y / (h - 1));
            p[1] = std::uint8_t(128 + 127 * std::sin(x / 9.0));
            p[2] = std::uint8_t(255 * x / (w - 1));
        }
    return b;
}

// Appends one PNG chunk: the body length as a big-endian 32-bit number, the four-letter type, the
// body, then a CRC-32 that covers the type and body but not the length, which is why the start is
// taken after the length is written.
void putChunk(std::vector<std::uint8_t>& out, const char* type,
              const std::vector<std::uint8_t>& body)
{
    VireoPutU32BE(out, std::uint32_t(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    VireoPutU32BE(out, std::uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// An 8-bit RGBA PNG (colour type 6) of a 32-bit picture, as painting programs write them.
void writeRgbaPng(const TVireoBitmap& b, const fs::path& file)
{
    // Each PNG row starts with filter byte 0 (no filter), followed by four bytes per pixel.
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < b.Height(); ++y) {
        raw.push_back(0);
        for (int x = 0; x < b.Width(); ++x) {
            const std::uint8_t* p = b.ScanLine(y) + 4 * x;
            // The first three bytes are written in reverse order and the fourth is left in place,
            // because PNG wants red, green, blue, alpha.
            raw.insert(raw.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    // compressBound gives the worst-case size; compress then lowers size to the real length, and
    // the buffer is cut to it, giving the zlib stream that IDAT holds.
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<std::uint8_t> packed(size);
    compress(packed.data(), &size, raw.data(), uLong(raw.size()));
    packed.resize(size);
    // The eight PNG signature bytes; header starts empty and receives the IHDR fields.
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, header;
    VireoPutU32BE(header, std::uint32_t(b.Width()));
    VireoPutU32BE(header, std::uint32_t(b.Height()));
    // Bit depth 8, colour type 6 (RGBA), then compression, filter and interlace methods all 0.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    VireoWriteFileAtomic(file, out);
}

// Gives the what() text of any std::exception the call throws, or an empty string if it returns
// normally, so tests can compare whole messages; other thrown types pass through.
std::string messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Creates a project and a run-time package side by side in a fresh temporary folder, each with the
// same five material folders, while source() writes pictures to the temporary folder's root,
// outside both.
struct MaterialFolderTest : testing::Test {
    TTestDir dir;
    // Declared after dir, so dir already exists when these paths are made from it.
    fs::path project = dir.Path() / "Project", package = dir.Path() / "RTP";
    void SetUp() override
    {
        for (const char* f : {"CharSet", "FaceSet", "Monster", "Music", "Backdrop"}) {
            fs::create_directories(project / f);
            fs::create_directories(package / f);
        }
    }
    fs::path source(const std::string& name, const TVireoBitmap& b)
    {
        const fs::path file = dir / name;
        SaveImageFile(b, file);
        return file;
    }
};

} // namespace

// Each folder is tried at a size that fits and at one pixel past its limit. Fixed-size folders
// need the exact size (CharSet 288×256 passes, 288×255 fails), maximum-only folders accept
// anything down to 1×1, and Monster and Panorama need both a minimum and a maximum.
TEST(MaterialRules, SizesPerFolderWithTheirEdges)
{
    const struct {
        const char* folder;
        int w, h;
        bool ok;
    } cases[] = {
        {"Backdrop", 320, 160, true},  {"Backdrop", 320, 161, false}, {"Battle", 480, 480, true},
        {"Battle", 1, 1, true},        {"Battle", 481, 10, false},    {"CharSet", 288, 256, true},
        {"CharSet", 288, 255, false},  {"ChipSet", 480, 256, true},   {"ChipSet", 479, 256, false},
        {"FaceSet", 192, 192, true},   {"FaceSet", 288, 256, false},  {"GameOver", 320, 240, true},
        {"GameOver", 320, 160, false}, {"Monster", 16, 16, true},     {"Monster", 15, 16, false},
        {"Monster", 16, 15, false},    {"Monster", 320, 160, true},   {"Monster", 321, 160, false},
        {"Monster", 320, 161, false},  {"Panorama", 80, 80, true},    {"Panorama", 79, 80, false},
        {"Panorama", 640, 480, true},  {"Panorama", 640, 481, false}, {"Picture", 640, 480, true},
        {"Picture", 641, 480, false},  {"System", 160, 80, true},     {"System", 160, 81, false},
        {"Title", 320, 240, true},     {"Title", 321, 240, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.folder << " " << c.w << "x" << c.h);
        const TMaterialRule* rule = MaterialRule(c.folder);
        // ASSERT ends the test here, because the rule is dereferenced on the next line.
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(MaterialSizeFits(*rule, c.w, c.h), c.ok);
    }
    // What the size error says each folder needs.
    const std::pair<const char*, const char*> needed[] = {
        {"Backdrop", "320×160"},
        {"Battle", "como máximo 480×480"},
        {"CharSet", "288×256"},
        {"ChipSet", "480×256"},
        {"FaceSet", "192×192"},
        {"GameOver", "320×240"},
        {"Monster", "de 16×16 a 320×160"},
        {"Panorama", "de 80×80 a 640×480"},
        {"Picture", "como máximo 640×480"},
        {"System", "160×80"},
        {"Title", "320×240"},
    };
    // The three wordings match the three kinds of rule: an exact size, a maximum ("como máximo")
    // and a range ("de … a …").
    for (const auto& [folder, text] : needed)
        EXPECT_EQ(MaterialSizeNeeded(*MaterialRule(folder)), text) << folder;
    // Media folders have no picture rule at all, yet are still recognised as material folders.
    for (const char* media : {"Movie", "Music", "Sound"}) {
        EXPECT_EQ(MaterialRule(media), nullptr);
        EXPECT_TRUE(IsMediaFolder(media));
    }
    // The transparent colour is asked for exactly where the game draws over other pictures.
    for (const char* f : {"Backdrop", "GameOver", "Panorama", "Title"})
        EXPECT_FALSE(MaterialRule(f)->Transparent) << f;
    for (const char* f :
         {"Battle", "CharSet", "ChipSet", "FaceSet", "Monster", "Picture", "System"})
        EXPECT_TRUE(MaterialRule(f)->Transparent) << f;
}

// The full text of each size error is checked: MaterialMsg::BadSize, then the picture's size and
// the folder's need, for example 288×256 against FaceSet's 192×192.
TEST_F(MaterialFolderTest, RealFilesPassOrFailTheRulesAndSizeIsCheckedBeforeColours)
{
    const fs::path charSize = source("hero.png", indexed(288, 256));
    EXPECT_NO_THROW(PreparePictureImport(charSize, project / "CharSet", "CharSet",
                                         TMaterialFormat::Png, false));
    EXPECT_EQ(messageOf([&] {
                  PreparePictureImport(charSize, project / "FaceSet", "FaceSet",
                                       TMaterialFormat::Png, false);
              }),
              std::string(MaterialMsg::BadSize) + " La imagen mide 288×256; se necesita 192×192.");
    const fs::path small = source("m16.png", indexed(16, 16)),
                   narrow = source("m15.png", indexed(15, 16));
    EXPECT_NO_THROW(
        PreparePictureImport(small, project / "Monster", "Monster", TMaterialFormat::Png, false));
    EXPECT_EQ(messageOf([&] {
                  PreparePictureImport(narrow, project / "Monster", "Monster", TMaterialFormat::Png,
                                       false);
              }),
              std::string(MaterialMsg::BadSize) +
                  " La imagen mide 15×16; se necesita de 16×16 a 320×160.");

    // A 24-bit picture of the wrong size is refused for its size, asked to reduce or not: no
    // reduction is offered for a picture that could not be imported anyway.
    const fs::path wide = source("wide.bmp", gradient(300, 200));
    // Reduction is off and then on, and the message is the same both times, which shows the size
    // is checked before the colour depth.
    for (bool reduce : {false, true})
        EXPECT_EQ(messageOf([&] {
                      PreparePictureImport(wide, project / "FaceSet", "FaceSet",
                                           TMaterialFormat::Png, reduce);
                  }),
                  std::string(MaterialMsg::BadSize) +
                      " La imagen mide 300×200; se necesita 192×192.");
    // Of the right size, its colours are named.
    const fs::path face = source("face.bmp", gradient(192, 192));
    // The correct size but 24 bits without reduction fails with the colour exception, not the size
    // one.
    EXPECT_THROW(
        PreparePictureImport(face, project / "FaceSet", "FaceSet", TMaterialFormat::Png, false),
        EMaterialColours);

    // A 4-bit picture is not 8 bits per pixel either; reduced, it keeps its colours.
    const fs::path fourFile = fs::path(TF_TEST_DATA) / "images" / "im_bmp4.bmp";
    // A 4-bit file is refused without reduction; reduced, its visible pixels must match the file
    // as loaded directly.
    EXPECT_THROW(
        PreparePictureImport(fourFile, project / "Monster", "Monster", TMaterialFormat::Png, false),
        EMaterialColours);
    TVireoBitmap four;
    LoadImageFile(four, fourFile);
    EXPECT_TRUE(SamePixels(
        PreparePictureImport(fourFile, project / "Monster", "Monster", TMaterialFormat::Png, true)
            .Picture,
        four));

    // Unreadable pictures give the codec's message.
    std::ofstream(dir / "bad.png", std::ios::binary) << "\x89PNG\r\n\x1a\nxx";
    // The file holds the PNG signature followed by two stray bytes; the codec's own message passes
    // through unchanged.
    EXPECT_EQ(messageOf([&] {
                  PreparePictureImport(dir / "bad.png", project / "FaceSet", "FaceSet",
                                       TMaterialFormat::Png, false);
              }),
              "Error leyendo flujo");
    // Preparing never writes, and this holds for the failures as well, so the target folder must
    // still be empty; every entry found is reported.
    for (const auto& entry : fs::directory_iterator(project / "FaceSet"))
        ADD_FAILURE() << "written: " << entry.path();
}

// The target takes the source's base name with the chosen format's extension, so one source maps
// to hero.xyz or hero.png; only SavePictureImport writes, and a saved .xyz file starts with XYZ1.
TEST_F(MaterialFolderTest, TargetNamesFollowTheFormatAndASecondImportReplaces)
{
    const fs::path file = source("hero.bmp", indexed(288, 256));
    TPictureImport xyz =
        PreparePictureImport(file, project / "CharSet", "CharSet", TMaterialFormat::Xyz, false);
    EXPECT_EQ(xyz.Target, project / "CharSet" / "hero.xyz");
    EXPECT_TRUE(xyz.AsksTransparent);
    SavePictureImport(xyz);
    EXPECT_EQ(bytesOf(xyz.Target).substr(0, 4), "XYZ1");
    EXPECT_EQ(
        PreparePictureImport(file, project / "CharSet", "CharSet", TMaterialFormat::Png, false)
            .Target,
        project / "CharSet" / "hero.png");

    // Again, with other pixels: the same file, new content.
    TVireoBitmap changed = indexed(288, 256);
    // Index 200 at the first pixel marks the new content, so reading 200 back shows the second
    // save replaced the first file.
    changed.ScanLine(0)[0] = 200;
    SaveImageFile(changed, file);
    SavePictureImport(
        PreparePictureImport(file, project / "CharSet", "CharSet", TMaterialFormat::Xyz, false));
    TVireoBitmap stored;
    LoadImageFile(stored, project / "CharSet" / "hero.xyz");
    EXPECT_EQ(stored.PixelIndex(0, 0), 200);

    // A file whose name differs only in letter case is the same material: it is replaced.
    SaveImageFile(indexed(288, 256), project / "CharSet" / "Guard.PNG");
    const fs::path guard = source("guard.bmp", indexed(288, 256));
    EXPECT_EQ(
        PreparePictureImport(guard, project / "CharSet", "CharSet", TMaterialFormat::Png, false)
            .Target,
        project / "CharSet" / "Guard.PNG");
}

// Swapping 5 into slot 0 exchanges palette entries 0 and 5 and renames every pixel with index 0 or
// 5 to the other one, so each pixel's colour stays the same.
TEST(MaterialTransparent, SwappingIndexFiveKeepsThePictureAndZeroChangesNothing)
{
    const TVireoBitmap before = indexed(20, 10);
    TVireoBitmap after = before;
    SwapTransparentIndex(after, 5);
    EXPECT_EQ(after.Palette[0], before.Palette[5]);
    EXPECT_EQ(after.Palette[5], before.Palette[0]);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const int was = before.PixelIndex(x, y), is = after.PixelIndex(x, y);
            EXPECT_EQ(is, was == 5 ? 0 : was == 0 ? 5 : was);
        }
    EXPECT_TRUE(SamePixels(before, after));
    TVireoBitmap same = before;
    // Swapping index 0 must leave the palette and 200 bytes unchanged, which is 20 pixels × 10
    // rows counted from the first row's start.
    SwapTransparentIndex(same, 0);
    EXPECT_EQ(same.Palette, before.Palette);
    EXPECT_EQ(std::memcmp(same.ScanLine(0), before.ScanLine(0), 200), 0);
}

// Colour error: the mean absolute difference per channel between the source and the result,
// both averaged over 4 x 4 blocks (what the eye sees of a dithered picture), over opaque pixels.
double blockError(const TVireoBitmap& source, const TVireoBitmap& result)
{
    // Signed differences are summed inside each 4×4 block so that dither errors of opposite sign
    // cancel; the absolute sum divided by 16 is the difference between the block means. Edge
    // strips narrower than 4 are skipped, and blocks counts one per channel, so 160×120 gives 1200
    // blocks and 3600 terms. The picture must hold at least one whole block.
    double total = 0;
    int blocks = 0;
    for (int by = 0; by + 4 <= source.Height(); by += 4)
        for (int bx = 0; bx + 4 <= source.Width(); bx += 4) {
            double diff[3] = {};
            for (int y = by; y < by + 4; ++y)
                for (int x = bx; x < bx + 4; ++x) {
                    const std::uint32_t a = PixelRgb(source, x, y), b = PixelRgb(result, x, y);
                    for (int c = 0; c < 3; ++c)
                        diff[c] += int((a >> (8 * c)) & 255) - int((b >> (8 * c)) & 255);
                }
            for (double d : diff)
                total += std::abs(d) / 16;
            blocks += 3;
        }
    return total / blocks;
}

// A 160×120 gradient must come out as 8 bits with a block error under 3 levels per channel.
TEST(MaterialReduce, TrueColourPicturesBecomeEightBitsWithSmallError)
{
    const TVireoBitmap source = gradient(160, 120);
    const TVireoBitmap reduced = VireoReduceTo256Colours(source);
    ASSERT_EQ(reduced.BitCount(), 8);
    // About 19,000 colours into 256: 4 x 4 averages stay within 3 of 255 per channel.
    EXPECT_LT(blockError(source, reduced), 3.0);
}

// Alpha is 255 inside a circle of radius 50 (50² = 2500) around (80, 60) and 0 elsewhere. After
// import with reduction, index 0 must mark exactly the clear pixels, and palette entry 0 must
// differ from every other entry, so no opaque pixel can share the transparent colour.
TEST_F(MaterialFolderTest, AlphaPicturesGetIndexZeroWhereTheyAreClear)
{
    TVireoBitmap rgba(160, 120, 32);
    const TVireoBitmap colours = gradient(160, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            // Copies the three colour bytes and leaves the fourth byte for alpha.
            std::memcpy(rgba.ScanLine(y) + 4 * x, colours.ScanLine(y) + 3 * x, 3);
            rgba.ScanLine(y)[4 * x + 3] =
                (x - 80) * (x - 80) + (y - 60) * (y - 60) < 2500 ? 255 : 0;
        }
    writeRgbaPng(rgba, dir / "ghost.png");
    TPictureImport import = PreparePictureImport(dir / "ghost.png", project / "Monster", "Monster",
                                                 TMaterialFormat::Png, true);
    const TVireoBitmap& p = import.Picture;
    ASSERT_EQ(p.BitCount(), 8);
    double error = 0;
    int opaque = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            const bool clear = rgba.ScanLine(y)[4 * x + 3] == 0;
            ASSERT_EQ(p.PixelIndex(x, y) == 0, clear) << x << "," << y;
            if (!clear) {
                ++opaque;
                const std::uint32_t a = PixelRgb(colours, x, y), b = PixelRgb(p, x, y);
                for (int c = 0; c < 3; ++c)
                    error += std::abs(int((a >> (8 * c)) & 255) - int((b >> (8 * c)) & 255));
            }
        }
    // Unlike blockError, this averages the error per single pixel and channel with no block
    // smoothing, so the limit is looser.
    EXPECT_LT(error / (3.0 * opaque), 8.0); // per pixel, dithering included
    for (int i = 1; i < 256; ++i)
        EXPECT_NE(p.Palette[0], p.Palette[i]) << i;

    // Alpha 0 everywhere means the writer left the channel unused: the picture is opaque.
    TVireoBitmap unused(16, 16, 32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            unused.ScanLine(y)[4 * x] = std::uint8_t(x * 16);
    const TVireoBitmap opaqueResult = VireoReduceTo256Colours(unused);
    EXPECT_TRUE(SamePixels(unused, opaqueResult));
}

// c = (30x + y) mod 256 over x < 40 and y < 30 covers 0 to 1199, which reaches every residue; byte
// 0 equals c, so there are exactly 256 distinct colours. For example pixel (8, 16) gives 256, that
// is 0.
TEST(MaterialReduce, FewColoursAreKeptExactly)
{
    TVireoBitmap source(40, 30, 24);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const int c = (x * 30 + y) % 256; // all 256 colours
            std::uint8_t* p = source.ScanLine(y) + 3 * x;
            p[0] = std::uint8_t(c), p[1] = std::uint8_t(c * 7), p[2] = std::uint8_t(255 - c);
        }
    const TVireoBitmap reduced = VireoReduceTo256Colours(source);
    EXPECT_TRUE(SamePixels(source, reduced));
    // The top-left colour comes first, so index 0 is the usual background.
    EXPECT_EQ(reduced.PixelIndex(0, 0), 0);
}

// The source is already the target. SameRealFile confirms it; after swapping index 3 into slot 0
// and saving, the pixels look the same and palette entry 0 holds the old entry 3.
TEST_F(MaterialFolderTest, SameFileImportAndExportKeepTheSource)
{
    const fs::path inPlace = project / "CharSet" / "hero.png";
    SaveImageFile(indexed(288, 256), inPlace);
    TPictureImport import =
        PreparePictureImport(inPlace, project / "CharSet", "CharSet", TMaterialFormat::Png, false);
    EXPECT_TRUE(SameRealFile(import.Target, inPlace));
    SwapTransparentIndex(import.Picture, 3);
    SavePictureImport(import);
    TVireoBitmap reloaded;
    LoadImageFile(reloaded, inPlace);
    EXPECT_TRUE(SamePixels(reloaded, indexed(288, 256)));
    EXPECT_EQ(reloaded.Palette[0], indexed(1, 1).Palette[3]);

    ExportMaterial(inPlace, "CharSet", inPlace);
    LoadImageFile(reloaded, inPlace);
    EXPECT_TRUE(SamePixels(reloaded, indexed(288, 256)));

    // Music from its own folder, also reached through a link: nothing is copied, nothing lost.
    const fs::path song = project / "Music" / "Theme.mid";
    std::ofstream(song, std::ios::binary) << "MThd-song";
    // create_directory_symlink(target, link): dir/linked points at the project's Music folder, so
    // the second path in the loop reaches the same file.
    fs::create_directory_symlink(project / "Music", dir / "linked");
    for (const fs::path& same : {song, dir / "linked" / "Theme.mid"}) {
        EXPECT_EQ(ImportMediaFile(same, project / "Music", "Music"), song);
        EXPECT_EQ(bytesOf(song), "MThd-song");
        ExportMaterial(song, "Music", same);
        EXPECT_EQ(bytesOf(song), "MThd-song");
    }
    ExportMaterial(song, "Music", dir / "copy.mid");
    EXPECT_EQ(bytesOf(dir / "copy.mid"), "MThd-song");
    // Only the folder's own kinds of file.
    std::ofstream(dir / "notes.txt") << "x";
    // A file type the Music folder does not list is refused with the general material error.
    EXPECT_THROW(ImportMediaFile(dir / "notes.txt", project / "Music", "Music"), EMaterialError);
}

TEST_F(MaterialFolderTest, PackageMaterialsExportButAreNeverDeleted)
{
    SaveImageFile(indexed(288, 256), package / "CharSet" / "Guard.png");
    SaveImageFile(indexed(288, 256), project / "CharSet" / "hero.png");
    const fs::path guard = ResolveMaterialPath(project, package, "CharSet", "guard");
    EXPECT_EQ(guard, package / "CharSet" / "Guard.png");
    EXPECT_TRUE(IsRuntimePackageFile(guard, package, "CharSet"));

    ExportMaterial(guard, "CharSet", dir / "guard.xyz");
    EXPECT_EQ(bytesOf(dir / "guard.xyz").substr(0, 4), "XYZ1");
    ExportMaterial(guard, "CharSet", dir / "guard.bmp");
    EXPECT_EQ(bytesOf(dir / "guard.bmp").substr(0, 2), "BM");

    EXPECT_FALSE(DeleteMaterialFile(guard, package, "CharSet"));
    EXPECT_TRUE(fs::exists(guard));
    const fs::path hero = ResolveMaterialPath(project, package, "CharSet", "HERO");
    EXPECT_FALSE(IsRuntimePackageFile(hero, package, "CharSet"));
    EXPECT_TRUE(DeleteMaterialFile(hero, package, "CharSet"));
    EXPECT_FALSE(fs::exists(hero));
    // A second delete of a file that is already gone throws, and its message is exactly
    // DeleteFailed.
    EXPECT_EQ(messageOf([&] { DeleteMaterialFile(hero, package, "CharSet"); }),
              MaterialMsg::DeleteFailed);
}

TEST_F(MaterialFolderTest, NamesTheRecordsCannotHoldAreRefused)
{
    // The name is the file name without folder and extension; Héroe and Œ are both accepted here.
    EXPECT_EQ(MaterialNameOfFile("/x/Héroe Œ.png"), "Héroe Œ");
    const fs::path file = source("勇者.png", indexed(288, 256));
    // A name outside Windows-1252 is refused before anything is written, and the message names
    // both the file name and the code page.
    const std::string message = messageOf([&] {
        PreparePictureImport(file, project / "CharSet", "CharSet", TMaterialFormat::Png, false);
    });
    EXPECT_NE(message.find("勇者"), std::string::npos) << message;
    EXPECT_NE(message.find("Windows-1252"), std::string::npos) << message;
    EXPECT_TRUE(fs::is_empty(project / "CharSet"));
    // A name that is only an extension is refused.
    EXPECT_THROW(MaterialNameOfFile("/x/.png"), EMaterialError);
}

// HidingMaterialFile names the file with the same name in another letter case and a preferred
// extension, or returns an empty path. In these cases a bmp outranks a png and a png outranks an
// xyz.
TEST_F(MaterialFolderTest, AnImportHiddenByAPreferredExtensionIsNamed)
{
    SaveImageFile(indexed(288, 256), project / "CharSet" / "HERO.bmp");
    const fs::path png = project / "CharSet" / "hero.png";
    SaveImageFile(indexed(288, 256), png);
    EXPECT_EQ(HidingMaterialFile(png, "CharSet"), project / "CharSet" / "HERO.bmp");
    // A png is preferred to an xyz: the new png is the one used.
    const fs::path xyz = project / "CharSet" / "Other.xyz";
    SaveImageFile(indexed(288, 256), xyz);
    const fs::path otherPng = project / "CharSet" / "other.png";
    SaveImageFile(indexed(288, 256), otherPng);
    EXPECT_EQ(HidingMaterialFile(otherPng, "CharSet"), fs::path());
    EXPECT_EQ(HidingMaterialFile(xyz, "CharSet"), otherPng);
}
