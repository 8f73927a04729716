/*
 * Emulates registry keys with one INI file per key under the user's configuration folder, split
 * into a user hive and a machine hive. keyFile turns a key path into a file path, and every value
 * sits in a single Values group. Each read or write opens its own QSettings on that file, and each
 * write syncs at once. Between calls the only state kept is the file path and the test root
 * override.
 */
#include "RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
QString& rootOverride()
{
    static QString root;
    return root;
}

QString keyFile(RegistryStore::Hive hive, const QString& keyPath)
{
    // Key paths become folders; anything that could climb out of the root is dropped.
    QStringList parts;
    // Backslashes also count as separators, so "A\B" and "A/B" name the same file, <root>/A/B.ini,
    // and empty parts are skipped.
    for (const QString& p : QString(keyPath).replace('\\', '/').split('/', Qt::SkipEmptyParts)) {
        if (p != QLatin1String(".") && p != QLatin1String(".."))
            parts << p;
    }
    return RegistryStore::Root(hive) + '/' + parts.join('/') + QStringLiteral(".ini");
}

// Values live directly in the key: one flat group per file.
QString valueKey(const QString& name)
{
    return QStringLiteral("Values/") + name;
}
} // namespace

QString RegistryStore::Root(Hive hive)
{
    QString base = rootOverride();
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/Taleforge/registry");
    return base + (hive == Hive::User ? QStringLiteral("/user") : QStringLiteral("/machine"));
}

void RegistryStore::SetRootForTests(const QString& folder)
{
    rootOverride() = folder;
}

RegistryStore::RegistryStore(Hive hive, const QString& keyPath) : path(keyFile(hive, keyPath))
{
}

QString RegistryStore::ReadString(const QString& name, const QString& fallback) const
{
    QSettings s(path, QSettings::IniFormat);
    const QVariant v = s.value(valueKey(name));
    return v.isValid() ? v.toString() : fallback;
}

void RegistryStore::WriteString(const QString& name, const QString& value)
{
    // The key's folders are made first, so the file can be written in a tree that does not exist
    // yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings s(path, QSettings::IniFormat);
    s.setValue(valueKey(name), value);
    s.sync();
}

int RegistryStore::ReadInteger(const QString& name, int fallback) const
{
    QSettings s(path, QSettings::IniFormat);
    const QVariant v = s.value(valueKey(name));
    if (!v.isValid())
        return fallback;
    bool ok = false;
    // Integers are stored as text (WriteInteger writes QString::number), so reading parses the
    // trimmed text. " 42 " gives 42, while "abc" gives the fallback.
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : fallback;
}

void RegistryStore::WriteInteger(const QString& name, int value)
{
    WriteString(name, QString::number(value));
}

bool RegistryStore::ReadBool(const QString& name, bool fallback) const
{
    // Any nonzero integer reads as true. A missing or unparseable value yields the fallback turned
    // into 1 or 0, so the fallback comes back unchanged.
    return ReadInteger(name, fallback ? 1 : 0) != 0;
}

void RegistryStore::WriteBool(const QString& name, bool value)
{
    WriteString(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray RegistryStore::ReadBinary(const QString& name) const
{
    QSettings s(path, QSettings::IniFormat);
    return s.value(valueKey(name)).toByteArray();
}

void RegistryStore::WriteBinary(const QString& name, const QByteArray& value)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings s(path, QSettings::IniFormat);
    s.setValue(valueKey(name), value);
    s.sync();
}

bool RegistryStore::ValueExists(const QString& name) const
{
    QSettings s(path, QSettings::IniFormat);
    return s.contains(valueKey(name));
}

void RegistryStore::DeleteValue(const QString& name)
{
    // Without a file there is nothing to delete.
    if (!QFileInfo::exists(path))
        return;
    QSettings s(path, QSettings::IniFormat);
    s.remove(valueKey(name));
    s.sync();
}

QStringList RegistryStore::ValueNames() const
{
    QSettings s(path, QSettings::IniFormat);
    // Only names inside the Values group are listed, which is where valueKey stores every value.
    s.beginGroup(QStringLiteral("Values"));
    return s.childKeys();
}

void RegistryStore::DeleteKey(Hive hive, const QString& keyPath)
{
    // Deleting a key removes its file only; the folders made for it stay.
    QFile::remove(keyFile(hive, keyPath));
}
