/*
 * Draws a running battle onto the 320 x 240 frame from the state of a TBattleRun. Draw paints the
 * field first as a board that then replaces the whole frame: the backdrop, the shown enemies and
 * the playing animation. It then fills the window area below and draws the message line, followed
 * by either the skill or item list, or the command and party windows. Pictures are cached: the
 * backdrop is reloaded only when its name changes, and each troop member gets its own enemy sheet.
 * A TEnemyLook per enemy, advanced by elapsed ticks in follow, drives hit blinks and fall fades.
 * The animation graphic that playingAnimation sets up is shared by flashTarget and drawAnimation
 * within the same frame.
 */
#include "BattleView.h"

#include "ViewText.h"

#include "BattleFlow.h"
#include "Cp1252.h"
#include "DataBase.h"
#include "GameMaterials.h"
#include "GameState.h"
#include "LD_Animation.h"
#include "LD_Item.h"
#include "LD_MonGroup.h"
#include "LD_Monster.h"
#include "LD_Player.h"
#include "LD_Skill.h"
#include "LD_Status.h"
#include "LD_Vocabulary.h"
#include "MissingMaterials.h"
#include "ScenePainter.h"

#include <algorithm>
#include <cstdio>

namespace {
using view::glow;
using view::orWord;
using view::utf8;
constexpr int kWindowTop = BattleFieldHeight;
constexpr int kCommandWidth = 96;
constexpr int kLine = 16;
// Opacity out of 255 used for monsters marked Transparent.
constexpr int kSeeThroughOpacity = 160;
constexpr int kStandInWidth = 48, kStandInHeight = 48;
// A blink is dimmed while Blink/3 is odd, so at Blink values 3 to 5 and 9 to 11. A fade scales
// opacity by Fade/24: 255 at Fade 12 gives 127.
constexpr int kBlinkFrames = 12, kFadeFrames = 24;
const TArgb kLabel = Argb(150, 190, 255);
using TPhase = TBattleRun::TPhase;

} // namespace

TBattleView::TBattleView(const TVudDataBase& db, const TBattleRun& run) : FDb(db)
{
    FBackdropName = run.Backdrop();
    // An empty backdrop name loads nothing, and the field falls back to the plain backdrop.
    if (!FBackdropName.empty()) {
        const std::string path = ResolveGameMaterial("Backdrop", utf8(FBackdropName));
        FBackdropLoaded = LoadPictureSheet(FBackdrop, path);
        if (!FBackdropLoaded)
            missing("Backdrop", FBackdropName);
    }
}

void TBattleView::missing(const char* folder, const std::string& name)
{
    const TGameMaterialRef ref{folder, name};
    // Reports are de-duplicated by folder and name, so each missing picture is printed once
    // however often it is asked for.
    if (std::find(FMissing.begin(), FMissing.end(), ref) != FMissing.end())
        return;
    FMissing.push_back(ref);
    std::fprintf(stderr, "%s\n", MissingMaterialLine(ref).c_str());
}

std::shared_ptr<TVireoSheet> TBattleView::enemySheet(int member, int monsterID)
{
    // The reference into the map means the sheet made below is cached. A sheet left empty for an
    // unknown monster or one with no battler name is never loaded again.
    std::shared_ptr<TVireoSheet>& sheet = FSheets[{member, monsterID}];
    if (sheet)
        return sheet;
    sheet = std::make_shared<TVireoSheet>();
    const TVudMonsterItem* m = FDb.Monsters().Find(monsterID);
    if (!m || m->BattlerName.empty())
        return sheet;
    const std::string path = ResolveGameMaterial("Monster", utf8(m->BattlerName));
    if (LoadPictureSheet(*sheet, path)) {
        // The hue is brought into 0..359 first: -30 gives 330, and 360 gives 0, which skips the
        // rotation.
        if (const int hue = ((m->Hue % 360) + 360) % 360)
            sheet->RotateHue(hue);
    } else {
        missing("Monster", m->BattlerName);
        sheet->SetSize(kStandInWidth, kStandInHeight);
        PaintMissingStandIn(*sheet, 8, kCharacterStandIn);
    }
    return sheet;
}

