/*
 * Implements the render command. It parses the arguments into options, loads the map and checks
 * the picture size. It then finds the chipset image, either from --chipset or through the
 * project's database and materials. With --events it also loads the map tree and builds the event
 * map. Finally it fills a TMapDrawContext, draws into a board and saves the board as an image.
 * Every helper reports a problem by throwing TRenderFailure, the type RunRenderCommand hands to
 * GuardedCommand. The material resolver that loadChipSet may install is set through a free
 * function, so RunRenderCommand clears it again once the command returns.
 */
#include "RenderCommand.h"

#include "CommandGuard.h"
#include "DataBase.h"
#include "EventMap.h"
#include "GR_ChipSet.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MapDraw.h"
#include "ProjectMaterials.h"
#include "VireoImageFile.h"
#include "VudError.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <ostream>
#include <regex>

namespace fs = std::filesystem;

const TCommandHelp kRenderHelp = {
    "render MAPA SALIDA.png [--project CARPETA] [--chipset IMAGEN] [--zoom 1|2|4|8]\n"
    "      [--frame N] [--events]",
    "dibuja las dos capas del mapa como la vista del editor\n"
    "(zoom 1 = celdas de 32 píxeles, 8 = de 4; N = contador de\n"
    "animación del agua; --events añade eventos y posiciones;\n"
    "los materiales se buscan en el proyecto y luego en el RTP)"};

namespace {

// Bigger pictures would need hundreds of megabytes; a larger zoom makes them fit.
constexpr std::int64_t kMaxPixels = std::int64_t(1) << 26;
// kMaxPixels is 2^26 = 67,108,864 pixels. A picture must also stay within this many pixels on each
// side.
constexpr int kMaxSide = 16384;
// Upper bound for --frame. It fits in an int, and the ten-digit limit in parseNumber keeps stoll
// from overflowing before the range check.
constexpr int kMaxFrame = 1000000000;

// Carries a ready-to-print message; it is the type GuardedCommand is told to catch in
// RunRenderCommand.
struct TRenderFailure {
    std::string Message;
};

// CellSize is the side of one map cell in the picture, 32 divided by the zoom. Counter is the
// water animation counter taken from --frame.
struct TRenderOptions {
    fs::path MapFile, Output;
    std::optional<fs::path> Project, ChipSet;
    int CellSize = 32;
    int Counter = 0;
    bool Events = false;
};

// Accepts only plain decimal digits, ten at most, so signs, spaces and empty text are refused
// before stoll runs. For example, "12" gives 12, while "-3" or "1e3" throw.
int parseNumber(const std::string& option, const std::string& text, int low, int high)
{
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        throw TRenderFailure{option + " necesita un número entero y no \"" + text + "\""};
    const long long value = std::stoll(text);
    if (value < low || value > high)
        throw TRenderFailure{option + " fuera de rango: " + text};
    return int(value);
}

// Options may come in any order, before, between or after the two positionals. An option that
// takes a value consumes the next argument whatever it looks like, and a lone "-" counts as a
// positional.
TRenderOptions parseOptions(const std::vector<std::string>& args)
{
    TRenderOptions o;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances i past the value so the loop does not read it again as an argument.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw TRenderFailure{"falta el valor de " + a};
            return args[++i];
        };
        if (a == "--project")
            o.Project = fs::path(value());
        else if (a == "--chipset")
            o.ChipSet = fs::path(value());
        else if (a == "--zoom") {
            const int zoom = parseNumber(a, value(), 1, 8);
            // The range 1..8 still lets 3, 5, 6 and 7 through, hence the explicit set. For
            // example, --zoom 4 gives CellSize 32 / 4 = 8.
            if (zoom != 1 && zoom != 2 && zoom != 4 && zoom != 8)
                throw TRenderFailure{"--zoom admite 1, 2, 4 u 8"};
            o.CellSize = 32 / zoom;
        } else if (a == "--frame")
            o.Counter = parseNumber(a, value(), 0, kMaxFrame);
        else if (a == "--events")
            o.Events = true;
        else if (a.size() > 1 && a[0] == '-')
            throw TRenderFailure{"opción desconocida \"" + a + "\""};
        else
            positional.push_back(a);
    }
    if (positional.size() != 2)
        throw TRenderFailure{"la orden render necesita MAPA y SALIDA"};
    o.MapFile = positional[0];
    o.Output = positional[1];
    return o;
}

