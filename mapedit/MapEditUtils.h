// The three-step undo ring of a map's tile layers. The per-cell event index that the map views
// draw with lives with the tile drawing (EventMap.h), which the run time shares.
#pragma once

#include "EventMap.h"
#include "LD_Map.h"

#include <array>

class TVudMapEditUndoManager {
public:
  static constexpr int Depth = 3;

  TVudMapEditUndoManager();
  void ResizeUndo(int width, int height);
  // Stores the state before a change; the oldest of three is overwritten.
  void PushMap(const TVudMap& map);
  void PushLayers(const TVudMap& map, const TVudMapLayer& lower, const TVudMapLayer& upper);
  // Restores the newest stored state into the map; false (map untouched) when none is left.
  bool PopInto(TVudMap& map);
  int Count() const { return FCount; }
  // The owner empties the history after saving, reverting or loading another map.
  void ClearHistory() { FCount = 0; }
  int NextSlot() const { return FNext; }

private:
  std::array<TVudMapLayer, Depth> FLower;
  std::array<TVudMapLayer, Depth> FUpper;
  int FNext = 0;
  int FCount = 0;
};
