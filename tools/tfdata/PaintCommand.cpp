/*
 * Applies one painting stroke of the map editor to a map file and saves the result to another
 * file. parseOptions turns the arguments into TPaintOptions and throws TPaintFailure for anything
 * missing or malformed. RunPaintCommand then locks the output file and calls paint, which checks
 * the tiles against the layer, loads the map, and loads merge targets from the project's database
 * and ChipSet image. paint then fills the brush and drives a press, an optional move and a release
 * through TMapPaintEngine before saving. The project folder defaults to the map's own folder.
 */
#include "PaintCommand.h"

#include "CommandGuard.h"
#include "DataBase.h"
#include "GR_ChipSet.h"
#include "LD_Map.h"
#include "MapPaint.h"
#include "ProjectMaterials.h"
#include "ProjectWriteLock.h"
#include "VudError.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

const TCommandHelp kPaintHelp = {
    "paint MAPA SALIDA [--project CARPETA] --layer lower|upper --tool pen|rect|ellipse|fill\n"
    "      --tile ID[,ID...] --at X,Y[,X2,Y2] [--brush W,H] [--ctrl] [--shift]",
    "una operación de dibujo como en el editor: pulsar en X,Y y\n"
    "soltar en X2,Y2 (--tile da las baldosas del pincel fila a fila)"};

namespace {

struct TPaintFailure {
    std::string Message;
};

// Layer and Tool stay -1 until given. At holds 2 or 4 numbers. Tiles lists the brush's tiles row
// by row and must contain exactly BrushW × BrushH of them.
struct TPaintOptions {
    fs::path MapFile, Output;
    std::optional<fs::path> Project;
    int Layer = -1;
    int Tool = -1;
    std::vector<int> Tiles;
    std::vector<int> At;
    int BrushW = 1, BrushH = 1;
    bool BrushGiven = false;
    bool Ctrl = false, Shift = false;
};

// Comma-separated integers, each within low..high.
std::vector<int> parseList(const std::string& option, const std::string& text, int low, int high)
{
    // Each item is an optional '-' followed by 1 to 9 digits, so stoll cannot overflow. Example:
    // "3,-2" gives {3, -2}.
    std::vector<int> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        const bool negative = !item.empty() && item[0] == '-';
        const std::string digits = negative ? item.substr(1) : item;
        if (digits.empty() || digits.size() > 9 ||
            !std::all_of(digits.begin(), digits.end(),
                         [](unsigned char c) { return std::isdigit(c); }))
            throw TPaintFailure{option + " necesita números enteros separados por comas y no \"" +
                                text + "\""};
        const long long value = std::stoll(item);
        if (value < low || value > high)
            throw TPaintFailure{option + " fuera de rango: " + item};
        out.push_back(int(value));
    }
    // getline produces no empty item after a final comma, so "1,2," would pass as {1, 2} without
    // this check; empty text yields no items and is also rejected.
    if (out.empty() || text.back() == ',')
        throw TPaintFailure{option + " necesita números enteros separados por comas y no \"" +
                            text + "\""};
    return out;
}

