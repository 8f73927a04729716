// What a stored file says, read from the field tables alone and not through the records' own
// loaders: every field by its path of chunk and record IDs, integers by value, a field the file
// leaves out at the value a cleared record holds, and any bytes no field takes kept as they are.
// Two files with the same content say the same, however their bytes differ (a field at its
// default left out, a longer number encoding); a file that lost anything says less.
#pragma once
#include <algorithm>
#include <map>
#include <string>

#include "Catalog.h"
#include "DataBase.h"
#include "LD_Map.h"
#include "LD_MapTree.h"

namespace chunkcontent {

using TContent = std::map<std::string, std::string>;

inline std::string bytesOf(const void* p, size_t n)
{
    return std::string(static_cast<const char*>(p), n);
}

inline std::string rest(TReader& s)
{
    std::string tail = bytesOf(s.Ptr(), s.Remaining());
    s.Skip(s.Remaining());
    return tail;
}

inline void record(TCatalogBaseItem& proto, TReader& s, const std::string& path, TContent& out);

inline void list(const TCatalog& proto, TReader& s, const std::string& path, TContent& out)
{
    const uint32_t n = ReadBerInt(s);
    for (uint32_t k = 0; k < n; ++k) {
        const auto id = int(ReadBerInt(s));
        auto item = proto.NewItem(id);
        item->Clear();
        record(*item, s, path + "[" + std::to_string(id) + "]", out);
    }
}

inline void nested(TStreamable* proto, TReader& s, const std::string& path, TContent& out)
{
    if (auto* l = dynamic_cast<TCatalog*>(proto))
        list(*l, s, path, out);
    else if (auto* r = dynamic_cast<TCatalogBaseItem*>(proto))
        record(*r, s, path, out);
    if (!s.AtEnd())
        out[path + "/tail"] = rest(s);
}

// A field's value as the file gives it, or as a cleared record holds it.
inline std::string value(const TCatalogVarData& vd, TReader* chunk)
{
    switch (vd.Kind) {
    case vkInteger:
        if (chunk) {
            const uint32_t v = ReadBerInt(*chunk);
            return chunk->AtEnd() ? std::to_string(int32_t(v)) : "?" + rest(*chunk);
        }
        return std::to_string(*static_cast<const int32_t*>(vd.Data));
    case vkByte:
    case vkBytes:
    case vkDouble:
        if (chunk)
            return (chunk->Size() == vd.Size ? "" : "?") + rest(*chunk);
        return bytesOf(vd.Data, vd.Size);
    case vkString:
        return chunk ? rest(*chunk) : *static_cast<const std::string*>(vd.Data);
    case vkBlock: {
        const auto& block = *static_cast<const TBlock*>(vd.Data);
        return chunk ? rest(*chunk) : bytesOf(block.data(), block.size());
    }
    default:
        return chunk ? "?" + rest(*chunk) : "";
    }
}

inline void record(TCatalogBaseItem& proto, TReader& s, const std::string& path, TContent& out)
{
    std::map<int, TReader> chunks; // a repeated ID: the later one counts, as in a load
    for (;;) {
        const auto id = int(ReadBerInt(s));
        if (id == 0)
            break;
        const uint32_t len = ReadBerInt(s);
        chunks[id] = s.Sub(len);
    }
    std::vector<int> ids;
    if (const TFieldTable* table = proto.Fields())
        for (const TFieldDef& f : table->All())
            ids.push_back(f.ID);
    for (const auto& [id, chunk] : chunks)
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    for (int id : ids) {
        TCatalogVarData vd;
        if (id < 1000)
            proto.GetVarData(id, vd, true);
        const std::string key = path + "/" + std::to_string(id);
        const auto at = chunks.find(id);
        TReader* chunk = at == chunks.end() ? nullptr : &at->second;
        if (vd.Kind == vkCatalog || vd.Kind == vkItem) {
            // Left out, it holds what a cleared record holds: read as its own save gives it.
            auto* object = static_cast<TStreamable*>(vd.Data);
            TWriter cleared;
            if (!chunk)
                object->SaveToStream(cleared);
            TReader clearedBytes(cleared.Buf);
            nested(object, chunk ? *chunk : clearedBytes, key, out);
            continue;
        }
        if (vd.Kind == vkNone && !chunk)
            continue;
        out[key] = value(vd, chunk);
    }
}

// The three project files, from their first byte; what follows the content is kept as a tail.
inline TContent ofMap(const std::vector<uint8_t>& bytes)
{
    TContent out;
    TReader s(bytes);
    std::string format;
    ReadBerString(s, format);
    out["format"] = format;
    TVudMap proto;
    record(proto, s, "map", out);
    out["tail"] = rest(s);
    return out;
}

inline TContent ofTree(const std::vector<uint8_t>& bytes)
{
    TContent out;
    TReader s(bytes);
    std::string format;
    ReadBerString(s, format);
    out["format"] = format;
    TVudMapTree proto;
    list(proto, s, "nodes", out);
    std::string order;
    for (uint32_t n = ReadBerInt(s); n > 0; --n)
        order += std::to_string(ReadBerInt(s)) + ",";
    out["order"] = order;
    out["active"] = std::to_string(ReadBerInt(s));
    TVudMapStartPosition start;
    record(start, s, "start", out);
    out["tail"] = rest(s);
    return out;
}

inline TContent ofDataBase(const std::vector<uint8_t>& bytes)
{
    TContent out;
    TReader s(bytes);
    std::string format;
    ReadBerString(s, format);
    out["format"] = format;
    TVudDataBase proto;
    std::map<int, TContent> sections; // a repeated section: the later one counts
    for (int id = TVudDataBase::FirstSection; id <= TVudDataBase::LastSection; ++id)
        sections[id]["section/" + std::to_string(id)] = "absent";
    while (!s.AtEnd()) {
        const auto id = int(ReadBerInt(s));
        TReader chunk = s.Sub(ReadBerInt(s));
        TContent section;
        const std::string key = "section/" + std::to_string(id);
        if (id >= TVudDataBase::FirstSection && id <= TVudDataBase::LastSection)
            nested(&proto.Section(id), chunk, key, section);
        else
            section[key] = rest(chunk);
        sections[id] = std::move(section);
    }
    for (auto& [id, section] : sections)
        out.merge(section);
    return out;
}

// The first path at which two contents differ, for a failure message; empty when they agree.
inline std::string firstDifference(const TContent& a, const TContent& b)
{
    for (const auto& [key, v] : a) {
        const auto at = b.find(key);
        if (at == b.end() || at->second != v)
            return key;
    }
    for (const auto& [key, v] : b)
        if (!a.count(key))
            return key;
    return {};
}

} // namespace chunkcontent