// The map number of a file named MapNNNN.lmu; 0 for other names.
int mapIDOfFile(const fs::path& file)
{
    // The whole file name must match, ignoring case. So "Map0012.lmu" and "MAP0012.LMU" give 12,
    // while "Map12.lmu" or "Map0012.lmu.bak" give 0.
    static const std::regex name("map(\\d{4})\\.lmu", std::regex::icase);
    std::smatch m;
    const std::string base = file.filename().string();
    return std::regex_match(base, m, name) ? std::stoi(m[1].str()) : 0;
}

void loadMap(TVudMap& map, const fs::path& file)
{
    std::error_code ec;
    // With an error_code, is_regular_file returns false instead of throwing, so a path that cannot
    // be inspected is reported as a missing map.
    if (!fs::is_regular_file(file, ec))
        throw TRenderFailure{file.string() + ": no existe el mapa"};
    try {
        map.LoadFromFile(file);
    } catch (const EVudError& e) {
        throw TRenderFailure{file.string() + ": mapa dañado o ilegible (" + e.what() + ")"};
    }
    // The ID comes from the file name and replaces whatever the load left, so a map renamed away
    // from MapNNNN.lmu is drawn with ID 0.
    map.ID = mapIDOfFile(file);
    if (map.Width <= 0 || map.Height <= 0)
        throw TRenderFailure{file.string() + ": el mapa no tiene celdas"};
}

void checkPictureSize(const TVudMap& map, int cellSize)
{
    // Sizes are multiplied in 64 bits so a huge map cannot overflow int. Example: a 500 × 500 map
    // at zoom 1 is 16000 × 16000 = 256,000,000 pixels, over the limit. At zoom 2 it is 8000 × 8000
    // = 64,000,000 and passes.
    const std::int64_t w = std::int64_t(map.Width) * cellSize,
                       h = std::int64_t(map.Height) * cellSize;
    if (w > kMaxSide || h > kMaxSide || w * h > kMaxPixels)
        throw TRenderFailure{"el dibujo mediría " + std::to_string(w) + " × " + std::to_string(h) +
                             " píxeles (el máximo es " + std::to_string(kMaxSide) + " por lado y " +
                             std::to_string(kMaxPixels) + " en total): use un zoom mayor"};
}

// The chipset record the map names, from the project's database. Like the editor's load, an ID
// the database lacks is drawn with tile set 1; `err` gets a note then.
const TVudChipSetItem* findChipSet(TVudDataBase& db, const fs::path& project, TVudMap& map,
                                   std::ostream* err)
{
    std::error_code ec;
    const fs::path file = project / TVudDataBase::FileName;
    if (!fs::is_regular_file(file, ec))
        throw TRenderFailure{"no se encuentra " + file.string() +
                             " (indique --project o --chipset)"};
    try {
        db.LoadFromFile(file);
    } catch (const EVudError& e) {
        throw TRenderFailure{file.string() + ": base de datos dañada o ilegible (" + e.what() +
                             ")"};
    }
    // Falls back to record 1 only when the map's record is missing, its ID is not already 1, and
    // record 1 exists; any other missing record throws below. The fallback rewrites map.ChipSetID,
    // so later steps see 1.
    const TVudChipSetItem* record = db.ChipSets().Find(map.ChipSetID);
    if (!record && map.ChipSetID != 1 && db.ChipSets().Find(1)) {
        // err is null when the caller wants the fallback to happen without a note.
        if (err)
            *err << "tfdata: aviso: el mapa usa el ChipSet " << map.ChipSetID
                 << ", que no está en la base de datos; se dibuja con el ChipSet 1\n";
        map.ChipSetID = 1;
        record = db.ChipSets().Find(1);
    }
    if (!record)
        throw TRenderFailure{"el mapa usa el ChipSet " + std::to_string(map.ChipSetID) +
                             ", que no está en la base de datos"};
    return record;
}

