/*
 * Implements the project's history steps and the link that turns the map document's edits into
 * them. A map step replays its edit on its own map, shown first. A tree step holds snapshots of
 * the tree, its node marks, its deleted list and the touched maps' work copies, and apply puts one
 * back. Before any step runs, Refusal checks that its files still match what the editor last wrote
 * or read. Tree apply stashes the edited map, rewrites the tree and files, reloads the active map
 * and then signals the views.
 */
#include "ProjectSteps.h"

#include "AtomicFile.h"
#include "LD_MapTree.h"
#include "Project.h"
#include "VudError.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Returns nullopt when there is no regular file, so an absent file differs from an empty one; a
// failed status check also counts as absent.
std::optional<std::vector<std::uint8_t>> readIfThere(const fs::path& file)
{
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return std::nullopt;
    return ReadWholeFile(file);
}

// Nullopt means the file must not exist. Parent folders are made again in case the scratch folder
// went, and removing a file that is already gone raises no error.
void putOrRemove(const fs::path& file, const std::optional<std::vector<std::uint8_t>>& bytes)
{
    if (bytes) {
        fs::create_directories(file.parent_path());
        SaveFileAtomic(file, *bytes);
        return;
    }
    std::error_code ec;
    fs::remove(file, ec);
}

std::size_t bytesOf(const std::vector<std::pair<int, std::optional<std::vector<std::uint8_t>>>>& v)
{
    // Counts every reserved slot and each held buffer's capacity: 3 entries of 1000 bytes give 3 *
    // sizeof(entry) + 3000.
    std::size_t n = v.capacity() * sizeof v[0];
    for (const auto& [id, bytes] : v)
        if (bytes)
            n += bytes->capacity();
    return n;
}

class TProjectMapLink : public TMapHistoryLink {
public:
    explicit TProjectMapLink(TProject& project) : FProject(project) {}
    void PushEdit(std::unique_ptr<TMapEdit> edit) override
    {
        // The step is tagged with the ID of the map that is open when the edit is pushed.
        FProject.History().Push(std::make_unique<TMapStep>(FProject.Map().ID, std::move(edit)));
    }
    TMapEdit* NewestEdit() override
    {
        auto* step = dynamic_cast<TMapStep*>(FProject.History().Newest());
        // Null when the newest step is not a map step or belongs to another map, so edits never
        // merge across maps.
        return step && step->MapID() == FProject.Map().ID ? &step->Edit() : nullptr;
    }
    bool UndoStep() override { return FProject.Undo(); }
    bool RedoStep() override { return FProject.Redo(); }
    int UndoSteps() const override { return FProject.History().UndoCount(); }
    int RedoSteps() const override { return FProject.History().RedoCount(); }
    std::string UndoStepText() const override { return FProject.History().UndoText(); }
    std::string RedoStepText() const override { return FProject.History().RedoText(); }
    std::size_t StepBytes() const override { return FProject.History().MemoryBytes(); }

private:
    TProject& FProject;
};

} // namespace

std::unique_ptr<TMapHistoryLink> MakeProjectMapLink(TProject& project)
{
    return std::make_unique<TProjectMapLink>(project);
}

// --- TMapStep -------------------------------------------------------------------------------

std::string TMapStep::Refusal(const TProject& project) const
{
    TProject& p = const_cast<TProject&>(project);
    // A step on the map that is open and has a size acts on memory, so no file is checked;
    // otherwise ShowMap will read the work copy for a marked node, else the project file, and that
    // file must be as noted.
    if (p.Map().ID == FMapID && p.Map().Width > 0)
        return {};
    const TVudMapTreeItem* node = p.MapTree().Find(FMapID);
    const fs::path file =
        (node && node->Modified ? p.Folders().Scratch : p.Folders().Project) / MapFileName(FMapID);
    if (project.FileAsKnown(file))
        return {};
    return "El archivo " + MapFileName(FMapID) +
           " ha cambiado fuera del editor. No se puede deshacer ni rehacer \"" + Text() +
           "\" sin sobrescribirlo.";
}

void TMapStep::Undo(TProject& project)
{
    // Shows the step's map first so that Apply works on the map the edit belongs to; true undoes.
    project.ShowMap(FMapID);
    project.MapDocument().History().Apply(*FEdit, project.Map(), true);
}

void TMapStep::Redo(TProject& project)
{
    project.ShowMap(FMapID);
    project.MapDocument().History().Apply(*FEdit, project.Map(), false);
}

// --- TTreeStep ------------------------------------------------------------------------------

std::size_t TTreeState::Bytes() const
{
    // Each marked or deleted ID is counted as 4 bytes.
    return Tree.capacity() + (Modified.capacity() + Deleted.capacity()) * 4 + bytesOf(Work);
}

std::size_t TTreeStep::Bytes() const
{
    return sizeof *this + FText.size() + FMaps.capacity() * sizeof(int) + Before.Bytes() +
           After.Bytes() + bytesOf(ProjectFiles);
}

TTreeState TTreeStep::Capture(TProject& project, const std::vector<int>& maps)
{
    TVudMapTree& tree = project.MapTree();
    TTreeState s;
    TWriter w;
    // The tree as written to its stream, then the marked node IDs, the deleted list and each
    // listed map's work copy (nullopt when it has none).
    tree.SaveTreeToStream(w);
    s.Tree = std::move(w.Buf);
    for (int i = 0; i < tree.Count(); ++i)
        if (tree.At(i)->Modified)
            s.Modified.push_back(tree.At(i)->ID);
    s.Deleted = tree.DeletedMaps;
    for (int id : maps)
        s.Work.emplace_back(id, readIfThere(tree.Folders.Scratch / MapFileName(id)));
    return s;
}

