/*
 * Turns stored script values into display text. Transition and move-command codes index fixed word
 * tables through one bounds-checked lookup. Windows-1252 bytes become one line of UTF-8, and
 * AppendPadded writes zero-padded integers. No function keeps state; each one appends to a string
 * or returns a new one.
 */
#include "ScriptWords.h"

#include <charconv>

#include "Cp1252.h"

namespace {

// Gives the entry at index, or an empty view for any index outside the table, so an unknown code
// yields an empty word. MoveCommandName passes its code unshifted, so 0 .. 41 are listed and 42
// gives empty.
template <size_t N> std::string_view word(const char* const (&table)[N], int64_t index)
{
    return (index >= 0 && index < int64_t(N)) ? std::string_view(table[index]) : std::string_view();
}

// Index 0 is the default transition, -1.
const char* const kErase[] = {
    "Teletransporte",
    "Dispersar Fuera",
    "Bloques Aleatorios",
    "Bloques desde arriba",
    "Bloques desde el fondo",
    "Cierre Oculto",
    "Líneas Arriba-Abajo",
    "Líneas der-izquierda",
    "Fuera a centro",
    "Centro a Fuera",
    "Scroll Arriba",
    "Scroll Abajo",
    "Scroll Izquierda",
    "Scroll Derecha",
    "Divide Ar-Ab",
    "Divide De-Iz",
    "Divide Hor+Ver",
    "Zoom Dentro",
    "Mosaico",
    "Scroll Roster",
    "Borra Moment",
    "No eliminar",
};

const char* const kShow[] = {
    "Teletransporte",
    "Dispersar Dentro",
    "Bloques Aleatorios",
    "Bloques Arriba",
    "Bloques desde Fondo",
    "Abrir Oculto",
    "Lineas Arriba-Abajo",
    "Lineas Izquierda-Der",
    "Fuera a Centro",
    "Centro a Fuera",
    "Scroll Abajo",
    "Scroll Arriba",
    "Scroll Derecha",
    "Scroll Izquierda",
    "Combinar Ar-Ab",
    "Combinar Izq-Der",
    "Combinar 4 direccion",
    "Zoom Fuera",
    "Mosaico",
    "Scroll Roster",
    "Momentaneo",
};

const char* const kMoves[] = {
    "Arriba ",
    "Derecha",
    "Abajo",
    "Izquierda",
    "Arriba-Der.",
    "Abajo-Der.",
    "Abajo-Izq.",
    "Arriba-Izq.",
    "Aleatorio",
    "Seguir a Héroe",
    "Huir de Héroe",
    "Dar un Paso",
    "Mirar Arriba",
    "Mirar Der.",
    "Mirar Abajo",
    "Mirar Izq.",
    "90º Derecha",
    "90º Izquierda",
    "Girar 180º",
    "90º Izq.- Der.",
    "Curso Aleatorio",
    "Mirar a Héroe",
    "Dar Espalda a Héroe",
    "Parar",
    "Comenzar Salto ",
    "Parar Salto",
    "Dir. Fija",
    "Cancel Dir Fija",
    "Subir Velocidad",
    "Bajar Velocidad",
    "Subir Frecuencia",
    "Bajar Frecuencia",
    "Interrupt.0N",
    "InterruptOFF",
    "Cambiar Gráfico",
    "Efecto Sonoro",
    "Modo Fantasma",
    "Fin Fantasma",
    "Parar Anim.",
    "Seguir Anim.",
    "Subir Transp.",
    "Bajar Transp.",
};

} // namespace

std::string_view EraseTransitionName(int32_t n)
{
    // Shifts by one so transition -1 lands on the first of the 22 entries and 20 on the last.
    // Widening to int64_t first keeps n + 1 from overflowing at the int32_t maximum.
    return word(kErase, int64_t(n) + 1);
}
std::string_view ShowTransitionName(int32_t n)
{
    // The same shift on a 21-entry table: -1 .. 19 are listed, while 20 gives empty.
    return word(kShow, int64_t(n) + 1);
}
std::string_view MoveCommandName(int32_t code)
{
    return word(kMoves, code);
}

std::string Cp1252AsUtf8(std::string_view bytes)
{
    std::string out;
    AppendCp1252AsUtf8(out, bytes);
    return out;
}

void AppendCp1252AsUtf8(std::string& out, std::string_view bytes)
{
    for (char ch : bytes) {
        const auto b = uint8_t(ch);
        if (b < 0x80) {
            // A script line is one line of text, whatever a damaged name or message holds.
            out += (ch == '\n' || ch == '\r') ? ' ' : ch;
            continue;
        }
        AppendUtf8(out, Cp1252ToUnicode(b));
    }
}

void AppendPadded(std::string& out, int64_t v, int digits)
{
    // Takes the magnitude without negating v itself, so INT64_MIN, whose negation overflows, still
    // gives 2^63 through -(v + 1) + 1.
    const uint64_t magnitude = v < 0 ? uint64_t(-(v + 1)) + 1 : uint64_t(v);
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
    if (v < 0)
        out += '-';
    // Zeros go after the sign, up to the digit count: v = -7 with digits = 3 gives "-007". A
    // number with more digits is written whole and never cut.
    for (int n = int(r.ptr - buf); n < digits; ++n)
        out += '0';
    out.append(buf, r.ptr);
}
