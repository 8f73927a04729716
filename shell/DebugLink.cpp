/*
 * Runs the editor side of a line-based debugging link over a local socket. Listen opens the
 * server, accept takes the first game and aborts any later caller, read cuts incoming bytes into
 * lines, and line dispatches each line by its first word into signals. Lines between "state begin"
 * and "state end" are gathered in FBlock and parsed by ParseDebugState, which replaces FState only
 * when the whole block reads. Commands leave through Send, which drops them while no game is
 * connected. The breakpoint list is kept so it is sent again when a game connects.
 */
#include "DebugLink.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <charconv>

namespace {
// A game has at most a few thousand of each; a block beyond this is not a game's.
constexpr int kMaxValues = 100000;
// The lines of one state block.
constexpr size_t kMaxBlockLines = 4096;

// Accepts only text that is wholly a decimal int: "12" gives 12, while "", "12x" or an
// out-of-range value give nullopt.
std::optional<int> number(const QByteArray& text)
{
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.isEmpty())
        return std::nullopt;
    return v;
}

// "-" means no place. Any other text that ParseScriptPlace rejects also gives nullopt.
std::optional<TScriptPlace> placeOf(const QByteArray& text)
{
    std::string error;
    return text == "-" ? std::nullopt : ParseScriptPlace(text.toStdString(), error);
}
} // namespace

std::optional<TDebugState> ParseDebugState(bool paused, const std::vector<QByteArray>& lines)
{
    TDebugState s;
    s.Paused = paused;
    // Each line is split at single blanks. A first word or word count that matches no branch makes
    // the whole block unreadable. A kind that appears twice keeps its last values.
    for (const QByteArray& l : lines) {
        const QList<QByteArray> w = l.split(' ');
        if (w[0] == "interp" && w.size() == 3) {
            s.Interps.push_back({QString::fromUtf8(w[1]), QString::fromUtf8(w[2]), placeOf(w[2])});
        } else if (w[0] == "party" && w.size() == 4) {
            // A party at "-" leaves PartyKnown false and the party fields at zero.
            if (w[1] == "-")
                continue;
            const auto m = number(w[1]), x = number(w[2]), y = number(w[3]);
            if (!m || !x || !y)
                return std::nullopt;
            s.PartyKnown = true;
            s.PartyMap = *m;
            s.PartyX = *x;
            s.PartyY = *y;
        } else if (w[0] == "switches" && w.size() <= 3) {
            // Reads "switches N BITS", with exactly N digits of 0 or 1. "switches 3 101" gives on,
            // off, on, and "switches 0" with no bits gives an empty list.
            const auto n = w.size() >= 2 ? number(w[1]) : std::nullopt;
            const QByteArray bits = w.size() == 3 ? w[2] : QByteArray();
            if (!n || *n < 0 || *n > kMaxValues || bits.size() != *n)
                return std::nullopt;
            s.Switches.resize(size_t(*n));
            for (int i = 0; i < *n; ++i) {
                if (bits[i] != '0' && bits[i] != '1')
                    return std::nullopt;
                s.Switches[size_t(i)] = bits[i] == '1';
            }
        } else if (w[0] == "variables" && w.size() >= 2) {
            const auto n = number(w[1]);
            // Exactly N values must follow the count: "variables 2 5 -1" gives 5 and -1, while a
            // missing or extra value rejects the block.
            if (!n || *n < 0 || *n > kMaxValues || w.size() != 2 + *n)
                return std::nullopt;
            s.Variables.resize(size_t(*n));
            for (int i = 0; i < *n; ++i) {
                const auto v = number(w[2 + i]);
                if (!v)
                    return std::nullopt;
                s.Variables[size_t(i)] = *v;
            }
        } else {
            return std::nullopt;
        }
    }
    return s;
}

TDebugLink::TDebugLink(QObject* parent) : QObject(parent)
{
}

TDebugLink::~TDebugLink()
{
    // Cuts the socket's signals from this object first, so gone() does not run while the link is
    // being destroyed.
    if (FSocket)
        FSocket->disconnect(this);
    if (FServer) {
        FServer->close();
        // Deletes the socket file at the last path given to Listen.
        QFile::remove(FPath);
    }
}

