#include "DataBase.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "AtomicFile.h"
#include "LoadProblems.h"

namespace fs = std::filesystem;

namespace {

using TSectionFactory = std::unique_ptr<TStreamable> (*)();

template <class T> std::unique_ptr<TStreamable> makeSection()
{
    return std::make_unique<T>();
}

struct TSectionDef {
    int ID;
    const char* Name;
    TSectionFactory Make;
    const char* Caption; // the editor's word for it
};

// The fifteen sections in file order; Reset, load, save and the tools all go through this table.
const TSectionDef kSections[TVudDataBase::SectionCount] = {
    {dsPlayers, "Players", &makeSection<TVudPlayer>, "Héroes"},
    {dsSkills, "Skills", &makeSection<TVudSkill>, "Habilidades"},
    {dsItems, "Items", &makeSection<TVudItem>, "Objetos"},
    {dsMonsters, "Monsters", &makeSection<TVudMonster>, "Enemigos"},
    {dsMonGroups, "MonGroups", &makeSection<TVudMonGroup>, "Grupos Enemigos"},
    {dsGrounds, "Grounds", &makeSection<TVudGround>, "Terrenos"},
    {dsAttribs, "Attribs", &makeSection<TVudAttrib>, "Atributos"},
    {dsStatuses, "Statuses", &makeSection<TVudStatus>, "Estados"},
    {dsAnimations, "Animations", &makeSection<TVudAnimation>, "Animaciones de batalla"},
    {dsChipSets, "ChipSets", &makeSection<TVudChipSet>, "ChipSet"},
    {dsVocabulary, "Vocabulary", &makeSection<TVudVocabulary>, "Léxico"},
    {dsSystem, "System", &makeSection<TVudSystem>, "Sistema"},
    {dsSwitches, "Switches", &makeSection<TVudSwitch>, "Interruptores"},
    {dsVariables, "Variables", &makeSection<TVudVariable>, "Variables"},
    {dsCommonEvents, "CommonEvents", &makeSection<TVudCommonEvent>, "Eventos comunes"},
};

bool isSection(int id)
{
    return id >= TVudDataBase::FirstSection && id <= TVudDataBase::LastSection;
}

// Content fingerprint for the unchanged-file check (a changed file may keep its size and, on
// coarse clocks, its time).
// Four independent lanes, so the multiplications of one step do not wait for each other; the
// value is only ever compared within one run of the program.
uint64_t fingerprint(const std::vector<uint8_t>& data)
{
    constexpr uint64_t kPrime = 0x100000001b3ull;
    uint64_t lane[4] = {0xcbf29ce484222325ull ^ data.size(), 0x84222325cbf29ce4ull,
                        0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full};
    size_t i = 0;
    for (; i + 32 <= data.size(); i += 32)
        for (int k = 0; k < 4; ++k) {
            uint64_t w;
            std::memcpy(&w, data.data() + i + 8 * size_t(k), 8);
            lane[k] = (lane[k] ^ w) * kPrime;
            lane[k] ^= lane[k] >> 29;
        }
    uint64_t h = lane[0];
    for (int k = 1; k < 4; ++k) {
        h = (h ^ lane[k]) * kPrime;
        h ^= h >> 29;
    }
    for (; i < data.size(); ++i)
        h = (h ^ data[i]) * kPrime;
    return h;
}

int64_t modificationTime(const fs::path& file)
{
    std::error_code ec;
    const auto t = fs::last_write_time(file, ec);
    if (ec)
        return 0;
    return int64_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count());
}

bool sameFile(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    if (fs::equivalent(a, b, ec))
        return true;
    return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

} // namespace

// ---- TVudRawSection ----------------------------------------------------------------------

void TVudRawSection::LoadFromStream(TReader& s)
{
    Bytes.assign(s.Ptr(), s.Ptr() + s.Remaining());
    s.Skip(s.Remaining());
}

void TVudRawSection::SaveToStream(TWriter& s) const
{
    s.Write(Bytes.data(), Bytes.size());
}

// ---- TVudDataBase ------------------------------------------------------------------------

TVudDataBase::TVudDataBase()
{
    for (int i = 0; i < SectionCount; ++i)
        Sections[size_t(i)] = kSections[i].Make();
    Reset();
}

TVudDataBase::~TVudDataBase() = default;

TStreamable& TVudDataBase::Section(int id) const
{
    if (!isSection(id))
        throw std::out_of_range("database section " + std::to_string(id));
    return *Sections[size_t(id - FirstSection)];
}

const char* TVudDataBase::SectionName(int id)
{
    return isSection(id) ? kSections[id - FirstSection].Name : nullptr;
}

void TVudDataBase::Reset()
{
    for (auto& section : Sections) {
        if (auto* list = dynamic_cast<TCatalog*>(section.get())) {
            // Reset comes before loading another file: its records are loaded over, not rebuilt.
            list->ClearForReload();
            list->Append();
        } else if (auto* record = dynamic_cast<TCatalogBaseItem*>(section.get())) {
            record->Clear();
        } else if (auto* raw = dynamic_cast<TVudRawSection*>(section.get())) {
            raw->Reset();
        }
    }
    CachedSize = 0;
    CachedTime = 0;
    CachedHash = 0;
}

