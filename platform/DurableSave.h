// QSaveFile's commit, made durable: the new file reaches the disk before it replaces the old one,
// and the folder's entry after, so a power cut leaves the old file or the whole new one.
#pragma once

class QByteArray;
class QSaveFile;
class QString;

// Commits an open save file written front to back; false (the old file untouched) when anything
// failed, a write cut short by a full disk included.
bool CommitDurably(QSaveFile& file);
// The whole of `data` as the file `path`, through CommitDurably; false when any of it could not
// be written (a write cut short by a full disk is not reported by the save file itself).
bool WriteFileDurably(const QString& path, const QByteArray& data);
