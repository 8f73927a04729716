/*
 * Edits a wait command whose single parameter is a time in tenths of a second, from 0 to 1000.
 * LoadValues shows the remembered time, or 10 when none is remembered, unless an existing line
 * supplies its own. StoreValues remembers the value and replaces Lines with one line holding it.
 */
#include "EvCmd11410.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
constexpr int kStartTenths = 10;
constexpr int kMaxTenths = 1000;
} // namespace

TFormEvCmd11410::TFormEvCmd11410(const TCommandDialog& dialog, QWidget* owner)
    : TFormEvCmdBase(dialog, owner)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Tiempo de Espera"), this);
    auto* row = new QHBoxLayout(group);
    FTime = new QSpinBox(group);
    FTime->setObjectName(QStringLiteral("EditTime"));
    FTime->setRange(0, kMaxTenths);
    auto* unit = new QLabel(QStringLiteral("décimas de segundo"), group);
    unit->setBuddy(FTime);
    row->addWidget(FTime);
    row->addWidget(unit);
    row->addStretch(1);
    layout->addWidget(group);
    AddButtonRow(layout);
}

void TFormEvCmd11410::LoadValues()
{
    int tenths = Recall("tenths", kStartTenths);
    if (const TVudEventScriptLine* given = GivenLine())
        tenths = given->Param(0);
    FTime->setValue(tenths);
    // Selecting the text lets typing replace the value at once.
    FTime->selectAll();
}

bool TFormEvCmd11410::StoreValues()
{
    Remember("tenths", FTime->value());
    Lines.Clear();
    Lines.Add(TVudEventScriptLine(Code(), 0, "", {FTime->value()}));
    return true;
}