void TVudDataBase::LoadFromStream(TReader& s)
{
    ImageSizeHint = s.Remaining();
    std::string name;
    ReadBerString(s, name);
    if (name != FormatName)
        throw EReadError();
    std::array<bool, SectionCount> seen{};
    while (!s.AtEnd()) {
        const uint32_t id = ReadBerInt(s);
        const uint32_t len = ReadBerInt(s);
        TReader chunk = s.Sub(len);
        if (!isSection(int(id)))
            continue;
        seen[size_t(int(id) - FirstSection)] = true;
        SectionSizeHint[size_t(int(id) - FirstSection)] = len;
        TStreamable& section = Section(int(id));
        if (dynamic_cast<TCatalog*>(&section)) {
            TReader peek = chunk;
            if (ReadBerInt(peek) > MaxSectionRecords)
                throw EReadError();
        }
        if (!TToleratedDamage::Active()) {
            section.LoadFromStream(chunk);
            continue;
        }
        // A damaged section keeps what it read; the sections after it are still read.
        try {
            section.LoadFromStream(chunk);
            if (!chunk.AtEnd())
                TToleratedDamage::Note("una sección no termina donde dice su longitud");
        } catch (const EVudError& e) {
            TToleratedDamage::Note(e.what());
        }
    }
    // Every writer puts all the sections: one that is missing was lost to damage (a changed ID
    // or length), and the next save would write it new.
    if (TToleratedDamage::Active())
        for (int i = 0; i < SectionCount; ++i)
            if (!seen[size_t(i)])
                TToleratedDamage::Note(std::string("falta la sección ") + kSections[i].Caption);
}

void TVudDataBase::SaveToStream(TWriter& s)
{
    ++System().SaveCount;
    SaveImage(s);
}

void TVudDataBase::SaveImage(TWriter& s) const
{
    // Sized from the last image seen, so a large database is not copied over and over as it grows.
    s.Buf.reserve(s.Size() + std::max<size_t>(ImageSizeHint, 4096) + 4096);
    const size_t begin = s.Size();
    const TVudArrayLimitScope limits(&Statuses(), &Attribs());
    WriteBerString(s, FormatName);
    for (int id = FirstSection; id <= LastSection; ++id) {
        WriteBerInt(s, uint32_t(id));
        // The section goes to the end of the buffer first; its length is slotted in front, in
        // room sized from the last time so that a large section is rarely moved.
        uint32_t& hint = SectionSizeHint[size_t(id - FirstSection)];
        const size_t start = s.Size();
        const int kept = BerSize(hint);
        for (int k = 0; k < kept; ++k)
            s.WriteByte(0);
        Section(id).SaveToStream(s);
        hint = uint32_t(s.Size() - start - size_t(kept));
        s.PutLengthBefore(start, kept);
    }
    ImageSizeHint = s.Size() - begin;
}

void TVudDataBase::LoadFromFile(const fs::path& file)
{
    // In lenient mode damage inside a section ends only that section.
    std::optional<TToleratedDamage> damage;
    if (LenientMode())
        damage.emplace();
    try {
        const std::vector<uint8_t> data = ReadWholeFile(file, MaxFileSize);
        const int64_t time = modificationTime(file);
        const uint64_t hash = fingerprint(data);
        if (data.size() != CachedSize || time != CachedTime || hash != CachedHash) {
            Reset();
            CachedSize = data.size();
            CachedTime = time;
            CachedHash = hash;
        }
        TReader r(data);
        LoadFromStream(r);
    } catch (const EVudError& e) {
        MarkFailed(file, e.what());
        if (!LenientMode())
            throw;
        return;
    } catch (const std::exception&) {
        // Out of memory and the like: the file is not usable as it stands.
        MarkFailed(file, EReadError().what());
        if (!LenientMode())
            throw EReadError();
        return;
    }
    if (damage && damage->Count > 0) {
        MarkFailed(file, damage->FirstReason);
        return;
    }
    FailedFile.clear();
    Problem.clear();
    ForgetDamagedFile(file);
}

void TVudDataBase::MarkFailed(const fs::path& file, const std::string& why)
{
    // What was read may be partial: the next load of any file starts from Reset.
    CachedSize = 0;
    CachedTime = 0;
    CachedHash = 0;
    FailedFile = file;
    Problem = why;
    if (LenientMode())
        ReportLoadProblem(
            {file, "no se pudo leer por completo; se conserva lo que se pudo leer", why});
}

void TVudDataBase::SaveToFile(const fs::path& file)
{
    TWriter w;
    const int32_t saveCount = System().SaveCount;
    uint64_t hash = 0;
    try {
        SaveToStream(w);
        hash = fingerprint(w.Buf); // while the image is still in the cache
        KeepDamagedOriginal(file);
        SaveFileAtomic(file, w.Buf);
    } catch (...) {
        System().SaveCount = saveCount; // nothing was saved
        throw;
    }
    DamagedFileSaved(file);
    if (LoadFailed() && sameFile(file, FailedFile)) {
        FailedFile.clear();
        Problem.clear();
    }
    CachedSize = w.Size();
    CachedTime = modificationTime(file);
    CachedHash = hash;
}

void TVudDataBase::LoadFromProject(const fs::path& projectFolder)
{
    LoadFromFile(projectFolder / FileName);
}

void TVudDataBase::SaveToProject(const fs::path& projectFolder)
{
    SaveToFile(projectFolder / FileName);
}