TPaintOptions parseOptions(const std::vector<std::string>& args)
{
    TPaintOptions o;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The lambda captures i by reference, so taking a value advances the loop past it; it
        // throws when the option is the last argument.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw TPaintFailure{"falta el valor de " + a};
            return args[++i];
        };
        // Repeated options are allowed, and the last one wins.
        if (a == "--project")
            o.Project = fs::path(value());
        else if (a == "--layer") {
            const std::string& v = value();
            if (v == "lower")
                o.Layer = emLower;
            else if (v == "upper")
                o.Layer = emUpper;
            else
                throw TPaintFailure{"--layer admite lower o upper"};
        } else if (a == "--tool") {
            const std::string& v = value();
            if (v == "pen")
                o.Tool = mtPen;
            else if (v == "rect")
                o.Tool = mtRectangle;
            else if (v == "ellipse")
                o.Tool = mtEllipse;
            else if (v == "fill")
                o.Tool = mtFill;
            else
                throw TPaintFailure{"--tool admite pen, rect, ellipse o fill"};
        } else if (a == "--tile")
            o.Tiles = parseList(a, value(), 0, 65535);
        else if (a == "--at") {
            o.At = parseList(a, value(), -100000, 100000);
            if (o.At.size() != 2 && o.At.size() != 4)
                throw TPaintFailure{"--at necesita X,Y o X,Y,X2,Y2"};
        } else if (a == "--brush") {
            // Both brush sides must be between 1 and TVudCurrentChip::MaxSide.
            const std::vector<int> wh = parseList(a, value(), 1, TVudCurrentChip::MaxSide);
            if (wh.size() != 2)
                throw TPaintFailure{"--brush necesita W,H (de 1 a 6)"};
            o.BrushW = wh[0], o.BrushH = wh[1], o.BrushGiven = true;
        } else if (a == "--ctrl")
            o.Ctrl = true;
        else if (a == "--shift")
            o.Shift = true;
        else if (a.size() > 1 && a[0] == '-')
            throw TPaintFailure{"opción desconocida \"" + a + "\""};
        else
            positional.push_back(a);
    }
    if (positional.size() != 2)
        throw TPaintFailure{"la orden paint necesita MAPA y SALIDA"};
    if (o.Layer < 0)
        throw TPaintFailure{"falta --layer"};
    if (o.Tool < 0)
        throw TPaintFailure{"falta --tool"};
    if (o.Tiles.empty())
        throw TPaintFailure{"falta --tile"};
    if (o.At.empty())
        throw TPaintFailure{"falta --at"};
    // Without --brush the brush is 1 × 1, so exactly one tile is needed. Example: --brush 2,3
    // needs six tiles.
    if (std::size_t(o.BrushW * o.BrushH) != o.Tiles.size())
        throw TPaintFailure{"--tile da " + std::to_string(o.Tiles.size()) +
                            " baldosas y el pincel de " + std::to_string(o.BrushW) + " × " +
                            std::to_string(o.BrushH) + " necesita " +
                            std::to_string(o.BrushW * o.BrushH)};
    o.MapFile = positional[0];
    o.Output = positional[1];
    return o;
}

// The tiles the palette offers for each layer.
void checkTile(int layer, int id)
{
    // Upper-layer ids must fall in the run of kPlainTileCount ids starting at kUpperFirst;
    // lower-layer ids must be ones LowerTileIndex maps to an index of 0 or more.
    const bool ok = layer == emUpper ? id >= kUpperFirst && id < kUpperFirst + kPlainTileCount
                                     : LowerTileIndex(id) >= 0;
    if (!ok)
        throw TPaintFailure{"la baldosa " + std::to_string(id) + " no pertenece a la capa " +
                            (layer == emUpper ? "superior" : "inferior")};
}

void loadMap(TVudMap& map, const fs::path& file)
{
    std::error_code ec;
    // Checking existence first gives "no existe" instead of a load error for a missing file.
    if (!fs::is_regular_file(file, ec))
        throw TPaintFailure{file.string() + ": no existe el mapa"};
    try {
        map.LoadFromFile(file);
    } catch (const EVudError& e) {
        throw TPaintFailure{file.string() + ": mapa dañado o ilegible (" + e.what() + ")"};
    }
    if (map.Width <= 0 || map.Height <= 0)
        throw TPaintFailure{file.string() + ": el mapa no tiene celdas"};
    // The product is taken in 64 bits, so huge dimensions cannot overflow int before the
    // comparison.
    if (std::int64_t(map.Width) * map.Height > kMaxEditorMapCells)
        throw TPaintFailure{file.string() + ": el mapa mide " + std::to_string(map.Width) + " × " +
                            std::to_string(map.Height) +
                            " y el editor dibuja mapas de hasta 999 × 999"};
}

