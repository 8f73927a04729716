/*
 * Builds the battle test screen once, in the constructor. It reads the vocabulary words, the test
 * party, the backdrop and the troop's visible members from the database, then renders one frame
 * that nothing later redraws. Render composes the field with the BattleField functions, turns the
 * board into a canvas and paints the windows over it: the notice at the top, the enemy list on the
 * left, the party on the right, and a message box when the troop is missing. Database text is
 * converted from CP-1252 to UTF-8 as it is read. KeyDown only passes Escape or Enter on to OnQuit.
 */
#include "BattleTestScene.h"

#include <algorithm>
#include <map>

#include "Cp1252.h"
#include "ScenePainter.h"

namespace {
const char* const kNoRules = "Prueba de batalla: sin reglas de combate todavía";
constexpr int kPartyMax = TVudSystem::MaxPartySize;
constexpr int kWindowTop = BattleFieldHeight;
constexpr int kEnemyWindowWidth = 124;
constexpr int kLineHeight = 16;
// Same opacity as the troop editor gives a see-through enemy.
constexpr int kSeeThroughOpacity = 160;

// Strips spaces, tabs and line ends from both sides. For example, "  Goblin \r\n" becomes
// "Goblin", and a string made only of whitespace becomes empty.
std::string trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? std::string()
                                      : s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// A blank or whitespace-only vocabulary word falls back to the given text.
std::string orDefault(const std::string& text, const char* fallback)
{
    const std::string s = trimmed(Cp1252ToUtf8(text));
    return s.empty() ? std::string(fallback) : s;
}

// Gives an empty path when there is no resolver or no name. LoadPictureSheet then returns false
// and empties the sheet.
std::string resolved(const TBattleTestScene::TMaterialResolver& resolve, const char* folder,
                     const std::string& name)
{
    if (!resolve || name.empty())
        return {};
    return resolve(folder, Cp1252ToUtf8(name));
}
} // namespace

TBattleTestScene::TBattleTestScene(const TVudDataBase& db, int troopID,
                                   TMaterialResolver resolveMaterial)
    : FTroopID(troopID)
{
    const TVudVocabulary& words = db.Vocabulary();
    FLevelWord = orDefault(words.LevelShort, "N");
    FHpWord = orDefault(words.HP, "PV");
    FMpWord = orDefault(words.MP, "PM");
    LoadParty(db);
    // This flag later chooses between the backdrop and the plain dusk field.
    FBackdropLoaded = LoadPictureSheet(
        FBackdrop, resolved(resolveMaterial, "Backdrop", db.System().BattleTestBackdrop));
    // IDs of 0 or below are never looked up and lead to the not-found message.
    const TVudMonGroupItem* troop = troopID > 0 ? db.MonGroups().Find(troopID) : nullptr;
    if (troop) {
        FTroopFound = true;
        FTroopName = Cp1252ToUtf8(troop->Name);
        LoadEnemies(db, *troop, resolveMaterial);
    } else {
        FMessage = "No existe el grupo enemigo " + std::to_string(troopID) + ".";
    }
    // Must come after all loading, since it reads every field. It is the only call, so the frame
    // stays as first drawn.
    Render();
}

void TBattleTestScene::LoadParty(const TVudDataBase& db)
{
    const TVudTestPlayer& party = db.System().BattleTestParty;
    // Members past the party limit are ignored.
    for (int i = 0; i < party.Count() && int(FParty.size()) < kPartyMax; ++i) {
        const TVudTestPlayerItem* member = party.At(i);
        THeroShown shown;
        shown.HeroID = member->HeroID;
        // Clamped so the level is within 1..LevelCount; a stored 0 is shown as level 1.
        shown.Level = std::clamp(int(member->Level), 1, int(TVudPlayerItem::LevelCount));
        if (const TVudPlayerItem* hero = db.Players().Find(member->HeroID)) {
            shown.Name = Cp1252ToUtf8(hero->Name);
            shown.MaxHp = hero->Curve(0, shown.Level);
            shown.MaxMp = hero->Curve(1, shown.Level);
        } else {
            // A hero missing from the database is listed as "?" with HP and MP left at 0.
            shown.Name = "?";
        }
        FParty.push_back(shown);
    }
}

