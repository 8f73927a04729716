/*
 * Builds the vocabulary page from static tables: each of the five tabs maps to groups, each group
 * to rows, and each row to one or more vocabulary text IDs. Only one sub-page exists at a time;
 * build deletes it and recreates its widgets from the tables whenever the tab changes. Each field
 * reads its text from DataBase->Vocabulary() when built and writes it back, marking the page
 * modified, on every user edit. The chosen tab is kept in a file-level variable, so a new page
 * opens on the last sub-page any instance showed.
 */
#include "EDVocabulary.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>
#include <vector>

#include "DataBase.h"
#include "TextCodec.h"

namespace {

// Shared by every instance of the page; build updates it and Setup restores it.
int rememberedSubPage = 0;

// One row of a sub-page: a caption and the texts it edits (a message may have two parts), with
// the grey panel naming what the game puts in front.
struct TWordRow {
    const char* Caption;
    // Several IDs give several fields side by side in one row, as for the two parts of the money
    // message, 8 and 9.
    std::vector<int> IDs;
    // Null: no panel.
    const char* Before = nullptr;
};
struct TWordGroup {
    const char* Caption; // null: no frame
    std::vector<TWordRow> Rows;
};

constexpr const char* kEnemy = "(Nombre de Enemigo)";
constexpr const char* kHero = "(Nombre Usuario)";

// Eleven consecutive text IDs from first, every caption fixed except the last: Tienda 1 uses 41 to
// 51, Tienda 2 54 to 64, Tienda 3 67 to 77.
std::vector<TWordRow> shopRows(int first, const char* lastCaption)
{
    return {{"Seleccionar compra", {first}},
            {"Seleccionar compra (la segunda vez o las subsecuentes)", {first + 1}},
            {"Comprar", {first + 2}},
            {"Vender", {first + 3}},
            {"Salir", {first + 4}},
            {"Seleccionar objeto a comprar", {first + 5}},
            {"Seleccionar número de objetos", {first + 6}},
            {"Compra Terminada", {first + 7}},
            {"Seleccionar objeto a vender", {first + 8}},
            {"Seleccionar número de objetos", {first + 9}},
            {lastCaption, {first + 10}}};
}

// Five consecutive IDs, the first three as the three parts of one row: Posada 1 uses 80 to 84,
// Posada 2 85 to 89.
std::vector<TWordRow> innRows(int first)
{
    return {{"Seleccionar Acogida", {first, first + 1, first + 2}},
            {"Quedarse", {first + 3}},
            {"No Quedarse", {first + 4}}};
}

// Pages 0 to 3 have their own tables and any other value falls to the last one; rows appear in the
// listed order, not ID order, and IDs absent here, such as 38 to 40, get no field.
std::vector<TWordGroup> subPage(int page)
{
    switch (page) {
    case 0:
        return {{nullptr,
                 {{"Iniciar Batalla ", {1}, kEnemy},
                  {"Ataque Prioritario ", {2}},
                  {"Conseguir Huir ", {3}},
                  {"Fallar Huida ", {4}},
                  {"Victoria ", {5}},
                  {"Muerte del Grupo ", {6}},
                  {"Experiencia ", {7}, "( X )"},
                  {"Dinero Conseguido ", {8, 9}},
                  {"Conseguir Objeto ", {10}, "(Nombre Objeto)"},
                  {"Ataque Normal ", {11}, kEnemy},
                  {"Muerte de Un Héroe", {12}, kHero},
                  {"Muerte de un Enemigo ", {13}, kEnemy},
                  {"Defensa ", {14}, kEnemy},
                  {"Controlar Estado ", {15}, kEnemy},
                  {"Cargar Fuerza ", {16}, kEnemy},
                  {"Autodestrucción ", {17}, kEnemy},
                  {"Escape del Enemigo ", {18}, kEnemy},
                  {"Transformación ", {19}, kEnemy}}}};
    case 1:
        return {{nullptr,
                 {{"Héroe Ataca", {20}},
                  {"Héroe Falla Ataque", {21}},
                  {"Enemigo Ataca", {22}},
                  {"Enemigo Falla Ataque", {23}},
                  {"Habilidad Falla A", {24}},
                  {"Habilidad Falla B", {25}},
                  {"Habilidad Falla C", {26}},
                  {"Esquivar un ataque físico", {27}},
                  {"Usar Objeto", {28}},
                  {"Recuperar PV", {29}},
                  {"Subir Parámetro", {30}},
                  {"Bajar Parámetro", {31}},
                  {"Absorcion de Parámetro (aliado)", {32}},
                  {"Absorber Parámetro (enemigo)", {33}},
                  {"Subir Defensa", {34}},
                  {"Bajar Defensa", {35}},
                  {"Subir Nivel", {36}},
                  {"Aprender Habilidad", {37}}}}};
    case 2:
        return {{"Tienda 1", shopRows(41, "Venta completada")},
                {"Tienda 2", shopRows(54, "Venta completada")}};
    case 3:
        return {{"Tienda 3", shopRows(67, "Venta Terminada")},
                {"Posada 1", innRows(80)},
                {"Posada 2", innRows(85)},
                {nullptr,
                 {{"Objetos en posesión", {92}}, {"Objetos equipados", {93}}, {"Moneda", {95}}}}};
    default:
        return {{"Comandos",
                 {{"Luchar", {101}},
                  {"Automático", {102}},
                  {"Escapar", {103}},
                  {"Atacar", {104}},
                  {"Defensa", {105}},
                  {"Objetos", {106}},
                  {"Magia", {107}},
                  {"Equipamiento", {108}},
                  {"Guardar", {110}},
                  {"Salir", {112}},
                  {"Juego Nuevo", {114}},
                  {"Cargar Partida", {115}},
                  {"Finalizar", {117}}}},
                {"Parámetros",
                 {{"Nivel", {123}},
                  {"PV", {124}},
                  {"PM", {125}},
                  {"Normal", {126}},
                  {"Nivel (Abreviado)", {128}},
                  {"PV (Abreviado)", {129}},
                  {"PM (Abreviado)", {130}},
                  {"EXP (Abreviado)", {127}},
                  {"Coste de PM", {131}},
                  {"Poder Ataque", {132}},
                  {"Poder Defensa", {133}},
                  {"Espiritu", {134}},
                  {"Agilidad", {135}},
                  {"Arma", {136}},
                  {"Escudo", {137}},
                  {"Armadura", {138}},
                  {"Casco", {139}},
                  {"Otros", {140}}}},
                {"Archivos",
                 {{"Elegir archivo para guardar", {146}},
                  {"Elegir archivo para cargar", {147}},
                  {"¿Estas seguro de salir?", {151}},
                  {"Archivo", {148}},
                  {"Aceptar", {152}},
                  {"Cancelar", {153}}}}};
    }
}

} // namespace

