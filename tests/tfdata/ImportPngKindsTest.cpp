// "tfdata import" of PNG files of every colour type, bit depth and interlace method, written in
// the test run by tests/images/make_png_suite.py with at most 200 colours each: palette and grey
// pictures go in as they are, the others after the reduction, and every colour is kept.
#include "ToolRun.h"
#include "VireoImageFile.h"

#include <algorithm>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TPixel {
    int Red, Green, Blue, Alpha, Index;
};

struct TCase {
    std::string Name;
    int ColourType = 0, Depth = 0;
    bool Trns = false;
    std::vector<TPixel> Pixels;
    // Palette and grey pictures without a transparent colour are 8-bit already.
    bool EightBit() const { return ColourType == 3 || (ColourType == 0 && !Trns); }
};

std::vector<TCase> writeSuite(const fs::path& dir)
{
    const fs::path script = fs::path(TF_TEST_DATA).parent_path() / "images" / "make_png_suite.py";
    const std::string command =
        "python3 '" + script.string() + "' '" + dir.string() + "' --size 192x192 --colours 200";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<TCase> cases;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".txt")
            continue;
        std::ifstream in(entry.path());
        TCase c;
        c.Name = entry.path().stem().string();
        int w = 0, h = 0, interlace = 0, trns = 0;
        in >> w >> h >> c.ColourType >> c.Depth >> interlace >> trns;
        c.Trns = trns != 0;
        TPixel p{};
        while (in >> p.Red >> p.Green >> p.Blue >> p.Alpha >> p.Index)
            c.Pixels.push_back(p);
        EXPECT_EQ(c.Pixels.size(), std::size_t(192 * 192)) << c.Name;
        cases.push_back(c);
    }
    std::sort(cases.begin(), cases.end(),
              [](const TCase& a, const TCase& b) { return a.Name < b.Name; });
    return cases;
}

std::string q(const fs::path& p)
{
    return "'" + p.string() + "'";
}

} // namespace

TEST(ImportPngKinds, EveryKindImportsWithItsColoursKept)
{
    const fs::path dir = ToolTestDir("import_png_");
    const fs::path project = dir / "project";
    fs::create_directories(project / "FaceSet");
    const std::vector<TCase> cases = writeSuite(dir / "pictures");
    ASSERT_FALSE(cases.empty());
    std::string files;
    for (const TCase& c : cases)
        files += " " + q(dir / "pictures" / (c.Name + ".png"));

    // Without --quantize only the 8-bit ones go in; the others are named with the way out.
    TToolRun r = RunTfData(dir, "import " + q(project) + " FaceSet" + files);
    EXPECT_EQ(r.rc, 1);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path stored = project / "FaceSet" / (c.Name + ".png");
        const std::string refusal = (dir / "pictures" / (c.Name + ".png")).string() +
                                    ": El número de colores del mapa de bits no es válido. "
                                    "(--quantize reduce a 256 colores)";
        EXPECT_EQ(fs::exists(stored), c.EightBit());
        EXPECT_EQ(r.err.find(refusal) != std::string::npos, !c.EightBit()) << r.err;
    }

    r = RunTfData(dir, "import " + q(project) + " FaceSet --quantize" + files);
    ASSERT_EQ(r.rc, 0) << r.err;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TVireoBitmap b;
        LoadImageFile(b, project / "FaceSet" / (c.Name + ".png"));
        ASSERT_EQ(b.BitCount(), 8);
        ASSERT_EQ(b.Width(), 192);
        ASSERT_EQ(b.Height(), 192);
        for (int y = 0; y < 192; ++y)
            for (int x = 0; x < 192; ++x) {
                const TPixel& p = c.Pixels[std::size_t(y) * 192 + x];
                const int index = b.PixelIndex(x, y);
                if (c.EightBit()) {
                    ASSERT_EQ(index, p.Index) << x << "," << y;
                }
                if (p.Alpha == 0 && !c.EightBit()) {
                    ASSERT_EQ(index, 0) << x << "," << y; // clear pixels take index 0
                    continue;
                }
                const TVireoPaletteEntry& e = b.Palette[std::size_t(index)];
                ASSERT_EQ(e.Red, p.Red) << x << "," << y;
                ASSERT_EQ(e.Green, p.Green) << x << "," << y;
                ASSERT_EQ(e.Blue, p.Blue) << x << "," << y;
            }
    }
}
