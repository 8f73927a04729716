// Heroes' names, titles, graphics and faces; vehicle graphics, system music, sounds and screen
// transitions. A new command shows what the database holds now for the chosen hero, vehicle or
// kind, and choosing another reloads it; only that choice is remembered.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "CommandCodes.h"
#include "DataBase.h"
#include "EvCmdForms.h"
#include "EvCmdStageFamilies.h"
#include "EvCmdStageKit.h"
#include "LD_Player.h"
#include "LD_System.h"
#include "SelChar.h"
#include "SelFace.h"
#include "SelMusic.h"
#include "SelSound.h"
#include "TextCodec.h"

namespace {

// Applies to the text box's length limit and to text loaded from the database or a line. Longer
// text is cut to this many characters.
constexpr int kMaxHeroText = 12;

// A dialog whose values come from the database entry its first list chooses.
class TFormEvCmdLooks : public TStageForm {
public:
    // The constructor only forwards; each subclass builds its widgets and calls AddSubject before
    // any widget that FromDataBase fills.
    TFormEvCmdLooks(const TCommandDialog& d, QWidget* owner) : TStageForm(d, owner) {}

protected:
    // The chooser of the database entry (hero, vehicle or kind), parameter 0.
    void AddSubject(const QString& title, QComboBox* list, bool heroes = false)
    {
        // The chooser is used by Subject() and by the reload on change; FHeroes picks how its
        // value is read.
        FSubject = list;
        FHeroes = heroes;
        QGridLayout* grid;
        Group(title, &grid);
        grid->addWidget(list, 0, 0);
        // The FShown guard holds the reload back until LoadMore has run. In TFormEvCmdHeroText,
        // AddSubject and BindList come before FText exists, so a reload triggered while the list
        // is being set up would reach an unset pointer. After LoadMore, picking another entry
        // replaces the shown values with that entry's database values, even when editing a given
        // line.
        connect(list, &QComboBox::currentIndexChanged, this, [this] {
            if (FShown)
                FromDataBase(Subject());
        });
    }
    // A hero's ID, or the index of a vehicle or kind.
    int32_t Subject() const
    {
        // For heroes this is the record ID of the selected row. Otherwise it is the selected
        // index, where -1 (nothing selected) becomes 0.
        return FHeroes ? ListID(FSubject) : std::max(0, FSubject->currentIndex());
    }
    virtual void FromDataBase(int32_t subject) = 0;
    virtual void FromLine(const TVudEventScriptLine& line) = 0;

    // An existing line supplies its own values. A new command shows the database values for the
    // subject the list currently holds. Only then is FShown set, so later changes of subject
    // reload.
    void LoadMore(const TVudEventScriptLine* given) override
    {
        if (given)
            FromLine(*given);
        else
            FromDataBase(Subject());
        FShown = true;
    }

    // Returns null when no hero has that ID; every caller checks before reading fields.
    TVudPlayerItem* Hero(int32_t id) const { return Data().Players().Find(id); }
    TVudSystem& System() const { return Data().System(); }

