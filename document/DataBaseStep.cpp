/*
 * Turns each apply of the database window into one undoable step of the project history.
 * TDataBaseImage::Of serializes the database: list sections record by record under their IDs,
 * every other section whole. TDataBaseApplies keeps the image from the last apply, and Applied
 * compares it with a new one through MakeDataBaseStep, which walks both images and names the step.
 * Undo and redo load the stored bytes back through ApplyTo, then rewrite the whole database file,
 * putting the records back if the write fails. A step is refused once the file on disk is no
 * longer the one the project last noted.
 */
#include "DataBaseStep.h"

#include "DataBase.h"
#include "Project.h"
#include "VudError.h"

#include <algorithm>

namespace {

constexpr int kFirst = TVudDataBase::FirstSection;
// The image arrays in the header are sized 15 by hand, so the section count is pinned here; every
// index into them is the section minus kFirst.
static_assert(TVudDataBase::SectionCount == 15);

// The words for one record of each section, in section order.
const char* const kRecordWords[TVudDataBase::SectionCount] = {
    "héroe",   "habilidad", "objeto",      "enemigo",   "grupo enemigo",
    "terreno", "atributo",  "estado",      "animación", "chipset",
    "léxico",  "sistema",   "interruptor", "variable",  "evento común",
};

TCatalog* listOf(TVudDataBase& db, int section)
{
    return dynamic_cast<TCatalog*>(&db.Section(section));
}

std::vector<std::uint8_t> wholeBytes(TVudDataBase& db, int section)
{
    TWriter w;
    // The save count is zeroed only while writing and put back at once, so two images differ in
    // the system section only when its other fields do.
    if (section == dsSystem) {
        // The save count is the file's, not the author's: kept out of the step.
        TVudSystem& system = db.System();
        const std::int32_t count = system.SaveCount;
        system.SaveCount = 0;
        system.SaveToStream(w);
        system.SaveCount = count;
    } else {
        db.Section(section).SaveToStream(w);
    }
    return std::move(w.Buf);
}

int indexOf(const TCatalog& list, int id)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list.Item(i)->ID == id)
            return i;
    return -1;
}

// Whether a hero's record differs from `before` in its curves alone.
bool onlyCurves(TCatalog& heroes, const TVudPlayerItem& hero,
                const std::vector<std::uint8_t>& before)
{
    auto item = heroes.NewItem(hero.ID);
    auto* old = dynamic_cast<TVudPlayerItem*>(item.get());
    if (!old)
        return false;
    TReader r(before);
    old->LoadFromStream(r);
    // Curves unchanged: whatever changed lies elsewhere, so the step is not named after curves.
    if (std::equal(&old->Curves[0][0], &old->Curves[0][0] + sizeof old->Curves / 2,
                   &hero.Curves[0][0]))
        return false;
    // Copying the current curves onto the old record leaves its other fields old; if it then
    // serializes to the same bytes as the hero, the curves were the only difference.
    std::copy(&hero.Curves[0][0], &hero.Curves[0][0] + sizeof hero.Curves / 2, &old->Curves[0][0]);
    TWriter a, b;
    old->SaveToStream(a);
    hero.SaveToStream(b);
    return a.Buf == b.Buf;
}

std::string textOf(const std::vector<TDataBaseChange>& changes, TVudDataBase& db)
{
    if (changes.size() != 1)
        return "cambiar la base de datos";
    const TDataBaseChange& c = changes.front();
    const std::string word = kRecordWords[c.Section - kFirst];
    TCatalog* list = listOf(db, c.Section);
    // ID 0 marks a whole section, e.g. a change to the system section is named "cambiar sistema".
    if (!list || c.ID == 0)
        return "cambiar " + word;
    const TCatalogItem* item = list->FindByID(c.ID);
    // No item means the record was deleted (db is as after); no before bytes means it was added;
    // both get the generic name.
    if (!item || !c.Before)
        return "cambiar la base de datos";
    if (c.Section == dsPlayers &&
        onlyCurves(*list, static_cast<const TVudPlayerItem&>(*item), *c.Before))
        return "cambiar curvas de " + item->Name;
    return "cambiar " + word + " '" + (item->Name.empty() ? std::to_string(c.ID) : item->Name) +
           "'";
}

} // namespace

TDataBaseImage TDataBaseImage::Of(TVudDataBase& db)
{
    TDataBaseImage image;
    // Each section fills one of its two slots; the other stays empty in both images, so comparing
    // it never yields a change.
    for (int s = kFirst; s <= TVudDataBase::LastSection; ++s) {
        TCatalog* list = listOf(db, s);
        if (!list) {
            image.Whole[size_t(s - kFirst)] = wholeBytes(db, s);
            continue;
        }
        TRecords& records = image.Records[size_t(s - kFirst)];
        records.reserve(size_t(list->Count()));
        for (int i = 0; i < list->Count(); ++i) {
            TWriter w;
            list->SaveItem(i, w);
            records.emplace_back(list->Item(i)->ID, std::move(w.Buf));
        }
    }
    return image;
}

