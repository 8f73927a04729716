// The sample game that ships in the program folder (Sample/): "Nuevo Proyecto" may start a
// project from it.
#pragma once
#include <QString>

// Whether the program folder holds it.
bool SampleGameAvailable();
// Puts the sample game's database, map tree and maps into a new project's folder, over what the
// templates put there; false when one cannot be copied.
bool CopySampleGame(const QString& projectFolder);
