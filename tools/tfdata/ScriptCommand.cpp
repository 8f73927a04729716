#include "ScriptCommand.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "AtomicFile.h"
#include "CommandGuard.h"
#include "DataBase.h"
#include "EventCode.h"
#include "FileKinds.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "ScriptWords.h"
#include "VudError.h"

namespace fs = std::filesystem;

const TCommandHelp kScriptHelp = {
    "script ARCHIVO [--project CARPETA] [--event ID [--page N] | --common ID | --troop ID [--page "
    "N]]",
    "muestra los guiones como la lista del editor, una fila por línea\n"
    "(mapa: cada página de cada evento; base de datos: cada evento común\n"
    "y cada página de tropa, con una cabecera \"# ...\" antes de cada uno;\n"
    "los nombres salen de TFPLAY.ldb y TFPLAY.lmt de CARPETA, que es la\n"
    "carpeta del archivo si no se indica)"};

namespace {

constexpr uint64_t kMaxFileSize = uint64_t(512) << 20;

struct TScriptFailure {
    std::string Message;
};

struct TScriptOptions {
    fs::path File;
    std::optional<fs::path> Project;
    std::optional<int32_t> Event, Page, Common, Troop;
};

int32_t parseID(const std::string& option, const std::string& text)
{
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        throw TScriptFailure{option + " necesita un número entero positivo y no \"" + text + "\""};
    return int32_t(std::stol(text));
}

TScriptOptions parseOptions(const std::vector<std::string>& args)
{
    TScriptOptions o;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw TScriptFailure{"falta el valor de " + a};
            return args[++i];
        };
        if (a == "--project")
            o.Project = fs::path(value());
        else if (a == "--event")
            o.Event = parseID(a, value());
        else if (a == "--page")
            o.Page = parseID(a, value());
        else if (a == "--common")
            o.Common = parseID(a, value());
        else if (a == "--troop")
            o.Troop = parseID(a, value());
        else if (a.size() > 1 && a[0] == '-')
            throw TScriptFailure{"opción desconocida \"" + a + "\""};
        else
            positional.push_back(a);
    }
    if (positional.size() != 1)
        throw TScriptFailure{"la orden script necesita un ARCHIVO"};
    o.File = positional[0];
    if (int(o.Event.has_value()) + int(o.Common.has_value()) + int(o.Troop.has_value()) > 1)
        throw TScriptFailure{"indique solo uno de --event, --common y --troop"};
    if (o.Page && !o.Event && !o.Troop)
        throw TScriptFailure{"--page va con --event o con --troop"};
    return o;
}

std::vector<uint8_t> readProjectFile(const fs::path& file)
{
    return ReadWholeFile(file, kMaxFileSize);
}

// The names of the project: its database and map tree when they are there. False when there is
// no database (a new one would name record 1 of every list with an empty name).
bool loadNames(const fs::path& project, TVudDataBase* db, TVudMapTree& tree)
{
    std::error_code ec;
    const fs::path dbFile = project / TVudDataBase::FileName;
    const bool hasDataBase = db && fs::is_regular_file(dbFile, ec);
    if (hasDataBase) {
        const auto bytes = readProjectFile(dbFile);
        TReader r(bytes);
        try {
            db->LoadFromStream(r);
        } catch (const EVudError& e) {
            throw TScriptFailure{dbFile.string() + ": base de datos dañada o ilegible (" +
                                 e.what() + ")"};
        }
    }
    const fs::path treeFile = project / kMapTreeFileName;
    if (fs::is_regular_file(treeFile, ec)) {
        const auto bytes = readProjectFile(treeFile);
        TReader r(bytes);
        try {
            tree.LoadTreeFromStream(r);
        } catch (const EVudError& e) {
            throw TScriptFailure{treeFile.string() + ": árbol de mapas dañado o ilegible (" +
                                 e.what() + ")"};
        }
    }
    return hasDataBase;
}

void printScript(std::ostream& out, const TEventScriptConverter& c,
                 const TVudEventScriptList& script)
{
    std::string text;
    for (const TVudEventScriptLine& line : script.Lines) {
        c.GetLineText(line, text);
        out << text << '\n';
    }
}

void printHeader(std::ostream& out, const std::string& what, int32_t id, const std::string& name,
                 std::optional<int32_t> page)
{
    out << "# " << what << ' ' << id;
    if (!name.empty())
        out << ' ' << Cp1252AsUtf8(name);
    if (page)
        out << " page " << *page;
    out << '\n';
}

void printEventPages(std::ostream& out, TEventScriptConverter c, const TVudEventItem& event,
                     std::optional<int32_t> page, bool headers)
{
    c.EventID = event.ID;
    c.Event = &event;
    if (page) {
        const TVudEventPageItem* p = event.Pages.Find(*page);
        if (!p)
            throw TScriptFailure{"el evento " + std::to_string(event.ID) + " no tiene la página " +
                                 std::to_string(*page)};
        printScript(out, c, p->Script);
        return;
    }
    for (int i = 0; i < event.Pages.Count(); ++i) {
        const TVudEventPageItem* p = event.Pages.At(i);
        if (headers)
            printHeader(out, "event", event.ID, event.Name, p->ID);
        printScript(out, c, p->Script);
    }
}

