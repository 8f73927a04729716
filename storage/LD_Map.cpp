/*
 * Loads, saves and edits maps. A map unit's file is a format name followed by its record, read
 * either strictly or leniently with damage reported, from the project folder or from its work copy
 * in the scratch folder. TVudMap reads its two tile layers into staging blocks during
 * LoadFromStream and sizes them in finishLayers only once the whole record is known; CompleteLoad
 * then applies the scroll wrap and checks the chipset. Cell and size edits go through WriteCells,
 * Resize and Shift, which show changes to the Journal and Watcher before storing them and then
 * report through CellsChanged or OnResized. A file-wide chipset lookup, set by SetChipSetLookup,
 * is consulted after loads and on ReloadChipSet.
 */
#include "LD_Map.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "AtomicFile.h"
#include "LoadProblems.h"

namespace fs = std::filesystem;

namespace {
// Empty until SetChipSetLookup is called; while empty, CompleteLoad and ReloadChipSet keep any
// chipset ID.
std::function<bool(int)> gChipSetExists;

// Modulo that stays in 0..n-1 for negative values too.
int floorMod(int64_t v, int n)
{
    // C++ % truncates toward zero, so -1 % 20 is -1; adding n turns it into 19.
    const int64_t m = v % n;
    return int(m < 0 ? m + n : m);
}

const fs::path& projectOrThrow(const TProjectFolders& folders)
{
    // Never a file name relative to whatever the working folder is.
    if (folders.Project.empty())
        throw EVudError("No hay carpeta de proyecto.");
    return folders.Project;
}

const fs::path& scratchOrThrow(const TProjectFolders& folders)
{
    if (folders.Scratch.empty())
        throw EVudError("No hay carpeta de trabajo.");
    return folders.Scratch;
}

// Runs EnsureScratch when one is given, so a save never targets a folder that could not be made;
// an empty scratch path still throws first through scratchOrThrow.
const fs::path& scratchForWriting(const TProjectFolders& folders)
{
    scratchOrThrow(folders);
    if (folders.EnsureScratch && !folders.EnsureScratch())
        throw EVudError("No se puede crear la carpeta de trabajo " + folders.Scratch.string() +
                        ".");
    return folders.Scratch;
}

void removeQuietly(const fs::path& file)
{
    // Errors land in the error_code and are dropped, so deleting a file that is not there does not
    // throw.
    std::error_code ec;
    fs::remove(file, ec);
}
} // namespace

// ---- layer -------------------------------------------------------------------------------

int TVudMapLayer::Get(int x, int y) const
{
    // An empty layer has no cell to wrap onto, and floorMod by zero would divide by zero.
    if (Width <= 0 || Height <= 0)
        return -1;
    // Example: Width 20 with WrapX, x = -3 becomes 17 and x = 23 becomes 3; a non-wrapping axis
    // falls through to the range check and gives -1.
    if ((x < 0 || x >= Width) && WrapX)
        x = floorMod(x, Width);
    if ((y < 0 || y >= Height) && WrapY)
        y = floorMod(y, Height);
    if (x < 0 || x >= Width || y < 0 || y >= Height)
        return -1;
    return Cells[size_t(x) + size_t(y) * size_t(Width)];
}

void TVudMapLayer::Set(int x, int y, uint16_t value)
{
    // Writes outside the grid are dropped; unlike Get, Set never wraps.
    if (x >= 0 && x < Width && y >= 0 && y < Height)
        Cells[size_t(x) + size_t(y) * size_t(Width)] = value;
}

void TVudMapLayer::Resize(int w, int h)
{
    w = std::max(w, 0);
    h = std::max(h, 0);
    // Only the overlapping top-left cw × ch block is copied, one row at a time because the row
    // stride changes from Width to w; two bytes per cell. Example: 20×15 to 10×20 copies 10 cells
    // from each of the 15 old rows, and rows 15 to 19 keep FillValue.
    std::vector<uint16_t> cells(size_t(w) * size_t(h), FillValue);
    const int cw = std::min(w, Width), ch = std::min(h, Height);
    for (int y = 0; y < ch; ++y)
        std::memcpy(&cells[size_t(y) * size_t(w)], &Cells[size_t(y) * size_t(Width)],
                    size_t(cw) * 2);
    Cells = std::move(cells);
    Width = w;
    Height = h;
}

// ---- folders -----------------------------------------------------------------------------

std::string MapFileName(int id)
{
    char buf[32];
    // %.4d pads to at least four digits: 1 gives Map0001.lmu, 12345 gives Map12345.lmu.
    std::snprintf(buf, sizeof buf, "Map%.4d.lmu", id);
    return buf;
}

