// The words the editor uses for damaged project files: what lenient loads could not read, and
// where the originals went when a save replaced them.
#pragma once
#include <QString>
#include <vector>

struct TLoadProblem;
struct TKeptOriginal;

// One message listing every damaged file; empty when there is none.
QString DamagedFilesMessage(const std::vector<TLoadProblem>& problems);
// Where the originals of damaged files were kept; empty when none was.
QString KeptOriginalsMessage(const std::vector<TKeptOriginal>& kept);
// The status bar's short note while a damaged map is shown.
QString DamagedMapNote();