void TBattleView::Draw(TCanvas& frame, const TBattleRun& run, int tick)
{
    // The backdrop is reloaded only when the run changes its name, so the file is not read every
    // frame.
    if (run.Backdrop() != FBackdropName) {
        FBackdropName = run.Backdrop();
        FBackdropLoaded =
            LoadPictureSheet(FBackdrop, ResolveGameMaterial("Backdrop", utf8(FBackdropName)));
    }
    drawField(frame, run, tick);
    frame.FillRect({0, kWindowTop, 320, 240 - kWindowTop}, Argb(4, 6, 16));
    drawMessage(frame, run);
    // Lists take the full width of the bottom area, so the command and party windows are not drawn
    // under them.
    if (run.Phase() == TPhase::SkillList || run.Phase() == TPhase::ItemList) {
        drawList(frame, run, tick);
        return;
    }
    drawCommands(frame, run, tick);
    drawParty(frame, run, tick);
}

void TBattleView::drawField(TCanvas& frame, const TBattleRun& run, int tick)
{
    TVireoBoard board;
    board.SetSize(320, 240);
    if (FBackdropLoaded)
        DrawBattleBackdrop(board, FBackdrop);
    else
        DrawPlainBackdrop(board);
    const TBattle& b = run.Fight();
    const TVudMonGroupItem* troop = FDb.MonGroups().Find(b.Setup().TroopID);
    // follow must run before the loop, which indexes FLooks by enemy and relies on its HP and
    // timers for this tick. playingAnimation must run before flashTarget, which checks FPlaying.
    follow(run, tick);
    playingAnimation(run);
    std::vector<TFieldEnemy> field;
    for (size_t i = 0; i < b.Enemies().size(); ++i) {
        const TBattler& e = b.Enemies()[i];
        TEnemyLook& look = FLooks[i];
        // A defeated enemy stays on the field only while its fade runs. An enemy whose position is
        // not in the troop's member list is not drawn.
        const bool shown = b.Present(e) && (look.LastHp > 0 || look.Fade > 0);
        if (!shown || !troop || int(i) >= troop->Members.Count())
            continue;
        const TVudMonGroupMonsterItem& m = *troop->Members.At(int(i));
        TFieldEnemy f;
        f.MemberIndex = int(i);
        f.X = m.X;
        f.Y = m.Y;
        f.Opacity = e.Monster && e.Monster->Transparent ? kSeeThroughOpacity : 255;
        if (look.LastHp == 0)
            f.Opacity = f.Opacity * look.Fade / kFadeFrames;
        else if (look.Blink > 0 && look.Blink / 3 % 2 == 1)
            f.Opacity /= 4;
        f.Sheet = enemySheet(int(i), e.ID);
        flashTarget(*f.Sheet, run, int(i), look.Flashed);
        field.push_back(f);
    }
    DrawBattleEnemies(board, field);
    drawAnimation(board, run, field);
    // This replaces the whole frame, so Draw must call drawField before anything else is drawn.
    frame = CanvasFromBoard(board);
    if (run.Phase() != TPhase::EnemyTarget)
        return;
    // The target cursor goes over the member whose index equals the run's cursor, and only when
    // that enemy is on the field with a non-empty rectangle.
    for (const TFieldEnemy& f : field)
        if (f.MemberIndex == run.Cursor() && !f.Rect().Empty())
            DrawChoiceCursor(frame, f.Rect(), glow(tick));
}

void TBattleView::follow(const TBattleRun& run, int tick)
{
    const TBattle& b = run.Fight();
    FLooks.resize(b.Enemies().size());
    // The first call, or a tick that went backwards, counts as 0 ticks passed. With FLastTick at
    // 10 and tick at 13, a Blink of 12 drops to 9.
    const int passed = FLastTick < 0 ? 0 : std::max(0, tick - FLastTick);
    FLastTick = tick;
    for (size_t i = 0; i < FLooks.size(); ++i) {
        TEnemyLook& look = FLooks[i];
        look.Blink = std::max(0, look.Blink - passed);
        look.Fade = std::max(0, look.Fade - passed);
        // An enemy seen before keeps its old HP while an animation plays. The drop is read once
        // the animation is gone, so the blink or fade starts as the blow lands.
        if (run.Animation() && look.LastHp >= 0)
            continue; // the blow lands when its animation ends
        const int hp = b.HpOf(b.Enemies()[i]);
        if (look.LastHp > 0 && hp == 0)
            look.Fade = kFadeFrames;
        else if (look.LastHp > 0 && hp < look.LastHp && !look.Flashed)
            look.Blink = kBlinkFrames;
        look.LastHp = hp;
        look.Flashed = false;
    }
}