void printMap(std::ostream& out, const TScriptOptions& o, const TVudMap& map,
              TEventScriptConverter c)
{
    if (o.Common || o.Troop)
        throw TScriptFailure{o.File.string() +
                             ": un mapa no tiene eventos comunes ni tropas (use --event)"};
    c.Map = &map;
    if (o.Event) {
        const TVudEventItem* event = map.Events.Find(*o.Event);
        if (!event)
            throw TScriptFailure{"el mapa no tiene el evento " + std::to_string(*o.Event)};
        printEventPages(out, c, *event, o.Page, !o.Page);
        return;
    }
    for (int i = 0; i < map.Events.Count(); ++i)
        printEventPages(out, c, *map.Events.At(i), std::nullopt, true);
}

void printTroop(std::ostream& out, TEventScriptConverter c, const TVudMonGroupItem& troop,
                std::optional<int32_t> page)
{
    c.MonGroup = &troop;
    if (page) {
        const TVudBattleEventPageItem* p = troop.Pages.Find(*page);
        if (!p)
            throw TScriptFailure{"la tropa " + std::to_string(troop.ID) + " no tiene la página " +
                                 std::to_string(*page)};
        printScript(out, c, p->Script);
        return;
    }
    for (int i = 0; i < troop.Pages.Count(); ++i) {
        const TVudBattleEventPageItem* p = troop.Pages.At(i);
        printHeader(out, "troop", troop.ID, troop.Name, p->ID);
        printScript(out, c, p->Script);
    }
}

void printDataBase(std::ostream& out, const TScriptOptions& o, const TVudDataBase& db,
                   const TEventScriptConverter& c)
{
    if (o.Event)
        throw TScriptFailure{
            o.File.string() +
            ": la base de datos no tiene eventos de mapa (use --common o --troop)"};
    // Common events are edited with the map tree for names; troop pages with their troop only.
    TEventScriptConverter common = c;
    TEventScriptConverter battle;
    battle.DataBase = c.DataBase;
    if (o.Common) {
        const TVudCommonEventItem* e = db.CommonEvents().Find(*o.Common);
        if (!e)
            throw TScriptFailure{"no existe el evento común " + std::to_string(*o.Common)};
        printScript(out, common, e->Script);
        return;
    }
    if (o.Troop) {
        const TVudMonGroupItem* troop = db.MonGroups().Find(*o.Troop);
        if (!troop)
            throw TScriptFailure{"no existe la tropa " + std::to_string(*o.Troop)};
        printTroop(out, battle, *troop, o.Page);
        return;
    }
    for (int i = 0; i < db.CommonEvents().Count(); ++i) {
        const TVudCommonEventItem* e = db.CommonEvents().At(i);
        printHeader(out, "common", e->ID, e->Name, std::nullopt);
        printScript(out, common, e->Script);
    }
    for (int i = 0; i < db.MonGroups().Count(); ++i)
        printTroop(out, battle, *db.MonGroups().At(i), std::nullopt);
}

int run(const TScriptOptions& o, std::ostream& out)
{
    const auto bytes = readProjectFile(o.File);
    std::string format;
    try {
        format = ReadFormatName(bytes);
    } catch (const EVudError&) {
        throw TScriptFailure{o.File.string() +
                             ": no es un archivo de proyecto (falta el nombre de formato)"};
    }
    const bool isMap = format == kMapFormatName;
    if (!isMap && format != TVudDataBase::FormatName)
        throw TScriptFailure{o.File.string() + ": el archivo " + format +
                             " no tiene guiones (use un mapa MapNNNN.lmu o TFPLAY.ldb)"};

    TVudDataBase db;
    TVudMap map;
    TReader r(bytes);
    try {
        if (isMap)
            map.LoadFromFileBytes(r);
        else
            db.LoadFromStream(r);
    } catch (const EVudError& e) {
        throw TScriptFailure{o.File.string() + ": archivo " + format + " dañado o truncado (" +
                             e.what() + ")"};
    }
    TVudMapTree tree;
    const fs::path project = o.Project ? *o.Project : o.File.parent_path();
    const bool names =
        loadNames(project.empty() ? fs::path(".") : project, isMap ? &db : nullptr, tree);

    TEventScriptConverter c;
    c.DataBase = (names || !isMap) ? &db : nullptr;
    c.MapTree = &tree;
    if (isMap)
        printMap(out, o, map, c);
    else
        printDataBase(out, o, db, c);
    out.flush();
    return out ? 0 : 1;
}

} // namespace

int RunScriptCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return GuardedCommand<TScriptFailure>(err, [&] { return run(parseOptions(args), out); });
}
