// The battle test scene, driven headless: the battle field read back from the scene's own frame,
// and the frame's layout in the window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BattleField.h"
#include "BattleTestScene.h"
#include "DataBase.h"
#include "VireoImageFile.h"

namespace {

// A picture of one colour with a one-pixel transparent (index 0) border.
void writePicture(const QString& path, int w, int h, TVireoPaletteEntry colour)
{
    // Palette index 0 is transparent black and index 1 is the colour. Only the inner rectangle is
    // set to 1.
    TVireoBitmap picture(w, h, 8);
    picture.Palette[0] = {0, 0, 0, 0};
    picture.Palette[1] = colour;
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x)
            picture.ScanLine(y)[x] = 1;
    SaveImageFile(picture, std::filesystem::path(QFile::encodeName(path).toStdString()));
}

TArgb pixelAt(TScene& scene, int x, int y)
{
    // Alpha is forced to opaque so the frame's pixels compare equal to the opaque colours built by
    // Argb.
    return scene.Frame().Pixel(x, y) | 0xFF000000u;
}

int lightness(TArgb c)
{
    // The mean of the highest and lowest channel: white gives 255, pure red gives (255 + 0) / 2 =
    // 127.
    const int hi = std::max({RedOf(c), GreenOf(c), BlueOf(c)}),
              lo = std::min({RedOf(c), GreenOf(c), BlueOf(c)});
    return (hi + lo) / 2;
}

// -------------------------------------------------------------------------------------------
// Scaling

TEST(FrameLayout, ShowsTheFrameAtTheLargestWholeFactorCentred)
{
    // The scale is the largest whole factor at which 320x240 still fits, and never below 1. For
    // 1920x1080 that is min(6, 4) = 4, giving 1280x960 offset by ((1920 - 1280) / 2, (1080 - 960)
    // / 2) = (320, 60). For 200x100 the scale stays 1 and the offsets go negative.
    const struct {
        int W, H;
        int Scale;
        TPRect Frame;
    } cases[] = {
        {320, 240, 1, {0, 0, 320, 240}},     {639, 479, 1, {159, 119, 320, 240}},
        {640, 480, 2, {0, 0, 640, 480}},     {1920, 1080, 4, {320, 60, 1280, 960}},
        {200, 100, 1, {-60, -70, 320, 240}}, // smaller than the frame: still drawn, centred
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.W);
        const TFrameLayout layout = LayOutFrame(c.W, c.H, 320, 240);
        EXPECT_EQ(layout.Scale, c.Scale);
        EXPECT_EQ(layout.Target, c.Frame);
        int fx = -1, fy = -1;
        // Frame.X + 11 * scale - 1 is the last window pixel of frame column 10; at scale 4 that is
        // 43, and 43 / 4 = 10. The y value is the first pixel of row 20.
        EXPECT_TRUE(layout.ToFrame(c.Frame.X + c.Scale * 11 - 1, c.Frame.Y + c.Scale * 20, fx, fy));
        EXPECT_EQ(fx, 10);
        EXPECT_EQ(fy, 20);
    }
    int fx = 0, fy = 0;
    // At scale 4 the frame starts at x 320, so window x 10 lies in the left border.
    EXPECT_FALSE(LayOutFrame(1920, 1080, 320, 240).ToFrame(10, 10, fx, fy))
        << "the border is outside the frame";
}

// -------------------------------------------------------------------------------------------
// Battle test