void SetChipSetLookup(std::function<bool(int)> exists)
{
    gChipSetExists = std::move(exists);
}

// ---- map unit ----------------------------------------------------------------------------

void TVudBaseMapUnit::LoadFromFileBytes(TReader& s)
{
    std::string format;
    ReadBerString(s, format);
    if (format != kMapFormatName)
        throw EReadError();
    LoadFromStream(s);
}

std::vector<uint8_t> TVudBaseMapUnit::SaveToFileBytes() const
{
    TWriter w;
    WriteBerString(w, kMapFormatName);
    SaveToStream(w);
    return std::move(w.Buf);
}

void TVudBaseMapUnit::LoadFromFile(const fs::path& fileName)
{
    // Clear runs first, so a load that stops early leaves the default map. CompleteLoad runs after
    // a lenient load even when it gave up, while a strict failure propagates before reaching it.
    Clear();
    if (LenientMode()) {
        loadTolerantly(fileName);
    } else {
        const auto bytes = ReadWholeFile(fileName);
        TReader s(bytes);
        LoadFromFileBytes(s);
    }
    CompleteLoad();
}

// Three stages with their own reports: an unreadable file or a wrong format name leaves the
// cleared map and returns, while damage inside the record keeps whatever LoadFromStream decoded.
void TVudBaseMapUnit::loadTolerantly(const fs::path& fileName)
{
    std::vector<uint8_t> bytes;
    try {
        bytes = ReadWholeFile(fileName);
    } catch (const EVudError& e) {
        ReportLoadProblem(
            {fileName, "no se pudo leer el archivo; el mapa se abre vacío", e.what()});
        return;
    }
    TReader s(bytes);
    std::string format;
    try {
        ReadBerString(s, format);
        if (format != kMapFormatName)
            throw EReadError();
    } catch (const EVudError& e) {
        ReportLoadProblem({fileName, "no es un archivo de mapa; el mapa se abre vacío", e.what()});
        return;
    }
    TToleratedDamage damage;
    std::string reason;
    try {
        LoadFromStream(s);
        // The map ends the file: anything after it would be lost by the next save.
        if (!s.AtEnd())
            TToleratedDamage::Note("sobran datos al final del archivo");
        // The first noted reason is taken; if LoadFromStream throws instead, the error text
        // replaces it.
        reason = damage.FirstReason;
    } catch (const EVudError& e) {
        reason = e.what();
    }
    // The map keeps everything it could decode around the damage.
    if (damage.Count > 0 || !reason.empty())
        ReportLoadProblem(
            {fileName,
             "una parte del archivo está dañada; se conserva lo que se pudo leer" + KeptPartsText(),
             reason});
    else
        ForgetDamagedFile(fileName);
}

void TVudBaseMapUnit::LoadFromFileStrict(const fs::path& fileName)
{
    Clear();
    const auto bytes = ReadWholeFile(fileName);
    TReader s(bytes);
    LoadFromFileBytes(s);
    CompleteLoad();
}

void TVudBaseMapUnit::SaveToFile(const fs::path& fileName, const fs::path& projectFolder)
{
    // The bytes are built before anything touches the disk, so a failure while serialising changes
    // no file; Modified is cleared only after the keep, the write and DamagedFileSaved all
    // succeed.
    const auto bytes = SaveToFileBytes();
    KeepDamagedOriginal(fileName, projectFolder);
    SaveFileAtomic(fileName, bytes);
    DamagedFileSaved(fileName);
    Modified = false;
}

void TVudBaseMapUnit::LoadFromProject(const TProjectFolders& folders, int id)
{
    // ID is set only after the load returns; a throw leaves the previous ID.
    LoadFromFile(projectOrThrow(folders) / MapFileName(id));
    ID = id;
}

void TVudBaseMapUnit::SaveToProject(const TProjectFolders& folders, int id)
{
    ID = id;
    SaveToFile(projectOrThrow(folders) / MapFileName(id), folders.Project);
}

void TVudBaseMapUnit::DeleteFromProject(const TProjectFolders& folders, int id)
{
    // With no project folder there is nothing to delete, and unlike load and save this does not
    // throw.
    if (!folders.Project.empty())
        removeQuietly(folders.Project / MapFileName(id));
}

void TVudBaseMapUnit::LoadWork(const TProjectFolders& folders, int id)
{
    LoadFromFile(scratchOrThrow(folders) / MapFileName(id));
    ID = id;
}

void TVudBaseMapUnit::SaveWork(const TProjectFolders& folders, int id)
{
    ID = id;
    // A damaged work copy's original is kept with the project: the scratch folder goes.
    SaveToFile(scratchForWriting(folders) / MapFileName(id), folders.Project);
}

