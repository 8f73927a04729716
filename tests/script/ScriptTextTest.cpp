/*
 * Checks how a converter turns one stored script row (code, indent, Windows-1252 text and integer
 * parameters) into the UTF-8 line the script list shows. A table of rows runs through a converter
 * built by the fixture, whose names fill the brackets. Smaller tests cover the indent prefix,
 * missing and extra parameters, 32-bit extremes, and line breaks inside texts. A second table
 * shows what each name becomes when one piece of context is removed, and a last test uses a
 * converter with no context at all. Each converter is built fresh, so no test sees another's
 * state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ScriptFixture.h"

namespace {

// One stored row and the exact line it must render; a mismatch is reported with the row's code.
struct TCase {
    // Selects which command's wording and parameter layout apply. Codes outside the known set,
    // negative ones included, render as "Comando Extraño" at the row's indent.
    int32_t Code;
    // Each level adds two blanks before the "<>" or ":" that starts the line. Negative levels add
    // none.
    int32_t Indent;
    // Bytes as the file stores them. The converter transcodes them, so escaped bytes here must
    // come out as the UTF-8 characters shown in Expected.
    const char* Text; // Windows-1252, as stored
    // Read by position. A row given fewer parameters than its command reads reads the missing ones
    // as zero, and extra ones are ignored.
    std::vector<int32_t> Params;
    // The whole line, indent included, compared byte for byte.
    const char* Expected; // UTF-8
};

// One or more rows per command; names come from the fixture (switch 5 "Puerta", switch 6 and
// variable 7 without a name, variable 3 "Contador", hero 1 "Alex", item 1 "Poción", item 2
// "Éter", map 1 "Pueblo", map 2 "Cueva", event 1 "Cofre", event 2 edited as "Guardia Nuevo",
// troop member 1 "Limo", member 2 an enemy that does not exist).
const TCase kCases[] = {
    {0, 0, "", {}, "<>"},
    {10, 2, "", {5, 6}, "    <>"},
    {10110, 3, "Hola", {}, "      <>Mensaje:Hola"},
    {20110, 1, "\xBFQu\xE9?", {}, "  :  :  ¿Qué?"},
    {10120, 0, "", {1, 2, 0, 1}, "<>Opciones de Mensaje: Transp. Abajo Fijo Permitir Mov Evento"},
    {10120, 0, "", {0, 0, 1, 0}, "<>Opciones de Mensaje: Normal Arriba Autom. Denegar Mov Evento"},
    {10130, 0, "", {3, 1, 1}, "<>Gráfico de Cara: Borrar"},
    {10130, 0, "Caras1", {3, 1, 1}, "<>Gráfico de Cara:Caras1->4-> Derecha Voltear"},
    {10130, 0, "Caras1", {0, 0, 0}, "<>Gráfico de Cara:Caras1->1-> Izq. No Voltear"},
    {10140, 0, "S\xED/No", {1}, "<>Elecciones:Sí/No"},
    {20140, 0, "S\xED", {0}, ":Elección[Sí]"},
    {20140, 0, "", {4}, ":En Caso de Canelar"},
    {20141, 0, "", {}, ":FIN"},
    {10150, 0, "", {3, 3}, "<>Poner número:3Digito[0003:Contador]"},
    {10210, 0, "", {0, 5, 5, 1}, "<>Interruptor:[0005:Puerta] Desactivar"},
    {10210, 0, "", {0, 6, 6, 0}, "<>Interruptor:[0006] Activar"},
    {10210, 0, "", {1, 2, 9, 2}, "<>Interruptor:[0002-0009] Invertir Estado"},
    {10210, 0, "", {2, 3, 0, 0}, "<>Interruptor:[V[0003]] Activar"},
    {10220, 0, "", {0, 3, 3, 1, 0, -5, 0}, "<>Variable:[0003:Contador] Suma->-5"},
    {10220, 0, "", {1, 1, 4, 5, 3, 1, 100}, "<>Variable:[0001-0004]Resto->Aleatorio[1-100]"},
    {10220, 0, "", {0, 7, 7, 0, 1, 7, 0}, "<>Variable:[0007] Pone-> Valor Var[0007]"},
    {10220, 0, "", {2, 3, 0, 2, 2, 7, 0}, "<>Variable:[V[0003]] Resta-> Valor Var[V[0007]]"},
    {10220, 0, "", {0, 3, 3, 3, 4, 2, 1}, "<>Variable:[0003:Contador] Mult.->Éter Equipado"},
    {10220, 0, "", {0, 3, 3, 4, 5, 1, 9}, "<>Variable:[0003:Contador] Divide->Alex  Agilidad"},
    {10220, 0, "", {0, 3, 3, 0, 5, 1, 14}, "<>Variable:[0003:Contador] Pone->Alex   NºAccesorio"},
    {10220,
     0,
     "",
     {0, 3, 3, 0, 6, 10005, 3},
     "<>Variable:[0003:Contador] Pone->Este Evento   Dir."},
    {10220, 0, "", {0, 3, 3, 0, 7, 1, 0}, "<>Variable:[0003:Contador] Pone-> Segundos Restantes "},
    {10220, 0, "", {0, 3, 3, 0, 8, 0, 2}, "<>Variable:[0003:Contador] Pone->1:Limo   PV Máx"},
    {10220, 0, "", {0, 3, 3, 0, 8, 5, 7}, "<>Variable:[0003:Contador] Pone->6:?  Agilidad"},
    {10230, 0, "", {0, 0, 125, 1, 0}, "<>Temporizador: Elige Valor 2Min05S"},
    {10230, 0, "", {0, 1, 12, 0, 0}, "<>Temporizador: Elige ValorV[0012]"},
    {10230, 0, "", {1}, "<>Temporizador: Comenzar"},
    {10230, 0, "", {2}, "<>Temporizador: Parar"},
    {10310, 0, "", {1, 0, 500}, "<>Cambiar Dinero: Dinero500 Reducir"},
    {10310, 0, "", {0, 1, 8}, "<>Cambiar Dinero: DineroV[0008] Aumenta"},
    {10320, 0, "", {0, 0, 1, 0, 3}, "<>Cambiar Objetos:Poción  3 Aumenta"},
    {10320, 0, "", {1, 1, 4, 1, 5}, "<>Cambiar Objetos:V[0004]  V[0005] Reducir"},
    {10330, 0, "", {0, 0, 1}, "<>Cambiar Grupo:Alex   Añadir"},
    {10330, 0, "", {1, 1, 2}, "<>Cambiar Grupo:V[0002]   Quitar"},
    {10410, 0, "", {0, 0, 0, 0, 100, 1}, "<>Cambiar EXP: Todo el Grupo Experiencia100 Aumenta"},
    {10420, 0, "", {1, 1, 1, 0, 2, 0}, "<>Cambiar Nivel:Alex Nivel2 Bajar"},
    {10430, 0, "", {2, 4, 0, 3, 1, 50}, "<>Cambiar Parametro:V[0004]   Defensa  V[0050] Subir"},
    {10440, 0, "", {1, 1, 0, 0, 2}, "<>Cambiar Habilidad:Alex  Fuego   Aprende"},
    {10440, 0, "", {0, 0, 1, 1, 6}, "<>Cambiar Habilidad: Todo el Grupo  V[0006]   Olvida"},
    {10450, 0, "", {1, 1, 0, 0, 1}, "<>Cambia Equipo:Alex  Poción Equipar"},
    {10450, 0, "", {0, 0, 1, 5, 0}, "<>Cambia Equipo: Todo el Grupo   Todo  Desequipar·"},
    {10460, 0, "", {0, 0, 1, 0, 10, 1}, "<>Cambiar PV: Todo el Grupo PV10 Reducir"},
    {10470, 0, "", {1, 1, 0, 1, 3}, "<>Cambiar PM:Alex PMV[0003] Recuperar"},
    {10480, 0, "", {1, 1, 1, 2}, "<>Cambia Estado:Alex  Veneno Curar"},
    {10490, 0, "", {0, 0}, "<>Cura Todo: Todo el Grupo Curar Todo"},
    {10500, 0, "", {1, 1, 250, 0, 0, 0, 0, 0}, "<>Recibir Daño:Alex Ataque 250."},
    {10610, 0, "Bruno", {1}, "<>Cambia Nombre a Héroe:Alex NombreBruno Cambiar"},
    {10620, 0, "Rey", {1}, "<>Cambiar Título:Alex  TítuloRey Cambiar"},
    {10630, 0, "Gente1", {1, 2, 0}, "<>Cambiar Gráfico de Héroe:Alex  Gente1-3 Cambiar"},
    {10640, 0, "Caras1", {1, 0}, "<>Cambiar Cara de Héroe:Alex  Caras1-1 Cambiar"},
    {10650, 0, "Naves", {2, 7}, "<>Cambiar Gráfico de Vehículo:Aeronave  Naves-8 Cambiar"},
    {10660,
     0,
     "Fanfarria",
     {1, 0, 100, 100, 50},
     "<>Música del Sistema: Victoria   Fanfarria Cambiar"},
    {10670, 0, "Golpe", {7, 100, 100, 50}, "<>Sonido del sistema:Daño Enemigo  Golpe Cambiar"},
    {10680, 0, "Marco", {0, 1}, "<>Cambiar Gráficos del Sistema:Marco"},
    {10690, 0, "", {0, -1}, "<>Cambios de Pantalla: Mover/borrar->Teletransporte"},
    {10690, 0, "", {5, 19}, "<>Cambios de Pantalla:FBatalla/mostrar->Momentaneo"},
    {10690, 0, "", {2, 20}, "<>Cambios de Pantalla: Batalla/borrar->No eliminar"},
    {10690, 0, "", {3, 20}, "<>Cambios de Pantalla: Batalla/mostrar->"},
    {10710, 0, "Cueva", {0, 1, 1, 1, 0, 1}, "<>Combatir:Slimes->Cueva->1ª Turno"},
    {10710, 0, "Cueva", {1, 3, 0, 2, 1, 0}, "<>Combatir:V[0003]"},
    {20710, 0, "", {}, ":Al Ganar"},
    {20711, 0, "", {}, ":Al Escapar"},
    {20712, 0, "", {}, ":Al Perder"},
    {20713, 0, "", {}, ":FIN"},
    {10720, 0, "", {0, 0, 1, 0, 1, 2}, "<>Tienda:Poción->Éter"},
    {10720, 0, "", {1, 0, 0, 0, 1}, "<>Tienda: Solo CompraPoción"},
    {10720, 0, "", {2, 0, 0, 0}, "<>Tienda: Solo Vende"},
    {10720, 0, "", {1, 0, 0, 0}, "<>Tienda: Solo Compra"},
    {20720, 0, "", {}, ":Compra y Vende "},
    {20721, 0, "", {}, ":No Comprar y Vender"},
    {20722, 0, "", {}, ":FIN"},
    {10730, 0, "", {0, 120, 1}, "<>Posada: Coste120"},
    {20730, 0, "", {}, ":Al Quedarse"},
    {20731, 0, "", {}, ":Al No Quedarse"},
    {20732, 0, "", {}, ":FIN"},
    {10740, 0, "", {1, 0, 1}, "<>Pon Nombre a HéroeAlex"},
    {10810, 0, "", {1, 5, 6}, "<>Teletransporte 0001:Pueblo (005,006)"},
    {10820, 0, "", {1, 2, 3}, "<>Memorizar Lugar: [0001],[0002],[0003]"},
    {10830, 0, "", {1, 2, 3}, "<>Ir a Lugar Memorizado: V[0001] (V[0002],V[0003])"},
    {10840, 0, "", {}, "<>Subir Vehículo"},
    {10850, 0, "", {1, 0, 2, 10, 11}, "<>Posición de Vehículo: Barco-> 0002:Cueva (010,011)"},
    {10850, 0, "", {2, 1, 4, 5, 6}, "<>Posición de Vehículo:Aeronave-> V[0004] (V[0005],V[0006])"},
    {10860, 0, "", {1, 0, 3, 4}, "<>Posición de Evento:Cofre-> (003,004)"},
    {10860, 0, "", {10001, 1, 8, 9}, "<>Posición de Evento:Héroe-> (V[0008],V[0009])"},
    {10870, 0, "", {1, 2}, "<>Intercambiar Eventos:Cofre->Guardia Nuevo"},
    {10870, 0, "", {10002, 10003}, "<>Intercambiar Eventos:Bote->Barco"},
    {10910, 0, "", {0, 3, 4, 3}, "<>ID de Terreno: (003,004)->[0003:Contador]"},
    {10920, 0, "", {1, 1, 2, 3}, "<>ID de Posición:  (V[0001],V[0002])->[0003:Contador]"},
    {11010, 0, "", {-1}, "<>Supr Pantalla:Teletransporte"},
    {11010, 0, "", {19}, "<>Supr Pantalla:Borra Moment"},
    {11010, 0, "", {21}, "<>Supr Pantalla:"},
    {11010, 0, "", {-2}, "<>Supr Pantalla:"},
    {11020, 0, "", {5}, "<>Ver Pantalla:Lineas Arriba-Abajo"},
    {11020, 0, "", {20}, "<>Ver Pantalla:"},
    {11030, 0, "", {100, 50, 0, 200, 15, 1}, "<>Cambiar Tono: (R100,G050,B000,S200), 1.5S.(E)"},
    {11040, 0, "", {31, 5, 0, 16, 3, 0}, "<>Flash de Pantalla:(R31,G05,B00,V16), 0.3S."},
    {11050, 0, "", {5, 3, 20, 1}, "<>Sacudir Pantalla:Fuer5,Veloc3,y2.0S.(E)"},
    {11060, 0, "", {0}, "<>Mover Pantalla: Fijar"},
    {11060, 0, "", {1, 2, 3, 4, 1}, "<>Mover Pantalla: Canc Fijación"},
    {11060, 0, "", {2, 1, 5, 4, 1}, "<>Mover Pantalla: Der Ig.5 Mover Veloc.4(E)"},
    {11060, 0, "", {3, 0, 0, 6, 0}, "<>Mover Pantalla: Volver a origen Veloc.6"},
    {11070, 0, "", {0, 2}, "<>Efectos Climaticos: Ninguno"},
    {11070, 0, "", {2, 1}, "<>Efectos Climaticos:Niev->Norm"},
    {11110,
     0,
     "Sol",
     {1, 0, 160, 120, 0, 100, 0, 1, 100, 100, 100, 100, 0, 0},
     "<>Mostrar Imágen:1->Sol->(160,120)"},
    {11110, 0, "Luna", {2, 1, 3, 4}, "<>Mostrar Imágen:2->Luna-> (V[0003],V[0004])"},
    {11120,
     0,
     "",
     {1, 0, -20, 30, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 25, 1},
     "<>Mover Imágen:1->(-20,30) .2.5Seg (E)"},
    {11130, 0, "", {50}, "<>Borrar Imágen:50"},
    {11210, 0, "", {3, 10005, 1, 0}, "<>Animación de Batalla: Corte->Este Evento(E)"},
    {11310, 0, "", {0}, "<>Transparencia de Héroe:Transparente"},
    {11310, 0, "", {1}, "<>Transparencia de Héroe:Normal"},
    {11320, 0, "", {1, 31, 31, 31, 31, 12, 0}, "<>Flash de Personaje:Cofre-> 1.2s."},
    {11340, 0, "", {}, "<>Ejecutar Todo"},
    {11350, 0, "", {}, "<>Parar Todo"},
    {11410, 0, "", {25}, "<>Esperar 2.5s."},
    {11410, 0, "", {}, "<>Esperar 0.0s."},
    {11510, 0, "Tema", {0, 100, 100, 50}, "<>Música:Tema"},
    {11520, 0, "", {3500}, "<>Decrecer Música: 3 s."},
    {11530, 0, "", {}, "<>Memorizar Música"},
    {11540, 0, "", {}, "<>Poner Memorizada"},
    {11550, 0, "Puerta", {100, 100, 50}, "<>Reproducir Sonido:Puerta"},
    {11560, 0, "Intro", {0, 10, 20, 320, 240}, "<>Reproducir Vídeo:Intro->(10,20)->(320,240)"},
    {11610, 0, "", {3, 1, 0, 1, 1, 0, 1, 1, 1, 1}, "<>Asignar Teclas:[0003:Contador]"},
    {11710, 0, "", {1}, "<>Cambiar ChipSet:Campo"},
    {11720,
     0,
     "Cielo",
     {1, 1, 1, -3, 1, 4},
     "<>Cambiar Fondo:Cielo->Scr.Horizont(-3)->Scr.Vertical(+4)"},
    {11720, 0, "Cielo", {1, 0, 0, 5, 0, 0}, "<>Cambiar Fondo:Cielo->Scr.Horizont"},
    {11720, 0, "Cielo", {0, 1, 0, 0, 1, 0}, "<>Cambiar Fondo:Cielo->Scr.Vertical(+0)"},
    {11740, 0, "", {25}, "<>Tasa de Encuentros:25Paso"},
    {11750, 0, "", {1, 4, 11}, "<>Sustituir Tile: Superior005 reemplazar por 012"},
    {11810, 0, "", {0, 1, 2, 3, 0, 0}, "<>Lugar de Teletransporte: Añadir 0001:Pueblo (002,003)"},
    {11810, 0, "", {1, 2, 0, 0, 0, 0}, "<>Lugar de Teletransporte: borrar0002:Cueva"},
    {11820, 0, "", {1}, "<>Permsión de Teletranporte: Permitir"},
    {11830, 0, "", {2, 7, 8, 0, 0}, "<>Posición de Escape: 0002:Cueva (007,008)"},
    {11840, 0, "", {0}, "<>Permsión de Escape: Denegar"},
    {11910, 0, "", {}, "<>Llamar menú guardar"},
    {11930, 0, "", {1}, "<>Permsión de Guardado: Permitir"},
    {11950, 0, "", {}, "<>Llamar a menú del sistema"},
    {11960, 0, "", {0}, "<>Permsión de Menú: Denegar"},
    {12010, 0, "", {0, 5, 0, 0, 0, 1}, "<>Condiciones: Interuptor [0005:Puerta]ON"},
    {12010, 0, "", {0, 5, 1, 0, 0, 0}, "<>Condiciones: Interuptor [0005:Puerta]OFF"},
    {12010, 0, "", {1, 3, 0, 10, 0, 0}, "<>Condiciones:Variable[0003:Contador]10"},
    {12010, 0, "", {1, 3, 1, 7, 0, 0}, "<>Condiciones:Variable[0003:Contador]V[0007] Igual"},
    {12010, 0, "", {1, 3, 0, 10, 5, 0}, "<>Condiciones:Variable[0003:Contador]10 Distint"},
    {12010, 0, "", {1, 3, 1, 2, 3, 0}, "<>Condiciones:Variable[0003:Contador]V[0002] Mayor"},
    {12010, 0, "", {2, 125, 1, 0, 0, 0}, "<>Condiciones: Temporiz. 2Min05S Menor/="},
    {12010, 0, "", {3, 1000, 0, 0, 0, 0}, "<>Condiciones: Dinero1000 Mayor/="},
    {12010, 0, "", {4, 2, 1, 0, 0, 0}, "<>Condiciones:Éter No Poseido"},
    {12010, 0, "", {5, 1, 0, 0, 0, 0}, "<>Condiciones:Alex Está en el Grupo"},
    {12010, 0, "Bruno", {5, 1, 1, 0, 0, 0}, "<>Condiciones:Alex NombreBruno"},
    {12010, 0, "", {5, 1, 2, 10, 0, 0}, "<>Condiciones:Alex Nivel10 Mayor/="},
    {12010, 0, "", {5, 1, 3, 99, 0, 0}, "<>Condiciones:Alex PV99 Mayor/="},
    {12010, 0, "", {5, 1, 4, 2, 0, 0}, "<>Condiciones:Alex  Fuego Puede Usar"},
    {12010, 0, "", {5, 1, 5, 1, 0, 0}, "<>Condiciones:Alex  Poción Está Equipado"},
    {12010, 0, "", {5, 1, 6, 2, 0, 0}, "<>Condiciones:Alex  Veneno Tiene el Estado"},
    {12010, 0, "", {6, 10001, 3, 0, 0, 0}, "<>Condiciones:Héroe   Izq Posición"},
    {12010, 0, "", {7, 1, 0, 0, 0, 0}, "<>Condiciones: Barco Usando"},
    {12010, 0, "", {8, 0, 0, 0, 0, 0}, "<>Condiciones: Se ha Iniciado con Tecla Aceptar"},
    {12010, 0, "", {9, 0, 0, 0, 0, 0}, "<>Condiciones: Música Sonando"},
    {12010, 0, "", {10, 1, 1, 1, 1, 1}, "<>Condiciones:"},
    {22010, 0, "", {}, ":Excepcion:"},
    {22011, 0, "", {}, ":FIN"},
    {12110, 0, "", {7}, "<>Elegir Etiqueta:7Nº"},
    {12120, 0, "", {7}, "<>Ir a Etigueta:7Nº"},
    {12210, 0, "", {}, "<>CICLO:"},
    {22210, 0, "", {}, ":FIN DE CICLO"},
    {12220, 0, "", {}, "<>Romper Ciclo"},
    {12310, 0, "", {}, "<>Para Proceso de Evento"},
    {12320, 0, "", {}, "<>Eliminar Evento:"},
    {12330, 0, "", {0, 4, 0}, "<>Llamar Evento:Tienda"},
    {12330, 0, "", {1, 10005, 2}, "<>Llamar Evento:Este Evento[2]"},
    {12330, 0, "", {2, 3, 4}, "<>Llamar Evento:V[3][V[4]]"},
    {12410, 0, "Nota", {}, "<>Anotación:Nota"},
    {22410, 0, "m\xE1s", {}, ":  :  más"},
    {12420, 0, "", {}, "<>Fin del Juego"},
    {12510, 0, "", {}, "<>Ir Título"},
    {13110, 0, "", {0, 1, 0, 50, 1}, "<>Cambiar PV Enemigo:1:Limo PV50 Reducir"},
    {13110, 0, "", {-1, 0, 1, 3, 0}, "<>Cambiar PV Enemigo:Todo el Grupo PVV[0003] Recuperar"},
    {13120, 0, "", {1, 0, 0, 20}, "<>Cambiar PM Enemigo:2:? PM20 Recuperar"},
    {13130, 0, "", {0, 0, 2}, "<>Cambiar Estado Enemigo:1:Limo  Veneno Causar"},
    {13150, 0, "", {0}, "<>Aparición Enemiga1:Limo"},
    {13210, 0, "Cueva", {}, "<>Cambiar Fondo:Cueva"},
    {13260, 0, "", {3, -1, 1}, "<>Animación de Batalla: Corte->Todo el Grupo(E)"},
    {13310, 0, "", {0, 5, 0, 0, 0, 0}, "<>Condiciones: Interuptor [0005:Puerta]ON"},
    {13310, 0, "", {1, 3, 1, 7, 0, 1}, "<>Condiciones:Variable[0003:Contador]V[0007] Igual"},
    {13310, 0, "", {2, 1, 0, 0, 0, 0}, "<>Condiciones:Alex Con.Posible"},
    {13310, 0, "", {3, 0, 0, 0, 0, 0}, "<>Condiciones:1:Limo Con.Posible"},
    {23310, 0, "", {}, ":Excepcion:"},
    {23311, 0, "", {}, ":FIN"},
    {13410, 0, "", {}, "<>Fin de Batalla"},
    {9999, 1, "", {1, 2}, "  <>Comando Extraño"},
    {-10110, 0, "", {}, "<>Comando Extraño"},
    {30000, 0, "", {}, "<>Comando Extraño"},
};

// Every row of the table goes through one converter, so a wording change in any command shows up
// here with its code.
TEST(ScriptText, EveryCommandRendersItsLine)
{
    // Supplies the names listed above the table: switches, variables, heroes, items, maps, events
    // and troop members.
    TScriptFixture f;
    // A converter whose DataBase, MapTree, Map, Event and MonGroup are all set. The lookup table
    // below clears these one at a time.
    const TEventScriptConverter c = f.Full();
    for (const TCase& k : kCases) {
        // Built from all four stored fields. Shorter brace initialisers elsewhere leave Text and
        // Params empty.
        const TVudEventScriptLine line(k.Code, k.Indent, k.Text, k.Params);
        EXPECT_EQ(c.GetLineText(line), k.Expected) << "code " << k.Code;
    }
}

// The indent prefix depends only on the indent value, so a converter without any context is enough
// here.
TEST(ScriptText, IndentIsTwoBlanksPerLevelAndNoneBelowZero)
{
    // Default-constructed: no database, map tree, map, event or troop. The commands used here need
    // no names.
    const TEventScriptConverter c;
    // Three levels give six blanks before "<>".
    EXPECT_EQ(c.GetLineText({10110, 3, "x"}), "      <>Mensaje:x");
    EXPECT_EQ(c.GetLineText({10110, 0, "x"}), "<>Mensaje:x");
    // A negative indent is clamped to no prefix; it is not treated as an error.
    EXPECT_EQ(c.GetLineText({10110, -4, "x"}), "<>Mensaje:x");
    // Closing rows get the same two-blanks-per-level prefix as commands; here two levels give four
    // blanks.
    EXPECT_EQ(c.GetLineText({22011, 2}), "    :FIN");
}

// A short parameter list must render exactly as the same list padded with zeros, and trailing
// extras must not show.
TEST(ScriptText, MissingParametersReadAsZeroAndExtraOnesChangeNothing)
{
    TScriptFixture f;
    const TEventScriptConverter c = f.Full();
    // Compares against explicit zeros rather than a literal line, so the test holds whatever zero
    // happens to render as.
    EXPECT_EQ(c.GetLineText({10210, 0}), c.GetLineText({10210, 0, "", {0, 0, 0, 0}}));
    // Only red is given. Green, blue and saturation read as 0 and print as "000", the duration
    // prints as "0.0S.", and the "(E)" suffix is absent because its flag reads 0.
    EXPECT_EQ(c.GetLineText({11030, 0, "", {10}}), "<>Cambiar Tono: (R010,G000,B000,S000), 0.0S.");
    // This code prints nothing beyond "<>", whatever parameters it carries.
    EXPECT_EQ(c.GetLineText({10, 0, "", {1, 2, 3}}), "<>");
    // The fourth and fifth parameters are beyond what this command reads, so the line matches the
    // three-parameter case in the table.
    EXPECT_EQ(c.GetLineText({10810, 0, "", {1, 5, 6, 99, 98}}),
              "<>Teletransporte 0001:Pueblo (005,006)");
}

// Signs and the extremes of 32 bits print as the format would print them.
TEST(ScriptText, ExtremeValuesPrintInFull)
{
    // Numbers are printed with no clamping, and the sign goes inside the zero padding.
    const TEventScriptConverter c;
    // Each field is padded to four digits with the sign in front: -5 prints as "-0005". Values
    // wider than four digits print in full.
    EXPECT_EQ(c.GetLineText({10820, 0, "", {-5, INT32_MIN, INT32_MAX}}),
              "<>Memorizar Lugar: [-0005],[-2147483648],[2147483647]");
    // The face index is shown as the stored value plus one (0 shows as 1, 3 as 4). INT32_MAX
    // therefore prints as 2147483648, with no wrap to a negative number.
    EXPECT_EQ(c.GetLineText({10130, 0, "F", {INT32_MAX, 0, 0}}),
              "<>Gráfico de Cara:F->2147483648-> Izq. No Voltear");
    // With the horizontal flag set, the third parameter is printed in brackets with its sign. The
    // vertical part is left out because its flag reads 0.
    EXPECT_EQ(c.GetLineText({11720, 0, "P", {1, 0, 1, INT32_MIN}}),
              "<>Cambiar Fondo:P->Scr.Horizont(-2147483648)");
    // Layer 0 reads "Inferior", and both tile numbers are shown plus one. -1 becomes "000", and
    // INT32_MAX becomes 2147483648 as in the face case.
    EXPECT_EQ(c.GetLineText({11750, 0, "", {0, -1, INT32_MAX}}),
              "<>Sustituir Tile: Inferior000 reemplazar por 2147483648");
    // The wait is stored in tenths and split by truncating division and remainder. -15 gives
    // -15/10 = -1 and -15%10 = -5, printed as "-1.-5"; 25 gives "2.5" in the table.
    EXPECT_EQ(c.GetLineText({11410, 0, "", {-15}}), "<>Esperar -1.-5s.");
}

// A text that spans lines must still render as a single list row.
TEST(ScriptText, LineBreaksInsideTextsBecomeBlanks)
{
    const TEventScriptConverter c;
    // Carriage return and line feed each become one blank, so the pair leaves two blanks between
    // the words.
    EXPECT_EQ(c.GetLineText({12410, 0, "uno\r\ndos"}), "<>Anotación:uno  dos");
}

// One lookup case: a label for the failure message, a step that removes context from a fresh full
// converter, and a row together with the line it must give.
struct TLookupCase {
    const char* What;
    // A plain function pointer, so each entry is a lambda that captures nothing. Cases that remove
    // nothing test names missing from data that is present.
    void (*Drop)(TEventScriptConverter&);
    TVudEventScriptLine Line;
    const char* Expected;
};

// Names that cannot be found print as "?", while the surrounding wording and numbers stay
// unchanged.
const TLookupCase kLookups[] = {
    {"no database: switch",
     [](TEventScriptConverter& c) { c.DataBase = nullptr; },
     {10210, 0, "", {0, 5, 5, 0}},
     "<>Interruptor:[?] Activar"},
    {"no database: hero",
     [](TEventScriptConverter& c) { c.DataBase = nullptr; },
     {10740, 0, "", {1}},
     "<>Pon Nombre a Héroe?"},
    {"no database: enemy",
     [](TEventScriptConverter& c) { c.DataBase = nullptr; },
     {13150, 0, "", {0}},
     "<>Aparición Enemiga1:?"},
    {"no such switch",
     [](TEventScriptConverter&) {},
     {10210, 0, "", {0, 77, 77, 0}},
     "<>Interruptor:[?] Activar"},
    {"no such item",
     [](TEventScriptConverter&) {},
     {10320, 0, "", {0, 0, 50, 0, 1}},
     "<>Cambiar Objetos:?  1 Aumenta"},
    {"no map tree",
     [](TEventScriptConverter& c) { c.MapTree = nullptr; },
     {10810, 0, "", {1, 5, 6}},
     "<>Teletransporte 0001:? (005,006)"},
    {"map 0 is no map",
     [](TEventScriptConverter&) {},
     {10810, 0, "", {0, 5, 6}},
     "<>Teletransporte 0000:? (005,006)"},
    {"no such map",
     [](TEventScriptConverter&) {},
     {11830, 0, "", {9, 1, 1}},
     "<>Posición de Escape: 0009:? (001,001)"},
    {"no map: event",
     [](TEventScriptConverter& c) {
         // Without both the map and the edited event, nothing can name event 1, so it prints "?".
         c.Map = nullptr;
         // Clearing only the map still gives the edited event's name, and clearing only the event
         // gives the map's name. The edited event's name is taken first, then the map's.
         c.Event = nullptr;
     },
     {10860, 0, "", {1, 0, 1, 1}},
     "<>Posición de Evento:?-> (001,001)"},
    {"no map: this event",
     [](TEventScriptConverter& c) { c.Map = nullptr; },
     {10860, 0, "", {10005, 0, 1, 1}},
     "<>Posición de Evento:Este Evento-> (001,001)"},
    {"no map: the edited event",
     [](TEventScriptConverter& c) { c.Map = nullptr; },
     {10860, 0, "", {2, 0, 1, 1}},
     "<>Posición de Evento:Guardia Nuevo-> (001,001)"},
    {"no edited event: map's name",
     [](TEventScriptConverter& c) { c.Event = nullptr; },
     {10860, 0, "", {2, 0, 1, 1}},
     "<>Posición de Evento:Guardia-> (001,001)"},
    {"event missing from map",
     [](TEventScriptConverter&) {},
     {10870, 0, "", {3, 10004}},
     "<>Intercambiar Eventos:?->Aeronave"},
    {"no troop",
     [](TEventScriptConverter& c) { c.MonGroup = nullptr; },
     {13110, 0, "", {0, 0, 0, 5, 0}},
     "<>Cambiar PV Enemigo:1:? PV5 Recuperar"},
    {"no troop: whole troop",
     [](TEventScriptConverter& c) { c.MonGroup = nullptr; },
     {13260, 0, "", {3, -1, 0}},
     "<>Animación de Batalla: Corte->Todo el Grupo"},
    {"member beyond the troop",
     [](TEventScriptConverter&) {},
     {13150, 0, "", {2}},
     "<>Aparición Enemiga3:?"},
};

// Every lookup case starts from a complete converter, so each removal is tested on its own.
TEST(ScriptText, MissingNamesReadAsQuestionMarks)
{
    // One fixture serves all cases. Drop changes only the converter copy, not the fixture.
    TScriptFixture f;
    for (const TLookupCase& k : kLookups) {
        // A new converter for each case, so a pointer cleared by an earlier case does not carry
        // over into the next one.
        TEventScriptConverter c = f.Full();
        k.Drop(c);
        // The label identifies which removal broke.
        EXPECT_EQ(c.GetLineText(k.Line), k.Expected) << k.What;
    }
}

// Rendering must not depend on any context. Names that need a lookup become "?", while fixed words
// stay as they are.
TEST(ScriptText, NoContextAtAllStillRendersEveryLine)
{
    // Default-constructed, so every lookup has nothing to read.
    const TEventScriptConverter c;
    // With no troop to name and an empty text, the battle line stops at the "?".
    EXPECT_EQ(c.GetLineText({10710, 0, "", {0, 1, 0, 0, 0, 0}}), "<>Combatir:?");
    // The animation name still needs the database and prints "?", but 10001 prints "Héroe" without
    // any lookup.
    EXPECT_EQ(c.GetLineText({11210, 0, "", {3, 10001, 0, 0}}), "<>Animación de Batalla: ?->Héroe");
    // The same row names "Tienda" with the fixture; here the event name prints "?".
    EXPECT_EQ(c.GetLineText({12330, 0, "", {0, 4, 0}}), "<>Llamar Evento:?");
}

} // namespace
