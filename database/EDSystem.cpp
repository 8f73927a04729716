/*
 * Builds and runs the system page of the database editor: the starting-party rules as free
 * functions, then a page whose controls read and write DataBase->System() directly. Member-pointer
 * tables map each vehicle, music, sound and transition index to its field, so one loop or one
 * button factory serves every entry. Each accepted change writes its field at once and calls
 * Modified(); a cancelled dialog changes nothing. The constructor only prepares the animation
 * timer; Setup creates the widgets, fills them and starts the timer, which then redraws the three
 * vehicle previews on each tick.
 */
#include "EDSystem.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "DataBase.h"
#include "GR_ChipSet.h"
#include "PagePictures.h"
#include "SelChar.h"
#include "SelGameOver.h"
#include "SelMusic.h"
#include "SelSound.h"
#include "SelSystem.h"
#include "SelTitle.h"
#include "TextCodec.h"

// ---- rules -----------------------------------------------------------------------------------

bool PartySlotEnabled(const TVudSystem& system, int slot)
{
    // A slot is open only inside the array and at most one past the last member, so members stay
    // contiguous: with two members, slot 2 is the next open one and any later slot stays closed.
    return slot >= 0 && slot < TVudSystem::MaxPartySize && slot <= system.PartySize();
}

// Offers hero IDs 1 to heroCount in order, dropping any held by another slot within the party
// size; the slot's own hero stays so its current choice remains selectable. With members {3, 5}
// and five heroes, slot 0 offers 1, 2, 3, 4. A heroCount of zero or less gives an empty list.
std::vector<int> PartySlotChoices(const TVudSystem& system, int heroCount, int slot)
{
    std::vector<int> heroes;
    for (int id = 1; id <= heroCount; ++id) {
        bool taken = false;
        for (int j = 0; j < system.PartySize(); ++j)
            taken = taken || (j != slot && system.PartyMember(j) == id);
        if (!taken)
            heroes.push_back(id);
    }
    return heroes;
}

// Applies one choice to the party and ignores closed slots; the hero is not checked against the
// other slots here, as the page only offers IDs from PartySlotChoices.
void ChoosePartySlot(TVudSystem& system, int slot, int heroID)
{
    if (!PartySlotEnabled(system, slot))
        return;
    // None (0 or less) truncates at the slot, dropping it and every later member: {3, 5, 7} with
    // none at slot 1 becomes {3}. None at the next open slot changes nothing.
    if (heroID <= 0) {
        if (slot < system.PartySize())
            system.SetPartySize(slot);
        return;
    }
    // A hero at the next open slot first grows the size by one, so the slot lies inside the party
    // when its member is written.
    if (slot >= system.PartySize())
        system.SetPartySize(slot + 1);
    system.SetPartyMember(slot, heroID);
}

// Negative steps count as 0. The column advances every step and the row every 16 steps: step 35
// gives 35 % 4 = 3 → x 48 and (35 / 16) % 4 = 2 → y 32, so (48, 32).
QPoint VehicleFrameOffset(int step)
{
    static const int xs[] = {24, 0, 24, 48};
    static const int ys[] = {96, 0, 32, 64};
    const int n = std::max(0, step);
    return {xs[n % 4], ys[(n / 16) % 4]};
}