bool TVudBaseMapUnit::HasWork(const TProjectFolders& folders, int id)
{
    // The error_code overload makes an unreadable scratch folder count as no work copy instead of
    // throwing.
    std::error_code ec;
    return !folders.Scratch.empty() &&
           std::filesystem::is_regular_file(folders.Scratch / MapFileName(id), ec);
}

void TVudBaseMapUnit::DeleteWork(const TProjectFolders& folders, int id)
{
    if (!folders.Scratch.empty())
        removeQuietly(folders.Scratch / MapFileName(id));
}

// ---- map ---------------------------------------------------------------------------------

const TFieldTable TVudMap::Table = {
    Names(Integer<&TVudMap::ChipSetID>(1, "ChipSetID", 1), TRefKind::ChipSet),
    Integer<&TVudMap::Width>(2, "Width", 20),
    Integer<&TVudMap::Height>(3, "Height", 15),
    Bytes<&TVudMap::ScrollType>(11, "ScrollType"),
    Byte<&TVudMap::UsePanorama>(31, "UsePanorama", 0),
    MaterialIn(
        String<&TVudMap::PanoramaName>(32, "PanoramaName", true), "Panorama",
        [](const TCatalogBaseItem& r) { return static_cast<const TVudMap&>(r).UsePanorama != 0; }),
    Byte<&TVudMap::PanoramaHScroll>(33, "PanoramaHScroll", 0),
    Byte<&TVudMap::PanoramaVScroll>(34, "PanoramaVScroll", 0),
    Byte<&TVudMap::PanoramaHAuto>(35, "PanoramaHAuto", 0),
    Integer<&TVudMap::PanoramaHSpeed>(36, "PanoramaHSpeed", 0),
    Byte<&TVudMap::PanoramaVAuto>(37, "PanoramaVAuto", 0),
    Integer<&TVudMap::PanoramaVSpeed>(38, "PanoramaVSpeed", 0),
    Custom(71, "LowerLayer", vkBytes, 2),
    Custom(72, "UpperLayer", vkBytes, 2),
    Nested<&TVudMap::Events>(81, "Events"),
    Integer<&TVudMap::SaveCount>(91, "SaveCount", 0),
};

std::string TVudMap::KeptPartsText() const
{
    const int n = Events.Count();
    // Examples: 1 gives " (1 evento)", 12 gives " (12 eventos)", 0 gives " (0 eventos)".
    return n == 1 ? " (1 evento)" : " (" + std::to_string(n) + " eventos)";
}

void TVudMap::GetVarData(int ID, TCatalogVarData& vd, bool Reading)
{
    // Only chunks 71 and 72, the two layers, are handled here; k is 0 for the lower layer and 1
    // for the upper one.
    if (ID != 71 && ID != 72) {
        TVudBaseMapUnit::GetVarData(ID, vd, Reading);
        return;
    }
    const int k = ID - 71;
    TVudMapLayer& layer = k == 0 ? FLower : FUpper;
    if (Reading) {
        // The chunk's bytes are kept as they are; sizing waits for the end of the record so a
        // corrupt size can neither overrun the data nor allocate more than the file backs.
        Stage[k].Read = true;
        // The map's size at the moment the chunk is met, which finishLayers later compares with
        // the final size.
        Stage[k].W = Width;
        Stage[k].H = Height;
        vd.Define(vkBlock, &Stage[k].Bytes, 0);
    } else {
        // Writing hands over the layer's cells as raw bytes, two per cell.
        vd.Define(vkBytes, layer.Cells.data(), uint32_t(layer.Cells.size() * 2));
    }
}

void TVudMap::Clear()
{
    // Bumps FLoadCount so an undo history can tell that its map was replaced.
    ++FLoadCount;
    ChipSetID = 1;
    Width = 20;
    Height = 15;
    ScrollType = 0;
    UsePanorama = 0;
    PanoramaName.clear();
    PanoramaHScroll = PanoramaVScroll = 0;
    PanoramaHAuto = PanoramaVAuto = 0;
    PanoramaHSpeed = PanoramaVSpeed = 0;
    FLower.Reset();
    FUpper.Reset();
    // Resets both layers' wrap flags, which the plain ScrollType assignment above does not do.
    SetScrollType(0);
    Events.Clear();
    SaveCount = 0;
    Modified = false;
}

