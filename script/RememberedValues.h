// What the command dialogs keep of their last confirmation for the rest of the editor's run
// (nothing is saved): a new command starts from it. Some values are shared by several dialogs,
// so a value set in one is the start value of the others.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class TRememberedValues {
public:
    // The one store of the process.
    static TRememberedValues& Instance();

    // Back to the start values.
    void Reset();

    // The value named `name` of the dialog of `code`; `start` until a dialog confirmed one. A
    // shared value starts at its shared start value instead.
    int32_t Int(int32_t code, std::string_view name, int32_t start) const;
    void SetInt(int32_t code, std::string_view name, int32_t value);
    std::string Text(int32_t code, std::string_view name, std::string_view start) const;
    void SetText(int32_t code, std::string_view name, std::string value);

    // The shared memory holding that value, or empty when the dialog keeps it to itself.
    static std::string_view SharedMemory(int32_t code, std::string_view name);

    // Values that belong to no one command: the choosers' last buttons, the switch and
    // variable choosers' last IDs.
    static constexpr int32_t kChoosers = 0;

private:
    std::string key(int32_t code, std::string_view name, const int32_t** sharedStart) const;

    std::map<std::string, int32_t, std::less<>> FInts;
    std::map<std::string, std::string, std::less<>> FTexts;
};

inline TRememberedValues& Remembered()
{
    return TRememberedValues::Instance();
}
