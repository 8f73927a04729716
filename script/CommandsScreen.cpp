// The screen (transitions, tone, flash, shake, panning, weather), pictures, animations, move
// routes, waiting, music, sounds and movies.
#include "CommandEntries.h"

using namespace entries;
using enum TParamKind;
using T = TTextKind;

namespace {

// Erase screen and show screen both use this table; their renderers pass parameter 0 to
// EraseTransition and ShowTransition respectively, which look the index up in separate name lists.
constexpr TParamDef kTransition[] = {Param("transition", Choice)}; // -1 the default
// The order matters: colourAndTime reads indices 0 to 2 as colours, 3 as the fourth value
// (saturation here), 4 as tenths and 5 as the wait flag.
constexpr TParamDef kTone[] = {
    Param("red", Number),        Param("green", Number),  Param("blue", Number),
    Param("saturation", Number), Param("tenths", Number), Param("wait", Flag),
};
// Same six-slot layout as kTone, with strength in the fourth slot; the flash render labels it "V"
// and pads every value to two digits instead of three.
constexpr TParamDef kFlash[] = {
    Param("red", Number),      Param("green", Number),  Param("blue", Number),
    Param("strength", Number), Param("tenths", Number), Param("wait", Flag),
};
// Strength and speed print unpadded, then tenths and wait: strength 3, speed 4, tenths 15 and wait
// 1 give "Fuer3,Veloc4,y1.5S.(E)".
constexpr TParamDef kShake[] = {
    Param("strength", Number),
    Param("speed", Number),
    Param("tenths", Number),
    Param("wait", Flag),
};
// Direction and distance are shown only for operation 2, and speed and wait for operations 2 and
// 3; lock and unlock end after their word.
constexpr TParamDef kPan[] = {
    Param("operation", Choice), // 0 lock, 1 unlock, 2 pan, 3 return
    Param("direction", Choice), Param("distance", Number),
    Param("speed", Number),     Param("wait", Flag),
};
// Strength is only shown when weather is 1 or more, so a line with weather 0 stops after "
// Ninguno".
constexpr TParamDef kWeather[] = {Param("weather", Choice), Param("strength", Choice)};
// Show picture writes the first fourteen of these.
constexpr TParamDef kMovePicture[] = {
    Param("picture", Number),
    Param("placeMode", Mode),
    ParamBy("x", 1, {Number, Variable}),
    ParamBy("y", 1, {Number, Variable}),
    Param("scrollWithMap", Flag),
    Param("magnification", Number),
    Param("transparency", Number),
    Param("useTransparentColour", Flag),
    Param("red", Number),
    Param("green", Number),
    Param("blue", Number),
    Param("chroma", Number),
    Param("effect", Choice),
    Param("effectStrength", Number),
    Param("tenths", Number),
    Param("wait", Flag),
};
// A view of the first fourteen kMovePicture entries, so show picture and move picture share
// indices 0 to 13; only move picture has tenths at 14 and wait at 15. Adding a field before index
// 14 changes both commands.
constexpr std::span<const TParamDef> kShowPicture(kMovePicture, 14);
constexpr TParamDef kErasePicture[] = {Param("picture", Number)};
// The target is rendered through EventName, so hero, vehicles and this event print as fixed words
// rather than map event names.
constexpr TParamDef kAnimation[] = {
    Param("animation", Animation),
    Param("target", Event),
    Param("wait", Flag),
    Param("wholeMap", Flag),
};
// 0 renders the transparent word and 1 the normal one; any other value leaves nothing after the
// colon.
constexpr TParamDef kHeroTransparency[] = {Param("state", Choice)};
// Only target (0), tenths (5) and wait (6) reach the text; the colour and strength slots sit
// between them and fix those indices.
constexpr TParamDef kCharacterFlash[] = {
    Param("target", Event), Param("red", Number),      Param("green", Number),
    Param("blue", Number),  Param("strength", Number), Param("tenths", Number),
    Param("wait", Flag),
};
// The route's bytes follow these four fields at index 4, which is the first byte the moveRoute
// render hands to RouteSummary.
constexpr TParamDef kMoveRoute[] = {
    Param("target", Event),
    Param("frequency", Number),
    Param("repeat", Flag),
    Param("skippable", Flag),
};
// Tenths of a second: 25 renders as "2.5s.".
constexpr TParamDef kWait[] = {Param("tenths", Number)};
// None of these numbers appear in the line; the music render writes only the line's string.
constexpr TParamDef kMusic[] = {
    Param("fadeIn", Number),
    Param("volume", Number),
    Param("tempo", Number),
    Param("balance", Number),
};
constexpr TParamDef kFadeMusic[] = {Param("milliseconds", Number)};
// As with music, the render writes only the line's string.
constexpr TParamDef kSound[] = {Param("volume", Number), Param("tempo", Number),
                                Param("balance", Number)};
// x and y switch on placeMode at index 0 (0 number, 1 variable); width and height are printed raw
// inside parentheses.
constexpr TParamDef kMovie[] = {
    Param("placeMode", Mode),
    ParamBy("x", 0, {Number, Variable}),
    ParamBy("y", 0, {Number, Variable}),
    Param("width", Number),
    Param("height", Number),
};

// "(R..,G..,B..,S..), t.tS." with `digits` digits per colour.
void colourAndTime(TLineRender& r, const char* last, int digits)
{
    // With digits 3 and parameters 100, 50, 0, 100, 10, 1 this writes "(R100,G050,B000,S100),
    // 1.0S.(E)"; the wait mark only appears when parameter 5 is exactly 1.
    r << "(R";
    r.Padded(r.P(0), digits) << ",G";
    r.Padded(r.P(1), digits) << ",B";
    r.Padded(r.P(2), digits) << "," << last;
    r.Padded(r.P(3), digits) << "), ";
    r.Tenths(r.P(4)) << "S.";
    r.WaitMark(r.P(5));
}

// Each entry binds a command code to its script name, parameter table and renderer; the optional
// trailing TTextKind marks the commands whose renderer prints the line's string with Text().
constexpr TCommandInfo kEntries[] = {
    Command(ccEraseScreen, "eraseScreen", kTransition,
            [](TLineRender& r) {
                r << "<>Supr Pantalla:";
                r.EraseTransition(r.P(0));
            }),
    Command(ccShowScreen, "showScreen", kTransition,
            [](TLineRender& r) {
                r << "<>Ver Pantalla:";
                r.ShowTransition(r.P(0));
            }),
    Command(ccTone, "tone", kTone,
            [](TLineRender& r) {
                // The extra blank separates the colon from "(R", which the flash line does not
                // have.
                r << "<>Cambiar Tono:"
                  << " ";
                colourAndTime(r, "S", 3);
            }),
    Command(ccFlash, "flash", kFlash,
            [](TLineRender& r) {
                r << "<>Flash de Pantalla:";
                colourAndTime(r, "V", 2);
            }),
    Command(ccShake, "shake", kShake,
            [](TLineRender& r) {
                r << "<>Sacudir Pantalla:"
                  << "Fuer" << r.P(0) << ",Veloc" << r.P(1) << ",y";
                r.Tenths(r.P(2)) << "S.";
                r.WaitMark(r.P(3));
            }),
    Command(ccPanScreen, "panScreen", kPan,
            [](TLineRender& r) {
                r << "<>Mover Pantalla:";
                // Pan (2) picks an empty word, so its direction, which brings its own leading
                // blank, follows the colon.
                r.Pick(r.P(0), {" Fijar", " Canc Fijación", "", " Volver a origen"});
                // Lock, unlock and negative operations carry nothing more.
                if (r.P(0) < 2)
                    return;
                if (r.P(0) == 2) {
                    r.Direction(r.P(1)) << " Ig." << r.P(2) << " Mover";
                }
                r << " Veloc." << r.P(3);
                r.WaitMark(r.P(4));
            }),
    Command(ccWeather, "weather", kWeather,
            [](TLineRender& r) {
                r << "<>Efectos Climaticos:";
                r.Pick(r.P(0), {" Ninguno", "Lluv", "Niev"});
                if (r.P(0) >= 1) {
                    r << "->";
                    r.Pick(r.P(1), {"Deb.", "Norm", "Fuer"});
                }
            }),
    Command(
        ccShowPicture, "showPicture", kShowPicture,
        [](TLineRender& r) {
            // Picture number, then the line's string, then the placement: ScreenPoint reads
            // placeMode from P(1), printing literal coordinates for 0 and variable references for
            // 1.
            r << "<>Mostrar Imágen:" << r.P(0) << "->";
            r.Text() << "->";
            r.ScreenPoint(r.P(1), r.P(2), r.P(3));
        },
        T::Picture),
    Command(ccMovePicture, "movePicture", kMovePicture,
            [](TLineRender& r) {
                r << "<>Mover Imágen:" << r.P(0) << "->";
                // Move picture has no string; after the point it jumps past the colour and effect
                // slots to tenths at 14 and wait at 15.
                r.ScreenPoint(r.P(1), r.P(2), r.P(3)) << " .";
                r.Tenths(r.P(14)) << "Seg ";
                r.WaitMark(r.P(15));
            }),
    Command(ccErasePicture, "erasePicture", kErasePicture,
            [](TLineRender& r) { r << "<>Borrar Imágen:" << r.P(0); }),
    Command(ccAnimation, "animation", kAnimation,
            [](TLineRender& r) {
                r << "<>Animación de Batalla: " << r.Names.AnimationName(r.P(0)) << "->"
                  << r.Names.EventName(r.P(1));
                r.WaitMark(r.P(2));
            }),
    Command(ccHeroTransparency, "heroTransparency", kHeroTransparency,
            [](TLineRender& r) {
                r << "<>Transparencia de Héroe:";
                r.Pick(r.P(0), {"Transparente", "Normal"});
            }),
    Command(ccCharacterFlash, "characterFlash", kCharacterFlash,
            [](TLineRender& r) {
                r << "<>Flash de Personaje:" << r.Names.EventName(r.P(0)) << "->"
                  << " ";
                // Colour slots 1 to 4 are not shown; tenths 5 gives "0.5s.".
                r.Tenths(r.P(5)) << "s.";
                r.WaitMark(r.P(6));
            }),
    WithTail(Command(ccMoveRoute, "moveRoute", kMoveRoute,
                     [](TLineRender& r) {
                         r << "<>Movimiento del Personaje:" << r.Names.EventName(r.P(0));
                         // Parameters 0 to 3 are the fixed fields, so route codes are read from
                         // index 4 on.
                         r.RouteSummary(4);
                     }),
             RouteByte, "route"),
    Command(ccRunRoutes, "runRoutes", {}, [](TLineRender& r) { r << "<>Ejecutar Todo"; }),
    Command(ccStopRoutes, "stopRoutes", {}, [](TLineRender& r) { r << "<>Parar Todo"; }),
    Command(ccWait, "wait", kWait,
            [](TLineRender& r) {
                r << "<>Esperar"
                  << " ";
                r.Tenths(r.P(0)) << "s.";
            }),
    Command(
        ccMusic, "music", kMusic,
        [](TLineRender& r) {
            r << "<>Música:";
            r.Text();
        },
        T::Music),
    Command(ccFadeMusic, "fadeMusic", kFadeMusic,
            [](TLineRender& r) {
                // Integer division shows whole seconds only: 2500 milliseconds gives " 2 s.".
                r << "<>Decrecer Música:"
                  << " " << r.P(0) / 1000 << " s.";
            }),
    Command(ccMemorizeMusic, "memorizeMusic", {},
            [](TLineRender& r) { r << "<>Memorizar Música"; }),
    Command(ccPlayMemorized, "playMemorized", {},
            [](TLineRender& r) { r << "<>Poner Memorizada"; }),
    Command(
        ccSound, "sound", kSound,
        [](TLineRender& r) {
            r << "<>Reproducir Sonido:";
            r.Text();
        },
        T::Sound),
    Command(
        ccMovie, "movie", kMovie,
        [](TLineRender& r) {
            r << "<>Reproducir Vídeo:";
            r.Text() << "->";
            // ScreenPoint takes placeMode, x and y from indices 0 to 2, followed by width and
            // height.
            r.ScreenPoint(r.P(0), r.P(1), r.P(2)) << "->"
                                                  << "(" << r.P(3) << "," << r.P(4) << ")";
        },
        T::Movie),
};

} // namespace

// A span over the static table, so it stays valid for the whole run.
std::span<const TCommandInfo> ScreenCommands()
{
    return kEntries;
}
