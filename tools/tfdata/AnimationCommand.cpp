/*
 * Draws a battle animation from a database file into a picture. The arguments become options, the
 * database is loaded and the animation is looked up by ID. Each wanted frame is drawn into its own
 * 320×160 view over the preview enemy, then copied onto one board that is saved. Materials come
 * from --project, or else from the database's folder. Every input or save problem becomes a
 * TAnimationFailure, which GuardedCommand turns into one line on err and status 1, and the
 * material resolver is reset after each run.
 */
#include "AnimationCommand.h"

#include "CommandGuard.h"
#include "DataBase.h"
#include "GR_Animation.h"
#include "GR_ChipSet.h"
#include "LD_Animation.h"
#include "LD_Monster.h"
#include "LD_System.h"
#include "MapDraw.h"
#include "ProjectMaterials.h"
#include "VireoImageFile.h"
#include "VudError.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace fs = std::filesystem;

const TCommandHelp kAnimationHelp = {"animation BASE.ldb ID SALIDA.png [--project CARPETA]\n"
                                     "      [--frame N | --strip]",
                                     "dibuja el frame N (desde 1) de la animación de batalla\n"
                                     "como la vista del editor, sobre el enemigo de prueba;\n"
                                     "--strip pone todos los frames uno al lado del otro\n"
                                     "(en filas de 50 como mucho)"};

namespace {

// Size of every drawn view; its centre, (160, 80), is handed to AnimationViewPlace to place the
// enemy and the cell origin.
constexpr int kViewWidth = 320, kViewHeight = 160;
// 50 views side by side stay below the picture codecs' 16384 pixels a side.
constexpr int kStripColumns = 50;

// Thrown for usage, input and save errors; GuardedCommand prints Message after "tfdata: ".
struct TAnimationFailure {
    std::string Message;
};

struct TAnimationOptions {
    fs::path DataBaseFile, Output;
    std::optional<fs::path> Project;
    int ID = 0;
    int Frame = 1;
    // FrameGiven tells an explicit --frame 1 apart from the default, so that it can be refused
    // when --strip is also given.
    bool Strip = false, FrameGiven = false;
};

int parseNumber(const std::string& what, const std::string& text, int low, int high)
{
    // Ten digits at most keeps std::stoll from overflowing long long. A sign, a space or empty
    // text is refused here, before the range check, so "0" only fails later as out of range.
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        throw TAnimationFailure{what + " necesita un número entero y no \"" + text + "\""};
    const long long value = std::stoll(text);
    if (value < low || value > high)
        throw TAnimationFailure{what + " fuera de rango: " + text};
    return int(value);
}

TAnimationOptions parseOptions(const std::vector<std::string>& args)
{
    TAnimationOptions o;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after an option and moves i past it, so the loop does not read the
        // value again as an argument of its own.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw TAnimationFailure{"falta el valor de " + a};
            return args[++i];
        };
        if (a == "--project")
            o.Project = fs::path(value());
        else if (a == "--frame")
            o.Frame = parseNumber(a, value(), 1, 1 << 30), o.FrameGiven = true;
        else if (a == "--strip")
            o.Strip = true;
        else if (a.size() > 1 && a[0] == '-')
            throw TAnimationFailure{"opción desconocida \"" + a + "\""};
        else
            positional.push_back(a);
    }
    if (positional.size() != 3)
        throw TAnimationFailure{"la orden animation necesita BASE, ID y SALIDA"};
    // Checked after the loop, so the order in which --frame and --strip appear does not matter.
    if (o.Strip && o.FrameGiven)
        throw TAnimationFailure{"--frame y --strip no van juntos"};
    o.DataBaseFile = positional[0];
    o.ID = parseNumber("el ID", positional[1], 1, 1 << 30);
    o.Output = positional[2];
    return o;
}

void loadDataBase(TVudDataBase& db, const fs::path& file)
{
    std::error_code ec;
    // Tested first so that a missing file gets its own message instead of a load error; the
    // error_code form reports a failed test as false rather than throwing.
    if (!fs::is_regular_file(file, ec))
        throw TAnimationFailure{file.string() + ": no existe la base de datos"};
    try {
        db.LoadFromFile(file);
    } catch (const EVudError& e) {
        throw TAnimationFailure{file.string() + ": base de datos dañada o ilegible (" + e.what() +
                                ")"};
    }
}

