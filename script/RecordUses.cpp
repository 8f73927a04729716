#include "RecordUses.h"

#include "AtomicFile.h"
#include "DataBase.h"
#include "EventCode.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "VudError.h"

namespace {

constexpr uint64_t kMaxMapFileSize = uint64_t(512) << 20;

struct TSearch {
    TParamKind Kind;
    int32_t ID;
    std::vector<TRecordUse>& Found;
    TRecordUse Where; // place, map, owner and page of what is searched now

    bool isSwitch() const { return Kind == TParamKind::Switch; }

    void add(int32_t line, std::string text)
    {
        TRecordUse use = Where;
        use.Line = line;
        use.Text = std::move(text);
        Found.push_back(std::move(use));
    }

    std::string name(const TEventScriptConverter& names) const
    {
        return isSwitch() ? names.SwitchName(ID) : names.VariableName(ID);
    }

    // A start condition or trigger on switch A, B, or on a variable.
    void condition(const TEventScriptConverter& names, bool switchA, int32_t a, bool switchB, int32_t b,
                   bool variable, int32_t v, int32_t value)
    {
        const std::string n = name(names);
        if (isSwitch()) {
            if ((switchA && a == ID) || (switchB && b == ID))
                add(0, "Condición: Interruptor [" + n + "]");
        } else if (variable && v == ID) {
            add(0, "Condición: Variable [" + n + "] >= " + std::to_string(value));
        }
    }

    void script(const TEventScriptConverter& names, const TVudEventScriptList& lines)
    {
        for (int i = 0; i < lines.Count(); ++i) {
            const TVudEventScriptLine& line = *lines.Line(i);
            const TCommandInfo* info = FindCommand(line.Code);
            if (!info || !info->NamesRecord(line, Kind, ID))
                continue;
            std::string text = names.GetLineText(line);
            text.erase(0, text.find_first_not_of(' '));
            add(i + 1, std::move(text));
        }
    }
};

void searchMap(TSearch& s, const TVudDataBase& db, const TVudMapTree& tree, const TVudMap& map)
{
    for (int e = 0; e < map.Events.Count(); ++e) {
        const TVudEventItem& event = *map.Events.At(e);
        TEventScriptConverter names;
        names.DataBase = &db;
        names.MapTree = &tree;
        names.Map = &map;
        names.EventID = event.ID;
        names.Event = &event;
        s.Where.OwnerID = event.ID;
        for (int p = 0; p < event.Pages.Count(); ++p) {
            const TVudEventPageItem& page = *event.Pages.At(p);
            const TVudEventCondition& c = page.Condition;
            s.Where.Page = page.ID;
            s.condition(names, c.Flags & TVudEventCondition::cfSwitchA, c.SwitchAID,
                        c.Flags & TVudEventCondition::cfSwitchB, c.SwitchBID, c.Flags & TVudEventCondition::cfVariable,
                        c.VariableID, c.VariableValue);
            s.script(names, page.Script);
        }
    }
}

} // namespace

std::vector<TRecordUse> FindRecordUses(const TVudDataBase& db, const TVudMapTree& tree, const TMapLoader& loadMap,
                                       TParamKind kind, int32_t id, std::vector<int32_t>* unread)
{
    std::vector<TRecordUse> found;
    TSearch s{kind, id, found, {}};
    for (int32_t mapID : tree.Order) {
        const TVudMapTreeItem* node = tree.Find(mapID);
        if (!node || node->NodeType != ntMap)
            continue;
        TVudMap scratch;
        const TVudMap* map = loadMap(mapID, scratch);
        if (!map) {
            if (unread)
                unread->push_back(mapID);
            continue;
        }
        s.Where = {};
        s.Where.Place = TRecordUse::TPlace::Map;
        s.Where.MapID = mapID;
        s.Where.MapName = node->Name;
        searchMap(s, db, tree, *map);
    }

    TEventScriptConverter common;
    common.DataBase = &db;
    common.MapTree = &tree;
    for (int i = 0; i < db.CommonEvents().Count(); ++i) {
        const TVudCommonEventItem& e = *db.CommonEvents().At(i);
        s.Where = {};
        s.Where.Place = TRecordUse::TPlace::Common;
        s.Where.OwnerID = e.ID;
        // Only an automatic or parallel event waits for its switch.
        const bool trigger = e.UseSwitch && e.Trigger != TVudCommonEventItem::ctCall;
        s.condition(common, trigger, e.SwitchID, false, 0, false, 0, 0);
        s.script(common, e.Script);
    }

    for (int i = 0; i < db.MonGroups().Count(); ++i) {
        const TVudMonGroupItem& troop = *db.MonGroups().At(i);
        TEventScriptConverter battle;
        battle.DataBase = &db;
        battle.MonGroup = &troop;
        s.Where = {};
        s.Where.Place = TRecordUse::TPlace::Troop;
        s.Where.OwnerID = troop.ID;
        for (int p = 0; p < troop.Pages.Count(); ++p) {
            const TVudBattleEventPageItem& page = *troop.Pages.At(p);
            const TVudBattleEventTrigger& t = page.Trigger;
            s.Where.Page = page.ID;
            s.condition(battle, t.Flags & TVudBattleEventTrigger::tfSwitchA, t.SwitchAID,
                        t.Flags & TVudBattleEventTrigger::tfSwitchB, t.SwitchBID,
                        t.Flags & TVudBattleEventTrigger::tfVariable, t.VariableID, t.VariableValue);
            s.script(battle, page.Script);
        }
    }
    return found;
}

bool LoadProjectMap(const std::filesystem::path& folder, const std::filesystem::path& workFolder,
                    const TVudMapTree& tree, int32_t id, TVudMap& map)
{
    const TVudMapTreeItem* node = tree.Find(id);
    const bool work = !workFolder.empty() && node && node->Modified;
    const std::filesystem::path file = (work ? workFolder : folder) / MapFileName(id);
    try {
        const std::vector<uint8_t> bytes = ReadWholeFile(file, kMaxMapFileSize);
        TReader r(bytes);
        map.LoadFromFileBytes(r);
        map.ID = id;
        return true;
    } catch (const EVudError&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}