bool LoadAnimationGraphic(TVudAnimationGraphic& graphic, const TVudAnimationItem& record)
{
    // If SetAnimation throws a std::exception, the flash tables are not built and the caller draws
    // nothing.
    try {
        graphic.SetAnimation(&record, false);
    } catch (const std::exception&) {
        return false; // a graphic that cannot be read shows nothing
    }
    graphic.BuildFlashTables(false);
    return true;
}

void DrawAnimationOver(TVudAnimationGraphic& graphic, TVireoBoard& board,
                       const TVudAnimationItem& record, const TPRect& target, int frame)
{
    // The target's centre is passed on: a rectangle {100, 50, 40, 60} gives 120, 80.
    const TAnimationViewPlace place =
        AnimationViewPlace(target.X + target.W / 2, target.Y + target.H / 2, record.Scope,
                           record.Position, target.W, target.H);
    graphic.DrawFrame(board, place.OriginX, place.OriginY, frame);
}

const TVudAnimationItem* TBattleView::playingAnimation(const TBattleRun& run)
{
    const TBattleAnimation* a = run.Animation();
    const TVudAnimationItem* record = a ? FDb.Animations().Find(a->ID) : nullptr;
    if (!record)
        return nullptr;
    // The graphic is set up again for a different animation, or whenever the run is at frame 0.
    // FPlaying is cleared first, so a failed load leaves no animation marked as set up.
    if (FPlaying != a || run.AnimationFrame() == 0) {
        FPlaying = nullptr;
        if (!LoadAnimationGraphic(FGraphic, *record))
            return nullptr;
        FPlaying = a;
    }
    return FPlaying == a ? record : nullptr;
}

void TBattleView::flashTarget(TVireoSheet& sheet, const TBattleRun& run, int member, bool& flashed)
{
    const TBattleAnimation* a = run.Animation();
    // An empty Targets list means every enemy is hit. Animations aimed at the heroes never flash
    // enemies.
    const bool target = a && !a->OnHeroes && FPlaying == a &&
                        (a->Targets.empty() || std::find(a->Targets.begin(), a->Targets.end(),
                                                         member) != a->Targets.end());
    if (!target) {
        // Cached sheets keep their tint between frames, so non-targets are reset each frame.
        sheet.ColorControl1.Reset(true);
        return;
    }
    const int frame = run.AnimationFrame();
    FGraphic.ApplyTargetFlash(sheet, frame);
    const auto& table = FGraphic.TargetFlashes();
    // The frame is range-checked against the flash table. Any level above 0 marks the enemy as
    // flashed, which stops the blink when the blow lands.
    if (frame >= 0 && size_t(frame) < table.size() && table[size_t(frame)].Level > 0)
        flashed = true;
}

void TBattleView::drawAnimation(TVireoBoard& board, const TBattleRun& run,
                                const std::vector<TFieldEnemy>& field)
{
    const TBattleAnimation* a = run.Animation();
    const TVudAnimationItem* record = playingAnimation(run);
    if (!record)
        return;
    const int frame = run.AnimationFrame();
    // The party stands outside the picture: what strikes it plays over the whole field.
    if (record->Scope != 0 || a->OnHeroes) {
        FGraphic.DrawFrame(board, 320 / 2, BattleFieldHeight / 2, frame);
        return;
    }
    // Only enemies on the field get the animation, so hidden or fully faded ones get none.
    for (const TFieldEnemy& f : field) {
        const bool target = a->Targets.empty() || std::find(a->Targets.begin(), a->Targets.end(),
                                                            f.MemberIndex) != a->Targets.end();
        const TPRect r = f.Rect();
        if (!target || r.Empty())
            continue;
        DrawAnimationOver(FGraphic, board, *record, r, frame);
    }
}

