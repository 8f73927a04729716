// The browser's sound: music and sound effects played through Web Audio. The files come from the
// game folder in emscripten's file system; MIDI music was rendered at export time and lies beside
// the original as X.mid.ogg. Decoding is asynchronous: a setting made while a piece is still
// being decoded applies when it starts. Volumes, balance and tempo follow the desktop mixer's
// scales; with `?audiolog=1` every request is written into the page's #audiolog for tests.
#include "AudioCoordinator.h"

#include <emscripten.h>

// The sound layer's state lives in the page, as Module.tfSound.
EM_JS(int, tfSoundOpen, (), {
    if (Module.tfSound)
        return 1;
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx)
        return 0;
    // The page made the context on the start click, when the browser allows sound.
    var ctx = window.tfAudioContext || (window.tfAudioContext = new Ctx());
    var s = Module.tfSound = {
        ctx : ctx,
        buffers : {},
        music : null,
        generation : 0,
        effects : [],
        stops : 0,
        log : function(text) {
            if (!Module.tfAudioLog)
                return;
            var e = document.getElementById("audiolog");
            if (e)
                e.textContent += text + "\n";
        }
    };
    // A MIDI piece (its rendering) swells with the square of the volume, as a synthesiser's
    // channel volume does; recorded sound by hundredths of decibels.
    s.gainOf = function(volume, midi) {
        var v = Math.max(0, Math.min(100, volume));
        if (midi)
            return (v / 100) * (v / 100);
        return v == 0 ? 0 : Math.pow(10, (v * 35 - 3500) / 2000);
    };
    s.panOf = function(balance) { return Math.max(-1, Math.min(1, (balance - 50) / 50)); };
    s.rateOf = function(tempo) { return Math.max(0.1, Math.min(10, tempo / 100)); };
    s.decode = function(path, done) {
        // Always later, never inside the call: the settings that follow a play request apply
        // before the sound starts.
        if (s.buffers[path]) {
            Promise.resolve(s.buffers[path]).then(done);
            return;
        }
        var bytes;
        try {
            bytes = FS.readFile(path);
        } catch (e) {
            s.log("unreadable " + path);
            return;
        }
        // A rendered piece names its loop start in its comment header, near the beginning.
        var loopStart = 0, head = "";
        for (var i = 0; i < Math.min(bytes.length, 8192); i++)
            head += String.fromCharCode(bytes[i]);
        var mark = head.indexOf("LOOPSTART=");
        if (mark >= 0)
            loopStart = parseInt(head.substr(mark + 10, 12), 10) || 0;
        var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        ctx.decodeAudioData(copy).then(function(buffer) {
            buffer.tfLoopStart = loopStart;
            s.buffers[path] = buffer;
            s.log("decoded " + path + " " + buffer.numberOfChannels + " " + buffer.sampleRate +
                  " " + buffer.duration.toFixed(2) + " " + (loopStart / 48000).toFixed(2));
            done(buffer);
        }, function() { s.log("undecodable " + path); });
    };
    // One chain per sound: source -> volume -> fade -> stereo panner -> speakers. The fade is
    // a gain of its own so a volume change does not cut a fade short.
    s.chain = function(buffer, volume, tempo, balance, midi, loop) {
        var source = ctx.createBufferSource();
        source.buffer = buffer;
        source.loop = loop;
        // The file's sample rate, not the context's: the decoded buffer may be resampled.
        if (loop && buffer.tfLoopStart > 0) {
            source.loopStart = buffer.tfLoopStart / 48000;
            source.loopEnd = buffer.duration;
        }
        source.playbackRate.value = s.rateOf(tempo);
        var gain = ctx.createGain();
        gain.gain.value = s.gainOf(volume, midi);
        var fade = ctx.createGain();
        var panner = ctx.createStereoPanner ? ctx.createStereoPanner() : null;
        source.connect(gain);
        gain.connect(fade);
        if (panner) {
            panner.pan.value = s.panOf(balance);
            fade.connect(panner);
            panner.connect(ctx.destination);
        } else {
            fade.connect(ctx.destination);
        }
        return { source : source, gain : gain, fade : fade, panner : panner };
    };
    return 1;
});

EM_JS(int, tfSoundPlayMusic, (const char* file), {
    var s = Module.tfSound;
    if (!s)
        return 0;
    var path = UTF8ToString(file);
    var lower = path.toLowerCase();
    var midi = lower.endsWith(".mid") || lower.endsWith(".midi");
    if (midi)
        path += ".ogg";
    s.log("music " + path);
    // The piece before stops even when this one cannot play, as on the desktop.
    if (s.music && s.music.chain)
        s.music.chain.source.stop();
    s.music = null;
    if (!FS.analyzePath(path).exists) {
        s.log("missing " + path);
        return 0;
    }
    var m = s.music = { path : path, midi : midi, volume : 100, tempo : 100, balance : 50,
                        fadeIn : 0, chain : null, generation : ++s.generation };
    s.decode(path, function(buffer) {
        if (s.music !== m)
            return;
        m.chain = s.chain(buffer, m.volume, m.tempo, m.balance, m.midi, true);
        var f = m.chain.fade.gain, now = s.ctx.currentTime;
        if (m.fadeIn > 0) {
            f.setValueAtTime(0, now);
            f.linearRampToValueAtTime(1, now + m.fadeIn / 1000);
        }
        m.chain.source.start();
        s.log("start " + path);
    });
    return 1;
});

