/*
 * Gives the common event record its field table and defaults; the script chunks 21 and 22 are
 * reset by the shared page base, whose Clear runs last.
 */
#include "LD_CmnEvent.h"

const TFieldTable TVudCommonEventItem::Table = {
    String<&TVudCommonEventItem::Name>(1, "Name", true),
    Bytes<&TVudCommonEventItem::Trigger>(11, "Trigger"),
    Byte<&TVudCommonEventItem::UseSwitch>(12, "UseSwitch", 0),
    Names(Integer<&TVudCommonEventItem::SwitchID>(13, "SwitchID", 1), TRefKind::Switch,
          [](const TCatalogBaseItem& r) {
              // Only an automatic or parallel event waits for its switch.
              const auto& e = static_cast<const TVudCommonEventItem&>(r);
              // SwitchID counts as a switch reference only when this holds, so a ctCall event, or
              // one with UseSwitch 0, does not name its switch.
              return e.UseSwitch && e.Trigger != TVudCommonEventItem::ctCall;
          }),
    Integer<&TVudCommonEventItem::ScriptSize>(21, "ScriptSize", 0),
    Block<&TVudCommonEventItem::ScriptData>(22, "ScriptData"),
};

void TVudCommonEventItem::Clear()
{
    Name.clear();
    Trigger = ctCall;
    UseSwitch = 0;
    SwitchID = 1;
    TVudBaseEventPageItem::Clear();
}
