// QSaveFile's commit, made durable: the new file reaches the disk before it replaces the old one,
// and the folder's entry after, so a power cut leaves the old file or the whole new one.
#pragma once

class QSaveFile;

// Commits an open save file; false (the old file untouched) when anything failed.
bool CommitDurably(QSaveFile& file);