namespace {

// Member pointers to a vehicle's char set name and index, ordered boat, ship, airship to match
// FVehicles and the captions in Setup.
struct TVehicleFields {
    std::string TVudSystem::*Name;
    int32_t TVudSystem::*Index;
};
const TVehicleFields kVehicleFields[3] = {
    {&TVudSystem::BoatCharSet, &TVudSystem::BoatCharIndex},
    {&TVudSystem::ShipCharSet, &TVudSystem::ShipCharIndex},
    {&TVudSystem::AirshipCharSet, &TVudSystem::AirshipCharIndex},
};

// kMusics and kMusicCaptions are parallel: index k gives both the field a button edits and its row
// caption; kSounds and kSoundCaptions pair the same way.
TVudMusic TVudSystem::*const kMusics[8] = {&TVudSystem::TitleMusic,   &TVudSystem::BattleMusic,
                                           &TVudSystem::VictoryMusic, &TVudSystem::InnMusic,
                                           &TVudSystem::BoatMusic,    &TVudSystem::ShipMusic,
                                           &TVudSystem::AirshipMusic, &TVudSystem::GameOverMusic};
const char* const kMusicCaptions[8] = {"Título ", "Batalla ", "Victoria ", "Posada ",
                                       "Bote ",   "Navío ",   "Nave ",     "Game Over "};
TVudSound TVudSystem::*const kSounds[12] = {
    &TVudSystem::CursorSound,      &TVudSystem::DecisionSound,    &TVudSystem::CancelSound,
    &TVudSystem::BuzzerSound,      &TVudSystem::BattleStartSound, &TVudSystem::EscapeSound,
    &TVudSystem::EnemyAttackSound, &TVudSystem::EnemyDamageSound, &TVudSystem::HeroDamageSound,
    &TVudSystem::EvasionSound,     &TVudSystem::EnemyDeathSound,  &TVudSystem::ItemSound};
const char* const kSoundCaptions[12] = {"Cursor ",         "Aceptar ",           "Cancelar ",
                                        "Fallo",           "Inicio de Batalla",  "Escapar ",
                                        "Ataque Enemigo ", "Daño a Enemigo ",    "Daño a Héroe ",
                                        "Esquivar ",       "Muerte de Enemigo ", "Usar Objeto "};
// Erase and show fields alternate, so even indices erase and odd ones show; Setup picks the list
// and captions with k % 2 and k / 2 on that basis.
uint8_t TVudSystem::*const kTransitions[6] = {
    &TVudSystem::TeleportErase,   &TVudSystem::TeleportShow,   &TVudSystem::BattleStartErase,
    &TVudSystem::BattleStartShow, &TVudSystem::BattleEndErase, &TVudSystem::BattleEndShow};

} // namespace

// ---- the page --------------------------------------------------------------------------------

TFormEDSystem::TFormEDSystem(QWidget* owner) : TFormDataBaseBase(owner)
{
    setObjectName(QStringLiteral("FormEDSystem"));
    // The timer is only configured here; Setup starts it once the preview labels exist, since each
    // tick draws into them.
    FTimer.setInterval(kVehicleStepMs);
    connect(&FTimer, &QTimer::timeout, this, &TFormEDSystem::StepVehicles);
}

QWidget* TFormEDSystem::musicButton(int k)
{
    auto* b = new QPushButton(this);
    b->setObjectName(QStringLiteral("ButtonMusic%1").arg(k));
    // show reads the database on each call, so it displays the name as currently stored, converted
    // from the stored bytes with FromCp1252.
    auto show = [this, b, k] { b->setText(FromCp1252((DataBase->System().*kMusics[k]).Name)); };
    show();
    connect(b, &QPushButton::clicked, this, [this, k, show] {
        TVudMusic& m = DataBase->System().*kMusics[k];
        // The dialog edits a copy; only on acceptance are all five fields written back, the
        // caption refreshed and the page marked modified.
        TMusicSetting s{FromCp1252(m.Name), m.FadeIn, m.Volume, m.Tempo, m.Balance};
        if (!TFormSelMusic(this).Execute(s))
            return;
        m.Name = ToCp1252(s.Name);
        m.FadeIn = s.FadeIn;
        m.Volume = s.Volume;
        m.Tempo = s.Tempo;
        m.Balance = s.Balance;
        show();
        Modified();
    });
    return b;
}

QWidget* TFormEDSystem::soundButton(int k)
{
    auto* b = new QPushButton(this);
    b->setObjectName(QStringLiteral("ButtonSound%1").arg(k));
    // Same pattern as musicButton, with no fade-in in the setting.
    auto show = [this, b, k] { b->setText(FromCp1252((DataBase->System().*kSounds[k]).Name)); };
    show();
    connect(b, &QPushButton::clicked, this, [this, k, show] {
        TVudSound& m = DataBase->System().*kSounds[k];
        TSoundSetting s{FromCp1252(m.Name), m.Volume, m.Tempo, m.Balance};
        if (!TFormSelSound(this).Execute(s))
            return;
        m.Name = ToCp1252(s.Name);
        m.Volume = s.Volume;
        m.Tempo = s.Tempo;
        m.Balance = s.Balance;
        show();
        Modified();
    });
    return b;
}

