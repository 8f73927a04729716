// The makers of the form dialogs of the logic family (messages, flow, switches, variables, items,
// party, heroes, conditions, battle commands), for the family's table.
#pragma once
#include <memory>

#include "EvCmdBase.h"

// The makers of the family's table (EvCmdFormsLogic.cpp).
std::unique_ptr<TFormEvCmdBase> MakeEvCmd10120(const TCommandDialog&, QWidget*);
std::unique_ptr<TFormEvCmdBase> MakeEvCmd10130(const TCommandDialog&, QWidget*);
std::unique_ptr<TFormEvCmdBase> MakeEvCmd10150(const TCommandDialog&, QWidget*);
std::unique_ptr<TFormEvCmdBase> MakeEvCmd10210(const TCommandDialog&, QWidget*);
std::unique_ptr<TFormEvCmdBase> MakeEvCmd10220(const TCommandDialog&, QWidget*);
std::unique_ptr<TFormEvCmdBase> MakeEvCmd10230(const TCommandDialog&, QWidget*);
std::unique_ptr<TFormEvCmdBase> MakeEvCmd10310(const TCommandDialog&, QWidget*);
std::unique_ptr<TFormEvCmdBase> MakeEvCmd10320(const TCommandDialog&, QWidget*);
std::unique_ptr<TFormEvCmdBase> MakeEvCmd10330(const TCommandDialog&, QWidget*);
std::unique_ptr<TFormEvCmdBase> MakeEvCmdHero(const TCommandDialog&, QWidget*); // 10410 to 10500
std::unique_ptr<TFormEvCmdBase> MakeEvCmd11610(const TCommandDialog&, QWidget*);
std::unique_ptr<TFormEvCmdBase> MakeEvCmd12010(const TCommandDialog&, QWidget*);
std::unique_ptr<TFormEvCmdBase> MakeEvCmdLabel(const TCommandDialog&, QWidget*); // 12110, 12120
std::unique_ptr<TFormEvCmdBase> MakeEvCmd12330(const TCommandDialog&, QWidget*);
std::unique_ptr<TFormEvCmdBase> MakeEvCmd12410(const TCommandDialog&, QWidget*);
std::unique_ptr<TFormEvCmdBase> MakeEvCmdEnemy(const TCommandDialog&, QWidget*); // 13110 to 13150
std::unique_ptr<TFormEvCmdBase> MakeEvCmd13310(const TCommandDialog&, QWidget*);
