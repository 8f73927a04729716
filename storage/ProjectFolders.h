#pragma once
#include <filesystem>
#include <functional>

// Where a project's files live: the project folder, and the scratch folder that keeps the work
// copies of maps edited and not yet saved. EnsureScratch, when given, makes the scratch folder
// again before a work copy is written into it (a folder that vanished under a running editor must
// not stop it from keeping edits). Storage never picks a folder itself: its callers pass them.
struct TProjectFolders {
    std::filesystem::path Project;
    std::filesystem::path Scratch;
    std::function<bool()> EnsureScratch;
};
