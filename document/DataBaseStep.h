// The database window's steps: each "Aplicar" or "Aceptar" that changed something is one step
// of the project's history over the records it changed.
#pragma once

#include "ProjectHistory.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TProject;
class TVudDataBase;

// The database as bytes, record by record: lists keep each record's own bytes by ID; the
// other sections (vocabulary, system, raw ones) their whole bytes. The system record is kept
// without its save count, which every save raises.
struct TDataBaseImage {
    using TRecords = std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>>;
    std::array<TRecords, 15> Records;                // by ID, for list sections
    std::array<std::vector<std::uint8_t>, 15> Whole; // for the other sections
    static TDataBaseImage Of(TVudDataBase& db);
    bool operator==(const TDataBaseImage&) const = default;
};

// One changed record (ID 0: the whole section); no bytes: the record was not there.
struct TDataBaseChange {
    int Section = 0;
    std::int32_t ID = 0;
    std::optional<std::vector<std::uint8_t>> Before, After;
};

class TDataBaseStep : public TProjectStep {
public:
    TDataBaseStep(std::string text, std::vector<TDataBaseChange> changes)
        : FText(std::move(text)), FChanges(std::move(changes))
    {
    }
    std::string Text() const override { return FText; }
    // Refused when the database file changed outside the editor since it was last written.
    std::string Refusal(const TProject& project) const override;
    void Undo(TProject& project) override { apply(project, true); }
    void Redo(TProject& project) override { apply(project, false); }
    std::size_t Bytes() const override;
    const std::vector<TDataBaseChange>& Changes() const { return FChanges; }

    // Puts the changes' records into `db` as they were before (undo) or after.
    void ApplyTo(TVudDataBase& db, bool undo) const;

private:
    void apply(TProject& project, bool undo);

    std::string FText;
    std::vector<TDataBaseChange> FChanges;
};

// The step between two images of the database, `db` being as `after`; null when nothing
// changed. Named after what changed: "cambiar curvas de Darío", "cambiar objeto 'Poción'",
// else "cambiar la base de datos".
std::unique_ptr<TDataBaseStep> MakeDataBaseStep(const TDataBaseImage& before,
                                                const TDataBaseImage& after, TVudDataBase& db);

// What the host of the database window keeps while it is open: the database as last applied.
// Each apply that changed records adds one step to the project's history.
class TDataBaseApplies {
public:
    explicit TDataBaseApplies(TProject& project);
    // After the window wrote the database file.
    void Applied();

private:
    TProject& FProject;
    TDataBaseImage FLast;
};