int TFormEDVocabulary::RememberedSubPage()
{
    return rememberedSubPage;
}

TFormEDVocabulary::TFormEDVocabulary(QWidget* owner) : TFormDataBaseBase(owner)
{
    setObjectName(QStringLiteral("FormEDVocabulary"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(new QLabel(QStringLiteral("Vocabulario"), this));
    FTabs = new QTabBar(this);
    FTabs->setObjectName(QStringLiteral("TabVocabulary"));
    // Five tabs, matching SubPageCount, which build uses to reject other indices.
    for (const char* t : {"Mensajes de Batalla 1 y 2", "Mensajes de Batalla 3 y 4",
                          "Mensajes de Tienda", "Tiendas y Posadas", "Parámetros y Otros"})
        FTabs->addTab(QString::fromUtf8(t));
    layout->addWidget(FTabs);
    // FFoundation holds only the current sub-page, which build replaces.
    FFoundation = new QWidget(this);
    auto* foundation = new QVBoxLayout(FFoundation);
    foundation->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FFoundation, 1);
}

void TFormEDVocabulary::Setup()
{
    {
        // The tab is set while blocked and before the connection, so the sub-page is built once,
        // by the call below.
        const QSignalBlocker block(FTabs);
        FTabs->setCurrentIndex(rememberedSubPage);
    }
    build(rememberedSubPage);
    connect(FTabs, &QTabBar::currentChanged, this, &TFormEDVocabulary::build);
}

void TFormEDVocabulary::SelectSubPage(int page)
{
    // Changing the tab emits currentChanged and so rebuilds; choosing the tab already shown emits
    // nothing and keeps the sub-page.
    FTabs->setCurrentIndex(page);
}

QLineEdit* TFormEDVocabulary::Field(int textID) const
{
    // Found by object name in the current sub-page only; null before the first build.
    return FSubPage ? FSubPage->findChild<QLineEdit*>(QStringLiteral("EditText%1").arg(textID))
                    : nullptr;
}

void TFormEDVocabulary::build(int page)
{
    // Indices outside 0 to SubPageCount − 1 are ignored and not remembered.
    if (page < 0 || page >= SubPageCount)
        return;
    rememberedSubPage = page;
    // FSubPage is a QPointer, so this deletes the old sub-page if it still exists and does nothing
    // otherwise.
    delete FSubPage.data();
    auto* scroll = new QScrollArea(FFoundation);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget(scroll);
    auto* columns = new QHBoxLayout(inner);
    TVudVocabulary& words = DataBase->Vocabulary();
    const std::vector<TWordGroup> groups = subPage(page);
    for (const TWordGroup& g : groups) {
        QWidget* holder =
            g.Caption ? new QGroupBox(QString::fromUtf8(g.Caption), inner) : new QWidget(inner);
        auto* grid = new QGridLayout(holder);
        grid->setVerticalSpacing(1);
        int row = 0;
        for (const TWordRow& r : g.Rows) {
            grid->addWidget(new QLabel(QString::fromUtf8(r.Caption), holder), row, 0);
            auto* fields = new QHBoxLayout;
            if (r.Before) {
                auto* panel = new QLabel(QString::fromUtf8(r.Before), holder);
                panel->setStyleSheet(QStringLiteral("background: #c0c0c0; padding: 1px 3px;"));
                fields->addWidget(panel);
            }
            for (int id : r.IDs) {
                // The field's limit comes from the vocabulary's MaxLength, and its object name
                // lets Field find it.
                QLineEdit* edit = NewTextEdit(holder, TVudVocabulary::MaxLength(id),
                                              QStringLiteral("EditText%1").arg(id));
                edit->setAccessibleName(QString::fromUtf8(r.Caption));
                // A stored text longer than the limit is shown whole, never cut by showing it.
                if (std::string* text = words.Text(id)) {
                    const QString shown = FromCp1252(*text);
                    // With a limit of 20 and a stored text of 25 characters, the field accepts 25.
                    edit->setMaxLength(std::max(edit->maxLength(), int(shown.size())));
                    edit->setText(shown);
                }
                // textEdited fires only on user edits, so the setText above does not mark the page
                // modified; an ID without a text drops the edit.
                connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& t) {
                    if (std::string* text = DataBase->Vocabulary().Text(id)) {
                        *text = ToCp1252(t);
                        Modified();
                    }
                });
                // The stretch equals the limit, so in a row with several fields each gets width in
                // proportion to its maximum length.
                fields->addWidget(edit, TVudVocabulary::MaxLength(id));
            }
            grid->addLayout(fields, row, 1);
            ++row;
        }
        // A stretching row under the last one keeps the rows at the top.
        grid->setRowStretch(row, 1);
        // Each group becomes one column of equal stretch.
        columns->addWidget(holder, 1);
    }
    scroll->setWidget(inner);
    FSubPage = scroll;
    FFoundation->layout()->addWidget(scroll);
}
