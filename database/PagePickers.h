// The modal pickers the record pages open for a switch or a sound; values are written only on
// "Aceptar".
#pragma once

class QWidget;
class TFormDataBaseBase;
class TVudSound;

struct TSwitchPick {
    bool Chosen = false;
    int ID = 0;
    // The picker renamed switches or changed their count: the page is modified even when the
    // picker was cancelled.
    bool NamesChanged = false;
};
TSwitchPick PickSwitch(TFormDataBaseBase* page, QWidget* owner, int id);
class TVudDataBase;
class TVudMap;
class TVudMapTree;
TSwitchPick PickSwitch(QWidget* owner, TVudDataBase* db, TVudMapTree* tree, const TVudMap* map,
                       int id);
// True when the sound was chosen and stored into `sound`.
bool PickSound(QWidget* owner, TVudSound& sound);