std::unique_ptr<TDataBaseStep> MakeDataBaseStep(const TDataBaseImage& before,
                                                const TDataBaseImage& after, TVudDataBase& db)
{
    std::vector<TDataBaseChange> changes;
    for (int s = kFirst; s <= TVudDataBase::LastSection; ++s) {
        const size_t k = size_t(s - kFirst);
        if (before.Whole[k] != after.Whole[k])
            changes.push_back({s, 0, before.Whole[k], after.Whole[k]});
        // Both lists are in ID order: walk them together.
        const auto& b = before.Records[k];
        const auto& a = after.Records[k];
        size_t i = 0, j = 0;
        while (i < b.size() || j < a.size()) {
            // Example: before IDs 1,3 and after IDs 1,2,3 with record 1 unchanged: 1 matches and
            // is skipped, 2 becomes an addition with no before bytes, 3 is compared byte for byte.
            if (j == a.size() || (i < b.size() && b[i].first < a[j].first)) {
                changes.push_back({s, b[i].first, b[i].second, std::nullopt});
                ++i;
            } else if (i == b.size() || a[j].first < b[i].first) {
                changes.push_back({s, a[j].first, std::nullopt, a[j].second});
                ++j;
            } else {
                if (b[i].second != a[j].second)
                    changes.push_back({s, a[j].first, b[i].second, a[j].second});
                ++i;
                ++j;
            }
        }
    }
    if (changes.empty())
        return nullptr;
    std::string text = textOf(changes, db);
    return std::make_unique<TDataBaseStep>(std::move(text), std::move(changes));
}

std::size_t TDataBaseStep::Bytes() const
{
    std::size_t n = sizeof *this + FText.capacity() + FChanges.capacity() * sizeof(TDataBaseChange);
    for (const TDataBaseChange& c : FChanges)
        n += (c.Before ? c.Before->capacity() : 0) + (c.After ? c.After->capacity() : 0);
    return n;
}

void TDataBaseStep::ApplyTo(TVudDataBase& db, bool undo) const
{
    for (const TDataBaseChange& c : FChanges) {
        const std::optional<std::vector<std::uint8_t>>& bytes = undo ? c.Before : c.After;
        TCatalog* list = listOf(db, c.Section);
        if (!list) {
            TReader r(*bytes);
            // Loading a whole section may rewrite the system record; the current save count is
            // kept across it.
            const std::int32_t count = db.System().SaveCount;
            db.Section(c.Section).LoadFromStream(r);
            db.System().SaveCount = count;
            continue;
        }
        // No bytes on this side means the record did not exist then, so it is removed.
        if (!bytes) {
            list->Delete(c.ID);
            continue;
        }
        list->Obtain(c.ID);
        TReader r(*bytes);
        list->LoadItem(indexOf(*list, c.ID), r);
    }
}

std::string TDataBaseStep::Refusal(const TProject& project) const
{
    const auto file = const_cast<TProject&>(project).Folders().Project / TVudDataBase::FileName;
    if (project.FileAsKnown(file))
        return {};
    return std::string("El archivo ") + TVudDataBase::FileName +
           " ha cambiado fuera del editor. No se puede deshacer ni rehacer \"" + FText +
           "\" sin sobrescribirlo.";
}

void TDataBaseStep::apply(TProject& project, bool undo)
{
    TVudDataBase& db = project.DataBase();
    ApplyTo(db, undo);
    const auto folder = project.Folders().Project;
    // Written as "Aplicar" writes it: the whole file, replaced at once. When it cannot be
    // written the records go back too and the step stays where it was.
    try {
        db.SaveToProject(folder);
    } catch (const EVudError&) {
        // Applying the opposite direction puts back the records the failed write would have saved,
        // so memory matches the file again.
        ApplyTo(db, !undo);
        throw;
    } catch (const std::exception& e) {
        ApplyTo(db, !undo);
        throw EVudError(e.what());
    }
    project.NoteFile(folder / TVudDataBase::FileName);
    project.DataBaseChanged();
}

TDataBaseApplies::TDataBaseApplies(TProject& project)
    : FProject(project), FLast(TDataBaseImage::Of(project.DataBase()))
{
}

void TDataBaseApplies::Applied()
{
    TVudDataBase& db = FProject.DataBase();
    TDataBaseImage now = TDataBaseImage::Of(db);
    // Even without a step the file is noted, since the window has just written it.
    if (auto step = MakeDataBaseStep(FLast, now, db))
        FProject.History().Push(std::move(step));
    FProject.NoteFile(FProject.Folders().Project / TVudDataBase::FileName);
    FLast = std::move(now);
}
