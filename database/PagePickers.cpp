/*
 * Opens the switch chooser or the sound chooser as one call each, and copies the result back only
 * on acceptance.
 */
#include "PagePickers.h"

#include "DataBaseBase.h"
#include "LD_Music.h"
#include "RememberedValues.h"
#include "SelSound.h"
#include "SelSwitch.h"
#include "TextCodec.h"

TSwitchPick PickSwitch(TFormDataBaseBase* page, QWidget* owner, int id)
{
    // Takes the database, map tree and current map from the page.
    return PickSwitch(owner, page->DataBase, page->MapTree, page->CurrentMap, id);
}

TSwitchPick PickSwitch(QWidget* owner, TVudDataBase* db, TVudMapTree* tree, const TVudMap* map,
                       int id)
{
    TFormSelSwitch chooser(owner, db);
    chooser.MapTree = tree;
    chooser.Map = map;
    // Records the starting ID under the chooser key before the dialog runs.
    Remembered().SetInt(TRememberedValues::kChoosers, "switch", id);
    TSwitchPick pick;
    // An accepted ID of 0 or below counts as not chosen, and the given ID is kept.
    pick.Chosen = chooser.exec() == QDialog::Accepted && chooser.ChosenID() > 0;
    pick.ID = pick.Chosen ? chooser.ChosenID() : id;
    // Copied even when cancelled, because renames can happen either way.
    pick.NamesChanged = chooser.NamesChanged;
    return pick;
}

bool PickSound(QWidget* owner, TVudSound& sound)
{
    TSoundSetting s{FromCp1252(sound.Name), sound.Volume, sound.Tempo, sound.Balance};
    // A cancelled dialog leaves every field of the sound untouched.
    if (!TFormSelSound(owner).Execute(s))
        return false;
    sound.Name = ToCp1252(s.Name);
    sound.Volume = s.Volume;
    sound.Tempo = s.Tempo;
    sound.Balance = s.Balance;
    return true;
}