bool TDebugLink::Listen(const QString& path)
{
    FPath = path;
    if (!FServer) {
        FServer = new QLocalServer(this);
        // Only this user: the folder is private already, the socket is too.
        FServer->setSocketOptions(QLocalServer::UserAccessOption);
        connect(FServer, &QLocalServer::newConnection, this, &TDebugLink::accept);
    }
    // A socket file a crashed editor of this process's folder left behind.
    QLocalServer::removeServer(path);
    if (!FServer->listen(path)) {
        FError = FServer->errorString();
        return false;
    }
    return true;
}

bool TDebugLink::Connected() const
{
    return FSocket && FSocket->state() == QLocalSocket::ConnectedState;
}

void TDebugLink::accept()
{
    // Drains every pending connection in one call, since several may queue before the signal is
    // handled.
    while (QLocalSocket* s = FServer->nextPendingConnection()) {
        // One game a test play: a second caller is not ours.
        if (FSocket) {
            s->abort();
            s->deleteLater();
            continue;
        }
        FSocket = s;
        connect(s, &QLocalSocket::readyRead, this, &TDebugLink::read);
        connect(s, &QLocalSocket::disconnected, this, &TDebugLink::gone);
        connect(s, &QLocalSocket::errorOccurred, this, &TDebugLink::gone);
        // The game waits for what it should stop at before it plays its first frame.
        sendBreakpoints();
        Send("continue");
        // Reads at once whatever the game sent before readyRead was connected, because no signal
        // would come for that data.
        read();
    }
}

void TDebugLink::read()
{
    if (!FSocket)
        return;
    FBuffer += FSocket->readAll();
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = FBuffer.indexOf('\n', from);
        if (end < 0)
            break;
        if (FSkipping)
            FSkipping = false; // the end of the long line: the next one is read again
        else
            line(FBuffer.mid(from, end - from));
        from = end + 1;
    }
    FBuffer.remove(0, from);
    // A tail longer than kMaxLine with no line end is dropped. FSkipping then discards bytes up to
    // the next line end, and the error is emitted only once per long line.
    if (FBuffer.size() > kMaxLine) {
        // Kept no further: the rest of this line goes until its end comes.
        FBuffer.clear();
        if (!FSkipping)
            emit Error(QStringLiteral("El juego envió una línea demasiado larga."));
        FSkipping = true;
    }
}

void TDebugLink::line(const QByteArray& raw)
{
    // Dropping a trailing carriage return makes CRLF lines read the same as LF lines.
    QByteArray text = raw;
    if (text.endsWith('\r'))
        text.chop(1);
    // Inside a block, every line except "state end" is stored. A block that grows past
    // kMaxBlockLines is dropped, and the lines after it are read as ordinary lines.
    if (FBlock) {
        if (text == "state end") {
            const std::optional<TDebugState> state = ParseDebugState(FBlockPaused, *FBlock);
            FBlock.reset();
            if (!state) {
                emit Error(QStringLiteral("El juego envió un estado que no se puede leer."));
                return;
            }
            FState = *state;
            emit StateChanged(FState);
            return;
        }
        if (FBlock->size() >= kMaxBlockLines) {
            FBlock.reset();
            emit Error(QStringLiteral("El juego envió un estado que no se puede leer."));
            return;
        }
        FBlock->push_back(text);
        return;
    }
    const qsizetype space = text.indexOf(' ');
    const QByteArray word = space < 0 ? text : text.left(space);
    const QByteArray rest = space < 0 ? QByteArray() : text.mid(space + 1);
    // "hello 1 My Game" gives version 1 and title "My Game". A missing or non-numeric version is
    // emitted as 0, and since 0 differs from kProtocolVersion it also raises an Error.
    if (word == "hello") {
        const qsizetype sp = rest.indexOf(' ');
        const auto version = number(sp < 0 ? rest : rest.left(sp));
        FTitle = sp < 0 ? QString() : QString::fromUtf8(rest.mid(sp + 1));
        FHello = true;
        emit Hello(version.value_or(0), FTitle);
        // A game of another protocol is told nothing more it might misread.
        if (version != kProtocolVersion)
            emit Error(QStringLiteral("El juego habla otra versión del enlace (%1).")
                           .arg(QString::fromUtf8(rest.left(sp < 0 ? rest.size() : sp))));
    } else if (word == "paused") {
        const QList<QByteArray> w = rest.split(' ');
        FPaused = true;
        const QString reason = QString::fromUtf8(w.value(0));
        const QString place = QString::fromUtf8(w.value(1, "-"));
        // The detail starts after the second blank. For "watch 1:2 switch:5 0 1" that is 5 + 3 + 2
        // = 10, giving "switch:5 0 1". With fewer than three words the detail is empty, and a
        // missing place defaults to "-".
        const qsizetype detailAt = w.size() > 2 ? w[0].size() + w[1].size() + 2 : rest.size();
        emit Paused(reason, place, QString::fromUtf8(rest.mid(detailAt)));
    } else if (word == "running") {
        FPaused = false;
        emit Running();
    } else if (word == "state" && (rest == "begin paused" || rest == "begin running")) {
        // Only "begin paused" and "begin running" open a block; any other state line falls through
        // to the unknown-line error.
        FBlock.emplace();
        FBlockPaused = rest == "begin paused";
    } else if (word == "dropped") {
        const qsizetype sp = rest.indexOf(' ');
        emit Dropped(QString::fromUtf8(sp < 0 ? rest : rest.left(sp)),
                     sp < 0 ? QString() : QString::fromUtf8(rest.mid(sp + 1)));
    } else if (word == "error") {
        emit Error(QString::fromUtf8(rest));
    } else if (word == "bye") {
        FBye = true;
        emit Bye();
    } else if (!text.isEmpty()) {
        // Empty lines are skipped silently. Other unknown lines are reported with only their first
        // 80 bytes.
        emit Error(QStringLiteral("El juego envió una línea desconocida: %1")
                       .arg(QString::fromUtf8(text.left(80))));
    }
}

