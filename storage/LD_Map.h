// A map: its size, tile set, edge looping, parallax background, two tile layers and events;
// the file MapNNNN.lmu and its work copy in the scratch folder.
#pragma once
#include <filesystem>
#include <functional>

#include "Catalog.h"
#include "LD_Event.h"
#include "ProjectFolders.h"

// A rectangular grid of 16-bit tile IDs.
class TVudMapLayer {
public:
    int Width = 0;
    int Height = 0;
    bool WrapX = false;
    bool WrapY = false;
    std::vector<uint16_t> Cells; // x + y * Width
    uint16_t FillValue = 0;

    explicit TVudMapLayer(uint16_t fillValue = 0) : FillValue(fillValue) {}

    void Reset() { Resize(20, 15), Fill(); }
    void Fill() { std::fill(Cells.begin(), Cells.end(), FillValue); }
    // Outside the grid a wrapping axis is brought back in range; otherwise -1.
    int Get(int x, int y) const;
    void Set(int x, int y, uint16_t value);
    void Assign(const TVudMapLayer& layer) { *this = layer; }
    // New grid filled with FillValue, old cells kept where they fit (anchored top-left).
    void Resize(int w, int h);
    void SetWidth(int w) { Resize(w, Height); }
    void SetHeight(int h) { Resize(Width, h); }
};

// The file name of a map: Map0001.lmu for map 1.
std::string MapFileName(int id);

// Tells whether the database has a chipset with this ID. Set by the database; unset, every ID
// is taken as it is.
void SetChipSetLookup(std::function<bool(int)> exists);

// Sees every cell of a map about to change, before the new value is stored (the undo history
// keeps only what changed).
class TMapCellJournal {
public:
    virtual ~TMapCellJournal() = default;
    virtual void CellChanging(int layer, int x, int y, uint16_t oldValue, uint16_t newValue) = 0;
    // A run of n cells of one row from (x, y) about to change from oldValues to newValues (some
    // may stay the same); by default cell by cell.
    virtual void RowChanging(int layer, int x, int y, int n, const uint16_t* oldValues,
                             const uint16_t* newValues)
    {
        for (int i = 0; i < n; ++i)
            if (oldValues[i] != newValues[i])
                CellChanging(layer, x + i, y, oldValues[i], newValues[i]);
    }
    virtual void Resizing(int oldW, int oldH, int newW, int newH) = 0;
    virtual void Shifted(int /*dx*/, int /*dy*/) {}
};

// A map as a file unit.
class TVudBaseMapUnit : public TCatalogItem {
public:
    bool Modified = false; // edits not yet written to any file

    // Strict unless lenient mode is on (then a missing or broken file leaves what was read).
    // Lenient loads report what they could not read (LoadProblems.h); saving over such a file
    // keeps its original bytes first: in the project folder's "Dañados" when one is given, else
    // beside the file.
    virtual void LoadFromFile(const std::filesystem::path& fileName);
    virtual void SaveToFile(const std::filesystem::path& fileName,
                            const std::filesystem::path& projectFolder = {});
    // Always strict: the work copy commit must not turn a lost file into an empty map.
    void LoadFromFileStrict(const std::filesystem::path& fileName);
    // The file content: format name, then the record.
    void LoadFromFileBytes(TReader& s);
    std::vector<uint8_t> SaveToFileBytes() const;

    void LoadFromProject(const TProjectFolders& folders, int id);
    void SaveToProject(const TProjectFolders& folders, int id);
    void DeleteFromProject(const TProjectFolders& folders, int id);
    void LoadWork(const TProjectFolders& folders, int id);
    void SaveWork(const TProjectFolders& folders, int id);
    void DeleteWork(const TProjectFolders& folders, int id);
    // Whether map `id` has a work copy in the scratch folder.
    static bool HasWork(const TProjectFolders& folders, int id);

protected:
    // What every load ends with, whether the file was read or not.
    virtual void CompleteLoad() {}
    // What a damaged file still gave, for the load report (" (12 eventos)").
    virtual std::string KeptPartsText() const { return {}; }

private:
    void loadTolerantly(const std::filesystem::path& fileName);
};

inline constexpr const char* kMapFormatName = "VudMapUnit";
// A size chunk outside this range cannot come from any editor.
inline constexpr int kMaxMapSide = 9999;
// The editor's own largest map; a bigger layer must be backed by its data in the file.
inline constexpr int64_t kMaxEditorMapCells = 999 * 999;