void TVudMap::LoadFromStream(TReader& s)
{
    Clear();
    // Staging is cleared so flags left from an earlier load cannot mark a layer as read.
    Stage[0] = Stage[1] = TStage();
    try {
        LoadChunks(s);
    } catch (...) {
        // On failure the layers are still sized from whatever was staged, so the map stays
        // consistent before the original error is rethrown.
        finishLayers(false);
        throw;
    }
    finishLayers(true);
}

namespace {
const char* const kLayerMismatch = "una capa de tiles no tiene el tamaño del mapa";

bool stageHolds(int w, int h, size_t bytes, int mapW, int mapH)
{
    // The uint64 product cannot overflow even at 9999 × 9999.
    return w == mapW && h == mapH && bytes == uint64_t(w) * uint64_t(h) * 2;
}
} // namespace

void TVudMap::finishLayers(bool strict)
{
    // Example: 1000 × 1000 is 1,000,000 cells, more than 999 × 999 = 998,001, so both layers must
    // have been read at 1000 × 1000 with exactly 2,000,000 bytes each, or the size is not sound.
    bool sound = Width >= 1 && Width <= kMaxMapSide && Height >= 1 && Height <= kMaxMapSide;
    // Cells the file does not hold are only made up to the editor's own largest map, so a few
    // bytes can never claim hundreds of megabytes.
    if (sound && int64_t(Width) * Height > kMaxEditorMapCells) {
        for (const TStage& st : Stage)
            if (!st.Read || !stageHolds(st.W, st.H, st.Bytes.size(), Width, Height))
                sound = false;
    }
    if (!sound) {
        // Strict: the staged bytes are dropped and the load fails. Lenient: the map falls back to
        // 20 × 15 and both layers are fitted to it.
        if (strict) {
            Stage[0] = Stage[1] = TStage();
            throw EReadError();
        }
        TToleratedDamage::Note(kLayerMismatch);
        Width = 20;
        Height = 15;
    }
    finishLayer(FLower, Stage[0]);
    finishLayer(FUpper, Stage[1]);
    Stage[0] = Stage[1] = TStage();
    // Reapplies the wrap flags for the loaded ScrollType, since Clear set them for 0.
    SetScrollType(ScrollType);
}

void TVudMap::finishLayer(TVudMapLayer& layer, TStage& stage)
{
    // Backed means the staged bytes exactly fill the size the map had when the chunk was read;
    // those bytes are then copied straight into the cells.
    const bool backed = stage.Read && stage.W >= 1 && stage.H >= 1 && stage.W <= kMaxMapSide &&
                        stage.H <= kMaxMapSide &&
                        stage.Bytes.size() == uint64_t(stage.W) * uint64_t(stage.H) * 2;
    if (backed) {
        layer.Width = stage.W;
        layer.Height = stage.H;
        layer.Cells.resize(size_t(stage.W) * size_t(stage.H));
        std::memcpy(layer.Cells.data(), stage.Bytes.data(), stage.Bytes.size());
    } else if (stage.Read) {
        TToleratedDamage::Note(kLayerMismatch);
        layer.Resize(0, 0); // a chunk of the wrong length leaves the layer filled
    }
    // Layers read before the size chunks, or of the wrong length, take the map's final size.
    if (layer.Width != Width || layer.Height != Height)
        layer.Resize(Width, Height);
}

void TVudMap::CompleteLoad()
{
    SetScrollType(ScrollType);
    if (gChipSetExists && !gChipSetExists(ChipSetID))
        ChipSetID = 1;
}

void TVudMap::SaveToFile(const fs::path& fileName, const fs::path& projectFolder)
{
    // Raised before writing so the saved record carries the new count.
    ++SaveCount;
    try {
        TVudBaseMapUnit::SaveToFile(fileName, projectFolder);
    } catch (...) {
        --SaveCount; // nothing was written
        throw;
    }
}

void TVudMap::WriteCells(int layer, int x, int y, int w, int h, const uint16_t* cells)
{
    // Clipped to the map. Example: a 20×15 map with x = -2 and w = 5 gives x0 = 0 and x1 = 3, and
    // reading starts 2 cells into each source row; the source row stride stays w.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, Width), y1 = std::min(y + h, Height);
    if (x1 <= x0 || y1 <= y0 || !cells)
        return;
    TVudMapLayer& l = layer ? FUpper : FLower;
    bool changed = false;
    const int n = x1 - x0;
    // Row by row: the observers hear of a whole run at once.
    for (int cy = y0; cy < y1; ++cy) {
        const uint16_t* from = cells + size_t(x0 - x) + size_t(cy - y) * size_t(w);
        uint16_t* to = &l.Cells[size_t(x0) + size_t(cy) * size_t(l.Width)];
        // Rows that already hold the new values are neither shown to the observers nor counted as
        // a change.
        if (std::equal(from, from + n, to))
            continue;
        if (Journal)
            Journal->RowChanging(layer, x0, cy, n, to, from);
        if (Watcher)
            Watcher->RowChanging(layer, x0, cy, n, to, from);
        std::copy_n(from, n, to);
        changed = true;
    }
    // The reported rectangle is the whole clipped block, even when only some of its rows changed.
    if (changed)
        CellsChanged(x0, y0, x1 - x0, y1 - y0);
}