// There are two paths. With --chipset the given image is loaded directly, and the database only
// adds its record when one can be found. Without it, the record the map names decides the image,
// which must resolve in the project or the RTP.
void loadChipSet(TVudChipSetGraphic& chips, TVudDataBase& db, const TRenderOptions& o,
                 const fs::path& project, TVudMap& map, std::ostream& err)
{
    try {
        if (o.ChipSet) {
            const fs::path image = *o.ChipSet;
            std::error_code ec;
            if (!fs::is_regular_file(image, ec))
                throw TRenderFailure{image.string() + ": no existe la imagen"};
            // The image's file stem serves as the chipset name.
            chips.LoadChipSetFile(image, image.stem().string());
            // With a database the record still gives the water's speed and sequence.
            std::error_code ec2;
            if (fs::is_regular_file(project / TVudDataBase::FileName, ec2)) {
                const TVudChipSetItem* record = nullptr;
                // Any failure to read the database or to find the record is ignored here, leaving
                // the image loaded without a record.
                try {
                    record = findChipSet(db, project, map, nullptr);
                } catch (const TRenderFailure&) {
                }
                if (record) {
                    // Installed before SetChipSet, so any ChipSet lookup made from then on answers
                    // with the given image whatever name the record carries; other folders get an
                    // empty path.
                    SetMaterialResolver([image](const std::string&, const std::string& folder) {
                        return folder == "ChipSet" ? image : fs::path();
                    });
                    chips.SetChipSet(record);
                }
            }
            return;
        }
        const TVudChipSetItem* record = findChipSet(db, project, map, &err);
        // Checked before the record is applied, so a missing image is reported with the folders
        // that were searched.
        if (ResolveProjectMaterial(project, record->ChipSetName, "ChipSet").empty())
            throw TRenderFailure{"no se encuentra la imagen de ChipSet \"" + record->ChipSetName +
                                 "\" en " + (project / "ChipSet").string() +
                                 " ni en el RTP instalado"};
        chips.SetChipSet(record);
    } catch (const EVireoError& e) {
        throw TRenderFailure{std::string("no se puede leer la imagen del ChipSet: ") + e.what()};
    }
}

void loadMapTree(TVudMapTree& tree, const fs::path& project, const TVudMap& map)
{
    std::error_code ec;
    // Without a map tree file the tree stays empty, and only ActiveMapID is set.
    if (fs::is_regular_file(project / kMapTreeFileName, ec)) {
        tree.Folders.Project = project;
        try {
            tree.LoadFromFile();
        } catch (const EVudError& e) {
            throw TRenderFailure{(project / kMapTreeFileName).string() +
                                 ": árbol de mapas dañado o ilegible (" + e.what() + ")"};
        }
    }
    // Start positions show on the map being drawn.
    tree.ActiveMapID = map.ID;
}

int render(const TRenderOptions& o, std::ostream& err)
{
    TVudMap map;
    loadMap(map, o.MapFile);
    checkPictureSize(map, o.CellSize);
    // Without --project, the map's own folder is the project where the database and materials are
    // looked up.
    const fs::path project = o.Project ? *o.Project : o.MapFile.parent_path();
    UseMaterialsOf(project);
    TVudDataBase db;
    TVudChipSetGraphic chips;
    // May change map.ChipSetID through the fallback to record 1, and may install a material
    // resolver.
    loadChipSet(chips, db, o, project, map, err);
    UseMaterialsOf(project);
    auto panorama = LoadPanorama(map);
    TVudMapTree tree;
    TVudEventMap events;
    // The context holds raw pointers to map, chips, the panorama and events. All of them are
    // locals of this function, so they outlive DrawMapPicture.
    TMapDrawContext context;
    context.Map = &map;
    context.Chips = &chips;
    context.Panorama = panorama.get();
    context.CellSize = o.CellSize;
    context.Counter = o.Counter;
    // The map tree is read only for --events, and the events are built from the tree and the map.
    if (o.Events) {
        loadMapTree(tree, project, map);
        events.BuildEventMap(&tree, &map);
        context.Events = &events;
    }
    TVireoBoard board;
    DrawMapPicture(board, context);
    try {
        SaveImageFile(BoardToBitmap(board), o.Output);
    } catch (const EVireoError& e) {
        throw TRenderFailure{o.Output.string() + ": " + e.what()};
    }
    return 0;
}

} // namespace

int RunRenderCommand(const std::vector<std::string>& args, std::ostream& err)
{
    const int result =
        GuardedCommand<TRenderFailure>(err, [&] { return render(parseOptions(args), err); });
    // Runs after the guarded command returns, whatever its result, so a resolver installed by
    // loadChipSet does not stay in force for later work in the process.
    SetMaterialResolver({});
    return result;
}
