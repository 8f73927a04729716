/*
 * Keeps a process-wide record of files whose tolerant load hit damage. Three pieces of state sit
 * behind one mutex: the problems still waiting to be shown (at most one per file), the set of
 * files currently marked damaged, and the copies kept before an overwrite. Paths are compared
 * through key, so different spellings of the same file meet. The expected order is: a load calls
 * ReportLoadProblem; the editor calls TakeLoadProblems; a save calls KeepDamagedOriginal, then
 * writes, then calls DamagedFileSaved; closing the project calls ForgetDamagedFiles.
 * TToleratedDamage is separate from this: it is a per-thread stack of scopes that counts damage
 * while a load runs.
 */
#include "LoadProblems.h"

#include <algorithm>
#include <ctime>
#include <mutex>
#include <set>
#include <utility>

#include "AtomicFile.h"
#include "VudError.h"

namespace fs = std::filesystem;

// The literal is split because a hex escape keeps consuming hex digits, and the following "a" and
// "d" are hex digits.
const char* const kDamagedFolderName = "Da\xc3\xb1"
                                       "ados";

namespace {
std::mutex gMutex;
std::vector<TLoadProblem> gPending;
std::set<fs::path> gDamaged;
std::vector<TKeptOriginal> gKept;

// Falls back to the path as given when absolute fails. Normalisation is purely lexical, so "a/./b"
// and "a/b" match, but symlinks and letter case are not resolved.
fs::path key(const fs::path& file)
{
    std::error_code ec;
    fs::path abs = fs::absolute(file, ec);
    return (ec ? file : abs).lexically_normal();
}

std::string stamp()
{
    const std::time_t now = std::time(nullptr);
    char buf[32] = "";
    if (const std::tm* tm = std::localtime(&now))
        std::strftime(buf, sizeof buf, "%Y-%m-%d-%H%M%S", tm);
    return buf;
}
} // namespace

namespace {
// Innermost tolerant scope on this thread. Each scope links to the one it replaced, so scopes nest
// and unwind in reverse order.
thread_local TToleratedDamage* tScope = nullptr;
}

TToleratedDamage::TToleratedDamage() : outer(tScope)
{
    tScope = this;
}

// Restores the enclosing scope, so scopes must end in the reverse order of their creation, as they
// do with automatic objects.
TToleratedDamage::~TToleratedDamage()
{
    tScope = outer;
}

bool TToleratedDamage::Active()
{
    return tScope != nullptr;
}

void TToleratedDamage::Note(const std::string& reason)
{
    if (!tScope)
        return;
    // Damage is counted only in the innermost scope, and only the first reason is kept.
    if (tScope->Count++ == 0)
        tScope->FirstReason = reason;
}

// The parenthesised reason is left off when it is empty.
std::string DescribeLoadProblem(const TLoadProblem& problem)
{
    std::string text = problem.File.filename().string() + ": " + problem.What;
    if (!problem.Reason.empty())
        text += " (" + problem.Reason + ")";
    return text;
}

void ReportLoadProblem(TLoadProblem problem)
{
    const std::lock_guard lock(gMutex);
    const fs::path k = key(problem.File);
    gDamaged.insert(k);
    // Removes any earlier pending problem for the same file so that only the newest is shown, and
    // it moves to the end of the list.
    auto same = [&](const TLoadProblem& p) { return key(p.File) == k; };
    std::erase_if(gPending, same);
    gPending.push_back(std::move(problem));
}

std::vector<TLoadProblem> TakeLoadProblems()
{
    const std::lock_guard lock(gMutex);
    return std::exchange(gPending, {});
}

bool IsDamagedFile(const fs::path& file)
{
    const std::lock_guard lock(gMutex);
    return gDamaged.count(key(file)) != 0;
}

void ForgetDamagedFile(const fs::path& file)
{
    const std::lock_guard lock(gMutex);
    gDamaged.erase(key(file));
}

void ForgetDamagedFiles()
{
    const std::lock_guard lock(gMutex);
    gDamaged.clear();
    gPending.clear();
    gKept.clear();
}

fs::path DamagedFolderFor(const fs::path& file, const fs::path& projectFolder)
{
    return (projectFolder.empty() ? key(file).parent_path() : projectFolder) / kDamagedFolderName;
}

fs::path KeepDamagedOriginal(const fs::path& file, const fs::path& projectFolder)
{
    std::error_code ec;
    // Returns nothing for files not marked damaged, or ones that are missing or not regular files.
    // The mutex is not held during the copy; it is taken again only to record the result.
    if (!IsDamagedFile(file) || !fs::is_regular_file(file, ec))
        return {};
    const fs::path folder = DamagedFolderFor(file, projectFolder);
    const std::string base = file.filename().string() + "." + stamp();
    fs::path copy = folder / base;
    // Tries "<name>.<stamp>", then "-2", "-3" and so on up to "-999". If all of them exist, the
    // check below fails the save.
    for (int n = 2; fs::exists(copy, ec) && n < 1000; ++n)
        copy = folder / (base + "-" + std::to_string(n));
    // Any EVudError raised here, including the deliberate one for an exhausted name, turns into a
    // single message naming the file and the folder. A failure of create_directories only surfaces
    // when the write fails.
    try {
        fs::create_directories(folder, ec);
        if (fs::exists(copy, ec))
            throw EVudError("");
        SaveFileAtomic(copy, ReadWholeFile(file));
    } catch (const EVudError&) {
        throw EVudError("No se pudo guardar una copia del archivo dañado " + file.string() +
                        " en " + folder.string() + "; no se ha escrito encima.");
    }
    const std::lock_guard lock(gMutex);
    gKept.push_back({file, copy});
    return copy;
}

void DamagedFileSaved(const fs::path& file)
{
    ForgetDamagedFile(file);
}

std::vector<TKeptOriginal> TakeKeptOriginals()
{
    const std::lock_guard lock(gMutex);
    return std::exchange(gKept, {});
}
