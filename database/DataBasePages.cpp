#include "DataBasePages.h"

#include "DataBaseForm.h"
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
    switch (tab) {
    case TFormDataBase::tabTroops:
        return new TFormEDMonGroup(parent);
    case TFormDataBase::tabHeroes:
        return new TFormEDPlayer(parent);
    case TFormDataBase::tabSkills:
        return new TFormEDSkill(parent);
    case TFormDataBase::tabItems:
        return new TFormEDItem(parent);
    case TFormDataBase::tabEnemies:
        return new TFormEDMonster(parent);
    case TFormDataBase::tabAttributes:
        return new TFormEDAttrib(parent);
    case TFormDataBase::tabConditions:
        return new TFormEDStatus(parent);
    case TFormDataBase::tabAnimations:
        return new TFormEDAnimation(parent);
    case TFormDataBase::tabTerrains:
        return new TFormEDGround(parent);
    case TFormDataBase::tabChipSets:
        return new TFormEDChipSet(parent);
    case TFormDataBase::tabVocabulary:
        return new TFormEDVocabulary(parent);
    case TFormDataBase::tabSystem:
        return new TFormEDSystem(parent);
    case TFormDataBase::tabCommonEvents:
        return new TFormEDCommonEvent(parent);
    default:
        return new TFormDataPending(parent);
    }
}
