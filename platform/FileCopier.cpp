/*
 * Copies lists of files pairwise in 256 KiB blocks, each through a save file committed durably. It
 * reports the running byte count either to a Progress callback or to a window-modal dialog scaled
 * to 0–1000. On failure `failed` names the file at fault; after a cancellation it is left empty.
 */
#include "FileCopier.h"

#include "DurableSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSaveFile>
#include <memory>

namespace {
constexpr qint64 kBlock = 256 * 1024;
}

bool FileCopier::copyOne(const QString& from, const QString& to, qint64& done,
                         const std::function<bool(qint64)>& tick)
{
    QFile in(from);
    if (!QFileInfo(from).isFile() || !in.open(QIODevice::ReadOnly)) {
        failed = from;
        return false;
    }
    QDir().mkpath(QFileInfo(to).absolutePath());
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly)) {
        failed = to;
        return false;
    }
    QByteArray block;
    while (!(block = in.read(kBlock)).isEmpty()) {
        if (out.write(block) != block.size()) {
            failed = to;
            return false;
        }
        // `done` runs across all files, so progress is measured against the total size of every
        // source.
        done += block.size();
        if (!tick(done)) {
            // Cancelling the save file keeps `to` as it was, and the cleared `failed` tells a
            // cancellation apart from an error.
            out.cancelWriting();
            failed.clear();
            return false;
        }
    }
    if (in.error() != QFile::NoError || !CommitDurably(out)) {
        failed = to;
        return false;
    }
    QFile::setPermissions(to, QFile::permissions(from));
    return true;
}

bool FileCopier::Copy(const QStringList& from, const QStringList& to)
{
    failed.clear();
    // Mismatched lists fail with `failed` left empty.
    if (from.size() != to.size())
        return false;
    qint64 total = 0;
    for (const QString& f : from)
        total += QFileInfo(f).size();

    std::unique_ptr<QProgressDialog> dialog;
    std::function<bool(qint64)> tick;
    if (Progress) {
        tick = [&](qint64 done) { return Progress(done, total); };
    } else {
        dialog = std::make_unique<QProgressDialog>(QStringLiteral("Copiando archivos..."),
                                                   QStringLiteral("Cancelar"), 0, 1000, owner);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(500);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        tick = [&](qint64 done) {
            // Half of 40 MB copied gives 500, and an empty total jumps straight to 1000.
            dialog->setValue(total > 0 ? int(done * 1000 / total) : 1000);
            return !dialog->wasCanceled();
        };
    }
    qint64 done = 0;
    if (!tick(0))
        return false;
    for (int i = 0; i < from.size(); ++i) {
        if (!copyOne(from[i], to[i], done, tick))
            return false;
    }
    return true;
}

bool CopyFileKeepingMode(const QString& from, const QString& to)
{
    FileCopier copier;
    // Because this callback always continues, no dialog is made.
    copier.Progress = [](qint64, qint64) { return true; };
    return copier.Copy({from}, {to});
}
