// Not a test: the conditional branch (both tabs), the variable operation and the hero condition
// dialog, saved as pictures (run under Xvfb):
//   evcmd_logic_screenshot <output folder>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "EvCmdIf2.h"
#include "LogicTestWorld.h"
#include "ScreenshotRun.h"

int main(int argc, char** argv)
{
    // Each SaveActive result is and-ed into ok, so any failed picture makes the process exit with
    // 1 while the remaining pictures are still saved.
    TScreenshotRun run(argc, argv);
    TLogicTestWorld world;
    bool ok = true;

    TVudEventScriptList branch;
    branch.Add({12010, 0, "", {1, 2, 1, 3, 1, 1}});
    auto condition = world.Open(12010, world.MapContext(), branch);
    // The first tab is saved with the given line. The hero radio is then clicked and the second
    // tab made current before the second picture.
    ok &= run.SaveActive(*condition, QStringLiteral("evcmd-condition-tab1.png"));
    condition->findChild<QRadioButton*>(QStringLiteral("RadioKindHero"))->click();
    condition->findChild<QTabWidget*>(QStringLiteral("PageControl"))->setCurrentIndex(1);
    ok &= run.SaveActive(*condition, QStringLiteral("evcmd-condition-tab2.png"));

    TVudEventScriptList variable;
    variable.Add({10220, 0, "", {1, 2, 3, 1, 5, 2, 6}});
    auto operation = world.Open(10220, world.MapContext(), variable);
    ok &= run.SaveActive(*operation, QStringLiteral("evcmd-variable.png"));
    // The same code as the previous picture, opened with the battle context and no lines, for its
    // battle layout.
    auto battle = world.Open(10220, world.BattleContext(), {});
    ok &= run.SaveActive(*battle, QStringLiteral("evcmd-variable-battle.png"));

    // A few more of the family, as a new command shows them.
    const std::pair<int, const char*> more[] = {
        {10230, "evcmd-timer.png"},      {10450, "evcmd-equipment.png"},
        {10500, "evcmd-damage.png"},     {11610, "evcmd-key-input.png"},
        {12330, "evcmd-call-event.png"}, {13110, "evcmd-enemy-hp.png"}};
    for (const auto& [code, file] : more) {
        // Codes above 13000 open with the battle context and the rest with the map context, each
        // as a new command with no lines.
        auto form = world.Open(code, code > 13000 ? world.BattleContext() : world.MapContext(), {});
        ok &= run.SaveActive(*form, QString::fromLatin1(file));
    }

    // The hero dialog is given the condition form as its parent. Its test, value and name are set
    // before it is saved.
    TFormEvCmdIf2 hero(condition.get());
    hero.Test = TFormEvCmdIf2::htSkill;
    hero.Value = 2;
    hero.Name = QStringLiteral("Alex");
    ok &= run.SaveActive(hero, QStringLiteral("evcmd-hero-condition.png"));
    return ok ? 0 : 1;
}