// The page's preview enemy: AnimPreviewEnemy, or the first enemy when it names none.
void loadEnemy(TVireoSheet& enemy, const TVudDataBase& db)
{
    const TVudMonsterItem* monster = db.Monsters().Find(db.System().AnimPreviewEnemy);
    if (!monster && db.Monsters().Count() > 0)
        monster = db.Monsters().At(0);
    // When there are no enemies at all, an empty battler name and hue 0 are passed.
    LoadAnimationEnemy(enemy, monster ? monster->BattlerName : std::string(),
                       monster ? monster->Hue : 0);
}

void drawView(TVireoBoard& board, int left, int top, TVudAnimationGraphic& graphic,
              TVireoSheet& enemy, int frame)
{
    // A fresh view is made for each call, and only its 320×160 rectangle is copied onto the board,
    // so on a strip no frame reaches into its neighbour's cell.
    TVireoBoard view;
    view.SetSize(kViewWidth, kViewHeight);
    const TVudAnimationItem& a = *graphic.Animation();
    const TAnimationViewPlace p = AnimationViewPlace(kViewWidth / 2, kViewHeight / 2, a.Scope,
                                                     a.Position, enemy.Width(), enemy.Height());
    DrawDimmedEnemy(view, enemy, p.EnemyX, p.EnemyY);
    DrawEditingCells(view, graphic, p.OriginX, p.OriginY, frame);
    board.CopyRect(left, top, {0, 0, kViewWidth, kViewHeight}, view);
}

int drawAnimation(const TAnimationOptions& o, std::ostream& err)
{
    TVudDataBase db;
    loadDataBase(db, o.DataBaseFile);
    const TVudAnimationItem* animation = db.Animations().Find(o.ID);
    if (!animation)
        throw TAnimationFailure{"no existe la animación de batalla " + std::to_string(o.ID)};
    const int count = animation->FrameCount();
    if (count < 1)
        throw TAnimationFailure{"la animación de batalla no tiene frames"};
    // The frame can only be checked once the count is known; in strip mode o.Frame stays at 1 and
    // is unused.
    if (!o.Strip && o.Frame > count)
        throw TAnimationFailure{"--frame fuera de rango: la animación tiene " +
                                std::to_string(count) + " frames"};
    const fs::path project = o.Project ? *o.Project : o.DataBaseFile.parent_path();
    UseMaterialsOf(project);
    TVudAnimationGraphic graphic;
    // A graphic that cannot be read draws nothing, said once; the enemy and the file still come.
    SetLenientMode(true);
    graphic.SetAnimation(animation, true);
    if (graphic.GraphicMissing())
        err << "tfdata: aviso: no se puede leer el gráfico \"" << animation->AnimationName
            << "\" en " << (project / "Battle").string() << "; las celdas no se dibujan\n";
    TVireoSheet enemy;
    loadEnemy(enemy, db);

    TVireoBoard board;
    if (o.Strip) {
        // For 120 frames there are 50 columns and (120 + 49) / 50 = 3 rows, giving a 16000×480
        // board. Index 75 lands at x = 25 × 320 = 8000 and y = 1 × 160 = 160, and the last row is
        // only partly filled.
        const int columns = std::min(count, kStripColumns),
                  rows = (count + kStripColumns - 1) / kStripColumns;
        board.SetSize(columns * kViewWidth, rows * kViewHeight);
        for (int f = 0; f < count; ++f)
            drawView(board, f % kStripColumns * kViewWidth, f / kStripColumns * kViewHeight,
                     graphic, enemy, f);
    } else {
        board.SetSize(kViewWidth, kViewHeight);
        // --frame counts from 1, while the frames drawn count from 0.
        drawView(board, 0, 0, graphic, enemy, o.Frame - 1);
    }
    try {
        SaveImageFile(BoardToBitmap(board), o.Output);
    } catch (const EVireoError& e) {
        // A save error is reported with the output path in front of it.
        throw TAnimationFailure{o.Output.string() + ": " + e.what()};
    }
    return 0;
}

} // namespace

int RunAnimationCommand(const std::vector<std::string>& args, std::ostream& err)
{
    const int result = GuardedCommand<TAnimationFailure>(
        err, [&] { return drawAnimation(parseOptions(args), err); });
    // GuardedCommand returns instead of throwing, so this reset runs after success and failure
    // alike.
    SetMaterialResolver({});
    return result;
}