void TBattleView::drawMessage(TCanvas& frame, const TBattleRun& run)
{
    const auto& lines = run.Fight().Messages();
    // Shown counts the messages shown so far, starting at 1, and the last of them is drawn. A
    // value of 0, or one past the end of the list, draws nothing.
    if (run.Phase() != TPhase::Messages || run.Shown() == 0 || run.Shown() > lines.size())
        return;
    const TPRect window{4, 4, 312, 22};
    DrawGameWindow(frame, window);
    const TFontSpec font = SceneFont(11);
    DrawShadowText(frame, window.Adjusted(8, 0, -8, 0), taVCenter | taLeft, font,
                   FitText(font, lines[run.Shown() - 1], window.W - 16));
}

void TBattleView::drawCommands(TCanvas& frame, const TBattleRun& run, int tick)
{
    const TVudVocabulary& v = FDb.Vocabulary();
    const TPRect window{0, kWindowTop, kCommandWidth, 240 - kWindowTop};
    DrawGameWindow(frame, window);
    const TPRect inner = window.Adjusted(6, 6, -6, -6);
    std::vector<std::string> items;
    // In AllyTarget, a cursor of -1 hides the command cursor while the party window marks the
    // target. In EnemyTarget, the single entry is the targeted enemy's name, marked at 0.
    int cursor = run.Cursor();
    const TBattle& b = run.Fight();
    switch (run.Phase()) {
    case TPhase::PartyCommand:
        items = {orWord(v.CommandFight, "Luchar"), orWord(v.CommandAuto, "Auto"),
                 orWord(v.CommandEscape, "Huir")};
        break;
    case TPhase::HeroCommand:
    case TPhase::AllyTarget: {
        std::string skills = orWord(v.CommandSkills, "Técnica");
        // A hero with a custom command and a non-empty command name shows that name in place of
        // the skills word.
        if (run.ActingHero() >= 0 && run.ActingHero() < int(b.Heroes().size()))
            if (const TVudPlayerItem* p =
                    FDb.Players().Find(b.Heroes()[size_t(run.ActingHero())].ID);
                p && p->CustomCommand && !p->CommandName.empty())
                skills = utf8(p->CommandName);
        items = {orWord(v.CommandAttack, "Atacar"), skills, orWord(v.CommandDefend, "Defender"),
                 orWord(v.CommandItems, "Objetos")};
        if (run.Phase() == TPhase::AllyTarget)
            cursor = -1;
        break;
    }
    case TPhase::EnemyTarget:
        if (cursor >= 0 && cursor < int(b.Enemies().size()))
            items = {utf8(b.NameOf(b.Enemies()[size_t(cursor)]))};
        cursor = 0;
        break;
    // Other phases leave the window drawn but empty.
    default:
        return;
    }
    const TFontSpec font = SceneFont(10);
    for (size_t i = 0; i < items.size(); ++i) {
        const TPRect line{inner.X, inner.Y + int(i) * kLine, inner.W, kLine};
        if (int(i) == cursor)
            DrawChoiceCursor(frame, line, glow(tick));
        DrawShadowText(frame, line.Adjusted(4, 0, 0, 0), taVCenter | taLeft, font,
                       FitText(font, items[i], line.W - 4));
    }
}