class BattleScene : public testing::Test {
protected:
    void SetUp() override
    {
        // The resolver maps a folder and a name to Dir/folder/name.png, so the pictures are
        // written under that layout.
        ASSERT_TRUE(Dir.isValid());
        QDir(Dir.path()).mkpath("Monster");
        QDir(Dir.path()).mkpath("Backdrop");
        // The blue backdrop is the colour the tests expect wherever no enemy is drawn.
        writePicture(Dir.filePath("Backdrop/Azul.png"), 330, 170, {0, 0, 255, 0});
        writePicture(Dir.filePath("Monster/Rojo.png"), 40, 30, {255, 0, 0, 0});
        writePicture(Dir.filePath("Monster/Blanco.png"), 24, 24, {255, 255, 255, 0});

        Db.Reset();
        Db.System().BattleTestBackdrop = "Azul";
        TVudMonsterItem* red = Db.Monsters().Obtain(1);
        red->Name = "Limo";
        red->BattlerName = "Rojo";
        TVudMonsterItem* turned = Db.Monsters().Obtain(2);
        turned->Name = "Limo verde";
        turned->BattlerName = "Rojo";
        // A hue of 120 turns the red picture green; the hue test goes through other angles.
        turned->Hue = 120;
        TVudMonsterItem* ghost = Db.Monsters().Obtain(3);
        ghost->Name = "Espectro";
        ghost->BattlerName = "Blanco";
        ghost->Transparent = 1;

        TVudMonGroupItem* troop = Db.MonGroups().Obtain(1);
        troop->Name = "Limos";
        // Each enemy's picture is centred on its position: the 40x30 picture at (80, 60) covers
        // the rect starting at (80 - 20, 60 - 15) = (60, 45).
        addMember(*troop, 1, 80, 60);
        addMember(*troop, 2, 220, 100);

        TVudPlayerItem* aldo = Db.Players().Obtain(1);
        aldo->Name = "Aldo";
        // At level 3 these curve values are the maximum HP 77 and MP 12 that the party test
        // expects.
        aldo->SetCurve(0, 3, 77);
        aldo->SetCurve(1, 3, 12);
        Db.Players().Obtain(2)->Name = "Berta";
        addHero(1, 3);
        addHero(2, 7);
    }

    static TVudMonGroupMonsterItem* addMember(TVudMonGroupItem& troop, int monster, int x, int y)
    {
        TVudMonGroupMonsterItem* m = troop.Members.Append();
        m->MonsterID = monster, m->X = x, m->Y = y;
        return m;
    }
    void addHero(int hero, int level)
    {
        TVudTestPlayerItem* t = Db.System().BattleTestParty.Append();
        t->HeroID = hero, t->Level = level;
    }
    TBattleTestScene::TMaterialResolver resolver()
    {
        const std::string root = Dir.path().toStdString();
        // A missing file gives an empty path, which the scene treats as a material it cannot find.
        return [root](const std::string& folder, const std::string& name) {
            const std::string path = root + '/' + folder + '/' + name + ".png";
            return QFile::exists(QString::fromStdString(path)) ? path : std::string();
        };
    }

    QTemporaryDir Dir;
    TVudDataBase Db;
};

TEST_F(BattleScene, DrawsTheEnemiesAtTheirPositionsOnTheBackdrop)
{
    TBattleTestScene scene(Db, 1, resolver());
    ASSERT_TRUE(scene.TroopFound());
    EXPECT_TRUE(scene.BackdropLoaded());
    EXPECT_TRUE(scene.Message().empty());
    EXPECT_EQ(scene.TroopName(), "Limos");
    ASSERT_EQ(scene.Enemies().size(), 2u);
    EXPECT_EQ(scene.Enemies()[0].Rect, (TPRect{60, 45, 40, 30}));
    EXPECT_EQ(scene.Enemies()[1].Rect, (TPRect{200, 85, 40, 30}));
    EXPECT_EQ(scene.Enemies()[1].Name, "Limo verde");

    // Centres: the first enemy red, the second turned green by its hue; the transparent border
    // of each picture and the field between them show the backdrop.
    EXPECT_EQ(pixelAt(scene, 80, 60), Argb(255, 0, 0));
    EXPECT_EQ(pixelAt(scene, 220, 100), Argb(0, 255, 0));
    // (60, 45) is the picture's top-left pixel, which lies in the transparent border.
    EXPECT_EQ(pixelAt(scene, 60, 45), Argb(0, 0, 255));
    EXPECT_EQ(pixelAt(scene, 150, 120), Argb(0, 0, 255));
    // Only the backdrop's top 160 rows are the field; the windows lie below.
    EXPECT_NE(pixelAt(scene, 160, 165), Argb(0, 0, 255));
}

