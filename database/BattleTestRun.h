// The battle test overwrites the project's database file with the database in memory while the
// game runs, and puts the previous file back afterwards. The previous file is kept beside the
// project's one (TFPLAY.ldb.prueba.bak, or the mark TFPLAY.ldb.prueba.nada when there was
// none), so that an editor killed during the test leaves it where opening the project finds it.
// Every put-back is atomic: the file is written beside and renamed over.
#pragma once
#include <filesystem>
#include <functional>

inline const char kBattleTestBackupName[] = "TFPLAY.ldb.prueba.bak";
inline const char kBattleTestNoFileName[] = "TFPLAY.ldb.prueba.nada";

inline const char kBattleTestBackupError[] =
    "No se pudo crear el archivo temporal. No se puede ejecutar la prueba de batalla.";
inline const char kBattleTestStartError[] =
    "No se pudo iniciar el proceso. No se puede ejecutar la prueba de batalla.";
inline const char kBattleTestRecovered[] =
    "Una prueba de batalla anterior no terminó: se ha restaurado la base de datos del proyecto "
    "tal como estaba antes de la prueba.";

// What the test does on the way; each may throw, and what was begun is undone.
struct TBattleTestSteps {
    std::function<void()> ReleaseSound;
    std::function<void()> RecreateSound;
    // Writes the database in memory to <folder>/TFPLAY.ldb.
    std::function<void(const std::filesystem::path& folder)> SaveDataBase;
    // Starts the game and returns once it has ended; false when it could not start.
    std::function<bool()> RunGame;
};

enum class TBattleTestOutcome { Played, BackupFailed, StartFailed };

// Backup, release the sound, save, run, put the file back, recreate the sound. An error after
// the backup puts the previous file back before it is passed on.
TBattleTestOutcome RunBattleTestSequence(const std::filesystem::path& projectFolder,
                                         const TBattleTestSteps& steps);

// Puts back what a test that did not finish left (the editor was killed while the game ran).
// True when the database file was restored or removed. Throws when it cannot be done.
bool RecoverBattleTestBackup(const std::filesystem::path& projectFolder);
