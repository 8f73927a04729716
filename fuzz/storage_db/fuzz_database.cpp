// libFuzzer target: any byte string as a database image. Loading must either succeed or raise
// the storage layer's own error; whatever loads must save, and the saved image must load back
// and save to the very same bytes, also when loaded over a database that holds records already
// (or kept them through Reset), and whether the fields are saved from the tables or asked for.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "DataBase.h"

namespace {
std::vector<uint8_t> save(TVudDataBase& db)
{
    db.System().SaveCount = 0; // keep the images comparable
    TWriter w;
    db.SaveToStream(w);
    return w.Buf;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TVudDataBase db;
    try {
        TReader r(data, size);
        db.LoadFromStream(r);
    } catch (const EVudError&) {
        return 0;
    }
    const std::vector<uint8_t> first = save(db);
    TVudDataBase again;
    TReader r(first);
    again.LoadFromStream(r); // a saved image must always load
    if (save(again) != first)
        std::abort();
    // Over a database that holds it already (its records are loaded over), the image must
    // give the very same database.
    TReader over(data, size);
    again.LoadFromStream(over);
    if (save(again) != first)
        std::abort();
    // After Reset the old records are kept and loaded over: still the very same database.
    again.Reset();
    TReader reset(data, size);
    again.LoadFromStream(reset);
    if (save(again) != first)
        std::abort();
    // Fields written straight from the tables come out as the records answer for them.
    SetSaveThroughGetVarData(true);
    const std::vector<uint8_t> asked = save(again);
    SetSaveThroughGetVarData(false);
    if (asked != first)
        std::abort();
    return 0;
}
