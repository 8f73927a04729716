/*
 * Builds Setup's dialogs from the player's widgets. Each screen class owns a TDialog, lays its
 * widgets out in pixels centred on the screen, and reports through std::function callbacks that
 * the caller sets before running the dialog. The start dialog calls ChooseFolder from its path
 * button and OnDone from its buttons and its default and cancel actions. The folder chooser keeps
 * its text field in step with the folder list and enables Aceptar only for a well-formed path. The
 * progress dialog only records a Cancel for its owner to poll, and DrawSetupBackground paints the
 * gradient the dialogs sit on.
 */
#include "SetupScreens.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;
namespace look = dialog_look;

namespace {
// The gap in pixels between a dialog's edge and its widgets.
constexpr int kMargin = 11;

// Example: a 300-wide dialog on an 800-wide screen starts at x 250. A dialog larger than the
// screen gets a negative origin.
TPRect centred(int width, int height, int screenWidth, int screenHeight)
{
    return {(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
}

// The path as a read-only field that opens the folder chooser.
class TPathButton : public TButton {
public:
    std::string Describe() const override { return "ruta: " + Text; }
    // Drawn like a text field whose frame shows focus. The text is elided to fit 6 pixels in from
    // each side.
    void Draw(TCanvas& canvas, bool focused) const override
    {
        canvas.FillRect(Rect, look::Field);
        canvas.DrawFrame(Rect, focused ? look::Accent : look::Edge);
        const TPRect inside = Rect.Adjusted(6, 0, -6, 0);
        DrawText(canvas, inside, taLeft | taVCenter, look::Font,
                 ElideText(look::Font, Text, inside.W), look::Text);
    }
};
} // namespace

// TProgressDialog reaches it through the forward-declared FBar pointer.
class TProgressBar : public TWidget {
public:
    int Permille = 0;
    std::string Describe() const override
    {
        // Shown in whole percent, e.g. 375 thousandths reads 37%.
        return "progreso: " + std::to_string(Permille / 10) + "%";
    }
    void Draw(TCanvas& canvas, bool) const override
    {
        canvas.FillRect(Rect, look::Field);
        // The fill is proportional: 375 thousandths of the 278-wide bar fill 104 pixels.
        canvas.FillRect({Rect.X, Rect.Y, Rect.W * Permille / 1000, Rect.H}, look::Accent);
        canvas.DrawFrame(Rect, look::Edge);
        // From half way the fill reaches the centred label, so the text switches to AccentText.
        DrawText(canvas, Rect, taCenter, look::Font, std::to_string(Permille / 10) + "%",
                 Permille >= 500 ? look::AccentText : look::Text);
    }
};

// Band i is centred at y = i*h/63, so the first band sits on the top edge and the last on the
// bottom. Each band is h/64+2 tall, so neighbours overlap: for h 600, bands are 11 tall with
// centres about 9.5 apart.
void DrawSetupBackground(TCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    const int band = h / 64 + 2;
    for (int i = 0; i < 64; ++i) {
        const int y = i * h / 63;
        canvas.FillRect({0, y - band / 2, w, band}, Argb(4 * i, 4 * i, 128 + 2 * i));
    }
}

// The width fits the widest of the title, the folder line and the uninstall option (plus 48 for
// the check box), and is at least 340 wide. It is capped at the screen width less 40, but the cap
// is never below 360, so the result is never under 360.
TStartDialog::TStartDialog(const std::string& gameTitle, const std::string& projectName,
                           const TStartChoices& initial, int screenWidth, int screenHeight)
    : FDialog(std::make_unique<TDialog>())
{
    const TFontSpec big{17, true};
    const std::string title = "Instalación de " + gameTitle;
    const std::string folder =
        "La carpeta '" + projectName + "' se creará en la ruta especificada.";
    const char* shortcut = "Crear acceso directo en \"Programas\" del menú Inicio.";
    const char* uninstall = "Incluir opción de desinstalación en \"Agregar o quitar programas\".";
    const int textWidth = std::max({TextWidth(big, title), TextWidth(look::Font, folder),
                                    TextWidth(look::Font, uninstall) + 48, 340});
    const int width = std::min(textWidth + 2 * kMargin + 8, std::max(360, screenWidth - 40));
    const int inner = width - 2 * kMargin;
    const int height = TDialog::CaptionHeight + 232;
    FDialog->Caption = "Setup";
    FDialog->Rect = centred(width, height, screenWidth, screenHeight);

    auto* labelTitle = FDialog->Add<TLabel>({kMargin, 8, inner, 24});
    labelTitle->Text = title;
    labelTitle->Font = big;
    FDialog->Add<TLabel>({kMargin, 34, inner, 18})->Text = folder;
    FDialog->Add<TGroupBox>({kMargin, 60, inner, 48})->Text = "Ruta de instalación";
    PathBox = FDialog->Add<TPathButton>({kMargin + 12, 78, inner - 24, 22});
    FDialog->Add<TGroupBox>({kMargin, 116, inner, 70})->Text = "Opciones";
    CheckRegisterProgram = FDialog->Add<TCheckBox>({kMargin + 12, 134, inner - 24, 20});
    CheckRegisterProgram->Text = shortcut;
    CheckRegisterProgram->Checked = initial.RegisterProgram;
    CheckPrepareUninstall = FDialog->Add<TCheckBox>({kMargin + 12, 158, inner - 24, 20});
    CheckPrepareUninstall->Text = uninstall;
    CheckPrepareUninstall->Checked = initial.PrepareUninstall;
    // The buttons are right-aligned: Cancelar is 80 wide at the margin, and Iniciar is 140 wide, 6
    // pixels to its left.
    ButtonStart = FDialog->Add<TButton>({width - kMargin - 80 - 6 - 140, 196, 140, 26});
    ButtonStart->Text = "Iniciar la instalación";
    ButtonCancel = FDialog->Add<TButton>({width - kMargin - 80, 196, 80, 26});
    ButtonCancel->Text = "Cancelar";
    // SetBasePath fills both FBasePath and the path button, so the button has to exist first.
    SetBasePath(initial.BasePath);

    // Without ChooseFolder the button does nothing; a result of nothing keeps the old path.
    PathBox->OnClick = [this] {
        if (!ChooseFolder)
            return;
        if (const std::optional<std::string> chosen = ChooseFolder(FBasePath))
            SetBasePath(*chosen);
    };
    // OnDone is read when finish runs, so the caller may set it after construction.
    auto finish = [this](bool start) {
        if (OnDone)
            OnDone(start);
    };
    ButtonStart->OnClick = [finish] { finish(true); };
    ButtonCancel->OnClick = [finish] { finish(false); };
    FDialog->OnDefault = [finish] { finish(true); };
    FDialog->OnCancel = [finish] { finish(false); };
    FDialog->SetFocus(ButtonStart);
}

void TStartDialog::SetBasePath(const std::string& path)
{
    FBasePath = path;
    PathBox->Text = path;
}

// The path comes from FBasePath, not from the button text, and the options come from the check
// boxes as they stand.
TStartChoices TStartDialog::Choices() const
{
    return {FBasePath, CheckRegisterProgram->Checked, CheckPrepareUninstall->Checked};
}

TFolderDialog::TFolderDialog(const std::string& initial, int screenWidth, int screenHeight)
    : FDialog(std::make_unique<TDialog>())
{
    const int width = 380, height = 420;
    FDialog->Caption = "Seleccionar ruta de instalación";
    FDialog->Rect = centred(width, height, screenWidth, screenHeight);
    const int inner = width - 2 * kMargin;
    const int bottom = height - TDialog::CaptionHeight;
    // bottom is the client height; the list takes what is left above the text field and the
    // buttons, which need 72 pixels.
    Folders = FDialog->Add<TFolderList>({kMargin, kMargin, inner, bottom - kMargin - 72});
    EditPath = FDialog->Add<TTextField>({kMargin, bottom - 66, inner, 24});
    ButtonOk = FDialog->Add<TButton>({width - kMargin - 2 * 80 - 6, bottom - 34, 80, 26});
    ButtonOk->Text = "Aceptar";
    ButtonCancel = FDialog->Add<TButton>({width - kMargin - 80, bottom - 34, 80, 26});
    ButtonCancel->Text = "Cancelar";

    // The list shows the nearest folder that exists; the text keeps the path as given.
    fs::path shown = fs::path(initial).lexically_normal();
    std::error_code ec;
    // Walks up to the nearest existing folder; e.g. /home/u/Games/New with only /home/u present
    // shows /home/u. It stops at the root, and an error counts as not a folder.
    while (!shown.empty() && shown != shown.root_path() && !fs::is_directory(shown, ec))
        shown = shown.parent_path();
    // A relative initial path can end empty, and the list is then left as it was.
    if (!shown.empty())
        Folders->SetFolder(shown);
    // A chosen folder is written to the text field with a trailing '/'.
    auto follow = [this](const fs::path& folder) {
        std::string text = folder.string();
        if (text.empty() || text.back() != '/')
            text += '/';
        SetEditText(text);
    };
    Folders->OnFolderChange = follow;
    // A selection follows the current entry only when its index is above 0 or the list shows the
    // root.
    Folders->OnChange = [this, follow](int) {
        if (Folders->Current() > 0 || Folders->Folder() == Folders->Folder().root_path())
            follow(Folders->CurrentPath());
    };
    EditPath->OnChange = [this] { editChanged(); };
    // The default action goes through the same check as the button, so a disabled Aceptar also
    // blocks it.
    auto ok = [this] {
        if (ButtonOk->Enabled && OnOk)
            OnOk();
    };
    auto cancel = [this] {
        if (OnCancel)
            OnCancel();
    };
    ButtonOk->OnClick = ok;
    ButtonCancel->OnClick = cancel;
    FDialog->OnDefault = ok;
    FDialog->OnCancel = cancel;
    // Runs after SetFolder so the field keeps the path as given rather than the folder shown; it
    // also sets Aceptar's state.
    SetEditText(initial);
    FDialog->SetFocus(Folders);
}

// Example: "/a" is absolute but only 2 characters long, so it fails, while "/a/" passes. Empty or
// relative text fails.
bool TFolderDialog::WellFormedPath(const std::string& text)
{
    return text.size() >= 3 && fs::path(text).is_absolute();
}

void TFolderDialog::SetEditText(const std::string& text)
{
    EditPath->SetText(text);
    editChanged();
}

void TFolderDialog::editChanged()
{
    ButtonOk->Enabled = WellFormedPath(EditPath->Text());
}

TProgressDialog::TProgressDialog(int screenWidth, int screenHeight)
    : FDialog(std::make_unique<TDialog>())
{
    const int width = 300, height = TDialog::CaptionHeight + 100;
    FDialog->Caption = "Setup";
    FDialog->Rect = centred(width, height, screenWidth, screenHeight);
    auto* label = FDialog->Add<TLabel>({kMargin, 8, width - 2 * kMargin, 20});
    label->Text = "Copiando archivos...";
    label->Align = taCenter;
    FBar = FDialog->Add<TProgressBar>({kMargin, 34, width - 2 * kMargin, 20});
    auto* cancel = FDialog->Add<TButton>({width - kMargin - 80, 64, 80, 26});
    cancel->Text = "Cancelar";
    // The button and the dialog's cancel action only set the flag, which the owner reads through
    // Cancelled.
    cancel->OnClick = [this] { FCancelled = true; };
    FDialog->OnCancel = [this] { FCancelled = true; };
}

void TProgressDialog::SetValue(int permille)
{
    // Clamped to 0..1000 so the bar never overfills.
    FBar->Permille = std::clamp(permille, 0, 1000);
}