    // Set by AddSubject; stays null until then.
    QComboBox* FSubject = nullptr;
    bool FHeroes = false;
    // False until LoadMore has run; gates the reload on subject change.
    bool FShown = false;
};

// 10610, 10620: a hero and a new name or title.
class TFormEvCmdHeroText : public TFormEvCmdLooks {
public:
    TFormEvCmdHeroText(const TCommandDialog& d, QWidget* owner) : TFormEvCmdLooks(d, owner)
    {
        // Parameter 0 of the line holds the chosen hero, bound through BindList.
        QComboBox* hero = RecordList("ListHero", TParamKind::Hero);
        AddSubject(QStringLiteral("Héroe"), hero, true);
        BindList(hero, 0, "hero", 1);
        QGridLayout* grid;
        // ccHeroName gets the name caption; the other registered code, ccHeroTitle, gets the title
        // caption.
        Group(Code() == ccHeroName ? QStringLiteral("Nuevo Nombre")
                                   : QStringLiteral("Nuevo Título"),
              &grid);
        FText = TextBox(this, QStringLiteral("EditText"), kMaxHeroText);
        grid->addWidget(FText, 0, 0);
        AddButtonRow(Body);
    }

protected:
    void FromDataBase(int32_t hero) override
    {
        const TVudPlayerItem* h = Hero(hero);
        // The name or title is picked by code, decoded from cp1252 and cut to 12 characters. A
        // missing hero clears the box.
        FText->setText(h ? FromCp1252(Code() == ccHeroName ? h->Name : h->Title).left(kMaxHeroText)
                         : QString());
    }
    void FromLine(const TVudEventScriptLine& line) override
    {
        // A stored text longer than the limit is shortened when the line is reopened.
        FText->setText(FromCp1252(line.Text).left(kMaxHeroText));
    }
    // The edited text goes back into the line encoded as cp1252.
    std::string LineText() const override { return ToCp1252(FText->text()); }

private:
    QLineEdit* FText;
};

// A material and a cell of it, chosen in the face or character set picker.
class TFormEvCmdLooksFile : public TFormEvCmdLooks {
public:
    TFormEvCmdLooksFile(const TCommandDialog& d, QWidget* owner) : TFormEvCmdLooks(d, owner) {}

protected:
    void AddFileBox(const QString& title)
    {
        QGridLayout* grid;
        Group(title, &grid);
        // Clicking the button opens the face or character set picker; its label shows the current
        // file and cell.
        FFileBox = new QPushButton(this);
        FFileBox->setObjectName(QStringLiteral("ButtonChoose"));
        FFileBox->setToolTip(QStringLiteral("Elegir..."));
        grid->addWidget(FFileBox, 0, 0);
        connect(FFileBox, &QPushButton::clicked, this, &TFormEvCmdLooksFile::choose);
    }
    void SetFile(const QString& file, int index)
    {
        FFile = file;
        // A negative cell index becomes 0. The label is one-based: file F with index 2 shows
        // "F-3".
        FIndex = std::max(0, index);
        FFileBox->setText(QStringLiteral("%1-%2").arg(FFile).arg(FIndex + 1));
    }
    void choose()
    {
        // The picker works on copies, so a cancelled pick leaves FFile and FIndex as they were.
        QString file = FFile;
        int index = FIndex;
        bool ok;
        // Only ccHeroFace uses the face picker. The hero graphic and the vehicle graphic both use
        // the character set picker.
        if (Code() == ccHeroFace) {
            TFormSelFace picker(this);
            ok = picker.Execute(file, index);
        } else {
            TFormSelChar picker(this);
            ok = picker.Execute(file, index);
        }
        if (ok)
            SetFile(file, index);
    }
    std::string LineText() const override { return ToCp1252(FFile); }
    // Writes params[1] without a size check, so the vector passed in must already hold at least
    // two entries.
    void MoreParams(std::vector<int32_t>& params) const override { params[1] = FIndex; }

