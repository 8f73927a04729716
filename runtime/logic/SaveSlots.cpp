/*
 * Decides where a game's saves live and summarises what each slot holds. ChooseSaveFolder picks an
 * explicit folder, the game's own folder or a per-game XDG data folder, using a writability test
 * given by the caller, such as FolderWritable. TSaveSlots names the slot files in that folder.
 * ReadSlotSummaries reads each of the 15 files through ReadSaveFile to build the lists that
 * FilledSlots and the menus use.
 */
#include "SaveSlots.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "SaveFile.h"

namespace fs = std::filesystem;

namespace {
// A folder name from the game's name: letters and digits kept, the rest folded to '_', and a
// short hash so that two games whose names fold alike stay apart.
std::string folderNameOf(const std::string& gameID)
{
    std::string name;
    for (unsigned char c : gameID)
        if (name.size() < 40)
            name += std::isalnum(c) && c < 0x80 ? char(c) : '_';
    // A 32-bit FNV-1a hash over every byte, including those past the 40 kept, printed as '-' and
    // eight hex digits; only an empty name falls back to "juego".
    uint32_t hash = 2166136261u;
    for (unsigned char c : gameID)
        hash = (hash ^ c) * 16777619u;
    char tail[16];
    std::snprintf(tail, sizeof tail, "-%08x", hash);
    return (name.empty() ? std::string("juego") : name) + tail;
}
} // namespace

fs::path ChooseSaveFolder(const TSaveFolderInputs& in,
                          const std::function<bool(const fs::path&)>& writable)
{
    if (!in.Explicit.empty())
        return fs::path(in.Explicit);
    fs::path base;
    if (!in.GameFolder.empty() && writable(fs::path(in.GameFolder))) {
        base = fs::path(in.GameFolder);
    } else {
        // The data folder of the XDG rules: $XDG_DATA_HOME when absolute, else ~/.local/share.
        fs::path data = fs::path(in.DataHome);
        // A relative or unset $XDG_DATA_HOME is ignored, and with no $HOME either the folder is
        // empty, which leaves the slots unusable.
        if (in.DataHome.empty() || !data.is_absolute())
            data = in.Home.empty() ? fs::path() : fs::path(in.Home) / ".local" / "share";
        if (data.empty())
            return {};
        base = data / "taleforge" / folderNameOf(in.GameID);
    }
    return in.TestPlay ? base / "TestPlay" : base;
}

bool FolderWritable(const fs::path& folder)
{
    const fs::path probe = folder / (".tfplay-probe-" + std::to_string(::getpid()));
    // O_EXCL fails if the probe already exists, and the process id in its name keeps two running
    // games apart; a failure to remove the probe afterwards is ignored.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    std::error_code ec;
    fs::remove(probe, ec);
    return true;
}

fs::path TSaveSlots::SlotFile(int slot) const
{
    char name[32];
    // Out-of-range slots are clamped, so slot 0 names Save01 and slot 20 names Save15.
    std::snprintf(name, sizeof name, "Save%02d.tfsave", std::clamp(slot, 1, kSaveSlotCount));
    return Folder / name;
}

std::vector<TSlotSummary> ReadSlotSummaries(const TSaveSlots& slots)
{
    std::vector<TSlotSummary> out;
    for (int slot = 1; slot <= kSaveSlotCount; ++slot) {
        TSlotSummary s;
        s.Slot = slot;
        std::error_code ec;
        const fs::path file = slots.Usable() ? slots.SlotFile(slot) : fs::path();
        if (!file.empty() && fs::exists(file, ec)) {
            TSaveGame save;
            if (ReadSaveFile(file, slots.GameID, save, s.Error)) {
                s.Filled = true;
                s.PlayTime = save.PlayTime;
                // The leader is the first party member, or 0 for an empty party; face, name, level
                // and HP stay default unless a hero has that ID.
                const int leader = save.Party.empty() ? 0 : save.Party.front();
                for (const TGameHero& h : save.Heroes)
                    if (h.ID == leader) {
                        s.Face = h.Face;
                        s.FaceIndex = h.FaceIndex;
                        s.Name = h.Name;
                        s.Level = h.Level;
                        s.Hp = h.Hp;
                    }
            }
        }
        out.push_back(s);
    }
    return out;
}

std::vector<int> FilledSlots(const TSaveSlots& slots)
{
    std::vector<int> filled;
    for (const TSlotSummary& s : ReadSlotSummaries(slots))
        if (s.Filled)
            filled.push_back(s.Slot);
    return filled;
}

std::string PlayTimeText(int64_t frames)
{
    // For example, 216000 frames are 3600 seconds and show as 01:00:00; negative frames show
    // 00:00:00, and 100 hours show 99:00:00.
    const int64_t seconds = std::max<int64_t>(0, frames) / 60;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", int(std::min<int64_t>(99, seconds / 3600)),
                  int(seconds / 60 % 60), int(seconds % 60));
    return text;
}
