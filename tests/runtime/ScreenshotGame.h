// The sample project for the picture tools: made in a scratch folder, with the registry kept in
// that folder too, and loaded as the game reads it.
#pragma once
#include <QString>

struct TGameProject;

// False with the reason written on standard error.
bool PrepareScreenshotGame(const QString& scratch, const QString& program, TGameProject& game);