void TFormEDSystem::Setup()
{
    // Three columns: vehicles and party on the left across rows 1 and 2, transitions over pictures
    // in the middle, music and sounds on the right across all rows; row 3 stretches to take the
    // spare height.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel(QStringLiteral("Sistema"), this), 0, 0);
    grid->setRowStretch(3, 1);

    // Vehicles.
    auto* vehicles = new QGroupBox(QStringLiteral("Gráfico de Vehículo "), this);
    auto* vehicleLayout = new QGridLayout(vehicles);
    const char* const vehicleCaptions[3] = {"Barco Pequeño", "Barco Grande", "Nave "};
    for (int k = 0; k < 3; ++k) {
        TVehicle& v = FVehicles[size_t(k)];
        vehicleLayout->addWidget(new QLabel(QString::fromUtf8(vehicleCaptions[k]), vehicles), 0, k);
        v.Preview = new QLabel(vehicles);
        v.Preview->setObjectName(QStringLiteral("VehiclePreview%1").arg(k));
        v.Preview->setFixedSize(64, 64);
        vehicleLayout->addWidget(v.Preview, 1, k);
        // The preview label also carries the tooltip with the char set name and index that
        // loadVehicle sets.
        v.Name = v.Preview;
        auto* choose = new QPushButton(QStringLiteral("Elegir..."), vehicles);
        choose->setObjectName(QStringLiteral("ButtonVehicle%1").arg(k));
        connect(choose, &QPushButton::clicked, this, [this, k] { chooseVehicle(k); });
        vehicleLayout->addWidget(choose, 2, k);
        // Each vehicle is loaded as soon as its label exists, since loadVehicle draws into it.
        loadVehicle(k);
    }

    // Pictures.
    auto* pictures = new QGroupBox(QStringLiteral("Gráficos"), this);
    auto* pictureLayout = new QGridLayout(pictures);
    const struct {
        const char* caption;
        QLabel** label;
        QSize size;
    } pics[] = {{"Gráfico de Título", &FTitle, {106, 80}},
                {"Gráfico de Game Over ", &FGameOver, {106, 80}},
                {"Gráfico del Sistema ", &FSystem, {160, 80}}};
    // column is both the grid column and the key the click handler uses: 0 title, 1 game over, 2
    // system graphic.
    int column = 0;
    for (const auto& p : pics) {
        pictureLayout->addWidget(new QLabel(QString::fromUtf8(p.caption), pictures), 0, column);
        *p.label = new QLabel(pictures);
        (*p.label)->setFixedSize(p.size);
        (*p.label)->setFrameShape(QFrame::StyledPanel);
        pictureLayout->addWidget(*p.label, 1, column);
        auto* choose = new QPushButton(QStringLiteral("Elegir..."), pictures);
        choose->setObjectName(QStringLiteral("ButtonPicture%1").arg(column));
        pictureLayout->addWidget(choose, 2, column);
        connect(choose, &QPushButton::clicked, this, [this, column] {
            TVudSystem& s = DataBase->System();
            bool changed = false;
            if (column == 0) {
                QString name = FromCp1252(s.TitleName);
                if ((changed = TFormSelTitle(this).Execute(name)))
                    s.TitleName = ToCp1252(name);
            } else if (column == 1) {
                QString name = FromCp1252(s.GameOverName);
                if ((changed = TFormSelGameOver(this).Execute(name)))
                    s.GameOverName = ToCp1252(name);
            } else {
                QString name = FromCp1252(s.SystemName);
                int wallpaper = s.Wallpaper, font = s.Font;
                // The system dialog also edits wallpaper and font, written together with the name
                // only when accepted.
                if ((changed = TFormSelSystem(this).Execute(name, wallpaper, font))) {
                    s.SystemName = ToCp1252(name);
                    s.Wallpaper = wallpaper;
                    s.Font = font;
                }
            }
            // Previews and the modified flag change only when a dialog was accepted.
            if (changed) {
                showPictures();
                Modified();
            }
        });
        ++column;
    }
    grid->addWidget(pictures, 2, 1);

    // Starting party and transitions.
    auto* party = new QGroupBox(QStringLiteral("Grupo Inicial "), this);
    auto* partyLayout = new QFormLayout(party);
    const char* const slotCaptions[4] = {"Héroe 1", "Héroe 2", "Héroe 3", "Héroe 4 "};
    for (int k = 0; k < 4; ++k) {
        FParty[size_t(k)] = new QComboBox(party);
        FParty[size_t(k)]->setObjectName(QStringLiteral("ComboParty%1").arg(k));
        FParty[size_t(k)]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        FParty[size_t(k)]->setMinimumContentsLength(20);
        partyLayout->addRow(QString::fromUtf8(slotCaptions[k]), FParty[size_t(k)]);
        connect(FParty[size_t(k)], &QComboBox::activated, this,
                [this, k](int row) { partyChosen(k, row); });
    }
    auto* transitions = new QGroupBox(QStringLiteral("Transiciones"), this);
    auto* transitionLayout = new QGridLayout(transitions);
    const char* const transitionCaptions[3] = {"Tipo de Transporte ", "Inicio Batalla ",
                                               "Fin de Batalla "};
    // Six combos in erase/show pairs: even k lists 21 erase transitions, odd k lists 20 show
    // transitions, and each pair shares caption k / 2 on its erase row.
    for (int k = 0; k < 6; ++k) {
        auto* box = new QComboBox(transitions);
        box->setObjectName(QStringLiteral("ComboTransition%1").arg(k));
        const bool erase = k % 2 == 0;
        const int n = erase ? 21 : 20;
        for (int i = 0; i < n; ++i)
            box->addItem(QString::fromUtf8(erase ? kEraseTransitions[i] : kShowTransitions[i]));
        // The stored byte is used directly as the row; activated fires only on a user choice, so
        // this setup does not mark the page modified.
        box->setCurrentIndex(DataBase->System().*kTransitions[k]);
        connect(box, &QComboBox::activated, this, [this, k](int i) {
            DataBase->System().*kTransitions[k] = uint8_t(i);
            Modified();
        });
        FTransitions[size_t(k)] = box;
        if (erase)
            transitionLayout->addWidget(
                new QLabel(QString::fromUtf8(transitionCaptions[k / 2]), transitions), k, 0);
        transitionLayout->addWidget(new QLabel(erase ? QStringLiteral("Borrar Pantalla ")
                                                     : QStringLiteral("Mostrar Pantalla "),
                                               transitions),
                                    k, 1);
        transitionLayout->addWidget(box, k, 2);
    }
    auto* left = new QVBoxLayout;
    left->addWidget(vehicles);
    left->addWidget(party);
    left->addStretch(1);
    grid->addLayout(left, 1, 0, 2, 1);
    grid->addWidget(transitions, 1, 1);

    // Music and sounds.
    auto* music = new QGroupBox(QStringLiteral("Música del sistema"), this);
    auto* musicLayout = new QFormLayout(music);
    for (int k = 0; k < 8; ++k)
        musicLayout->addRow(QString::fromUtf8(kMusicCaptions[k]), musicButton(k));
    auto* sounds = new QGroupBox(QStringLiteral("Sonidos del Sistema "), this);
    // Two columns of six, so the column of music and sounds fits the page.
    auto* soundLayout = new QGridLayout(sounds);
    soundLayout->setVerticalSpacing(1);
    for (int k = 0; k < 12; ++k) {
        // Row k % 6 and column pair (k / 6) * 2: sound 7 goes to row 1, label in column 2 and
        // button in column 3.
        soundLayout->addWidget(new QLabel(QString::fromUtf8(kSoundCaptions[k]), sounds), k % 6,
                               (k / 6) * 2);
        soundLayout->addWidget(soundButton(k), k % 6, (k / 6) * 2 + 1);
    }
    auto* right = new QVBoxLayout;
    right->addWidget(music);
    right->addWidget(sounds);
    right->addStretch(1);
    grid->addLayout(right, 0, 2, 4, 1);
    // Sets one pixel between rows in every form layout among the children, which are the party and
    // music groups.
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* l = qobject_cast<QFormLayout*>(w->layout()))
            l->setVerticalSpacing(1);

    // Fixed heights keep these groups at their natural size so the stretches take the spare
    // height.
    pictures->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    vehicles->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    party->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    fillParty();
    showPictures();
    // Started last, after loadVehicle has drawn each preview once.
    FTimer.start();
}

