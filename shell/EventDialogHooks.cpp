#include "EventDialogHooks.h"

#include "MainUnit.h"
#include "SelSwitch.h"
#ifdef TF_HAVE_MAPTREE
#include "MapTreeView.h"
#include "PlaceChooserHook.h"
#endif

void InstallEventDialogHooks([[maybe_unused]] TFormVudMain& window)
{
#ifdef TF_HAVE_MAPTREE
    InstallPlaceChooser();
    SetOpenMapHandler([&window](int mapID) {
        if (window.MapTreeView())
            window.MapTreeView()->SelectNode(mapID);
    });
#endif
}