EM_JS(int, tfSoundMusicSetting, (int what, int value), {
    var s = Module.tfSound;
    if (!s || !s.music)
        return 0;
    var m = s.music, c = m.chain, now = s.ctx.currentTime;
    var names = [ "stop", "fadein", "fadeout", "volume", "tempo", "balance" ];
    s.log("music " + names[what] + " " + value);
    switch (what) {
    case 0:
        if (c)
            c.source.stop();
        s.music = null;
        break;
    case 1:
        m.fadeIn = value;
        if (c && value > 0) {
            c.fade.gain.cancelScheduledValues(now);
            c.fade.gain.setValueAtTime(0, now);
            c.fade.gain.linearRampToValueAtTime(1, now + value / 1000);
        }
        break;
    case 2:
        // The piece goes quiet and ends; one still being decoded never starts.
        s.music = null;
        if (c) {
            c.fade.gain.cancelScheduledValues(now);
            c.fade.gain.setValueAtTime(c.fade.gain.value, now);
            c.fade.gain.linearRampToValueAtTime(0, now + Math.max(value, 1) / 1000);
            c.source.stop(now + Math.max(value, 1) / 1000);
        }
        break;
    case 3:
        m.volume = value;
        if (c)
            c.gain.gain.value = s.gainOf(value, m.midi);
        break;
    case 4:
        m.tempo = value;
        if (c)
            c.source.playbackRate.value = s.rateOf(value);
        break;
    case 5:
        m.balance = value;
        if (c && c.panner)
            c.panner.pan.value = s.panOf(value);
        break;
    }
    return 1;
});

EM_JS(int, tfSoundPlayEffect, (const char* file, int volume, int tempo, int balance), {
    var s = Module.tfSound;
    if (!s)
        return 0;
    var path = UTF8ToString(file);
    s.log("sound " + path + " " + volume + " " + tempo + " " + balance);
    if (!FS.analyzePath(path).exists) {
        s.log("missing " + path);
        return 0;
    }
    var stops = s.stops;
    s.decode(path, function(buffer) {
        if (s.stops !== stops)
            return; // stopped while it was being decoded
        // The same sound again starts over, as a voice of the desktop mixer does.
        s.effects = s.effects.filter(function(e) {
            if (e.path === path)
                e.chain.source.stop();
            return e.path !== path;
        });
        var e = { path : path, chain : s.chain(buffer, volume, tempo, balance, false, false) };
        e.chain.source.onended = function() {
            s.effects = s.effects.filter(function(x) { return x !== e; });
        };
        s.effects.push(e);
        e.chain.source.start();
        s.log("start " + path);
    });
    return 1;
});

EM_JS(int, tfSoundStopEffects, (), {
    var s = Module.tfSound;
    if (!s)
        return 0;
    s.log("sound stop");
    s.stops++;
    s.effects.forEach(function(e) { e.chain.source.stop(); });
    s.effects = [];
    return 1;
});

namespace {
enum TMusicSetting { msStop, msFadeIn, msFadeOut, msVolume, msTempo, msBalance };

bool musicSetting(TMusicSetting what, int value)
{
    return tfSoundMusicSetting(what, value) != 0;
}
} // namespace

// The soundfont played at export time; the browser has nothing to load.
void SetMidiSoundFont(const std::string&) {}
bool OpenAudio() { return tfSoundOpen() != 0; }
bool CloseAudio() { return false; }
// Another audio control is not used in the browser.
void InstallAudio(std::unique_ptr<TAudioControl>) {}
TAudioControl* Audio() { return nullptr; }
bool OpenMidi() { return true; }
bool CloseMidi() { return true; }
bool OpenWaveVoices() { return true; }
bool PlayMusic(const std::string& file) { return tfSoundPlayMusic(file.c_str()) != 0; }
bool StopMusic() { return musicSetting(msStop, 0); }
bool FadeInMusic(int ms) { return musicSetting(msFadeIn, ms); }
bool FadeOutMusic(int ms) { return musicSetting(msFadeOut, ms); }
bool SetMusicVolume(int volume) { return musicSetting(msVolume, volume); }
bool SetMusicTempo(int tempo) { return musicSetting(msTempo, tempo); }
bool SetMusicBalance(int balance) { return musicSetting(msBalance, balance); }
bool PlaySoundEffect(const std::string& file, int volume, int tempo, int balance)
{
    return tfSoundPlayEffect(file.c_str(), volume, tempo, balance) != 0;
}
bool StopSoundEffects() { return tfSoundStopEffects() != 0; }
