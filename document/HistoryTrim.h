// Dropping the oldest steps of an undo history: at least `minSteps` stay; beyond them the oldest
// go while the steps weigh more than `budget` bytes or number more than `maxSteps`.
#pragma once
#include <cstddef>
#include <iterator>
#include <vector>

template <class Steps>
void TrimHistory(Steps& steps, std::size_t& done, std::size_t bytes, std::size_t minSteps,
                 std::size_t maxSteps, std::size_t budget)
{
    std::size_t drop = 0;
    while (steps.size() - drop > minSteps &&
           (bytes > budget || steps.size() - drop > maxSteps)) {
        bytes -= steps[drop]->Bytes();
        ++drop;
    }
    if (!drop)
        return;
    steps.erase(steps.begin(), steps.begin() + std::ptrdiff_t(drop));
    done -= drop;
}