class TVudMap : public TVudBaseMapUnit {
public:
    int32_t ChipSetID = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    uint8_t ScrollType = 0; // 0 none, 1 vertical, 2 horizontal, 3 both
    uint8_t UsePanorama = 0;
    std::string PanoramaName;
    uint8_t PanoramaHScroll = 0;
    uint8_t PanoramaVScroll = 0;
    uint8_t PanoramaHAuto = 0;
    int32_t PanoramaHSpeed = 0;
    uint8_t PanoramaVAuto = 0;
    int32_t PanoramaVSpeed = 0;
    TVudEvent Events;
    int32_t SaveCount = 0;

    // A new map object is the state with no map open (as after Unload).
    TVudMap() = default;
    static const TFieldTable Table;
    const TFieldTable* Fields() const override { return &Table; }
    void GetVarData(int ID, TCatalogVarData& vd, bool Reading) override;
    void Clear() override;
    // Layers are read into staging blocks and sized once the whole record is known.
    void LoadFromStream(TReader& s) override;
    void SaveToFile(const std::filesystem::path& fileName,
                    const std::filesystem::path& projectFolder = {}) override;

    // The layers are read here; every change goes through the writer below.
    const TVudMapLayer& LowerLayer() const { return FLower; }
    const TVudMapLayer& UpperLayer() const { return FUpper; }
    const TVudMapLayer& Layer(int layer) const { return layer ? FUpper : FLower; }

    // The writer. Every edit of a cell or of the size goes through these: a changed cell marks
    // the map modified, is shown to the Journal (undo) before it is stored and is reported to
    // OnCellsChanged, so views repaint only what changed; a new size is reported to OnResized.
    // Cells outside the map are ignored. Loading and clearing are not edits and report nothing.
    std::function<void(int x, int y, int w, int h)> OnCellsChanged;
    std::function<void(int w, int h)> OnResized;
    TMapCellJournal* Journal = nullptr;
    // A second observer beside the undo history: the paint engine's backup of the map.
    TMapCellJournal* Watcher = nullptr;

    void SetCell(int layer, int x, int y, uint16_t id)
    {
        TVudMapLayer& l = layer ? FUpper : FLower;
        if (x < 0 || y < 0 || x >= l.Width || y >= l.Height)
            return;
        uint16_t& cell = l.Cells[size_t(x) + size_t(y) * size_t(l.Width)];
        if (cell == id)
            return;
        if (Journal)
            Journal->CellChanging(layer, x, y, cell, id);
        if (Watcher)
            Watcher->CellChanging(layer, x, y, cell, id);
        cell = id;
        CellsChanged(x, y, 1, 1);
    }
    // A block of w × h cells, row by row; reported as one rectangle (the part inside the map).
    void WriteCells(int layer, int x, int y, int w, int h, const uint16_t* cells);
    // Every cell of a layer takes one value.
    void FillLayer(int layer, uint16_t id);
    // New size, old cells kept where they fit (anchored top-left); cells that fall off are shown
    // to the Journal first.
    void Resize(int w, int h);
    void SetWidth(int w) { Resize(w, Height); }
    void SetHeight(int h) { Resize(Width, h); }
    void SetScrollType(uint8_t type);
    // Reports a region whose cells were rewritten as a whole.
    void CellsChanged(int x, int y, int w, int h)
    {
        Modified = true;
        if (OnCellsChanged)
            OnCellsChanged(x, y, w, h);
    }
    // Moves the whole content and the events by dx, dy cells, wrapping around the edges; reported
    // as the whole map. The Journal hears of the shift, not of every cell: the opposite shift
    // takes it back.
    void Shift(int dx, int dy);
    void Unload();
    // Counts loads, clears and unloads: an undo history knows whether its map is still the same.
    uint64_t LoadCount() const { return FLoadCount; }
    // Replaces a chipset ID the database lacks by 1.
    void ReloadChipSet();

protected:
    void CompleteLoad() override;
    std::string KeptPartsText() const override;

private:
    struct TStage {
        bool Read = false;
        int W = 0, H = 0; // map size when the chunk was met
        TBlock Bytes;
    };
    void finishLayers(bool strict);
    void finishLayer(TVudMapLayer& layer, TStage& stage);
    TStage Stage[2];
    TVudMapLayer FLower{0};
    TVudMapLayer FUpper{10000};
    uint64_t FLoadCount = 0;
};
