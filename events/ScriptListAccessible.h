// The script list in the accessibility tree: a list whose items are its rows, with their texts,
// their selected state, an action that puts the cursor on them and one (toggle) that sets or
// clears their breakpoint, which their text then tells.
#pragma once
#include <QObject>
#include <QString>

class QAccessibleInterface;

QAccessibleInterface* ScriptListAccessibleFactory(const QString& className, QObject* object);
