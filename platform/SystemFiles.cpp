/*
 * Returns a fixed path under the system sound folder; it does not check that the file exists.
 */
#include "SystemFiles.h"

std::string SystemSoundFontPath()
{
    return "/usr/share/sounds/sf2/TimGM6mb.sf2";
}