void TFormEDSystem::showPictures()
{
    const TVudSystem& s = DataBase->System();
    // Each preview is drawn at its label's fixed size from its own folder; the tooltips give the
    // stored names.
    FTitle->setPixmap(PicturePreview(s.TitleName, "Title", FTitle->size()));
    FGameOver->setPixmap(PicturePreview(s.GameOverName, "GameOver", FGameOver->size()));
    FSystem->setPixmap(PicturePreview(s.SystemName, "System", FSystem->size()));
    FTitle->setToolTip(FromCp1252(s.TitleName));
    FGameOver->setToolTip(FromCp1252(s.GameOverName));
    FSystem->setToolTip(FromCp1252(s.SystemName));
}

void TFormEDSystem::fillParty()
{
    // While the lists are rebuilt, partyChosen ignores any call it receives.
    FFilling = true;
    const TVudSystem& s = DataBase->System();
    const int heroes = DataBase->Players().Count();
    for (int k = 0; k < 4; ++k) {
        QComboBox* box = FParty[size_t(k)];
        std::vector<int>& ids = FPartyIDs[size_t(k)];
        // Row 0 is always ID 0 for none; the rest follow PartySlotChoices, and a hero's caption
        // comes from record ID − 1 since IDs start at 1.
        ids = PartySlotChoices(s, heroes, k);
        ids.insert(ids.begin(), 0);
        QStringList names;
        names.reserve(qsizetype(ids.size()));
        names << QStringLiteral("(Nada)");
        for (size_t i = 1; i < ids.size(); ++i)
            names << RecordCaption(DataBase->Players(), ids[i] - 1);
        box->clear();
        box->addItems(names);
        // The row of the stored member is selected; when it is not in the list, row 0 (none) is
        // shown.
        const auto at = std::find(ids.begin(), ids.end(), s.PartyMember(k));
        box->setCurrentIndex(at == ids.end() ? 0 : int(at - ids.begin()));
        // With members {3}, slots 0 and 1 are enabled and slots 2 and 3 are disabled.
        box->setEnabled(PartySlotEnabled(s, k));
    }
    FFilling = false;
}