void TBattleView::drawList(TCanvas& frame, const TBattleRun& run, int tick)
{
    const TPRect window{0, kWindowTop, 320, 240 - kWindowTop};
    DrawGameWindow(frame, window);
    const TPRect inner = window.Adjusted(6, 6, -6, -6);
    const bool skills = run.Phase() == TPhase::SkillList;
    const TBattle& b = run.Fight();
    const int rows = inner.H / kLine, columns = 2;
    const int columnWidth = inner.W / columns;
    // Scrolling keeps the cursor's row as the last visible one. With 3 rows and cursor 9 (row 4),
    // first is max(0, 4 - 3 + 1) * 2 = 4, so entries 4 to 9 are shown.
    const int first = std::max(0, run.Cursor() / columns - rows + 1) * columns;
    const TFontSpec font = SceneFont(10);
    for (int i = first; i < int(run.List().size()) && i < first + rows * columns; ++i) {
        const int id = run.List()[size_t(i)];
        const TPRect cell{inner.X + (i % columns) * columnWidth,
                          inner.Y + (i - first) / columns * kLine, columnWidth, kLine};
        if (i == run.Cursor())
            DrawChoiceCursor(frame, cell, glow(tick));
        std::string name, amount;
        TArgb colour = Argb(255, 255, 255);
        if (skills) {
            const TVudSkillItem* s = FDb.Skills().Find(id);
            name = s ? utf8(s->Name) : "?";
            amount = s ? std::to_string(s->MpCost) : "";
            // A negative ActingHero is clamped to 0. Skills the hero cannot use now are greyed.
            if (!b.SkillUsable(b.Heroes()[size_t(std::max(0, run.ActingHero()))], id))
                colour = Argb(140, 140, 150);
        } else {
            const TVudItemItem* it = FDb.Items().Find(id);
            name = it ? utf8(it->Name) : "?";
            // For items, the amount is the count held, read from the game state.
            amount = std::to_string(b.State().ItemCount(id));
        }
        DrawShadowText(frame, cell.Adjusted(4, 0, -30, 0), taVCenter | taLeft, font,
                       FitText(font, name, cell.W - 34), colour);
        DrawShadowText(frame, cell.Adjusted(0, 0, -4, 0), taVCenter | taRight, font, amount,
                       colour);
    }
}

void TBattleView::drawParty(TCanvas& frame, const TBattleRun& run, int tick)
{
    const TVudVocabulary& v = FDb.Vocabulary();
    const TPRect window{kCommandWidth, kWindowTop, 320 - kCommandWidth, 240 - kWindowTop};
    DrawGameWindow(frame, window);
    const TPRect inner = window.Adjusted(6, 6, -6, -6);
    const TBattle& b = run.Fight();
    const TFontSpec font = SceneFont(10);
    const std::string hp = orWord(v.HP, "PV"), mp = orWord(v.MP, "PM");
    const int left = taVCenter | taLeft, right = taVCenter | taRight;
    for (size_t i = 0; i < b.Heroes().size(); ++i) {
        const TBattler& h = b.Heroes()[i];
        const TPRect line{inner.X, inner.Y + int(i) * kLine, inner.W, kLine};
        const bool chosen = (run.Phase() == TPhase::AllyTarget && run.Cursor() == int(i)) ||
                            (run.Phase() == TPhase::HeroCommand && run.ActingHero() == int(i));
        // An ally target glows, while the acting hero gets a fixed highlight level of 20.
        if (chosen)
            DrawChoiceCursor(frame, line, run.Phase() == TPhase::AllyTarget ? glow(tick) : 20);
        const bool down = b.HpOf(h) == 0;
        const TArgb colour = down ? Argb(255, 120, 120) : Argb(255, 255, 255);
        DrawShadowText(frame, {line.X + 2, line.Y, 58, kLine}, left, font,
                       FitText(font, utf8(b.NameOf(h)), 58), colour);
        // The strongest condition, or the word for none.
        std::string condition = utf8(v.NormalCondition);
        int priority = -1;
        // The status with the highest Priority wins. Ties keep the first one found, and with no
        // statuses the vocabulary's normal-condition word is shown.
        for (int id : b.ConditionsOf(h))
            if (const TVudStatusItem* s = FDb.Statuses().Find(id); s && s->Priority > priority) {
                priority = s->Priority;
                condition = utf8(s->Name);
            }
        // The columns sit at fixed offsets from the line: name at 2, condition at 62, HP label at
        // 112 with its value right-aligned at 128, and MP label at 160 with its value at 176.
        DrawShadowText(frame, {line.X + 62, line.Y, 50, kLine}, left, font,
                       FitText(font, condition, 50), kLabel);
        DrawShadowText(frame, {line.X + 112, line.Y, 18, kLine}, left, font, FitText(font, hp, 18),
                       kLabel);
        DrawShadowText(frame, {line.X + 128, line.Y, 26, kLine}, right, font,
                       std::to_string(b.HpOf(h)), colour);
        DrawShadowText(frame, {line.X + 160, line.Y, 18, kLine}, left, font, FitText(font, mp, 18),
                       kLabel);
        DrawShadowText(frame, {line.X + 176, line.Y, 22, kLine}, right, font,
                       std::to_string(b.MpOf(h)));
    }
}
