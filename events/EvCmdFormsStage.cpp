// Form dialogs of the stage family.
#include <vector>

#include "EvCmdForms.h"
#include "EvCmdStageFamilies.h"

std::span<const TEvCmdFormEntry> StageForms()
{
    // The seven family spans are concatenated once, in the order listed, into a static vector, so
    // the returned span never dangles.
    static const std::vector<TEvCmdFormEntry> kForms = [] {
        std::vector<TEvCmdFormEntry> all;
        for (auto family : {ScreenForms(), PlaceForms(), HeroLooksForms(), ShopForms(),
                            PictureForms(), MapSettingsForms(), AnimationForms()})
            all.insert(all.end(), family.begin(), family.end());
        return all;
    }();
    return kForms;
}