void TVudMap::FillLayer(int layer, uint16_t id)
{
    const std::vector<uint16_t> cells(size_t(std::max(Width, 0)) * size_t(std::max(Height, 0)), id);
    WriteCells(layer, 0, 0, Width, Height, cells.data());
}

void TVudMap::Resize(int w, int h)
{
    // The early return also requires both layers to be at the new size, so a call at the same size
    // still repairs layers that are out of step with Width and Height.
    w = std::clamp(w, 0, kMaxMapSide);
    h = std::clamp(h, 0, kMaxMapSide);
    if (w == Width && h == Height && FLower.Width == w && FLower.Height == h && FUpper.Width == w &&
        FUpper.Height == h)
        return;
    if (Watcher)
        Watcher->Resizing(Width, Height, w, h);
    if (Journal) {
        Journal->Resizing(Width, Height, w, h);
        for (int layer = 0; layer < 2; ++layer) {
            const TVudMapLayer& l = layer ? FUpper : FLower;
            for (int y = 0; y < l.Height; ++y)
                for (int x = y < h ? w : 0; x < l.Width; ++x)
                    Journal->CellChanging(
                        layer, x, y, l.Cells[size_t(x) + size_t(y) * size_t(l.Width)], l.FillValue);
        }
    }
    FLower.Resize(w, h);
    FUpper.Resize(w, h);
    Width = w;
    Height = h;
    Modified = true;
    // Resize reports only through OnResized and does not call CellsChanged.
    if (OnResized)
        OnResized(w, h);
}

void TVudMap::SetScrollType(uint8_t type)
{
    ScrollType = type;
    for (TVudMapLayer* layer : {&FLower, &FUpper}) {
        // Type 1 wraps Y, type 2 wraps X, type 3 wraps both.
        layer->WrapX = type == 2 || type == 3;
        layer->WrapY = type == 1 || type == 3;
    }
}

void TVudMap::Shift(int dx, int dy)
{
    if (Width <= 0 || Height <= 0)
        return;
    // Shifts are normalised into the map: dx = -3 on width 20 gives sx = 17, which is the same
    // rotation.
    const int sx = floorMod(dx, Width), sy = floorMod(dy, Height);
    for (TVudMapLayer* layer : {&FLower, &FUpper}) {
        if (layer->Width != Width || layer->Height != Height)
            layer->Resize(Width, Height);
        std::vector<uint16_t> out(layer->Cells.size());
        for (int y = 0; y < Height; ++y) {
            const size_t from = size_t(floorMod(int64_t(y) - sy, Height)) * size_t(Width);
            const size_t to = size_t(y) * size_t(Width);
            // Row y takes source row y - dy, rotated right by dx.
            std::memcpy(&out[to + size_t(sx)], &layer->Cells[from], size_t(Width - sx) * 2);
            std::memcpy(&out[to], &layer->Cells[from + size_t(Width - sx)], size_t(sx) * 2);
        }
        layer->Cells = std::move(out);
    }
    for (int i = 0; i < Events.Count(); ++i) {
        TVudEventItem* ev = Events.At(i);
        // Events move by the same dx and dy and wrap, so they stay on the cells they were on.
        ev->X = floorMod(int64_t(ev->X) + dx, Width);
        ev->Y = floorMod(int64_t(ev->Y) + dy, Height);
    }
    if (Journal)
        Journal->Shifted(dx, dy);
    if (Watcher)
        Watcher->Shifted(dx, dy);
    CellsChanged(0, 0, Width, Height);
}

void TVudMap::Unload()
{
    // Unlike Clear, this leaves a 0 × 0 map with chipset 0, on which Get returns -1 and Shift does
    // nothing.
    ++FLoadCount;
    ID = 0;
    Width = Height = 0;
    FLower.Resize(0, 0);
    FUpper.Resize(0, 0);
    Events.Clear();
    ChipSetID = 0;
    Modified = false;
}

void TVudMap::ReloadChipSet()
{
    // The same check CompleteLoad makes; with no lookup set, the ID stays as it is.
    if (gChipSetExists && !gChipSetExists(ChipSetID))
        ChipSetID = 1;
}
