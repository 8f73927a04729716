// The form dialogs, registered by family: each family's file lists its own codes, so adding a
// dialog never touches another family's table.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

class QWidget;
class TFormEvCmdBase;
struct TCommandDialog;

using TEvCmdFormMaker = std::unique_ptr<TFormEvCmdBase> (*)(const TCommandDialog&, QWidget*);

struct TEvCmdFormEntry {
    int32_t Code;
    TEvCmdFormMaker Make;
};

template <class T>
std::unique_ptr<TFormEvCmdBase> MakeEvCmdForm(const TCommandDialog& d, QWidget* owner)
{
    return std::make_unique<T>(d, owner);
}

// Messages, flow, switches, variables, items, party, heroes, conditions and battle branches.
std::span<const TEvCmdFormEntry> LogicForms();
// Heroes' looks, system, battles, shops and inns, movement, screen, pictures, sound, map changes.
std::span<const TEvCmdFormEntry> StageForms();
