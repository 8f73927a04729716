/*
 * Stores a move route as a list of commands and converts it to and from its byte form. Each
 * command is written as a BER code followed by operands, and only the switch, graphic and sound
 * codes carry operands. Commands is the list that gets edited; Data and DataSize are rebuilt from
 * it on save, and decoded back into it on load or in SetFromBytes. The same bytes also travel
 * inside an event script line as one parameter per byte after four header parameters.
 */
#include "LD_MoveRoute.h"

#include "LD_Event.h"
#include "LoadProblems.h"

// Repeat defaults to 1 and Skippable to 0, matching Clear.
const TFieldTable TVudMoveRoute::Table = {
    Integer<&TVudMoveRoute::DataSize>(11, "DataSize", 0),
    Block<&TVudMoveRoute::Data>(12, "Data"),
    Byte<&TVudMoveRoute::Repeat>(21, "Repeat", 1),
    Byte<&TVudMoveRoute::Skippable>(22, "Skippable", 0),
};

// DecodeMoveRoute must read back exactly what this writes for each code; a code given operands
// here without a matching case there would shift every later command. Signed values go out cast to
// uint32_t.
void EncodeMoveRoute(const std::vector<TVudMoveRouteItem>& commands, TWriter& out)
{
    for (const TVudMoveRouteItem& c : commands) {
        WriteBerInt(out, uint32_t(c.Code));
        switch (c.Code) {
        case mrSwitchOn:
        case mrSwitchOff:
            WriteBerInt(out, uint32_t(c.Value));
            break;
        case mrChangeGraphic:
            WriteBerString(out, c.CharSetName);
            WriteBerInt(out, uint32_t(c.CharSetIndex));
            break;
        case mrPlaySound:
            WriteBerString(out, c.SoundName);
            WriteBerInt(out, uint32_t(c.Volume));
            WriteBerInt(out, uint32_t(c.Tempo));
            WriteBerInt(out, uint32_t(c.Balance));
            break;
        default:
            break;
        }
    }
}

// Reads commands until the bytes run out, and a code with no case is taken to have no operands;
// empty input gives an empty list.
std::vector<TVudMoveRouteItem> DecodeMoveRoute(std::span<const uint8_t> bytes)
{
    std::vector<TVudMoveRouteItem> commands;
    TReader s(bytes.data(), bytes.size());
    while (!s.AtEnd()) {
        TVudMoveRouteItem c;
        c.Code = int32_t(ReadBerInt(s));
        switch (c.Code) {
        case mrSwitchOn:
        case mrSwitchOff:
            c.Value = int32_t(ReadBerInt(s));
            break;
        case mrChangeGraphic:
            ReadBerString(s, c.CharSetName);
            c.CharSetIndex = int32_t(ReadBerInt(s));
            break;
        case mrPlaySound:
            ReadBerString(s, c.SoundName);
            c.Volume = int32_t(ReadBerInt(s));
            c.Tempo = int32_t(ReadBerInt(s));
            c.Balance = int32_t(ReadBerInt(s));
            break;
        default:
            break;
        }
        commands.push_back(std::move(c));
    }
    return commands;
}

void TVudMoveRoute::Clear()
{
    DataSize = 0;
    Data.clear();
    Repeat = 1;
    Skippable = 0;
    Commands.clear();
}

// Clear runs first so that chunks the file leaves out keep their defaults, and so that no command
// from an earlier load survives.
void TVudMoveRoute::LoadFromStream(TReader& s)
{
    Clear();
    DataSize = -1; // tells whether the file gave a size
    LoadChunks(s);
    if (DataSize == -1)
        DataSize = 0;
    else if (DataSize != int32_t(Data.size()))
        TToleratedDamage::Note("el tamaño guardado de una ruta no es el suyo");
    // The block's own length counts, not DataSize: a disagreeing size can never read past it.
    Commands = DecodeMoveRoute(Data);
}

// Data and DataSize are rebuilt from Commands on every save, so bytes kept from loading are
// replaced; for example, three commands whose codes are below 128 and carry no operands give 3
// bytes and DataSize 3.
void TVudMoveRoute::SaveToStream(TWriter& s) const
{
    Data = ToBytes();
    DataSize = int32_t(Data.size());
    SaveChunks(s);
}

TVudMoveRouteItem& TVudMoveRoute::AddCommand()
{
    return Commands.emplace_back();
}

// An out-of-range index appends: with 3 commands, i = -1 or i = 7 inserts at position 3.
void TVudMoveRoute::InsertCommand(int i, const TVudMoveRouteItem& command)
{
    if (i < 0 || i > Count())
        i = Count();
    Commands.insert(Commands.begin() + i, command);
}

// An out-of-range index is ignored and nothing is erased.
void TVudMoveRoute::DeleteCommand(int i)
{
    if (i >= 0 && i < Count())
        Commands.erase(Commands.begin() + i);
}

// If decoding throws, Data and DataSize are emptied and the error is rethrown; Commands was
// already cleared, so the route never keeps bytes that disagree with its commands.
void TVudMoveRoute::SetFromBytes(std::span<const uint8_t> bytes)
{
    Commands.clear();
    Data.assign(bytes.begin(), bytes.end());
    DataSize = int32_t(Data.size());
    try {
        Commands = DecodeMoveRoute(Data);
    } catch (...) {
        Data.clear();
        DataSize = 0;
        throw;
    }
}

TBlock TVudMoveRoute::ToBytes() const
{
    TWriter w;
    EncodeMoveRoute(Commands, w);
    return std::move(w.Buf);
}

// Params 0 to 3 hold target, frequency, Repeat and Skippable, followed by one param per encoded
// byte; a 5-byte route gives 9 params.
void PutMoveRouteInLine(TVudEventScriptLine& line, int32_t target, int32_t frequency,
                        const TVudMoveRoute& route)
{
    const TBlock bytes = route.ToBytes();
    line.Code = kSetMoveRouteCode;
    line.SetParamCount(int(bytes.size()) + 4);
    line.SetParam(0, target);
    line.SetParam(1, frequency);
    line.SetParam(2, route.Repeat);
    line.SetParam(3, route.Skippable);
    for (size_t i = 0; i < bytes.size(); ++i)
        line.SetParam(int(i) + 4, bytes[i]);
}

// Any byte parameter outside 0..255 raises EReadError before decoding, and params 0 and 1 are not
// read here; after a throw the route is left cleared except for Repeat and Skippable.
void GetMoveRouteFromLine(const TVudEventScriptLine& line, TVudMoveRoute& route)
{
    route.Clear();
    route.Repeat = uint8_t(line.Param(2));
    route.Skippable = uint8_t(line.Param(3));
    TBlock bytes;
    for (int i = 4; i < line.ParamCount(); ++i) {
        const int32_t v = line.Param(i);
        if (v < 0 || v > 255)
            throw EReadError();
        bytes.push_back(uint8_t(v));
    }
    route.SetFromBytes(bytes);
}
