// The stage family's dialogs, one table per file; EvCmdFormsStage.cpp joins them.
#pragma once
#include "EvCmdForms.h"

std::span<const TEvCmdFormEntry> ScreenForms();
std::span<const TEvCmdFormEntry> PlaceForms();
std::span<const TEvCmdFormEntry> HeroLooksForms();
std::span<const TEvCmdFormEntry> ShopForms();
std::span<const TEvCmdFormEntry> PictureForms();
std::span<const TEvCmdFormEntry> MapSettingsForms();
std::span<const TEvCmdFormEntry> AnimationForms();