// Merge targets come from the tile set image the project's database names for the map.
void loadMergeTargets(TMapPaintEngine& engine, const fs::path& project, const TVudMap& map)
{
    // The database, the map's ChipSet record and its image must all be found, or painting stops
    // with a message naming the missing part.
    const fs::path file = project / TVudDataBase::FileName;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        throw TPaintFailure{"no se encuentra " + file.string() + " (indique --project)"};
    TVudDataBase db;
    try {
        db.LoadFromFile(file);
    } catch (const EVudError& e) {
        throw TPaintFailure{file.string() + ": base de datos dañada o ilegible (" + e.what() + ")"};
    }
    const TVudChipSetItem* record = db.ChipSets().Find(map.ChipSetID);
    if (!record)
        throw TPaintFailure{"el mapa usa el ChipSet " + std::to_string(map.ChipSetID) +
                            ", que no está en la base de datos"};
    const fs::path image = ResolveProjectMaterial(project, record->ChipSetName, "ChipSet");
    if (image.empty())
        throw TPaintFailure{"no se encuentra la imagen de ChipSet \"" + record->ChipSetName +
                            "\" en " + (project / "ChipSet").string() + " ni en el RTP instalado"};
    TVudChipSetGraphic chips;
    try {
        chips.LoadChipSetFile(image, record->ChipSetName);
    } catch (const std::exception& e) {
        throw TPaintFailure{std::string("no se puede leer la imagen del ChipSet: ") + e.what()};
    }
    engine.SetMergeTargets(chips);
}

int paint(const TPaintOptions& o)
{
    // Every tile is checked before the map is loaded, so a bad tile fails without reading the map.
    for (int id : o.Tiles)
        checkTile(o.Layer, id);
    TVudMap map;
    loadMap(map, o.MapFile);
    const int x = o.At[0], y = o.At[1];
    // Only the press cell is checked against the map; X2,Y2 go to MoveStroke as parsed.
    if (x < 0 || y < 0 || x >= map.Width || y >= map.Height)
        throw TPaintFailure{"--at " + std::to_string(x) + "," + std::to_string(y) +
                            " está fuera del mapa de " + std::to_string(map.Width) + " × " +
                            std::to_string(map.Height)};
    TMapPaintEngine engine(map);
    engine.Reload();
    loadMergeTargets(engine, o.Project ? *o.Project : o.MapFile.parent_path(), map);
    engine.Layer = o.Layer;
    engine.Shift = o.Shift;
    engine.Ctrl = o.Ctrl;
    TVudCurrentChip& brush = engine.Brush();
    brush.SetSize(o.BrushW, o.BrushH);
    // The brush is filled row by row. Example: a 2 × 2 brush with tiles a,b,c,d puts a at (0,0), b
    // at (1,0), c at (0,1) and d at (1,1).
    for (int j = 0; j < o.BrushH; ++j)
        for (int i = 0; i < o.BrushW; ++i)
            brush.Set(i, j, std::uint16_t(o.Tiles[std::size_t(j * o.BrushW + i)]));
    // A press at X,Y and a release at X2,Y2; the brush rectangle starts at the cursor cell.
    engine.BeginStroke(o.Tool, x, y, x, y);
    // With only X,Y given, there is no move, and the press and release fall on the same cell.
    if (o.At.size() == 4)
        engine.MoveStroke(o.At[2], o.At[3], o.At[2], o.At[3]);
    engine.EndStroke();
    try {
        map.SaveToFile(o.Output);
    } catch (const std::exception& e) {
        throw TPaintFailure{o.Output.string() + ": " + e.what()};
    }
    return 0;
}

} // namespace

int RunPaintCommand(const std::vector<std::string>& args, std::ostream& err)
{
    return GuardedCommand<TPaintFailure>(err, [&] {
        const TPaintOptions o = parseOptions(args);
        // The lock is taken after parsing, so argument errors fail without locking. It guards the
        // output file, not the map that is read.
        const TProjectWriteLock lock = TProjectWriteLock::ForFile(o.Output, err);
        return paint(o);
    });
}
