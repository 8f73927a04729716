/*
 * Implements the script command, which either prints scripts or replaces one. Printing loads a map
 * or database file, chosen by its format name, and loads the project's database and map tree for
 * names. It then walks map events and their pages, or common events and troop pages, writing each
 * script through a TEventScriptConverter as editor rows or as script-language text. Building
 * parses the whole text file first, then takes the project write lock, reloads the target file,
 * swaps the selected script in and saves the file atomically. Every step reports problems by
 * throwing TScriptFailure, which GuardedCommand turns into the result.
 */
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
#include "ProjectWriteLock.h"
#include "ScriptText.h"
#include "ScriptWords.h"
#include "VudError.h"

namespace fs = std::filesystem;

const TCommandHelp kScriptHelp = {
    "script ARCHIVO [--project CARPETA] [--source] [--event ID [--page N] | --common ID | --troop "
    "ID [--page N]]\n"
    "script ARCHIVO --build TEXTO (--event ID --page N | --common ID | --troop ID --page N)",
    "muestra los guiones como la lista del editor, una fila por línea\n"
    "(mapa: cada página de cada evento; base de datos: cada evento común\n"
    "y cada página de tropa, con una cabecera \"# ...\" antes de cada uno;\n"
    "los nombres salen de TFPLAY.ldb y TFPLAY.lmt de CARPETA, que es la\n"
    "carpeta del archivo si no se indica); --source los escribe en el\n"
    "lenguaje de guiones; --build sustituye el guion elegido por el del\n"
    "archivo TEXTO si todo él es correcto"};