    QPushButton* FFileBox = nullptr;
    QString FFile;
    int FIndex = 0;
};

// 10630, 10640: a hero's character graphic (with "Transp.") or face.
class TFormEvCmdHeroGraphic : public TFormEvCmdLooksFile {
public:
    TFormEvCmdHeroGraphic(const TCommandDialog& d, QWidget* owner) : TFormEvCmdLooksFile(d, owner)
    {
        QComboBox* hero = RecordList("ListHero", TParamKind::Hero);
        AddSubject(QStringLiteral("Héroe"), hero, true);
        BindList(hero, 0, "hero", 1);
        AddFileBox(Code() == ccHeroFace ? QStringLiteral("Gráfico de Cara")
                                        : QStringLiteral("Gráfico"));
        // The checkbox exists only for ccHeroGraphic. For ccHeroFace FTransparent stays null,
        // which is why FromLine and MoreParams test it.
        if (Code() == ccHeroGraphic) {
            FTransparent = Check(QStringLiteral("Transp."), "CheckTransparent");
            Body->addWidget(FTransparent);
        }
        AddButtonRow(Body);
    }

protected:
    void FromDataBase(int32_t id) override
    {
        const TVudPlayerItem* h = Hero(id);
        if (Code() == ccHeroFace) {
            // A missing hero gives an empty face file and cell 0.
            SetFile(h ? FromCp1252(h->FaceName) : QString(), h ? h->FaceIndex : 0);
            return;
        }
        SetFile(h ? FromCp1252(h->CharSetName) : QString(), h ? h->CharSetIndex : 0);
        // Reached only for ccHeroGraphic, where the checkbox exists. A missing hero leaves it
        // unchecked.
        FTransparent->setChecked(h && h->Transparent);
    }
    void FromLine(const TVudEventScriptLine& line) override
    {
        // Parameter 1 is the cell and parameter 2 the transparency flag; any nonzero value checks
        // the box.
        SetFile(FromCp1252(line.Text), line.Param(1));
        if (FTransparent)
            FTransparent->setChecked(line.Param(2) != 0);
    }
    void MoreParams(std::vector<int32_t>& params) const override
    {
        // The base class writes the cell into params[1]; params[2] is written only when the
        // checkbox exists.
        TFormEvCmdLooksFile::MoreParams(params);
        if (FTransparent)
            params[2] = FTransparent->isChecked() ? 1 : 0;
    }

private:
    QCheckBox* FTransparent = nullptr;
};

// 10650: a vehicle's character graphic.
class TFormEvCmd10650 : public TFormEvCmdLooksFile {
public:
    TFormEvCmd10650(const TCommandDialog& d, QWidget* owner) : TFormEvCmdLooksFile(d, owner)
    {
        // The row order matches the switch in FromDataBase: 0 boat, 1 ship, 2 airship.
        QComboBox* vehicle = Combo("ListVehicle", {QStringLiteral("Bote"), QStringLiteral("Barco"),
                                                   QStringLiteral("Aeronave")});
        AddSubject(QStringLiteral("Vehículo"), vehicle);
        BindCombo(vehicle, 0, "vehicle", 0);
        AddFileBox(QStringLiteral("Gráfico"));
        AddButtonRow(Body);
    }

protected:
    void FromDataBase(int32_t vehicle) override
    {
        const TVudSystem& s = System();
        // Any index other than 1 or 2, including 0, shows the boat's graphic.
        switch (vehicle) {
        case 1:
            SetFile(FromCp1252(s.ShipCharSet), s.ShipCharIndex);
            break;
        case 2:
            SetFile(FromCp1252(s.AirshipCharSet), s.AirshipCharIndex);
            break;
        default:
            SetFile(FromCp1252(s.BoatCharSet), s.BoatCharIndex);
            break;
        }
    }
    void FromLine(const TVudEventScriptLine& line) override
    {
        // The vehicle itself, parameter 0, comes from BindCombo rather than from here.
        SetFile(FromCp1252(line.Text), line.Param(1));
    }
};

// 10660, 10670: one of the system's music or sounds.
class TFormEvCmdSystemAudio : public TFormEvCmdLooks {
public:
    TFormEvCmdSystemAudio(const TCommandDialog& d, QWidget* owner) : TFormEvCmdLooks(d, owner)
    {
        FMusic = Code() == ccSystemMusic;
        // Each list's order must match the matching array in FromDataBase: seven music kinds,
        // twelve sound kinds.
        const QStringList kinds =
            FMusic ? QStringList{QStringLiteral("Batalla"),      QStringLiteral("Victoria"),
                                 QStringLiteral("Posada"),       QStringLiteral("Bote"),
                                 QStringLiteral("Barco"),        QStringLiteral("Aeronave"),
                                 QStringLiteral("Fin del Juego")}
                   : QStringList{QStringLiteral("Cursor"),
                                 QStringLiteral("Aceptar"),
                                 QStringLiteral("Cancelar"),
                                 QStringLiteral("Fallo"),
                                 QStringLiteral("Comienzo de Batalla"),
                                 QStringLiteral("Escapar"),
                                 QStringLiteral("Ataque Enemigo"),
                                 QStringLiteral("Daño Enemigo"),
                                 QStringLiteral("Daño Aliado"),
                                 QStringLiteral("Evasión"),
                                 QStringLiteral("Muerte Enemiga"),
                                 QStringLiteral("Usar Objeto")};
        QComboBox* kind = Combo("ListKind", kinds);
        AddSubject(FMusic ? QStringLiteral("Música") : QStringLiteral("Sonido"), kind);
        BindCombo(kind, 0, "kind", 0);
        QGridLayout* grid;
        Group(QStringLiteral("Archivo"), &grid);
        // The button shows only the file name; the chosen fade, volume, tempo and balance are kept
        // in FMusicValue or FSoundValue.
        FBox = new QPushButton(this);
        FBox->setObjectName(QStringLiteral("ButtonChoose"));
        grid->addWidget(FBox, 0, 0);
        connect(FBox, &QPushButton::clicked, this, &TFormEvCmdSystemAudio::choose);
        AddButtonRow(Body);
    }

protected:
    void FromDataBase(int32_t kind) override
    {
        const TVudSystem& s = System();
        if (FMusic) {
            const TVudMusic* all[] = {&s.BattleMusic,  &s.VictoryMusic, &s.InnMusic,
                                      &s.BoatMusic,    &s.ShipMusic,    &s.AirshipMusic,
                                      &s.GameOverMusic};
            // The clamp keeps the index inside the seven entries. Kind 9, for example, reads entry
            // 6, the game over music.
            const TVudMusic& m = *all[std::clamp(kind, 0, 6)];
            // The shown value is a separate TMusicSetting. The picker edits it, not the system
            // entry it came from.
            FMusicValue = {FromCp1252(m.Name), m.FadeIn, m.Volume, m.Tempo, m.Balance};
        } else {
            const TVudSound* all[] = {&s.CursorSound,      &s.DecisionSound,    &s.CancelSound,
                                      &s.BuzzerSound,      &s.BattleStartSound, &s.EscapeSound,
                                      &s.EnemyAttackSound, &s.EnemyDamageSound, &s.HeroDamageSound,
                                      &s.EvasionSound,     &s.EnemyDeathSound,  &s.ItemSound};
            // Clamped to the twelve sound entries: 0 reads the cursor sound, anything above 11
            // reads the item sound.
            const TVudSound& m = *all[std::clamp(kind, 0, 11)];
            FSoundValue = {FromCp1252(m.Name), m.Volume, m.Tempo, m.Balance};
        }
        showName();
    }
    void FromLine(const TVudEventScriptLine& line) override
    {
        // Parameter 0 is the kind. Music reads fade in, volume, tempo and balance from parameters
        // 1 to 4. A sound reads volume, tempo and balance from parameters 1 to 3.
        if (FMusic)
            FMusicValue = {FromCp1252(line.Text), line.Param(1), line.Param(2), line.Param(3),
                           line.Param(4)};
        else
            FSoundValue = {FromCp1252(line.Text), line.Param(1), line.Param(2), line.Param(3)};
        showName();
    }
    std::string LineText() const override
    {
        return ToCp1252(FMusic ? FMusicValue.Name : FSoundValue.Name);
    }
    // Writes the same slots FromLine reads, so p must hold at least five entries for music and
    // four for a sound.
    void MoreParams(std::vector<int32_t>& p) const override
    {
        if (FMusic) {
            p[1] = FMusicValue.FadeIn;
            p[2] = FMusicValue.Volume;
            p[3] = FMusicValue.Tempo;
            p[4] = FMusicValue.Balance;
        } else {
            p[1] = FSoundValue.Volume;
            p[2] = FSoundValue.Tempo;
            p[3] = FSoundValue.Balance;
        }
    }

private:
    void showName() { FBox->setText(FMusic ? FMusicValue.Name : FSoundValue.Name); }
    // The picker is handed the stored setting itself; the button label is refreshed only when the
    // picker returns true.
    void choose()
    {
        bool ok;
        if (FMusic) {
            TFormSelMusic picker(this);
            ok = picker.Execute(FMusicValue);
        } else {
            TFormSelSound picker(this);
            ok = picker.Execute(FSoundValue);
        }
        if (ok)
            showName();
    }