std::string TTreeStep::Refusal(const TProject& project) const
{
    const TProjectFolders& folders = const_cast<TProject&>(project).Folders();
    // Both the project file and the work copy of every touched map must be as known; the first one
    // that differs refuses the step.
    for (int id : FMaps)
        for (const fs::path& file :
             {folders.Project / MapFileName(id), folders.Scratch / MapFileName(id)})
            if (!project.FileAsKnown(file))
                return "El archivo " + MapFileName(id) +
                       " ha cambiado fuera del editor. No se puede deshacer ni rehacer \"" + FText +
                       "\" sin sobrescribirlo.";
    return {};
}

// Puts the tree and the touched maps' files as `to` has them. When the maps were saved since
// the step was done, what is saved stays and what differs from it is marked to be saved again.
void TTreeStep::apply(TProject& project, const TTreeState& to)
{
    // Runs first so the edited map's changes reach its work copy before files are replaced; if it
    // throws, nothing has changed yet.
    project.StashCurrentMap();
    // The touched maps' work copies as `to` has them (an entry left out is as before the step).
    std::vector<std::pair<int, std::optional<std::vector<std::uint8_t>>>> works = to.Work;
    // A map that `to` leaves out gets the work copy it had before the step.
    for (const auto& before : Before.Work)
        if (std::none_of(works.begin(), works.end(),
                         [&](const auto& w) { return w.first == before.first; }))
            works.push_back(before);
    TVudMapTree& tree = project.MapTree();
    const TProjectFolders& folders = tree.Folders;
    // True when no save came between the step and now, so the snapshot's files and marks can be
    // put back exactly.
    const bool exact = project.Saves() == FSaves;
    std::set<int> markedNow, mapsNow, nodesBefore;
    // Marks, map IDs and node IDs are taken from the tree as it stands before the snapshot is
    // loaded.
    for (int i = 0; i < tree.Count(); ++i) {
        nodesBefore.insert(tree.At(i)->ID);
        if (tree.At(i)->Modified)
            markedNow.insert(tree.At(i)->ID);
        if (tree.At(i)->NodeType == ntMap)
            mapsNow.insert(tree.At(i)->ID);
    }
    // The deleted list as it stands now, used when a save came in between.
    std::vector<std::int32_t> deleted = tree.DeletedMaps;
    TReader r(to.Tree);
    tree.LoadTreeFromStream(r);
    const auto touched = [this](int id) {
        return std::find(FMaps.begin(), FMaps.end(), id) != FMaps.end();
    };
    for (int i = 0; i < tree.Count(); ++i) {
        TVudMapTreeItem* node = tree.At(i);
        const bool markedThen =
            std::find(to.Modified.begin(), to.Modified.end(), node->ID) != to.Modified.end();
        // The touched maps are marked as their work copies are put back; the others keep
        // their own mark (their work copies are as they are now); an entry that comes back
        // has the mark it had.
        if (exact && touched(node->ID))
            node->Modified = markedThen;
        else if (markedNow.count(node->ID) || nodesBefore.count(node->ID))
            node->Modified = markedNow.count(node->ID) > 0;
        else
            node->Modified =
                markedThen && (node->NodeType != ntMap || TVudMap::HasWork(folders, node->ID));
    }
    // With no save in between, the deleted list and the work copies are taken as `to` has them.
    if (exact) {
        tree.DeletedMaps = to.Deleted;
        for (const auto& [id, bytes] : works)
            putOrRemove(folders.Scratch / MapFileName(id), bytes);
    } else {
        // A map that existed now but is gone or no longer a map goes on the deleted list once, so
        // the next save removes its file.
        for (int id : mapsNow) {
            const TVudMapTreeItem* node = tree.Find(id);
            if ((!node || node->NodeType != ntMap) &&
                std::find(deleted.begin(), deleted.end(), id) == deleted.end())
                deleted.push_back(id);
        }
        tree.DeletedMaps = deleted;
        for (const auto& [id, bytes] : works) {
            TVudMapTreeItem* node = tree.Find(id);
            if (!node || node->NodeType != ntMap)
                continue;
            std::optional<std::vector<std::uint8_t>> work = bytes;
            if (!work) {
                // A map back after the save that removed its file comes back from what the
                // file held.
                const auto kept =
                    std::find_if(ProjectFiles.begin(), ProjectFiles.end(),
                                 [mapID = id](const auto& p) { return p.first == mapID; });
                // Used only when the project file now differs from the kept bytes or is gone; the
                // kept bytes become a new work copy.
                if (kept != ProjectFiles.end() && kept->second &&
                    readIfThere(folders.Project / MapFileName(id)) != kept->second)
                    work = kept->second;
            }
            if (work) {
                putOrRemove(folders.Scratch / MapFileName(id), work);
                node->Modified = true;
            }
        }
        // The root is marked so that the next save writes the tree again.
        if (TVudMapTreeItem* root = tree.Find(0))
            root->Modified = true;
    }
    // Noted after writing, so a later Refusal accepts these files as the editor's own.
    for (int id : FMaps) {
        project.NoteFile(folders.Scratch / MapFileName(id));
        project.NoteFile(folders.Project / MapFileName(id));
    }
    // The active map is loaded again because its files or its entry may have changed, then the
    // views refill.
    project.LoadMap(tree.ActiveMapID);
    project.TreeChanged();
    project.NotifyMapsChanged();
}
