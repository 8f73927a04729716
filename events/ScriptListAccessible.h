// The script list in the accessibility tree: a list whose items are its rows, with their texts,
// their selected state and an action that puts the cursor on them.
#pragma once
#include <QObject>
#include <QString>

class QAccessibleInterface;

QAccessibleInterface* ScriptListAccessibleFactory(const QString& className, QObject* object);
