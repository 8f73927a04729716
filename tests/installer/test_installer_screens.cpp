// Setup's screens on the player controls: the texts, the options, the path, the folder chooser's
// OK button, the background, all from the keyboard.
#include "SetupScreens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {
// Builds a key-down event; only Kind, Key and Shift are set, and the rest keep TInputEvent's
// defaults.
TInputEvent key(TKey k, bool shift = false)
{
    TInputEvent e;
    e.Kind = TInputEvent::TKind::KeyDown;
    e.Key = k;
    e.Shift = shift;
    return e;
}
} // namespace

TEST(test_installer_Screens, StartDialogShowsTheGameTheOptionsAndAnswersFromTheKeyboard)
{
    // The options put the path first, then RegisterProgram true and PrepareUninstall false, which
    // matches the marked and unmarked boxes in the expected description.
    TStartDialog start("Mi Gran Juego", "MiJuego", {"/juegos/", true, false}, 1280, 800);
    const std::vector<std::string> expected = {
        "diálogo: Setup",
        "texto: Instalación de Mi Gran Juego",
        "texto: La carpeta 'MiJuego' se creará en la ruta especificada.",
        "grupo: Ruta de instalación",
        "ruta: /juegos/",
        "grupo: Opciones",
        "casilla marcada: Crear acceso directo en \"Programas\" del menú Inicio.",
        "casilla sin marcar: Incluir opción de desinstalación en \"Agregar o quitar programas\".",
        "botón: Iniciar la instalación",
        "botón: Cancelar",
    };
    EXPECT_EQ(start.Dialog().Describe(), expected);
    // The start button holds the focus at first, and the test later relies on Enter there to
    // start.
    EXPECT_EQ(start.Dialog().Focused(), start.ButtonStart);

    // Enter on the path box asks for a folder; cancelling the chooser keeps the old one.
    std::optional<std::string> chosen = "/otros/";
    std::string asked;
    start.ChooseFolder = [&](const std::string& current) {
        asked = current;
        return chosen;
    };
    start.Dialog().SetFocus(start.PathBox);
    start.Dialog().Handle(key(TKey::Enter));
    EXPECT_EQ(asked, "/juegos/");
    EXPECT_EQ(start.Choices().BasePath, "/otros/");
    chosen.reset();
    // With ChooseFolder now returning nothing, Space on the path box asks again and BasePath keeps
    // the previous choice.
    start.Dialog().Handle(key(TKey::Space));
    EXPECT_EQ(start.Choices().BasePath, "/otros/");

    // Tab to the options, Space turns them over; Esc cancels, Enter on the start button starts.
    start.Dialog().Handle(key(TKey::Tab));
    // Each Tab moves the focus one control on, from the path box to the first option and then to
    // the second, so each Space flips one option.
    start.Dialog().Handle(key(TKey::Space));
    start.Dialog().Handle(key(TKey::Tab));
    start.Dialog().Handle(key(TKey::Space));
    EXPECT_FALSE(start.Choices().RegisterProgram);
    EXPECT_TRUE(start.Choices().PrepareUninstall);
    std::vector<bool> answers;
    start.OnDone = [&](bool go) { answers.push_back(go); };
    // Escape reports false through OnDone; the next Tab moves the focus from the second option to
    // the start button, whose Enter then reports true.
    start.Dialog().Handle(key(TKey::Escape));
    start.Dialog().Handle(key(TKey::Tab));
    EXPECT_EQ(start.Dialog().Focused(), start.ButtonStart);
    start.Dialog().Handle(key(TKey::Enter));
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

TEST(test_installer_Screens, FolderChooserEnablesOkOnlyForAbsolutePathsAndFollowsTheList)
{
    TFolderDialog chooser("/", 1280, 800);
    EXPECT_EQ(chooser.Dialog().Caption, "Seleccionar ruta de instalación");
    const std::pair<const char*, bool> cases[] = {
        {"", false},    {"/", false},        {"/a", false},         {"/ab", true},
        {"abc", false}, {"juegos/x", false}, {"/home/juegos", true}};
    // The OK button follows each text that is set: in these cases only texts that start with a
    // slash and have at least three characters enable it.
    for (const auto& [text, enabled] : cases) {
        chooser.SetEditText(text);
        EXPECT_EQ(chooser.ButtonOk->Enabled, enabled) << text;
    }
    int oks = 0, cancels = 0;
    chooser.OnOk = [&] { ++oks; };
    chooser.OnCancel = [&] { ++cancels; };
    chooser.SetEditText("x");
    // Clicking the disabled OK with a relative text does not reach OnOk, while Escape calls
    // OnCancel once.
    chooser.ButtonOk->Click();
    chooser.Dialog().Handle(key(TKey::Escape));
    EXPECT_EQ(oks, 0);
    EXPECT_EQ(cancels, 1);

    // A path that does not exist yet shows its nearest existing folder; going into a folder of
    // the list puts it in the text.
    const std::filesystem::path base = std::filesystem::temp_directory_path() / "tf-screens-test";
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base / "Juegos" / "Otro");
    // Only Juegos and Juegos/Otro exist, so the list opens at Juegos while the text keeps the full
    // missing path.
    TFolderDialog deeper((base / "Juegos" / "Nuevo" / "Sub").string(), 1280, 800);
    EXPECT_EQ(deeper.Folders->Folder(), base / "Juegos");
    EXPECT_EQ(deeper.EditText(), (base / "Juegos" / "Nuevo" / "Sub").string());
    // Down selects Otro, the only subfolder, and Enter goes into it, which writes its path with a
    // trailing slash into the text.
    deeper.Dialog().Handle(key(TKey::Down));
    deeper.Dialog().Handle(key(TKey::Enter));
    EXPECT_EQ(deeper.Folders->Folder(), base / "Juegos" / "Otro");
    EXPECT_EQ(deeper.EditText(), (base / "Juegos" / "Otro").string() + "/");
    deeper.Dialog().Handle(key(TKey::Enter));
    EXPECT_EQ(oks, 0) << "Enter on the list goes into folders, it does not accept";
    std::filesystem::remove_all(base);
}

TEST(test_installer_Screens, BackgroundRunsFromDarkBlueToNearWhiteAndProgressCancels)
{
    // The canvas is 640 rows high, so the last row, y 639, must reach the near-white end of the
    // gradient.
    TCanvas canvas(320, 640);
    DrawSetupBackground(canvas);
    EXPECT_EQ(canvas.Pixel(10, 0), Argb(0, 0, 128));
    EXPECT_EQ(canvas.Pixel(10, 639), Argb(252, 252, 254));
    // Line 32 sits at y = 32 * 640 / 63 = 325.
    EXPECT_EQ(canvas.Pixel(300, 325), Argb(128, 128, 192));

    TProgressDialog progress(1280, 800);
    // 400 must read as 40% on the third line of the description, which is the progress entry.
    progress.SetValue(400);
    EXPECT_EQ(progress.Dialog().Describe()[2], "progreso: 40%");
    EXPECT_FALSE(progress.Cancelled());
    // Escape sets the flag that Cancelled() reads back, and that flag was false just before.
    progress.Dialog().Handle(key(TKey::Escape));
    EXPECT_TRUE(progress.Cancelled());
}
