// The stage family's dialogs, one table per file; EvCmdFormsStage.cpp joins them.
#pragma once
#include "EvCmdForms.h"

std::span<const TEvCmdFormEntry> ScreenForms();
