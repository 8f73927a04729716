// A change notification any number of listeners subscribe to; each keeps its ID to leave again.
#pragma once

#include <functional>
#include <utility>
#include <vector>

template <class... Args> class TSignal {
public:
    using TSlot = std::function<void(Args...)>;

    int Connect(TSlot slot)
    {
        FSlots.emplace_back(++FLastID, std::move(slot));
        return FLastID;
    }
    void Disconnect(int id)
    {
        std::erase_if(FSlots, [id](const auto& s) { return s.first == id; });
    }
    int Count() const { return int(FSlots.size()); }
    // A listener may connect or disconnect others while it is told: the list is copied first.
    void operator()(Args... args) const
    {
        const auto listeners = FSlots;
        for (const auto& s : listeners)
            s.second(args...);
    }

private:
    std::vector<std::pair<int, TSlot>> FSlots;
    int FLastID = 0;
};
