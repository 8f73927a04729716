/*
 * Keeps up to Depth copies of a map's lower and upper layers in a ring. PushLayers writes into
 * slot FNext and advances it, and PopInto steps back and copies that slot into the map. FCount
 * stops at Depth, so after four pushes only the newest three remain. Copies cover only the overlap
 * of the map's size and both layers.
 */
#include "MapEditUtils.h"

#include <algorithm>

namespace {

// Copies the overlap of two layers, cell by cell.
void copyCells(TVudMapLayer& to, const TVudMapLayer& from, int width, int height) {
  const int w = std::min({width, to.Width, from.Width});
  const int h = std::min({height, to.Height, from.Height});
  for (int y = 0; y < h; ++y)
    std::copy_n(from.Cells.begin() + std::ptrdiff_t(y) * from.Width, w,
                to.Cells.begin() + std::ptrdiff_t(y) * to.Width);
}

}  // namespace

// --- TVudMapEditUndoManager -----------------------------------------------------------------

TVudMapEditUndoManager::TVudMapEditUndoManager() {
  for (auto& layer : FUpper) layer.FillValue = 10000;
}

void TVudMapEditUndoManager::ResizeUndo(int width, int height) {
  width = std::max(width, 0), height = std::max(height, 0);
  for (int i = 0; i < Depth; ++i) {
    FLower[std::size_t(i)].Resize(width, height);
    FUpper[std::size_t(i)].Resize(width, height);
  }
}

void TVudMapEditUndoManager::PushMap(const TVudMap& map) {
  PushLayers(map, map.LowerLayer, map.UpperLayer);
}

void TVudMapEditUndoManager::PushLayers(const TVudMap& map, const TVudMapLayer& lower,
                                        const TVudMapLayer& upper) {
  copyCells(FLower[std::size_t(FNext)], lower, map.Width, map.Height);
  copyCells(FUpper[std::size_t(FNext)], upper, map.Width, map.Height);
  // With Depth 3 and FNext at 2, the next push goes to slot 0 and overwrites the oldest state.
  FNext = (FNext + 1) % Depth;
  FCount = std::min(FCount + 1, Depth);
}

bool TVudMapEditUndoManager::PopInto(TVudMap& map) {
  if (FCount <= 0) return false;
  // One step back on the ring, without a negative remainder.
  FNext = (FNext + Depth - 1) % Depth;
  --FCount;
  // The cells are copied into the map without any change notice; refreshing views after a pop is
  // up to the caller.
  copyCells(map.LowerLayer, FLower[std::size_t(FNext)], map.Width, map.Height);
  copyCells(map.UpperLayer, FUpper[std::size_t(FNext)], map.Width, map.Height);
  return true;
}
