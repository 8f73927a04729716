// Command lines on the clipboard, and the lines a script of each kind may take from it.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "LD_Event.h"

// The event command clipboard format: a little-endian 32-bit size, then that many bytes of
// command lines in the script encoding. Other programs of ours read the same bytes.
inline constexpr int kEventCommandClipboardFormat = 566;
inline constexpr const char* kEventCommandMimeType = "application/x-taleforge-event-commands";
// Far beyond any real selection; a larger block is refused rather than decoded.
inline constexpr uint32_t kMaxCommandClipboardBytes = 32u << 20;

// Lines first..last of the script; empty when the range holds no line or is too large.
std::vector<uint8_t> EncodeCommandClipboard(const TVudEventScriptList& script, int first, int last);
// The lines of a block, or nothing when the block is short, too large, undecodable, or its
// lines are no copy of whole commands (an indent below the first line's, or absurdly deep).
std::optional<TVudEventScriptList> DecodeCommandClipboard(std::span<const uint8_t> block);

// Which commands a script may hold: map event pages and common events run outside battle,
// troop pages only in battle.
enum class TPasteFilter { MapEvent, CommonEvent, TroopPage };

bool PasteAllows(TPasteFilter filter, int32_t code);
// Removes every line the target cannot hold together with the rest of its command: its
// labels, bodies and continuation lines.
void FilterPastedLines(TVudEventScriptList& lines, TPasteFilter filter);
