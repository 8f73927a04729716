// The page of each tab of the database window.
#pragma once

class QWidget;

// The database window's tabs, in the order they are shown.
enum TDataBaseTab {
    tabHeroes,
    tabSkills,
    tabItems,
    tabEnemies,
    tabTroops,
    tabAttributes,
    tabConditions,
    tabAnimations,
    tabTerrains,
    tabChipSets,
    tabVocabulary,
    tabSystem,
    tabCommonEvents,
};
inline constexpr int kDataBaseTabCount = 13;

class TFormDataBaseBase;

// A new page for tab 0..12 (a "not available yet" page for the tabs still to come).
TFormDataBaseBase* MakeDataBasePage(int tab, QWidget* parent);