TEST_F(BattleScene, TheEnemysHueTurnsItsPicture)
{
    const struct {
        int Hue;
        TArgb Centre;
    } cases[] = {
        {0, Argb(255, 0, 0)},   {120, Argb(0, 255, 0)}, {240, Argb(0, 0, 255)},
        {360, Argb(255, 0, 0)}, {480, Argb(0, 255, 0)}, {-120, Argb(0, 0, 255)},
    };
    Db.System().BattleTestBackdrop.clear(); // the plain field has no pure colours
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Hue);
        Db.Monsters().Obtain(2)->Hue = c.Hue;
        TBattleTestScene scene(Db, 1, resolver());
        EXPECT_EQ(pixelAt(scene, 220, 100), c.Centre);
    }
}

TEST_F(BattleScene, SeeThroughEnemiesBlendAndHiddenOrMissingOnesAreLeftOut)
{
    TVudMonGroupItem* troop = Db.MonGroups().Obtain(1);
    addMember(*troop, 3, 160, 120);
    // The invisible member and the unknown monster 42 are both left out, so only the ghost is
    // added to the two enemies already in the troop.
    addMember(*troop, 1, 40, 130)->Invisible = 1;
    addMember(*troop, 42, 280, 130); // no such enemy
    TBattleTestScene scene(Db, 1, resolver());

    ASSERT_EQ(scene.Enemies().size(), 3u);
    EXPECT_EQ(scene.Enemies()[2].MonsterID, 3);
    const TArgb ghost = pixelAt(scene, 160, 120);
    // The white ghost blends with the blue backdrop: blue stays at 255 and red falls between the
    // two pictures' values.
    EXPECT_GT(RedOf(ghost), 60);
    EXPECT_LT(RedOf(ghost), 220);
    EXPECT_EQ(BlueOf(ghost), 255);
    EXPECT_EQ(pixelAt(scene, 40, 130), Argb(0, 0, 255));
    EXPECT_EQ(pixelAt(scene, 280, 130), Argb(0, 0, 255));
}

TEST_F(BattleScene, OverlappingEnemiesFollowTheTroopEditorsOrder)
{
    // Same bottom edge: the lower member index stands in front.
    TVudMonGroupItem* troop = Db.MonGroups().Obtain(1);
    // Both members use the 40x30 picture, so at the same y they overlap from x 90 to 120 and have
    // the same bottom edge.
    troop->Members.Clear();
    addMember(*troop, 1, 100, 80);
    addMember(*troop, 2, 110, 80);
    TBattleTestScene sameLine(Db, 1, resolver());
    EXPECT_EQ(pixelAt(sameLine, 105, 80), Argb(255, 0, 0));
    // Lower on the screen is in front, whatever the index.
    troop->Members.At(0)->Y = 70;
    TBattleTestScene deeper(Db, 1, resolver());
    EXPECT_EQ(pixelAt(deeper, 105, 75), Argb(0, 255, 0));
}