    bool FMusic;
    QPushButton* FBox;
    TMusicSetting FMusicValue;
    TSoundSetting FSoundValue;
};

// 10690: the six system transitions; even ones hide the screen, odd ones show it.
class TFormEvCmd10690 : public TFormEvCmdLooks {
public:
    TFormEvCmd10690(const TCommandDialog& d, QWidget* owner) : TFormEvCmdLooks(d, owner)
    {
        // Rows alternate erase and show, so an even index is a hiding transition and an odd one a
        // showing transition. FromDataBase's array keeps the same order.
        QComboBox* kind = Combo(
            "ListKind", {QStringLiteral("Transladar/borrar"), QStringLiteral("Transladar/pantalla"),
                         QStringLiteral("Batalla/borrar"), QStringLiteral("Batalla/pantalla"),
                         QStringLiteral("Victoria/borrar"), QStringLiteral("Victoria/pantalla")});
        AddSubject(QStringLiteral("Transición"), kind);
        BindCombo(kind, 0, "kind", 0);
        QGridLayout* grid;
        Group(QStringLiteral("Tipo de transición"), &grid);
        // Starts empty; show() fills it for the chosen kind.
        FTransition = Combo("ListTransition", {});
        grid->addWidget(FTransition, 0, 0);
        AddButtonRow(Body);
    }

protected:
    void FromDataBase(int32_t kind) override
    {
        const TVudSystem& s = System();
        const uint8_t all[] = {s.TeleportErase,   s.TeleportShow,   s.BattleStartErase,
                               s.BattleStartShow, s.BattleEndErase, s.BattleEndShow};
        // The array read is clamped to six entries. Subject() never returns a negative kind, so
        // kind % 2 in show() is 0 or 1.
        show(kind, all[std::clamp(kind, 0, 5)]);
    }
    // Parameter 0 is the kind and parameter 1 the transition index.
    void FromLine(const TVudEventScriptLine& line) override { show(line.Param(0), line.Param(1)); }
    void MoreParams(std::vector<int32_t>& p) const override
    {
        // With nothing selected the index is -1, which is written as 0.
        p[1] = std::max(0, FTransition->currentIndex());
    }

private:
    void show(int32_t kind, int32_t transition)
    {
        FTransition->clear();
        // The entries are rebuilt on every call, because hiding and showing kinds offer different
        // transition lists.
        FTransition->addItems(TransitionEntries(kind % 2 == 0, false));
        // A stored index that is negative or at or past the list's count falls back to the first
        // entry.
        FTransition->setCurrentIndex(
            transition >= 0 && transition < FTransition->count() ? transition : 0);
    }
    QComboBox* FTransition;
};

} // namespace

std::span<const TEvCmdFormEntry> HeroLooksForms()
{
    // Each pair of codes shares one class, which branches on Code() to pick captions, database
    // fields and pickers.
    static const TEvCmdFormEntry kForms[] = {
        {ccHeroName, &MakeEvCmdForm<TFormEvCmdHeroText>},
        {ccHeroTitle, &MakeEvCmdForm<TFormEvCmdHeroText>},
        {ccHeroGraphic, &MakeEvCmdForm<TFormEvCmdHeroGraphic>},
        {ccHeroFace, &MakeEvCmdForm<TFormEvCmdHeroGraphic>},
        {ccVehicleGraphic, &MakeEvCmdForm<TFormEvCmd10650>},
        {ccSystemMusic, &MakeEvCmdForm<TFormEvCmdSystemAudio>},
        {ccSystemSound, &MakeEvCmdForm<TFormEvCmdSystemAudio>},
        {ccTransition, &MakeEvCmdForm<TFormEvCmd10690>},
    };
    return kForms;
}
