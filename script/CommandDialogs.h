// The dialogs that create and change event commands: for every code that has one, its button in
// the two command choosers, the dialog's caption, its kind and what it opens. The choosers,
// EditLines and the help context are driven by this table.
#pragma once
#include <cstdint>
#include <span>

// Form: a window of controls. Immediate: the line is made without a window. Picker: a picker
// opens straight away and its result becomes the line.
enum class TDialogKind : uint8_t { Form, Immediate, Picker };

// What a dialog opens, as bits.
enum TDialogOpens : uint32_t {
    dlgSwitch = 1u << 0,   // the switch chooser
    dlgVariable = 1u << 1, // the variable chooser
    dlgFace = 1u << 2,
    dlgCharSet = 1u << 3,
    dlgMusic = 1u << 4,
    dlgSound = 1u << 5,
    dlgSystem = 1u << 6,
    dlgBackdrop = 1u << 7,
    dlgPlace = 1u << 8,     // the place chooser
    dlgMoveRoute = 1u << 9, // the move route editor
    dlgPicture = 1u << 10,
    dlgPictureEx = 1u << 11, // the picture's further attributes
    dlgMovie = 1u << 12,
    dlgPanorama = 1u << 13,
    dlgReplChip = 1u << 14, // the tile chooser
    dlgHeroCondition = 1u << 15,
};

inline constexpr int kChooserTabs = 3;
inline constexpr int kChooserTabButtons = 30;
inline constexpr int kChooserButtons = kChooserTabs * kChooserTabButtons;
inline constexpr int kBattleButtons = 32;

struct TCommandDialog {
    int32_t Code = 0;
    int16_t ChooserIndex = -1; // button of the map and common event chooser (tab = index / 30)
    const char* ChooserText = nullptr;
    int16_t BattleIndex = -1; // button of the troop page chooser
    const char* BattleText = nullptr;
    const char* Caption = "";
    TDialogKind Kind = TDialogKind::Form;
    uint32_t Opens = 0;

    // The help topic of a command's dialog is its code.
    int HelpContext() const { return Code; }
    bool InChooser() const { return ChooserIndex >= 0; }
    bool InBattleChooser() const { return BattleIndex >= 0; }
};

// Null for a code without a dialog (end of script, placeholders, labels, continuations).
const TCommandDialog* FindCommandDialog(int32_t code);
// The dialog of button `index` of the map chooser (0..89) or the battle chooser (0..31).
const TCommandDialog* ChooserDialog(int index);
const TCommandDialog* BattleChooserDialog(int index);
// Every entry, in ascending code order.
std::span<const TCommandDialog> AllCommandDialogs();