void TDebugLink::gone()
{
    // Both disconnected and errorOccurred can arrive for one break. This check makes the second
    // call do nothing.
    if (!FSocket)
        return;
    QLocalSocket* s = FSocket;
    FSocket = nullptr;
    s->disconnect(this);
    s->deleteLater();
    FPaused = false;
    // Lost is emitted at most once over this object's life, and never after the game said bye.
    if (!FBye && !FLost) {
        FLost = true;
        emit Lost();
    }
}

void TDebugLink::Send(const QByteArray& line)
{
    if (!Connected())
        return;
    FSocket->write(line + '\n');
    // Flushing hands the line to the socket now instead of at the next event-loop turn.
    FSocket->flush();
}

void TDebugLink::SetBreakpoints(const std::vector<TScriptPlace>& places)
{
    // The list is stored even with no game connected. Sending it replaces the game's whole set:
    // "break clear", then one add per place.
    FBreakpoints = places;
    if (Connected())
        sendBreakpoints();
}

void TDebugLink::sendBreakpoints()
{
    Send("break clear");
    for (const TScriptPlace& p : FBreakpoints)
        AddBreakpoint(p);
}

void TDebugLink::AddBreakpoint(const TScriptPlace& place)
{
    Send("break add " + QByteArray::fromStdString(ScriptPlaceText(place)));
}

void TDebugLink::RemoveBreakpoint(const TScriptPlace& place)
{
    Send("break remove " + QByteArray::fromStdString(ScriptPlaceText(place)));
}

void TDebugLink::Watch(bool isSwitch, int id, bool on)
{
    // For example, Watch(true, 5, true) sends "watch add switch:5".
    Send(QByteArray(on ? "watch add " : "watch remove ") + (isSwitch ? "switch:" : "variable:") +
         QByteArray::number(id));
}

void TDebugLink::Pause()
{
    Send("pause");
}

void TDebugLink::Continue()
{
    Send("continue");
}

void TDebugLink::Step()
{
    Send("step");
}

void TDebugLink::StepOver()
{
    Send("over");
}

void TDebugLink::Snapshot()
{
    Send("snapshot");
}

void TDebugLink::NextFrame()
{
    Send("frame");
}

void TDebugLink::SetSwitch(int id, bool on)
{
    // For example, SetSwitch(5, true) sends "set switch 5 1".
    Send("set switch " + QByteArray::number(id) + (on ? " 1" : " 0"));
}

void TDebugLink::SetVariable(int id, int32_t value)
{
    Send("set variable " + QByteArray::number(id) + ' ' + QByteArray::number(value));
}
