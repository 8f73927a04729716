// Commands that write into a project take the project's lock while they write, as an editor
// holds it while the project is open: a project open in an editor is refused (exit 1), never
// changed behind the editor's back, and no editor opens it halfway through the write. (A build
// without the platform layer has no lock and locks nothing.)
#pragma once
#include <filesystem>
#include <memory>
#include <ostream>

class TProjectLock;

class TProjectWriteLock {
public:
    // Locks the project `file` is about to be written into: its folder, or the project above a
    // material folder. Nothing is locked when it lies in no project. Throws EVudError naming the
    // editor that has the project; a lock left by a process that ended is taken over with a
    // notice on `err`.
    static TProjectWriteLock ForFile(const std::filesystem::path& file, std::ostream& err);
    // The same for a project folder named on the command line.
    static TProjectWriteLock ForProject(const std::filesystem::path& folder, std::ostream& err);

private:
    std::shared_ptr<TProjectLock> lock;
};
