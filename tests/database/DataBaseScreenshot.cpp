// Not a test: every page of the database window over the new-project database, with the
// generated run-time package's pictures, saved as pictures (run under Xvfb):
//   database_screenshot <output folder>
#include "AnimationCanvas.h"
#include "CommandCodes.h"
#include "DataBase.h"
#include "DataBaseForm.h"
#include "EDAnimation.h"
#include "EDAnimationDialogs.h"
#include "EDChipSet.h"
#include "EDCommonEvent.h"
#include "EDMonGroup.h"
#include "EDMonGroupBattleTest.h"
#include "EDMonGroupLayout.h"
#include "EDMonGroupTrigger.h"
#include "EDPlayerGrowth.h"
#include "EDSkill.h"
#include "EvCmdAnimation.h"
#include "GR_ChipSet.h"
#include "LD_Player.h"
#include "ProgramFolder.h"
#include "ScreenshotRun.h"
#include "TextCodec.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTabBar>

namespace {
// Selects the tab first, so the picture shows that page.
bool save(TScreenshotRun& run, TFormDataBase& form, int tab, const QString& file)
{
    form.SelectTab(tab);
    return run.Save(form, file, 5);
}
} // namespace

int main(int argc, char** argv)
{
    TScreenshotRun run(argc, argv);
    // Loads the database shipped in the program folder and saves it into the project, so pages
    // that read project files find them there.
    run.UseProject();
    ResolveMaterialsOnDisk();
    const QString project = run.Project();

    TVudDataBase db;
    db.LoadFromFile(ToStoragePath(QStringLiteral(TF_PROGRAM_DIR "/TFPLAY.ldb.dat")));
    db.SaveToProject(ToStoragePath(project));

    // The animation page's record "Fuego" gets a second cell in frames 4 and 5 and two more
    // timeline entries.
    TVudAnimationItem& fire = *db.Animations().Find(3);
    // Frames are indexed from 0, so f = 3 and 4 are frames 4 and 5; the new cells use patterns 9
    // and 10 at X 64 and 72.
    for (int f = 3; f <= 4; ++f) {
        TVudAnimationCellItem* c = fire.Frames.At(f)->Cells.Append();
        c->PatternIndex = 6 + f;
        c->X = 40 + 8 * f;
        c->Y = -24;
        c->Zoom = 60;
        c->Red = 150;
    }
    TVudAnimationTimingItem* t = fire.Timings.Append();
    t->Frame = 5;
    t->FlashScope = 2;
    t->FlashRed = 31, t->FlashGreen = 8, t->FlashBlue = 0, t->FlashStrength = 12;
    t = fire.Timings.Append();
    t->Frame = 9;
    t->Sound.Name = "Fuego";
    // The two appended entries are sorted into frame order with the existing ones.
    fire.Timings.SortTimeline();

    TFormDataBase form(nullptr, db, ToStoragePath(project));
    form.show();
    run.Settle(1);
    // Each save is combined with &=, so one failed picture makes the exit code 1 while every other
    // picture is still attempted.
    bool ok = true;
    const struct {
        int tab;
        const char* file;
    } pages[] = {{TFormDataBase::tabAttributes, "database-attributes.png"},
                 {TFormDataBase::tabConditions, "database-conditions.png"},
                 {TFormDataBase::tabTerrains, "database-terrains.png"},
                 {TFormDataBase::tabVocabulary, "database-vocabulary.png"},
                 {TFormDataBase::tabSystem, "database-system.png"},
                 {TFormDataBase::tabCommonEvents, "database-common-events.png"},
                 {TFormDataBase::tabHeroes, "database-heroes.png"},
                 {TFormDataBase::tabSkills, "database-skills.png"},
                 {TFormDataBase::tabItems, "database-items.png"},
                 {TFormDataBase::tabEnemies, "database-enemies.png"}};
    for (const auto& p : pages)
        ok &= save(run, form, p.tab, QString::fromLatin1(p.file));

    // The tile set page in its modes.
    ok &= save(run, form, TFormDataBase::tabChipSets, QStringLiteral("database-chipset-block.png"));
    // The mode changes below are made on this page object, and the same tab is selected again for
    // each picture.
    auto* chips = qobject_cast<TFormEDChipSet*>(form.Page());
    chips->SelectMode(cmTerrain);
    ok &=
        save(run, form, TFormDataBase::tabChipSets, QStringLiteral("database-chipset-terrain.png"));
    chips->SelectMode(cmDirections);
    ok &= save(run, form, TFormDataBase::tabChipSets,
               QStringLiteral("database-chipset-directions.png"));
    chips->SelectLayer(false);
    chips->SelectMode(cmEncounter);
    ok &= save(run, form, TFormDataBase::tabChipSets, QStringLiteral("database-chipset-upper.png"));
    // The animation page on "Fuego": two cells in the current frame (the second selected), the
    // previous frame's cells in blue, a timeline of three entries; then its dialogs.
    form.SelectTab(TFormDataBase::tabAnimations);
    auto* anim = qobject_cast<TFormEDAnimation*>(form.Page());
    anim->SelectID(3);
    // Frame index 4 is the second frame given an extra cell above; SelectItem(1) selects that
    // added cell.
    anim->SetCurrentFrame(4);
    anim->SelectPattern(9);
    // The window is activated and the view given focus before the selection is pictured.
    form.activateWindow();
    anim->View()->setFocus();
    anim->View()->SelectItem(1);
    ok &= save(run, form, TFormDataBase::tabAnimations, QStringLiteral("database-animations.png"));

    // Each dialog is hidden after its picture, so the next one is pictured on its own.
    auto dialog = [&](QDialog& d, const char* file) {
        ok &= run.Save(d, QString::fromLatin1(file), 5);
        d.hide();
    };
    TFormEDAnimationFrameMax frameMax(&form, fire.FrameCount());
    dialog(frameMax, "animation-frame-count.png");
    TFormEDAnimationFrameTool frameTool(&form, fire);
    dialog(frameTool, "animation-frame-tool.png");
    TFormEDAnimationComplement complement(&form, fire);
    dialog(complement, "animation-complement.png");
    TFormEDAnimationManyCell many(&form, fire);
    // Frames 3 and 4 are checked, the two that hold the added cells.
    many.FrameList()->item(3)->setCheckState(Qt::Checked);
    many.FrameList()->item(4)->setCheckState(Qt::Checked);
    many.CellChecks()[1]->setChecked(true);
    many.CheckColours()->setChecked(true);
    many.Levels()[0].SetValue(160);
    dialog(many, "animation-many-cells.png");
    TFormEDAnimationTiming timing(&form, fire.FrameCount());
    // Timeline entry 1 after sorting, the second entry of the record.
    timing.SetTiming(*fire.Timings.At(1));
    dialog(timing, "animation-timing.png");
    TFormEDAnimationCell cell(&form);
    cell.SetCell(*fire.Frames.At(4)->Cells.At(1));
    dialog(cell, "animation-cell.png");
    // The troop page: four members, the second battle event page with its conditions and script.
    {
        TVudMonGroupItem& troop = *db.MonGroups().Find(1);
        troop.Members.Clear();
        for (int id : {1, 3, 1, 4})
            troop.Members.Append()->MonsterID = id;
        TVudBattleEventPageItem* page = troop.Pages.Obtain(2);
        // The page is triggered by both a turn and an enemy's HP.
        page->Trigger.Flags = TVudBattleEventTrigger::tfTurn | TVudBattleEventTrigger::tfEnemyHp;
        page->Trigger.TurnA = 2;
        page->Trigger.EnemyIndex = 1;
        page->Trigger.EnemyHpMax = 50;
        page->Script.Lines.insert(page->Script.Lines.begin(),
                                  {TVudEventScriptLine(ccMessage, 0, "¡No os dejaré pasar!"),
                                   TVudEventScriptLine(ccWait, 0, "", {10})});
        // The literals above are UTF-8 in the source; every line's text goes through ToCp1252
        // before it is shown.
        for (auto& line : page->Script.Lines)
            line.Text = ToCp1252(QString::fromUtf8(line.Text.c_str()));
        form.SelectTab(TFormDataBase::tabTroops);
        auto* troops = qobject_cast<TFormEDMonGroup*>(form.Page());
        troops->AlignMembers();
        troops->AutoName();
        // Tab index 1 is the battle event page obtained with ID 2 above.
        troops->PageTabs()->setCurrentIndex(1);
        troops->Layout()->SetSelected(1);
        ok &= save(run, form, TFormDataBase::tabTroops, QStringLiteral("database-troops.png"));

        TFormEDMonGroupBattleEventTrigger trigger(&form, db, troop);
        trigger.SetTrigger(page->Trigger);
        ok &= run.Save(trigger, QStringLiteral("database-troop-trigger.png"), 5);

        TFormEDMonGroupBattleTest test(&form, db, troop.ID, ToStoragePath(project));
        test.SetPartySize(3);
        test.SlotTabs()->setCurrentIndex(1);
        ok &= run.Save(test, QStringLiteral("database-battle-test.png"), 5);
    }

    // The skill page with its preview on a frame of the skill's animation.
    form.SelectTab(TFormDataBase::tabSkills);
    // The events are processed first, then the preview is drawn on frame 4 and saved with no
    // further settling, before its own timer can move it on.
    run.Settle(5);
    // Drawn after the events: the preview's own timer would move it on.
    qobject_cast<TFormEDSkill*>(form.Page())->Preview()->DrawFrame(4);
    ok &= run.Save(form, QStringLiteral("database-skills.png"), 0);

    // The hero page's growth dialogs over the first hero.
    const TVudPlayerItem& hero = *db.Players().At(0);
    TFormEDPlayerExp exp(&form);
    exp.SetValues(hero.ExpBase, hero.ExpExtra, hero.ExpCorrection);
    dialog(exp, "database-hero-experience.png");
    TFormEDPlayerParameter curves(&form);
    curves.SetCurves(hero, cvAttack);
    dialog(curves, "database-hero-curves.png");
    TFormEDPlayerBalance balance(&form, db);
    dialog(balance, "database-hero-balance.png");
    // The exit code is 0 only if every picture was saved.
    return ok ? 0 : 1;
}
