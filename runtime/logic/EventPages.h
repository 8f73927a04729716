// Which page of an event shows: the highest-numbered one whose start conditions all hold.
#pragma once

class TGameState;
class TVudEventCondition;
class TVudEventItem;
class TVudEventPageItem;
class TVudCommonEventItem;

bool PageConditionsHold(const TVudEventCondition& condition, const TGameState& state);
// Null when no page's conditions hold: the event is then absent.
const TVudEventPageItem* ActivePage(const TVudEventItem& event, const TGameState& state);
// Whether an autostart or parallel common event runs now (its switch, when it has one, is on).
bool CommonEventActive(const TVudCommonEventItem& common, const TGameState& state);
