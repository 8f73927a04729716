/*
 * Keeps a registry that maps a format name to a factory for the document class that loads and
 * saves files of that format and converts them to and from JSON. The built-in map, map tree and
 * database kinds are added on the first FindFileKind or FileKindNames call. They go through
 * RegisterFileKind, which replaces the factory under a name that is already present instead of
 * adding a second entry. ReadFormatName reads the leading name of a file's bytes, so a caller can
 * choose the kind.
 */
#include "FileKinds.h"

#include "DataBaseDoc.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "RecordJson.h"

namespace {

std::vector<TFileKind>& kinds()
{
    // A function-local static, built on first use, so registering from other files does not depend
    // on the order in which static objects are initialised.
    static std::vector<TFileKind> all;
    return all;
}

class TMapDoc : public TFileDoc {
public:
    void Load(TReader& s) override { Map.LoadFromFileBytes(s); }
    std::vector<uint8_t> Save() const override { return Map.SaveToFileBytes(); }
    void CountSave() override { ++Map.SaveCount; }
    Json ToJson() const override
    {
        Json o = Json::MakeObject();
        // Format comes first, followed by the map's own fields in the order RecordToJson gives
        // them.
        o.Set("Format", kMapFormatName);
        Json fields = RecordToJson(Map);
        for (auto& m : fields.AsObject())
            o.AsObject().push_back(std::move(m));
        return o;
    }
    void FromJson(const Json& j) override
    {
        Json fields = j;
        // Format is not a field of the map, so it is removed before the rest goes to
        // RecordFromJson.
        std::erase_if(fields.AsObject(), [](const Json::Member& m) { return m.first == "Format"; });
        RecordFromJson(Map, fields, "");
    }

private:
    TVudMap Map;
};

class TMapTreeDoc : public TFileDoc {
public:
    void Load(TReader& s) override { Tree.LoadTreeFromStream(s); }
    std::vector<uint8_t> Save() const override
    {
        TWriter w;
        Tree.SaveTreeToStream(w);
        return std::move(w.Buf);
    }
    Json ToJson() const override
    {
        Json o = Json::MakeObject();
        o.Set("Format", kMapTreeFormatName);
        o.Set("Nodes", CatalogToJson(Tree));
        Json order = Json::MakeArray();
        for (int32_t id : Tree.Order)
            order.Push(id);
        o.Set("Order", std::move(order));
        o.Set("ActiveMapID", Tree.ActiveMapID);
        o.Set("StartPosition", RecordToJson(Tree.StartPosition));
        return o;
    }
    void FromJson(const Json& j) override
    {
        // Any key other than the five that ToJson writes is refused, so a misspelt key fails
        // instead of being silently dropped.
        for (const auto& [k, v] : j.AsObject())
            if (k != "Format" && k != "Nodes" && k != "Order" && k != "ActiveMapID" &&
                k != "StartPosition")
                BuildFail(k, "campo desconocido");
        // Every part is cleared or reset first, so a key left out gives an empty or zero value
        // rather than one kept from an earlier load.
        Tree.ClearTree();
        if (const Json* nodes = j.Find("Nodes"))
            CatalogFromJson(Tree, *nodes, "Nodes");
        if (const Json* order = j.Find("Order")) {
            if (!order->IsArray())
                BuildFail("Order", "se esperaba una lista de IDs");
            // Each ID must fit int32, and the element's index goes into the place named in an
            // error, for example Order[2].
            for (size_t i = 0; i < order->AsArray().size(); ++i)
                Tree.Order.push_back(
                    int32_t(IntFromJson(order->AsArray()[i], "Order[" + std::to_string(i) + "]",
                                        INT32_MIN, INT32_MAX)));
        }
        Tree.ActiveMapID = 0;
        if (const Json* active = j.Find("ActiveMapID"))
            Tree.ActiveMapID = int32_t(IntFromJson(*active, "ActiveMapID", INT32_MIN, INT32_MAX));
        Tree.StartPosition.Clear();
        if (const Json* start = j.Find("StartPosition"))
            RecordFromJson(Tree.StartPosition, *start, "StartPosition");
        // The same repairs a load makes, so the file built is one the editor could have written.
        Tree.Normalise();
    }

private:
    TVudMapTree Tree;
};

void registerBuiltIns()
{
    // Runs once per process; every later call returns at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Because RegisterFileKind replaces by name, an entry registered under one of these three
    // names before the first lookup is replaced here.
    RegisterFileKind(kMapFormatName, [] { return std::make_unique<TMapDoc>(); });
    RegisterFileKind(kMapTreeFormatName, [] { return std::make_unique<TMapTreeDoc>(); });
    RegisterFileKind(TVudDataBase::FormatName, [] { return std::make_unique<TDataBaseDoc>(); });
}

} // namespace

void RegisterFileKind(std::string format, std::function<std::unique_ptr<TFileDoc>()> make)
{
    // A linear search; a name already present keeps its place in the list and only gets the new
    // factory.
    for (TFileKind& k : kinds())
        if (k.Format == format) {
            k.Make = std::move(make);
            return;
        }
    kinds().push_back({std::move(format), std::move(make)});
}

const TFileKind* FindFileKind(const std::string& format)
{
    registerBuiltIns();
    for (const TFileKind& k : kinds())
        if (k.Format == format)
            return &k;
    return nullptr;
}

std::vector<std::string> FileKindNames()
{
    registerBuiltIns();
    std::vector<std::string> names;
    for (const TFileKind& k : kinds())
        names.push_back(k.Format);
    return names;
}

std::string ReadFormatName(std::span<const uint8_t> file)
{
    // Reads only the leading string; HeroesCommand treats an EVudError thrown here as a file that
    // is not a project file.
    TReader r(file.data(), file.size());
    std::string name;
    ReadBerString(r, name);
    return name;
}