namespace {

// Cap on the size of any project file read here, 512 MiB.
constexpr uint64_t kMaxFileSize = uint64_t(512) << 20;
// Far more than any script an author types (a 10,000-line script is under 1 MB).
constexpr uint64_t kMaxTextSize = uint64_t(64) << 20;

// Carries a ready-to-print message and is thrown from every step.
struct TScriptFailure {
    std::string Message;
};

// Event, Common and Troop pick what to print or build; parseOptions allows at most one of them.
// Page selects a page within an event or troop.
struct TScriptOptions {
    fs::path File;
    std::optional<fs::path> Project;
    std::optional<int32_t> Event, Page, Common, Troop;
    bool Source = false;           // print in the script language
    std::optional<fs::path> Build; // the text that replaces the selected script
};

// Digits only, nine at most, so the value stays below 10^9 and fits int32_t. Signs and empty text
// are refused, while 0 passes.
int32_t parseID(const std::string& option, const std::string& text)
{
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        throw TScriptFailure{option + " necesita un número entero positivo y no \"" + text + "\""};
    return int32_t(std::stol(text));
}

// Checks only the combinations that need no file: one target kind, --page only with --event or
// --troop, not both --source and --build, and a target for --build. Whether a page is required is
// decided in selectedScript once the file kind is known.
TScriptOptions parseOptions(const std::vector<std::string>& args)
{
    TScriptOptions o;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances i past the value so the loop does not treat it as an argument.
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
        else if (a == "--source")
            o.Source = true;
        else if (a == "--build")
            o.Build = fs::path(value());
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
    if (o.Source && o.Build)
        throw TScriptFailure{"indique solo uno de --source y --build"};
    if (o.Build && !o.Event && !o.Common && !o.Troop)
        throw TScriptFailure{
            "--build necesita --event ID --page N, --common ID o --troop ID --page N"};
    return o;
}

std::vector<uint8_t> readProjectFile(const fs::path& file)
{
    // Every project file goes through the same size cap.
    return ReadWholeFile(file, kMaxFileSize);
}

// The names of the project: its database and map tree when they are there. False when there is
// no database (a new one would name record 1 of every list with an empty name).
bool loadNames(const fs::path& project, TVudDataBase* db, TVudMapTree& tree)
{
    std::error_code ec;
    const fs::path dbFile = project / TVudDataBase::FileName;
    // db is null when the file being read is itself the database, so it is not read a second time.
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
    // The tree is read whether or not there is a database; a missing tree leaves it empty.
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

// Where scripts are printed, and in which form: the editor's rows or the script language.
struct TOutput {
    std::ostream& Stream;
    bool Source = false;

    // Forwards any value to Stream, so callers write out << x as they would to a stream.
    template <class T> std::ostream& operator<<(const T& v) { return Stream << v; }
};

void printScript(TOutput& out, const TEventScriptConverter& c, const TVudEventScriptList& script)
{
    // Script-language output comes in one piece from ScriptToText. Row output reuses one string
    // buffer and prints one row per script line.
    if (out.Source) {
        out << ScriptToText(script, &c);
        return;
    }
    std::string text;
    for (const TVudEventScriptLine& line : script.Lines) {
        c.GetLineText(line, text);
        out << text << '\n';
    }
}

// Writes, for example, "# event 3 Door page 2". The name is passed through Cp1252AsUtf8 and left
// out when empty.
void printHeader(TOutput& out, const std::string& what, int32_t id, const std::string& name,
                 std::optional<int32_t> page)
{
    out << "# " << what << ' ' << id;
    if (!name.empty())
        out << ' ' << Cp1252AsUtf8(name);
    if (page)
        out << " page " << *page;
    out << '\n';
}

void printEventPages(TOutput& out, TEventScriptConverter c, const TVudEventItem& event,
                     std::optional<int32_t> page, bool headers)
{
    // The converter is a by-value copy, so setting EventID and Event here does not reach the
    // caller's converter.
    c.EventID = event.ID;
    c.Event = &event;
    // With a page, only that page is printed, without a header, and a missing page is an error.
    // Otherwise every page is printed in list order, each headed when headers is true.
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

void printMap(TOutput& out, const TScriptOptions& o, const TVudMap& map, TEventScriptConverter c)
{
    if (o.Common || o.Troop)
        throw TScriptFailure{o.File.string() +
                             ": un mapa no tiene eventos comunes ni tropas (use --event)"};
    c.Map = &map;
    if (o.Event) {
        const TVudEventItem* event = map.Events.Find(*o.Event);
        if (!event)
            throw TScriptFailure{"el mapa no tiene el evento " + std::to_string(*o.Event)};
        // With --page the single page is printed without a header; without it, every page of that
        // event gets one.
        printEventPages(out, c, *event, o.Page, !o.Page);
        return;
    }
    // With no --event, every page of every event is printed, each with a header.
    for (int i = 0; i < map.Events.Count(); ++i)
        printEventPages(out, c, *map.Events.At(i), std::nullopt, true);
}

void printTroop(TOutput& out, TEventScriptConverter c, const TVudMonGroupItem& troop,
                std::optional<int32_t> page)
{
    // Set on this function's own copy of the converter. Listing all pages always writes a header
    // for each.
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

void printDataBase(TOutput& out, const TScriptOptions& o, const TVudDataBase& db,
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
    // With no selection, every common event is printed first, then every troop page, each with its
    // header.
    for (int i = 0; i < db.CommonEvents().Count(); ++i) {
        const TVudCommonEventItem* e = db.CommonEvents().At(i);
        printHeader(out, "common", e->ID, e->Name, std::nullopt);
        printScript(out, common, e->Script);
    }
    for (int i = 0; i < db.MonGroups().Count(); ++i)
        printTroop(out, battle, *db.MonGroups().At(i), std::nullopt);
}

// Holds whichever of the two the file turned out to be, and IsMap says which member was loaded.
// For a map, DataBase may later be filled by loadNames to supply names.
struct TProjectFile {
    bool IsMap = false;
    std::string Format;
    TVudDataBase DataBase;
    TVudMap Map;
};

void loadProjectFile(const fs::path& file, TProjectFile& f)
{
    const auto bytes = readProjectFile(file);
    try {
        // The format name read from the bytes picks the loader; any other format is refused before
        // parsing.
        f.Format = ReadFormatName(bytes);
    } catch (const EVudError&) {
        throw TScriptFailure{file.string() +
                             ": no es un archivo de proyecto (falta el nombre de formato)"};
    }
    f.IsMap = f.Format == kMapFormatName;
    if (!f.IsMap && f.Format != TVudDataBase::FormatName)
        throw TScriptFailure{file.string() + ": el archivo " + f.Format +
                             " no tiene guiones (use un mapa MapNNNN.lmu o TFPLAY.ldb)"};
    TReader r(bytes);
    try {
        if (f.IsMap)
            f.Map.LoadFromFileBytes(r);
        else
            f.DataBase.LoadFromStream(r);
    } catch (const EVudError& e) {
        throw TScriptFailure{file.string() + ": archivo " + f.Format + " dañado o truncado (" +
                             e.what() + ")"};
    }
}

int print(const TScriptOptions& o, std::ostream& stream)
{
    TProjectFile f;
    loadProjectFile(o.File, f);
    TVudMapTree tree;
    // An empty parent path, as for a bare file name, means the current folder.
    const fs::path project = o.Project ? *o.Project : o.File.parent_path();
    const bool names =
        loadNames(project.empty() ? fs::path(".") : project, f.IsMap ? &f.DataBase : nullptr, tree);

    TEventScriptConverter c;
    // For a database file the converter takes names from the file itself. For a map, it uses the
    // project's database only when one was found, and no database otherwise.
    c.DataBase = (names || !f.IsMap) ? &f.DataBase : nullptr;
    c.MapTree = &tree;
    TOutput out{stream, o.Source};
    if (f.IsMap)
        printMap(out, o, f.Map, c);
    else
        printDataBase(out, o, f.DataBase, c);
    stream.flush();
    // A stream left in a failed state after the flush gives result 1.
    return stream ? 0 : 1;
}

// The one script the options name; a build replaces exactly one.
TVudEventScriptList& selectedScript(const TScriptOptions& o, TProjectFile& f)
{
    // Returns a reference into f so the caller can assign the new script in place. A map needs
    // both --event and --page; a database takes --common alone, or --troop with --page.
    if (f.IsMap) {
        if (!o.Event || !o.Page)
            throw TScriptFailure{"--build en un mapa necesita --event ID --page N"};
        TVudEventItem* event = f.Map.Events.Find(*o.Event);
        if (!event)
            throw TScriptFailure{"el mapa no tiene el evento " + std::to_string(*o.Event)};
        TVudEventPageItem* page = event->Pages.Find(*o.Page);
        if (!page)
            throw TScriptFailure{"el evento " + std::to_string(*o.Event) + " no tiene la página " +
                                 std::to_string(*o.Page)};
        return page->Script;
    }
    if (o.Common) {
        TVudCommonEventItem* e = f.DataBase.CommonEvents().Find(*o.Common);
        if (!e)
            throw TScriptFailure{"no existe el evento común " + std::to_string(*o.Common)};
        return e->Script;
    }
    if (!o.Troop || !o.Page)
        throw TScriptFailure{
            "--build en la base de datos necesita --common ID o --troop ID --page N"};
    TVudMonGroupItem* troop = f.DataBase.MonGroups().Find(*o.Troop);
    if (!troop)
        throw TScriptFailure{"no existe la tropa " + std::to_string(*o.Troop)};
    TVudBattleEventPageItem* page = troop->Pages.Find(*o.Page);
    if (!page)
        throw TScriptFailure{"la tropa " + std::to_string(*o.Troop) + " no tiene la página " +
                             std::to_string(*o.Page)};
    return page->Script;
}

int build(const TScriptOptions& o, std::ostream& out, std::ostream& err)
{
    // The whole text is checked before the project file is touched.
    const auto bytes = ReadWholeFile(*o.Build, kMaxTextSize);
    // Text is capped at kMaxTextSize. TextToScript fills errors when it returns false.
    TVudEventScriptList script;
    std::vector<TScriptTextError> errors;
    if (!TextToScript(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                      script, errors)) {
        // Errors are joined one per line, each naming the text file, so a text with three mistakes
        // reports all three. The last line says the project was not changed.
        std::string message;
        for (const TScriptTextError& e : errors) {
            if (!message.empty())
                message += "\ntfdata: ";
            message += o.Build->string() + ": " + DescribeScriptTextError(e);
        }
        throw TScriptFailure{message + "\ntfdata: no se ha cambiado nada"};
    }
    // The lock is taken before the project file is read and held until return. The script
    // therefore goes into the file's contents as they stand under the lock, and the atomic save
    // also happens under it.
    const TProjectWriteLock lock = TProjectWriteLock::ForFile(o.File, err);
    TProjectFile f;
    loadProjectFile(o.File, f);
    // Moves the parsed script over the selected one; every other part of the file is saved as it
    // was loaded.
    selectedScript(o, f) = std::move(script);
    // The map gives its bytes directly, while the database writes into a TWriter whose buffer is
    // then saved.
    if (f.IsMap) {
        SaveFileAtomic(o.File, f.Map.SaveToFileBytes());
    } else {
        TWriter w;
        f.DataBase.SaveImage(w);
        SaveFileAtomic(o.File, w.Buf);
    }
    out << o.File.string() << ": guion sustituido\n";
    out.flush();
    return out ? 0 : 1;
}

} // namespace

int RunScriptCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return GuardedCommand<TScriptFailure>(err, [&] {
        const TScriptOptions o = parseOptions(args);
        // --build switches to replacing a script; otherwise scripts are printed to out.
        return o.Build ? build(o, out, err) : print(o, out);
    });
}
