/*
 * Defines the stored fields and reset values of music and sound records. Each Clear sets the same
 * defaults that the field table gives. Each Assign copies field by field when the source is the
 * same kind of record, and otherwise falls back to the base class's Assign.
 */
#include "LD_Music.h"

// Chunk IDs 1 to 5 carry the name, fade-in, volume, tempo and balance; the name entry is wrapped
// by MaterialIn with "Music".
const TFieldTable TVudMusic::Table = {
    MaterialIn(String<&TVudMusic::Name>(1, "Name"), "Music"),
    Integer<&TVudMusic::FadeIn>(2, "FadeIn", 0),
    Integer<&TVudMusic::Volume>(3, "Volume", 100),
    Integer<&TVudMusic::Tempo>(4, "Tempo", 100),
    Integer<&TVudMusic::Balance>(5, "Balance", 50),
};

void TVudMusic::Clear()
{
    Name = kNoAudioName;
    FadeIn = 0;
    Volume = 100;
    Tempo = 100;
    Balance = 50;
}

// All fields are plain values: a direct copy is enough and much cheaper than the chunk round.
void TVudMusic::Assign(const TCatalogBaseItem& source)
{
    if (const auto* m = dynamic_cast<const TVudMusic*>(&source)) {
        Name = m->Name;
        FadeIn = m->FadeIn;
        Volume = m->Volume;
        Tempo = m->Tempo;
        Balance = m->Balance;
    } else {
        TCatalogBaseItem::Assign(source);
    }
}

// Same layout as music but with no chunk 2, so a sound record has no fade-in field.
const TFieldTable TVudSound::Table = {
    MaterialIn(String<&TVudSound::Name>(1, "Name"), "Sound"),
    Integer<&TVudSound::Volume>(3, "Volume", 100),
    Integer<&TVudSound::Tempo>(4, "Tempo", 100),
    Integer<&TVudSound::Balance>(5, "Balance", 50),
};

void TVudSound::Clear()
{
    Name = kNoAudioName;
    Volume = 100;
    Tempo = 100;
    Balance = 50;
}

// Same shortcut as TVudMusic::Assign; a source of any other type goes through the base Assign.
void TVudSound::Assign(const TCatalogBaseItem& source)
{
    if (const auto* s = dynamic_cast<const TVudSound*>(&source)) {
        Name = s->Name;
        Volume = s->Volume;
        Tempo = s->Tempo;
        Balance = s->Balance;
    } else {
        TCatalogBaseItem::Assign(source);
    }
}
