/*
 * Maps a database tab number to a new editor page created as a child of the given widget, not yet
 * set up.
 */
#include "DataBasePages.h"

#include "EDAnimation.h"
#include "EDAttrib.h"
#include "EDChipSet.h"
#include "EDCommonEvent.h"
#include "EDGround.h"
#include "EDItem.h"
#include "EDMonGroup.h"
#include "EDMonster.h"
#include "EDPlayer.h"
#include "EDSkill.h"
#include "EDStatus.h"
#include "EDSystem.h"
#include "EDVocabulary.h"

TFormDataBaseBase* MakeDataBasePage(int tab, QWidget* parent)
{
    // The cases follow the enumerators, not their order: tabTroops, the fifth tab (4), is tested
    // first here.
    switch (tab) {
    case tabTroops:
        return new TFormEDMonGroup(parent);
    case tabHeroes:
        return new TFormEDPlayer(parent);
    case tabSkills:
        return new TFormEDSkill(parent);
    case tabItems:
        return new TFormEDItem(parent);
    case tabEnemies:
        return new TFormEDMonster(parent);
    case tabAttributes:
        return new TFormEDAttrib(parent);
    case tabConditions:
        return new TFormEDStatus(parent);
    case tabAnimations:
        return new TFormEDAnimation(parent);
    case tabTerrains:
        return new TFormEDGround(parent);
    case tabChipSets:
        return new TFormEDChipSet(parent);
    case tabVocabulary:
        return new TFormEDVocabulary(parent);
    case tabSystem:
        return new TFormEDSystem(parent);
    case tabCommonEvents:
        return new TFormEDCommonEvent(parent);
    // Any number that names no tab, e.g. -1 or 13, gets the placeholder page.
    default:
        return new TFormDataPending(parent);
    }
}
