// The command choosers behind a script list's insert and edit commands.
#pragma once
#include <QPoint>
#include <optional>

#include "EvCmdBase.h"
#include "ScriptEditing.h"

class TEvCmdChooserSource : public TScriptCommandSource {
public:
    // Map and common event scripts use "Lista de Comandos", troop pages "Comandos de Evento".
    enum class TChooser { Map, Battle };

    TEvCmdChooserSource(QWidget* owner, TChooser chooser, const TEvCmdContext& context = {});

    std::optional<TVudEventScriptList> NewCommand() override;
    std::optional<TVudEventScriptList> EditCommand(const TVudEventScriptList& lines) override;

    // The chooser's place relative to the owner's client origin (centred on it when unset).
    void SetChooserOffset(QPoint offset) { FOffset = offset; }
    void SetContext(const TEvCmdContext& context) { FContext = context; }
    // Whether a dialog renamed switches or variables since the last ClearNamesChanged.
    bool NamesChanged() const { return FNamesChanged; }
    void ClearNamesChanged() { FNamesChanged = false; }

private:
    QWidget* FOwner;
    TChooser FChooser;
    TEvCmdContext FContext;
    std::optional<QPoint> FOffset;
    bool FNamesChanged = false;
};