TEST(BattleDrawOrder, SortsByBottomEdgeThenDescendingIndex)
{
    // Only the sheet's height matters for the draw order; the width is arbitrary.
    auto sheet = [](int h) {
        auto s = std::make_shared<TVireoSheet>();
        s->SetSize(10, h);
        return s;
    };
    struct TCase {
        const char* Name;
        std::vector<std::pair<int, int>> YAndHeight; // member i
        std::vector<int> Order;
    };
    // Order lists member indexes in drawing order, so the last one drawn stands in front.
    const TCase cases[] = {
        {"by bottom edge", {{100, 20}, {50, 20}, {80, 20}}, {1, 2, 0}},
        {"taller picture reaches lower", {{100, 10}, {90, 40}}, {0, 1}},
        {"equal bottoms: lower index last", {{100, 20}, {100, 20}, {100, 20}}, {2, 1, 0}},
        {"empty", {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<TFieldEnemy> enemies;
        for (size_t i = 0; i < c.YAndHeight.size(); ++i) {
            TFieldEnemy e;
            e.MemberIndex = int(i);
            e.Y = c.YAndHeight[i].first;
            e.Sheet = sheet(c.YAndHeight[i].second);
            enemies.push_back(e);
        }
        EXPECT_EQ(BattleDrawOrder(enemies), c.Order);
    }
}

TEST_F(BattleScene, ShowsTheTestPartyWithNamesAndLevels)
{
    // The unknown hero is still shown, named "?", and its level is capped at 50.
    addHero(9, 80); // a hero that does not exist, with a level beyond the range
    TBattleTestScene scene(Db, 1, resolver());
    const auto& party = scene.Party();
    ASSERT_EQ(party.size(), 3u);
    EXPECT_EQ(party[0].Name, "Aldo");
    EXPECT_EQ(party[0].Level, 3);
    EXPECT_EQ(party[0].MaxHp, 77);
    EXPECT_EQ(party[0].MaxMp, 12);
    EXPECT_EQ(party[1].Name, "Berta");
    EXPECT_EQ(party[1].Level, 7);
    EXPECT_EQ(party[2].Name, "?");
    EXPECT_EQ(party[2].Level, 50);

    // Each hero's line carries light text; the row below the last hero stays plain window.
    auto hasText = [&](int top) {
        for (int y = top; y < top + 14; ++y)
            for (int x = 132; x < 312; ++x)
                if (lightness(pixelAt(scene, x, y)) > 200)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasText(166));
    EXPECT_TRUE(hasText(183));
    EXPECT_TRUE(hasText(200));
    EXPECT_FALSE(hasText(217));
}

TEST_F(BattleScene, AnUnknownTroopShowsAMessageInsteadOfABattle)
{
    // A positive, zero and negative ID all fail the lookup in the same way.
    for (int id : {99, 0, -3}) {
        SCOPED_TRACE(id);
        TBattleTestScene scene(Db, id, resolver());
        EXPECT_FALSE(scene.TroopFound());
        EXPECT_TRUE(scene.Enemies().empty());
        EXPECT_EQ(scene.Message(), "No existe el grupo enemigo " + std::to_string(id) + ".");
        EXPECT_NE(pixelAt(scene, 160, 80), Argb(0, 0, 255)) << "the message window is drawn";
        int quit = 0;
        scene.OnQuit = [&] { ++quit; };
        scene.KeyDown(TKey::Escape, false);
        EXPECT_EQ(quit, 1);
    }
}

TEST_F(BattleScene, MissingOrBrokenMaterialsLeaveAPlainField)
{
    QFile broken(Dir.filePath("Monster/Roto.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file begins like a PNG but cannot be read as a picture.
    broken.write("\x89PNG\r\n\x1a\nthis is not a picture");
    broken.close();
    Db.Monsters().Obtain(1)->BattlerName = "Roto";
    Db.Monsters().Obtain(2)->BattlerName = "NoExiste";
    Db.System().BattleTestBackdrop = "NoExiste";

    // With no resolver at all, the result must match the one where every lookup fails.
    for (bool withResolver : {true, false}) {
        SCOPED_TRACE(withResolver);
        TBattleTestScene scene(Db, 1,
                               withResolver ? resolver() : TBattleTestScene::TMaterialResolver());
        EXPECT_FALSE(scene.BackdropLoaded());
        ASSERT_EQ(scene.Enemies().size(), 2u);
        // An enemy whose picture did not load keeps its place in the list but has an empty rect.
        EXPECT_TRUE(scene.Enemies()[0].Rect.Empty());
        EXPECT_TRUE(scene.Enemies()[1].Rect.Empty());
        EXPECT_EQ(scene.Party().size(), 2u);
    }
}

TEST_F(BattleScene, EscapeAndEnterQuit)
{
    for (TKey key : {TKey::Escape, TKey::Enter}) {
        TBattleTestScene scene(Db, 1, resolver());
        int quit = 0;
        scene.OnQuit = [&] { ++quit; };
        // Keys other than Escape and Enter do not quit.
        scene.KeyDown(TKey::Down, false);
        EXPECT_EQ(quit, 0);
        scene.KeyDown(key, false);
        EXPECT_EQ(quit, 1);
    }
}

} // namespace