void TFormEDSystem::partyChosen(int slot, int row)
{
    if (FFilling)
        return;
    const std::vector<int>& ids = FPartyIDs[size_t(slot)];
    // A row outside the list, such as −1, is ignored.
    if (row < 0 || size_t(row) >= ids.size())
        return;
    ChoosePartySlot(DataBase->System(), slot, ids[size_t(row)]);
    // All four lists are rebuilt, since one choice changes the others' offers and which slots are
    // open: choosing hero 2 in slot 1 of {3} gives {3, 2}, opens slot 2 and removes 2 from slot
    // 0's list.
    fillParty();
    Modified();
}

void TFormEDSystem::UpdateControls()
{
}

void TFormEDSystem::loadVehicle(int k)
{
    TVehicle& v = FVehicles[size_t(k)];
    const TVudSystem& s = DataBase->System();
    const std::string& name = s.*kVehicleFields[k].Name;
    // The sheet is reloaded from the CharSet folder under the stored name, and the tooltip shows
    // the name followed by the index in brackets.
    LoadPageSheet(v.Sheet, name, "CharSet");
    v.Name->setToolTip(
        QStringLiteral("%1 (%2)").arg(FromCp1252(name)).arg(s.*kVehicleFields[k].Index));
    drawVehicle(k);
}

void TFormEDSystem::drawVehicle(int k)
{
    TVehicle& v = FVehicles[size_t(k)];
    // The index picks one of eight 72 × 128 blocks, four per row, with values outside 0 to 7
    // clamped; index 5 gives block (72, 128).
    const int index = std::clamp(int(DataBase->System().*kVehicleFields[k].Index), 0, 7);
    QPixmap canvas(64, 64);
    // The area takes the character set's colour 0.
    const TVireoPaletteEntry& back = v.Sheet.Palette[0];
    canvas.fill(QColor(back.Red, back.Green, back.Blue));
    // A sheet with no width leaves only the background.
    if (v.Sheet.Width() > 0) {
        const QPoint block((index % 4) * 72, (index / 4) * 128);
        const QPoint cell = block + VehicleFrameOffset(FStep);
        QPainter p(&canvas);
        // The 24 × 32 cell is drawn at twice its size, 48 × 64, from x 8 so it sits centred in the
        // 64-pixel canvas.
        p.drawImage(QRect(8, 0, 48, 64), SheetImage(v.Sheet, QRect(cell, QSize(24, 32))));
    }
    v.Preview->setPixmap(canvas);
}

void TFormEDSystem::StepVehicles()
{
    // One shared step drives all three previews, so they animate together.
    ++FStep;
    for (int k = 0; k < 3; ++k)
        drawVehicle(k);
}

void TFormEDSystem::chooseVehicle(int k)
{
    TVudSystem& s = DataBase->System();
    QString name = FromCp1252(s.*kVehicleFields[k].Name);
    int index = s.*kVehicleFields[k].Index;
    // The dialog edits copies of name and index; both are written and the sheet reloaded only on
    // acceptance.
    if (!TFormSelChar(this).Execute(name, index))
        return;
    s.*kVehicleFields[k].Name = ToCp1252(name);
    s.*kVehicleFields[k].Index = index;
    loadVehicle(k);
    Modified();
}
