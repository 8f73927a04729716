/*
 * Implements the uses command. It parses one search target: a record kind with an ID, a map event,
 * or a material. It then loads the project's files and prints one tab-separated row for each use,
 * ending with the report on maps that could not be read. Switches and variables go through
 * FindRecordUses; every other kind is answered by a TReferenceIndex built over the database, the
 * tree and the saved maps. Problems are thrown as TToolFailure and handled by RunToolCommand.
 */
#include "UsesCommand.h"

#include "LD_Map.h"
#include "ProjectFiles.h"
#include "ReferenceIndex.h"
#include "ScriptWords.h"

namespace fs = std::filesystem;

const TCommandHelp kUsesHelp = {
    "uses CARPETA --TIPO ID | --event MAPA ID | --material CARPETA NOMBRE",
    "lista dónde se usa ese registro, mapa, evento o material; TIPO es switch,\n"
    "variable, item, skill, hero, enemy, troop, condition, attribute,\n"
    "animation, common-event, chipset, terrain o map. Una fila por uso:\n"
    "\"LUGAR<TAB>ID<TAB>PÁGINA<TAB>LÍNEA<TAB>texto\"; LUGAR es el nombre del\n"
    "mapa, common, troop, tree, System o la lista del registro (Items ...);\n"
    "línea 0: una condición o un campo, que el texto nombra; sale con 0\n"
    "también si no hay ningún uso"};

namespace {

// Maps each option that takes a single ID to the reference kind it searches for.
const struct {
    const char* Option;
    TRefKind Kind;
} kKinds[] = {
    {"--switch", TRefKind::Switch},
    {"--variable", TRefKind::Variable},
    {"--item", TRefKind::Item},
    {"--skill", TRefKind::Skill},
    {"--hero", TRefKind::Hero},
    {"--enemy", TRefKind::Enemy},
    {"--troop", TRefKind::Troop},
    {"--condition", TRefKind::Condition},
    {"--attribute", TRefKind::Attribute},
    {"--animation", TRefKind::Animation},
    {"--common-event", TRefKind::CommonEvent},
    {"--chipset", TRefKind::ChipSet},
    {"--terrain", TRefKind::Terrain},
    {"--map", TRefKind::Map},
};

struct TUsesOptions {
    fs::path Project;
    TRefKind Kind = TRefKind::None;
    int32_t ID = 0;
    // Used only with --event: the map that holds the event, while ID is then the event's own ID.
    int32_t EventMap = 0;
    std::string Folder, Name; // materials, UTF-8
};

// Advances i to the value it returns, so the caller's loop skips it.
const std::string& valueAfter(const std::vector<std::string>& args, size_t& i)
{
    if (i + 1 >= args.size())
        throw TToolFailure{"falta el valor de " + args[i]};
    return args[++i];
}

// Refuses a second target, so "--switch 1 --item 2" is an error.
void chooseKind(TUsesOptions& o, TRefKind kind)
{
    if (o.Kind != TRefKind::None)
        throw TToolFailure{"indique solo una cosa que buscar"};
    o.Kind = kind;
}

TUsesOptions parseOptions(const std::vector<std::string>& args)
{
    TUsesOptions o;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool known = false;
        for (const auto& k : kKinds)
            if (a == k.Option) {
                chooseKind(o, k.Kind);
                o.ID = ParsePositiveID(a, valueAfter(args, i));
                known = true;
            }
        if (known)
            continue;
        // --event takes two values, the map ID then the event ID: "--event 5 12" looks for event
        // 12 of map 5.
        if (a == "--event") {
            chooseKind(o, TRefKind::MapEvent);
            o.EventMap = ParsePositiveID("--event", valueAfter(args, i));
            o.ID = ParsePositiveID("--event", valueAfter(args, i));
        } else if (a == "--material") {
            chooseKind(o, TRefKind::Material);
            o.Folder = valueAfter(args, i);
            o.Name = valueAfter(args, i);
        } else if (a.size() > 1 && a[0] == '-') {
            throw TToolFailure{"opción desconocida \"" + a + "\""};
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 1)
        throw TToolFailure{"la orden uses necesita la CARPETA del proyecto"};
    if (o.Kind == TRefKind::None)
        throw TToolFailure{
            "indique qué buscar, por ejemplo --switch ID o --material CARPETA NOMBRE"};
    o.Project = positional[0];
    return o;
}

// Record and System rows show the list name stored in the use. Map rows show the map's name, or
// the map file name built from its ID when the name is empty.
std::string placeColumn(const TRecordUse& use)
{
    switch (use.Place) {
    case TRecordUse::TPlace::Common:
        return "common";
    case TRecordUse::TPlace::Troop:
        return "troop";
    case TRecordUse::TPlace::Tree:
        return "tree";
    case TRecordUse::TPlace::Record:
    case TRecordUse::TPlace::System:
        return use.List;
    default:
        return use.MapName.empty() ? MapFileName(use.MapID) : Cp1252AsUtf8(use.MapName);
    }
}

int run(const TUsesOptions& o, std::ostream& out, std::ostream& err)
{
    TProjectFiles project;
    project.Load(o.Project);
    std::vector<TRecordUse> uses;
    std::vector<int32_t> unread;
    // unread collects the IDs of maps that could not be read, for the final report.
    if (o.Kind == TRefKind::Switch || o.Kind == TRefKind::Variable) {
        // The editor's switch and variable search, in its order.
        uses = FindRecordUses(
            project.DataBase, project.Tree, project.SavedMaps(),
            o.Kind == TRefKind::Switch ? TParamKind::Switch : TParamKind::Variable, o.ID, &unread);
    } else {
        TReferenceIndex index;
        index.Build(project.DataBase, project.Tree, project.SavedMaps());
        // found points into index, so each use is copied out before index goes out of scope at the
        // end of this block.
        const auto found = o.Kind == TRefKind::Material ? index.UsesOfMaterial(o.Folder, o.Name)
                                                        : index.UsesOf(o.Kind, o.ID, o.EventMap);
        for (const TReference* r : found)
            uses.push_back(r->Where);
        unread = index.Unread;
    }
    for (const TRecordUse& use : uses)
        out << placeColumn(use) << '\t' << use.OwnerID << '\t' << use.Page << '\t' << use.Line
            << '\t' << use.Text << '\n';
    // The result is whatever ReportUnreadMaps returns after reporting the unread maps. A search
    // with no uses just prints no rows.
    return ReportUnreadMaps(project, unread, out, err);
}

} // namespace

int RunUsesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return RunToolCommand(err, [&] { return run(parseOptions(args), out, err); });
}
