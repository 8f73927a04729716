// The clipboard's private formats: each format number travels as its own MIME type
// (application/x-taleforge-<N>) carrying the block's bytes unchanged. Readers check every block
// themselves; these only move bytes.
#pragma once
#include <QString>
#include <cstdint>
#include <vector>

QString PrivateMimeType(int format);
bool ClipboardHasFormat(int format);
// The block of that format on the system clipboard; empty when there is none.
std::vector<std::uint8_t> ClipboardBlock(int format);
void SetClipboardBlock(int format, const std::vector<std::uint8_t>& block);