void TBattleTestScene::LoadEnemies(const TVudDataBase& db, const TVudMonGroupItem& troop,
                                   const TMaterialResolver& resolve)
{
    // Members of one enemy share its picture, so a long member list decodes each file once.
    std::map<int, std::shared_ptr<TVireoSheet>> sheets;
    for (int i = 0; i < troop.Members.Count(); ++i) {
        const TVudMonGroupMonsterItem* member = troop.Members.At(i);
        const TVudMonsterItem* monster = db.Monsters().Find(member->MonsterID);
        // Hidden members only enter through battle events, which do not run here.
        if (!monster || member->Invisible)
            continue;
        TFieldEnemy enemy;
        // Keeps the position in the full member list, skipped members included, so the draw-order
        // tie-break follows the troop's own order.
        enemy.MemberIndex = i;
        enemy.X = member->X;
        enemy.Y = member->Y;
        enemy.Opacity = monster->Transparent ? kSeeThroughOpacity : 255;
        // The map entry is taken by reference, so the sheet created for a monster's first member
        // is found by the later ones.
        std::shared_ptr<TVireoSheet>& sheet = sheets[member->MonsterID];
        if (!sheet) {
            sheet = std::make_shared<TVireoSheet>();
            const int hue =
                ((monster->Hue % 360) + 360) % 360; // a stored value may lie outside 0..359
            // The hue turns only after a successful load and only when it is not 0. A failed load
            // still stores the empty sheet, so that file is not tried again for later members.
            if (LoadPictureSheet(*sheet, resolved(resolve, "Monster", monster->BattlerName)) && hue)
                sheet->RotateHue(hue);
        }
        enemy.Sheet = sheet;
        FField.push_back(enemy);
        // Taken after the sheet is set, so the rectangle is empty when the picture did not load.
        FShown.push_back({i, member->MonsterID, Cp1252ToUtf8(monster->Name), enemy.Rect()});
    }
}

void TBattleTestScene::Render()
{
    TVireoBoard board;
    board.SetSize(FrameWidth, FrameHeight);
    if (FBackdropLoaded)
        DrawBattleBackdrop(board, FBackdrop);
    else
        DrawPlainBackdrop(board);
    DrawBattleEnemies(board, FField);
    FFrame = CanvasFromBoard(board);
    // Covers rows 160..239 with an opaque dark colour under the three windows.
    FFrame.FillRect({0, kWindowTop, FrameWidth, FrameHeight - kWindowTop}, Argb(4, 6, 16));
    RenderTopWindow();
    RenderEnemyWindow();
    RenderPartyWindow();
    if (!FMessage.empty())
        RenderMessage();
}

void TBattleTestScene::RenderTopWindow()
{
    const TPRect window{4, 4, FrameWidth - 8, 20};
    DrawGameWindow(FFrame, window);
    const TFontSpec font = SceneFont(10);
    // The notice is cut 70 pixels short of the window width, leaving room for the right-aligned
    // "Esc: salir".
    DrawShadowText(FFrame, window.Adjusted(8, 0, -8, 0), taVCenter | taLeft, font,
                   FitText(font, kNoRules, window.W - 70), Argb(255, 230, 150));
    DrawShadowText(FFrame, window.Adjusted(8, 0, -8, 0), taVCenter | taRight, font, "Esc: salir",
                   Argb(190, 200, 230));
}

std::string TBattleTestScene::enemyWindowTitle() const
{
    // Shows an em dash for a missing troop, and "Grupo N" when the troop has no name.
    if (!FTroopFound)
        return "\u2014";
    return FTroopName.empty() ? "Grupo " + std::to_string(FTroopID) : FTroopName;
}

