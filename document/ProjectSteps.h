// The kinds of steps the project's history holds (used by TProject only).
#pragma once

#include "MapUndo.h"
#include "ProjectHistory.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TProject;

// A map history's step, tagged with its map: undoing it shows that map first.
class TMapStep : public TProjectStep {
public:
    TMapStep(int mapID, std::unique_ptr<TMapEdit> edit) : FMapID(mapID), FEdit(std::move(edit)) {}
    std::string Text() const override { return FEdit->Text(); }
    // A map that is not shown is read again for the step: not when another program changed it.
    std::string Refusal(const TProject& project) const override;
    void Undo(TProject& project) override;
    void Redo(TProject& project) override;
    std::size_t Bytes() const override { return sizeof *this + FEdit->Bytes(); }
    int MapID() const override { return FMapID; }
    TMapEdit& Edit() { return *FEdit; }

private:
    int FMapID;
    std::unique_ptr<TMapEdit> FEdit;
};

// The tree and the files of the maps a tree operation touched, at one moment.
struct TTreeState {
    std::vector<std::uint8_t> Tree;              // TFPLAY.lmt's content
    std::vector<std::int32_t> Modified, Deleted; // marked nodes, map files still to delete
    // The work copies of the touched maps (none: no work copy).
    std::vector<std::pair<int, std::optional<std::vector<std::uint8_t>>>> Work;
    std::size_t Bytes() const;
};

class TTreeStep : public TProjectStep {
public:
    TTreeStep(std::string text, std::vector<int> maps, std::uint64_t saves)
        : FText(std::move(text)), FMaps(std::move(maps)), FSaves(saves)
    {
    }
    std::string Text() const override { return FText; }
    std::string Refusal(const TProject& project) const override;
    void Undo(TProject& project) override { apply(project, Before); }
    void Redo(TProject& project) override { apply(project, After); }
    std::size_t Bytes() const override;

    static TTreeState Capture(TProject& project, const std::vector<int>& maps);
    TTreeState Before, After;
    // The touched maps' project files before the step (none: no file), for a delete undone
    // after the save that removed them.
    std::vector<std::pair<int, std::optional<std::vector<std::uint8_t>>>> ProjectFiles;
    const std::vector<int>& Maps() const { return FMaps; }

private:
    void apply(TProject& project, const TTreeState& to);

    std::string FText;
    std::vector<int> FMaps;
    std::uint64_t FSaves; // the project's saves when the step was done
};

std::unique_ptr<TMapHistoryLink> MakeProjectMapLink(TProject& project);
