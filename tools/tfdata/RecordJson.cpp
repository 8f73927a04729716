/*
 * Converts catalog records to JSON and back, driven by each record's field table, where GetVarData
 * gives the location and kind of each field. Stored text is Windows-1252 and JSON text is UTF-8.
 * Event scripts, move route commands and map layers get structured forms in place of their stored
 * bytes. Every error goes through BuildFail with a path built by join and index, such as
 * "Pages[2].Script[0].Text". When reading back, unknown keys are refused, and a map's layers are
 * applied only after its size is known.
 */
#include "RecordJson.h"

#include <cstring>
#include <limits>

#include "Cp1252.h"
#include "LD_Event.h"
#include "LD_Map.h"
#include "LD_MoveRoute.h"

namespace {

// Kept as int64_t so they can serve as the bounds of IntFromJson directly.
constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

std::string join(const std::string& path, const std::string& key)
{
    // An empty path gives the key alone, so the top level has no leading dot.
    return path.empty() ? key : path + "." + key;
}
std::string index(const std::string& path, size_t i)
{
    return path + "[" + std::to_string(i) + "]";
}

// The descriptor a record gives for one of its table lines.
TCatalogVarData describe(const TCatalogBaseItem& record, int id, bool reading)
{
    TCatalogVarData vd;
    // GetVarData is not const, hence the cast. The reading flag selects which descriptor the
    // record gives.
    const_cast<TCatalogBaseItem&>(record).GetVarData(id, vd, reading);
    return vd;
}

// ---- element arrays of kinds 1 and 2 -------------------------------------------------------

int64_t elementAt(const uint8_t* p, uint8_t elem)
{
    // Size 4 is read as signed, size 2 as unsigned, and any other size as a single byte. memcpy
    // avoids unaligned reads.
    switch (elem) {
    case 4: {
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    case 2: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    default:
        return *p;
    }
}

void putElement(uint8_t* p, uint8_t elem, int64_t v)
{
    // Out-of-range values are truncated by the cast, so callers check the range with elementRange
    // first.
    if (elem == 4) {
        const auto x = int32_t(v);
        std::memcpy(p, &x, 4);
    } else if (elem == 2) {
        const auto x = uint16_t(v);
        std::memcpy(p, &x, 2);
    } else {
        *p = uint8_t(v);
    }
}

// The ranges match how elementAt reads each size: signed for 4, unsigned for 2 and 1.
std::pair<int64_t, int64_t> elementRange(uint8_t elem)
{
    if (elem == 4)
        return {kIntMin, kIntMax};
    if (elem == 2)
        return {0, 65535};
    return {0, 255};
}

Json elementsToJson(const uint8_t* p, size_t size, uint8_t elem)
{
    Json a = Json::MakeArray();
    // A trailing partial element is dropped: size 5 with elem 2 gives two numbers. Callers pass
    // elem 1 when the size is not a multiple.
    for (size_t i = 0; i + elem <= size; i += elem)
        a.Push(elementAt(p + i, elem));
    return a;
}

std::vector<uint8_t> elementsFromJson(const Json& j, uint8_t elem, const std::string& path)
{
    if (!j.IsArray())
        BuildFail(path, "se esperaba una lista de números");
    const auto [lo, hi] = elementRange(elem);
    // The byte count is the number of values times elem, so three numbers of size 2 give 6 bytes.
    std::vector<uint8_t> out(j.AsArray().size() * elem);
    for (size_t i = 0; i < j.AsArray().size(); ++i)
        putElement(&out[i * elem], elem, IntFromJson(j.AsArray()[i], index(path, i), lo, hi));
    return out;
}

// ---- map layers: one array per row ---------------------------------------------------------

Json layerToJson(const TVudMapLayer& layer)
{
    Json rows = Json::MakeArray();
    for (int y = 0; y < layer.Height; ++y) {
        Json row = Json::MakeArray();
        row.AsArray().reserve(size_t(layer.Width));
        for (int x = 0; x < layer.Width; ++x)
            row.Push(int(layer.Cells[size_t(x) + size_t(y) * size_t(layer.Width)]));
        rows.Push(std::move(row));
    }
    return rows;
}

void layerFromJson(int layer, TVudMap& map, const Json& j, const std::string& path)
{
    // The number of rows must equal Height and each row must hold Width cells. The map must
    // already have that size, because WriteCells replaces the whole layer from (0, 0).
    if (!j.IsArray() || j.AsArray().size() != size_t(map.Height))
        BuildFail(path, "se esperaban " + std::to_string(map.Height) + " filas (Height)");
    std::vector<uint16_t> cells(size_t(map.Width) * size_t(map.Height));
    for (int y = 0; y < map.Height; ++y) {
        const Json& row = j.AsArray()[size_t(y)];
        const std::string rowPath = index(path, size_t(y));
        if (!row.IsArray() || row.AsArray().size() != size_t(map.Width))
            BuildFail(rowPath, "se esperaban " + std::to_string(map.Width) + " casillas (Width)");
        for (int x = 0; x < map.Width; ++x)
            cells[size_t(x) + size_t(y) * size_t(map.Width)] = uint16_t(
                IntFromJson(row.AsArray()[size_t(x)], index(rowPath, size_t(x)), 0, 65535));
    }
    map.WriteCells(layer, 0, 0, map.Width, map.Height, cells.data());
}

// ---- move route commands -------------------------------------------------------------------

Json commandsToJson(const std::vector<TVudMoveRouteItem>& commands)
{
    // Only switch and graphic and sound commands carry extra members; every other code is written
    // with Code alone.
    Json a = Json::MakeArray();
    for (const TVudMoveRouteItem& c : commands) {
        Json o = Json::MakeObject();
        o.Set("Code", c.Code);
        switch (c.Code) {
        case mrSwitchOn:
        case mrSwitchOff:
            o.Set("Value", c.Value);
            break;
        case mrChangeGraphic:
            o.Set("CharSetName", TextToJson(c.CharSetName));
            o.Set("CharSetIndex", c.CharSetIndex);
            break;
        case mrPlaySound:
            o.Set("SoundName", TextToJson(c.SoundName));
            o.Set("Volume", c.Volume);
            o.Set("Tempo", c.Tempo);
            o.Set("Balance", c.Balance);
            break;
        default:
            break;
        }
        a.Push(std::move(o));
    }
    return a;
}

void checkKeys(const Json& o, std::initializer_list<const char*> keys, const std::string& path)
{
    // Each key must be in the list, otherwise the object is refused with that key's path.
    for (const auto& [k, v] : o.AsObject()) {
        bool known = false;
        for (const char* key : keys)
            known = known || k == key;
        if (!known)
            BuildFail(join(path, k), "campo desconocido");
    }
}

int32_t intMember(const Json& o, const char* key, int32_t def, const std::string& path)
{
    const Json* v = o.Find(key);
    // A missing key gives def; a present one must be an integer within the int32_t range.
    return v ? int32_t(IntFromJson(*v, join(path, key), kIntMin, kIntMax)) : def;
}

std::string textMember(const Json& o, const char* key, const std::string& path)
{
    const Json* v = o.Find(key);
    return v ? TextFromJson(*v, join(path, key)) : std::string();
}

std::vector<TVudMoveRouteItem> commandsFromJson(const Json& j, const std::string& path)
{
    if (!j.IsArray())
        BuildFail(path, "se esperaba una lista de órdenes");
    std::vector<TVudMoveRouteItem> out;
    for (size_t i = 0; i < j.AsArray().size(); ++i) {
        const Json& o = j.AsArray()[i];
        const std::string p = index(path, i);
        // Code is required. Every other member may be given for any code, and a missing one keeps
        // the value the default TVudMoveRouteItem already has, or empty text.
        if (!o.IsObject() || !o.Find("Code"))
            BuildFail(p, "se esperaba un objeto con \"Code\"");
        checkKeys(o,
                  {"Code", "Value", "CharSetName", "CharSetIndex", "SoundName", "Volume", "Tempo",
                   "Balance"},
                  p);
        TVudMoveRouteItem c;
        c.Code = intMember(o, "Code", 0, p);
        c.Value = intMember(o, "Value", c.Value, p);
        c.CharSetName = textMember(o, "CharSetName", p);
        c.CharSetIndex = intMember(o, "CharSetIndex", c.CharSetIndex, p);
        c.SoundName = textMember(o, "SoundName", p);
        c.Volume = intMember(o, "Volume", c.Volume, p);
        c.Tempo = intMember(o, "Tempo", c.Tempo, p);
        c.Balance = intMember(o, "Balance", c.Balance, p);
        out.push_back(std::move(c));
    }
    return out;
}

// ---- fields the table describes only as their stored form ---------------------------------

enum class Special { None, Skip, Script, Commands, Layer };

Special specialOf(const TCatalogBaseItem& record, const TFieldDef& f, const TCatalogVarData& vd)
{
    // Fields are recognized by comparing the descriptor's data pointer with the member's address.
    // The size fields are skipped and the data fields are replaced by Script or Commands.
    if (const auto* page = dynamic_cast<const TVudBaseEventPageItem*>(&record)) {
        if (vd.Data == &page->ScriptSize)
            return Special::Skip;
        if (vd.Data == &page->ScriptData)
            return Special::Script;
    }
    if (const auto* route = dynamic_cast<const TVudMoveRoute*>(&record)) {
        if (vd.Data == &route->DataSize)
            return Special::Skip;
        if (vd.Data == &route->Data)
            return Special::Commands;
    }
    // On a map, fields 71 and 72 are its layers: RecordToJson and RecordFromJson take 71 as the
    // lower layer, layer 0.
    if (dynamic_cast<const TVudMap*>(&record) && (f.ID == 71 || f.ID == 72))
        return Special::Layer;
    return Special::None;
}

const char* specialKey(Special s, const TFieldDef& f)
{
    // Layers keep the field's own name; only Script and Commands are renamed.
    switch (s) {
    case Special::Script:
        return "Script";
    case Special::Commands:
        return "Commands";
    default:
        return f.Name;
    }
}

} // namespace

[[noreturn]] void BuildFail(const std::string& path, const std::string& what)
{
    // An empty path gives the message alone.
    throw EBuildError((path.empty() ? std::string() : path + ": ") + what);
}

Json TextToJson(const std::string& bytes)
{
    return Json(Cp1252ToUtf8(bytes));
}

std::string TextFromJson(const Json& j, const std::string& path)
{
    if (!j.IsString())
        BuildFail(path, "se esperaba un texto");
    std::string out;
    // Fails when any character has no Windows-1252 form.
    if (!Utf8ToCp1252(j.AsString(), out))
        BuildFail(path, "texto que Windows-1252 no puede representar");
    return out;
}

int64_t IntFromJson(const Json& j, const std::string& path, int64_t lo, int64_t hi)
{
    if (!j.IsInt())
        BuildFail(path, "se esperaba un número entero");
    const int64_t v = j.AsInt();
    // Both bounds are inclusive.
    if (v < lo || v > hi)
        BuildFail(path, "fuera de rango (" + std::to_string(lo) + ".." + std::to_string(hi) + ")");
    return v;
}

// ---- script lines --------------------------------------------------------------------------

Json ScriptToJson(const TVudEventScriptList& script)
{
    Json a = Json::MakeArray();
    for (const TVudEventScriptLine& line : script.Lines) {
        Json o = Json::MakeObject();
        o.Set("Code", line.Code);
        o.Set("Indent", line.Indent);
        o.Set("Text", TextToJson(line.Text));
        Json params = Json::MakeArray();
        for (int32_t p : line.Params)
            params.Push(p);
        o.Set("Params", std::move(params));
        a.Push(std::move(o));
    }
    return a;
}

void ScriptFromJson(TVudEventScriptList& script, const Json& j, const std::string& path)
{
    if (!j.IsArray())
        BuildFail(path, "se esperaba una lista de líneas");
    // The script is cleared first, so a failure partway through leaves only the lines read so far.
    script.Clear();
    for (size_t i = 0; i < j.AsArray().size(); ++i) {
        const Json& o = j.AsArray()[i];
        const std::string p = index(path, i);
        if (!o.IsObject())
            BuildFail(p, "se esperaba un objeto");
        checkKeys(o, {"Code", "Indent", "Text", "Params"}, p);
        // A missing Code or Indent gives 0, missing Text gives empty text, and missing Params
        // gives no parameters.
        TVudEventScriptLine line(intMember(o, "Code", 0, p), intMember(o, "Indent", 0, p),
                                 textMember(o, "Text", p));
        if (const Json* params = o.Find("Params")) {
            if (!params->IsArray())
                BuildFail(join(p, "Params"), "se esperaba una lista de números");
            for (size_t k = 0; k < params->AsArray().size(); ++k)
                line.Params.push_back(int32_t(IntFromJson(
                    params->AsArray()[k], index(join(p, "Params"), k), kIntMin, kIntMax)));
        }
        script.Add(std::move(line));
    }
}

// ---- records and lists ---------------------------------------------------------------------

Json NestedToJson(const TStreamable& nested)
{
    // A list is tried before a single record.
    if (const auto* list = dynamic_cast<const TCatalog*>(&nested))
        return CatalogToJson(*list);
    if (const auto* rec = dynamic_cast<const TCatalogBaseItem*>(&nested))
        return RecordToJson(*rec);
    // Something without a table: its stored bytes, so nothing is lost.
    TWriter w;
    // Anything without a field table is kept as its stored bytes under "Raw", one number from 0 to
    // 255 per byte, so it can be read back with LoadFromStream.
    nested.SaveToStream(w);
    Json o = Json::MakeObject();
    o.Set("Raw", elementsToJson(w.Buf.data(), w.Buf.size(), 1));
    return o;
}

void NestedFromJson(TStreamable& nested, const Json& j, const std::string& path)
{
    if (auto* list = dynamic_cast<TCatalog*>(&nested))
        return CatalogFromJson(*list, j, path);
    if (auto* rec = dynamic_cast<TCatalogBaseItem*>(&nested))
        return RecordFromJson(*rec, j, path);
    const Json* raw = j.IsObject() ? j.Find("Raw") : nullptr;
    if (!raw)
        BuildFail(path, "se esperaba un objeto con \"Raw\"");
    const auto bytes = elementsFromJson(*raw, 1, join(path, "Raw"));
    TReader r(bytes);
    try {
        nested.LoadFromStream(r);
    } catch (const EVudError& e) {
        // A stream error from the raw bytes becomes a build error at this path.
        BuildFail(path, e.what());
    }
}

Json CatalogToJson(const TCatalog& list)
{
    Json a = Json::MakeArray();
    for (int i = 0; i < list.Count(); ++i) {
        const TCatalogItem& item = *list.Item(i);
        Json o = Json::MakeObject();
        // The ID is set before the record's fields are moved in after it, so it comes first in
        // each object.
        o.Set("ID", item.ID);
        Json fields = RecordToJson(item);
        for (auto& member : fields.AsObject())
            o.AsObject().push_back(std::move(member));
        a.Push(std::move(o));
    }
    return a;
}

void CatalogFromJson(TCatalog& list, const Json& j, const std::string& path)
{
    if (!j.IsArray())
        BuildFail(path, "se esperaba una lista de registros");
    // The list is cleared first, so the JSON gives its complete contents.
    list.Clear();
    for (size_t i = 0; i < j.AsArray().size(); ++i) {
        const Json& o = j.AsArray()[i];
        const std::string p = index(path, i);
        const Json* id = o.IsObject() ? o.Find("ID") : nullptr;
        if (!id)
            BuildFail(p, "se esperaba un objeto con \"ID\"");
        const auto value = int32_t(IntFromJson(*id, join(p, "ID"), kIntMin, kIntMax));
        // Since the ID was just checked to be absent, Obtain receives an ID that is not yet in the
        // list. RecordFromJson accepts the "ID" key because it starts its list of used keys with
        // it.
        if (list.FindByID(value))
            BuildFail(join(p, "ID"), "ID repetido");
        RecordFromJson(*list.Obtain(value), o, p);
    }
}

Json RecordToJson(const TCatalogBaseItem& record)
{
    Json o = Json::MakeObject();
    const TFieldTable* table = record.Fields();
    // A record with no field table becomes an empty object.
    if (!table)
        return o;
    for (const TFieldDef& f : table->All()) {
        TCatalogVarData vd = describe(record, f.ID, false);
        // A field the record leaves out while writing (a chipset table at its defaults) is
        // still shown: the JSON lists everything that can be set.
        if (vd.Kind == vkNone)
            vd = describe(record, f.ID, true);
        // A field with no descriptor either way is left out.
        if (vd.Kind == vkNone)
            continue;
        const Special special = specialOf(record, f, vd);
        switch (special) {
        case Special::Skip:
            continue;
        case Special::Script:
            o.Set("Script", ScriptToJson(static_cast<const TVudBaseEventPageItem&>(record).Script));
            continue;
        case Special::Commands:
            o.Set("Commands", commandsToJson(static_cast<const TVudMoveRoute&>(record).Commands));
            continue;
        case Special::Layer: {
            const auto& map = static_cast<const TVudMap&>(record);
            o.Set(f.Name, layerToJson(f.ID == 71 ? map.LowerLayer() : map.UpperLayer()));
            continue;
        }
        case Special::None:
            break;
        }
        switch (vd.Kind) {
        case vkInteger:
            o.Set(f.Name, *static_cast<const int32_t*>(vd.Data));
            break;
        case vkByte:
            o.Set(f.Name, int(*static_cast<const uint8_t*>(vd.Data)));
            break;
        case vkDouble: {
            double d;
            // Copied with memcpy because the data pointer may not be aligned for a double.
            std::memcpy(&d, vd.Data, 8);
            o.Set(f.Name, d);
            break;
        }
        case vkString:
            o.Set(f.Name, TextToJson(*static_cast<const std::string*>(vd.Data)));
            break;
        case vkBytes: {
            const auto* p = static_cast<const uint8_t*>(vd.Data);
            // An element size of 0 is treated as 1. A field exactly one element long becomes a
            // plain number. Otherwise it becomes a list, made of single bytes when the size is not
            // a multiple: 8 bytes with elem 4 give two numbers, and 6 bytes give six.
            const uint8_t elem = f.ElemSize ? f.ElemSize : 1;
            if (vd.Size == elem)
                o.Set(f.Name, elementAt(p, elem));
            else
                o.Set(f.Name, elementsToJson(p, vd.Size, vd.Size % elem ? 1 : elem));
            break;
        }
        case vkBlock: {
            const auto& block = *static_cast<const TBlock*>(vd.Data);
            const uint8_t elem = f.ElemSize ? f.ElemSize : 1;
            // A block whose length is not a multiple of the element size is wrapped as {"Bytes":
            // [...]} so that it reads back as bytes. An empty block gives an empty list.
            if (block.size() % elem) {
                Json raw = Json::MakeObject();
                raw.Set("Bytes", elementsToJson(block.data(), block.size(), 1));
                o.Set(f.Name, std::move(raw));
            } else {
                o.Set(f.Name, elementsToJson(block.data(), block.size(), elem));
            }
            break;
        }
        case vkCatalog:
        case vkItem:
            o.Set(f.Name, NestedToJson(*static_cast<const TStreamable*>(vd.Data)));
            break;
        case vkNone:
            break;
        }
    }
    return o;
}

namespace {

void fieldFromJson(TCatalogBaseItem& record, const TFieldDef& f, const TCatalogVarData& vd,
                   const Json& v, const std::string& p)
{
    // Each value is written straight through vd.Data after its type and range are checked.
    switch (vd.Kind) {
    case vkInteger:
        *static_cast<int32_t*>(vd.Data) = int32_t(IntFromJson(v, p, kIntMin, kIntMax));
        break;
    case vkByte:
        *static_cast<uint8_t*>(vd.Data) = uint8_t(IntFromJson(v, p, 0, 255));
        break;
    case vkDouble: {
        if (!v.IsNumber())
            BuildFail(p, "se esperaba un número");
        const double d = v.AsReal();
        std::memcpy(vd.Data, &d, 8);
        break;
    }
    case vkString:
        *static_cast<std::string*>(vd.Data) = TextFromJson(v, p);
        break;
    case vkBytes: {
        const uint8_t elem0 = f.ElemSize ? f.ElemSize : 1;
        // This chooses the element size the same way RecordToJson does, so whatever it wrote is
        // accepted back.
        const uint8_t elem = vd.Size % elem0 ? 1 : elem0;
        std::vector<uint8_t> bytes;
        // A single number is accepted only when the field is exactly one element long and the
        // value is not a list.
        if (vd.Size == elem && !v.IsArray()) {
            const auto [lo, hi] = elementRange(elem);
            bytes.resize(elem);
            putElement(bytes.data(), elem, IntFromJson(v, p, lo, hi));
        } else {
            bytes = elementsFromJson(v, elem, p);
        }
        // The length must match the field exactly: an 8-byte field with elem 4 needs two values.
        if (bytes.size() != vd.Size)
            BuildFail(p, "se esperaban " + std::to_string(vd.Size / elem) + " valores");
        std::memcpy(vd.Data, bytes.data(), bytes.size());
        break;
    }
    case vkBlock: {
        auto& block = *static_cast<TBlock*>(vd.Data);
        // A block takes any length and is replaced whole.
        if (v.IsObject() && v.Find("Bytes"))
            block = elementsFromJson(*v.Find("Bytes"), 1, join(p, "Bytes"));
        else
            block = elementsFromJson(v, f.ElemSize ? f.ElemSize : 1, p);
        break;
    }
    case vkCatalog:
    case vkItem:
        NestedFromJson(*static_cast<TStreamable*>(vd.Data), v, p);
        break;
    case vkNone:
        break;
    }
    (void)record;
}

} // namespace

void RecordFromJson(TCatalogBaseItem& record, const Json& j, const std::string& path)
{
    // The record is cleared first, so any field missing from the JSON keeps the value Clear gives
    // it.
    if (!j.IsObject())
        BuildFail(path, "se esperaba un objeto");
    record.Clear();
    const TFieldTable* table = record.Fields();
    // Every key the table can take is added to used, even when the JSON lacks it. "ID" is in used
    // from the start so that catalog entries pass.
    std::vector<std::string> used = {"ID"};
    std::vector<std::pair<const TFieldDef*, const Json*>> layers;
    if (table) {
        for (const TFieldDef& f : table->All()) {
            // A field the record leaves out while writing (a chipset table at its defaults)
            // still takes a value.
            TCatalogVarData vd = describe(record, f.ID, false);
            if (vd.Kind == vkNone)
                vd = describe(record, f.ID, true);
            if (vd.Kind == vkNone)
                continue;
            const Special special = specialOf(record, f, vd);
            if (special == Special::Skip)
                continue;
            const char* key = specialKey(special, f);
            const Json* v = j.Find(key);
            used.emplace_back(key);
            if (!v)
                continue;
            const std::string p = join(path, key);
            switch (special) {
            case Special::Script:
                ScriptFromJson(static_cast<TVudBaseEventPageItem&>(record).Script, *v, p);
                continue;
            case Special::Commands:
                static_cast<TVudMoveRoute&>(record).Commands = commandsFromJson(*v, p);
                continue;
            case Special::Layer:
                // A layer can only be written once Width and Height have been read and the map
                // resized.
                layers.emplace_back(&f, v); // once the size is known
                continue;
            default:
                break;
            }
            // The write always goes through the descriptor given for reading, whichever descriptor
            // matched above.
            fieldFromJson(record, f, describe(record, f.ID, true), *v, p);
        }
    }
    // Unknown keys are found only after the known fields have been written, so the record is
    // already partly filled when this fails.
    for (const auto& [k, v] : j.AsObject())
        if (std::find(used.begin(), used.end(), k) == used.end())
            BuildFail(join(path, k), "campo desconocido");
    if (auto* map = dynamic_cast<TVudMap*>(&record)) {
        // Width and Height already hold the JSON values, or the defaults from Clear when the JSON
        // gives none.
        if (map->Width < 1 || map->Width > kMaxMapSide || map->Height < 1 ||
            map->Height > kMaxMapSide)
            BuildFail(join(path, "Width"), "tamaño de mapa fuera de rango (1..9999)");
        // As for files: cells beyond the editor's largest map must be given, not made up.
        if (int64_t(map->Width) * map->Height > kMaxEditorMapCells && layers.size() != 2)
            BuildFail(join(path, "LowerLayer"),
                      "un mapa de más de 999 × 999 casillas necesita sus dos capas");
        // Resizing comes before the layers so that WriteCells covers Width × Height cells.
        map->Resize(map->Width, map->Height);
        for (const auto& [f, v] : layers)
            layerFromJson(f->ID == 71 ? 0 : 1, *map, *v, join(path, f->Name));
        // The map's own scroll type is passed back through SetScrollType once the size is final.
        map->SetScrollType(map->ScrollType);
    }
}