void TBattleTestScene::RenderEnemyWindow()
{
    const TPRect window{0, kWindowTop, kEnemyWindowWidth, FrameHeight - kWindowTop};
    DrawGameWindow(FFrame, window);
    const TPRect inner = window.Adjusted(8, 6, -8, -6);
    const TFontSpec bold = SceneFont(11, true);
    DrawShadowText(FFrame, {inner.X, inner.Y, inner.W, kLineHeight}, taVCenter | taLeft, bold,
                   FitText(bold, enemyWindowTitle(), inner.W), Argb(255, 236, 170));
    // One line per kind of enemy, in the order they first appear, with a count for repeats.
    std::vector<std::pair<std::string, int>> kinds;
    // Grouped by displayed name, not by monster ID, so two monsters with the same name share one
    // line.
    for (const TEnemyShown& e : FShown) {
        auto it = std::find_if(kinds.begin(), kinds.end(),
                               [&](const auto& k) { return k.first == e.Name; });
        if (it == kinds.end())
            kinds.push_back({e.Name, 1});
        else
            ++it->second;
    }
    const TFontSpec font = SceneFont(10);
    // With the 80-row window less 6 pixels of margin above and below, inner height is 68, so (68 -
    // 16) / 16 = 3 lines fit under the title.
    const int maxLines = (inner.H - kLineHeight) / kLineHeight;
    // Added after counting, so an empty troop shows one placeholder line.
    if (kinds.empty())
        kinds.push_back({"Sin enemigos", 1});
    for (int i = 0; i < int(kinds.size()) && i < maxLines; ++i) {
        const auto& kind = kinds[size_t(i)];
        std::string text =
            kind.second > 1 ? kind.first + " x" + std::to_string(kind.second) : kind.first;
        // When the kinds outnumber the lines, the last line becomes an ellipsis. For example, with
        // 5 kinds and 3 lines, two names and "…" are shown.
        if (i == maxLines - 1 && int(kinds.size()) > maxLines)
            text = "\u2026";
        const TPRect line{inner.X, inner.Y + (i + 1) * kLineHeight, inner.W, kLineHeight};
        DrawShadowText(FFrame, line, taVCenter | taLeft, font, FitText(font, text, inner.W));
    }
}

void TBattleTestScene::RenderPartyWindow()
{
    const TPRect window{kEnemyWindowWidth, kWindowTop, FrameWidth - kEnemyWindowWidth,
                        FrameHeight - kWindowTop};
    DrawGameWindow(FFrame, window);
    const TPRect inner = window.Adjusted(8, 6, -8, -6);
    const TFontSpec font = SceneFont(10);
    if (FParty.empty()) {
        DrawShadowText(FFrame, inner, taCenter, font, "Sin héroes de prueba");
        return;
    }
    const TArgb label = Argb(150, 190, 255);
    const int left = taVCenter | taLeft, right = taVCenter | taRight;
    for (size_t i = 0; i < FParty.size(); ++i) {
        const THeroShown& hero = FParty[i];
        // Rows are 17 pixels apart; four heroes take 3 * 17 + 16 = 67 of the 68 inner rows.
        const int y = inner.Y + int(i) * (kLineHeight + 1);
        // Name, level, HP and MP sit at fixed pixel columns; each label and number is cut or
        // right-aligned to its slot.
        DrawShadowText(FFrame, {inner.X, y, 64, kLineHeight}, left, font,
                       FitText(font, hero.Name, 64));
        DrawShadowText(FFrame, {inner.X + 66, y, 14, kLineHeight}, left, font,
                       FitText(font, FLevelWord, 14), label);
        DrawShadowText(FFrame, {inner.X + 78, y, 16, kLineHeight}, right, font,
                       std::to_string(hero.Level));
        DrawShadowText(FFrame, {inner.X + 100, y, 20, kLineHeight}, left, font,
                       FitText(font, FHpWord, 20), label);
        DrawShadowText(FFrame, {inner.X + 116, y, 26, kLineHeight}, right, font,
                       std::to_string(hero.MaxHp));
        DrawShadowText(FFrame, {inner.X + 148, y, 20, kLineHeight}, left, font,
                       FitText(font, FMpWord, 20), label);
        DrawShadowText(FFrame, {inner.X + 162, y, 18, kLineHeight}, right, font,
                       std::to_string(hero.MaxMp));
    }
}

void TBattleTestScene::RenderMessage()
{
    // A box 240 pixels wide, centred horizontally at y 56, with the notice above the exit hint.
    const TPRect window{40, 56, FrameWidth - 80, 48};
    DrawGameWindow(FFrame, window);
    DrawShadowText(FFrame, window.Adjusted(8, 6, -8, -24), taCenter, SceneFont(11, true), FMessage,
                   Argb(255, 200, 180));
    DrawShadowText(FFrame, window.Adjusted(8, 24, -8, -6), taCenter, SceneFont(10),
                   "Pulse Esc para salir.");
}

void TBattleTestScene::KeyDown(TKey key, bool)
{
    // Repeat is not checked, so a held key also quits. Nothing happens while OnQuit is unset.
    if ((key == TKey::Escape || key == TKey::Enter) && OnQuit)
        OnQuit();
}
