/*
 * Composes the Spanish messages about damaged files. One lists a bullet per load problem using
 * DescribeLoadProblem; the other lists a bullet per kept original, with its path in native
 * separators. Both return an empty string for an empty list.
 */
#include "DamageReport.h"

#include "LoadProblems.h"

#include <QDir>

namespace {
QString fromPath(const std::filesystem::path& path)
{
    return QDir::toNativeSeparators(QString::fromStdString(path.string()));
}
} // namespace

QString DamagedFilesMessage(const std::vector<TLoadProblem>& problems)
{
    if (problems.empty())
        return QString();
    QString text = QStringLiteral(
        "Algunos archivos del proyecto están dañados y no se pudieron leer por completo:\n\n");
    for (const TLoadProblem& p : problems)
        text += QStringLiteral("• ") + QString::fromStdString(DescribeLoadProblem(p)) + '\n';
    text +=
        QStringLiteral(
            "\nSe ha conservado todo lo que se pudo leer. Antes de guardar encima de un archivo "
            "dañado, su contenido original se copiará a la carpeta \"%1\" del proyecto.")
            .arg(QString::fromUtf8(kDamagedFolderName));
    return text;
}

QString KeptOriginalsMessage(const std::vector<TKeptOriginal>& kept)
{
    if (kept.empty())
        return QString();
    QString text = QStringLiteral(
        "Se han guardado archivos que estaban dañados. Sus originales se conservan en:\n\n");
    for (const TKeptOriginal& k : kept)
        text += QStringLiteral("• ") + fromPath(k.Copy) + '\n';
    // Trimming drops the trailing newline after the last bullet.
    return text.trimmed();
}

QString DamagedMapNote()
{
    return QStringLiteral("Mapa dañado: se muestra lo que se pudo leer");
}
