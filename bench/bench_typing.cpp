// Keys per second that reach the Windows test peer (tests/peer/varno_peer_win32.cpp) under Wine,
// typed by whichever backend this build links: the Linux build's XTest sender types into the
// peer's X11 window, the Windows build's SendInput sender into the same window from inside
// Wine. Key strings of a chat line's length, each sent waiting, as a run sends them; the time
// runs from the first key to the peer's logging of the last character.
// Usage: bench_typing TITLE PEER_LOG KEYS [STRING_LENGTH [HOLD_US GAP_US]]
// Prints "<keys per second> <characters the peer logged>/<characters sent>".

#include "browser_link/SendKeyString.h"
#include "platform/Backend.h"
#include "platform/KeySender.h"
#include "platform/WindowService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cstdio>

using namespace varno;

namespace {

// The "char" lines of the peer's log: one for each character it read.
int CharactersLogged(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    int characters = 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        characters += line.startsWith("char ") ? 1 : 0;
    return characters;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fputs("usage: bench_typing TITLE PEER_LOG KEYS [STRING_LENGTH [HOLD_US GAP_US]]\n", stderr);
        return 2;
    }
    auto backend = Backend::Prepare();
    if (!backend)
        return 2;
    QCoreApplication app(argc, argv);
    if (!backend->Open())
        return 2;
    const QString title = QString::fromUtf8(argv[1]);
    const QString log = QString::fromUtf8(argv[2]);
    const int keys = std::atoi(argv[3]);
    const int stringLength = argc > 4 ? std::atoi(argv[4]) : 60;
    KeySender& sender = backend->Keys();
    if (argc > 6)
        sender.SetPacing({std::chrono::microseconds(std::atol(argv[5])), std::chrono::microseconds(std::atol(argv[6]))});
    // The passes a run gives its window between keys.
    sender.SetBetweenKeys([] {
        QCoreApplication::processEvents();
        return false;
    });
    if (!backend->Windows().ActivateByTitle(title)) {
        std::fprintf(stderr, "bench_typing: cannot activate \"%s\"\n", argv[1]);
        return 1;
    }

    // Both cases, digits and blanks, as chat lines and object names have them.
    const QString line = QStringLiteral("The quick brown Fox jumps over the lazy Dog 0123456789 ");
    QString text;
    while (text.size() < keys)
        text += line;
    text.truncate(keys);

    QFile::resize(log, 0);
    QElapsedTimer clock;
    clock.start();
    for (qsizetype at = 0; at < text.size(); at += stringLength) {
        if (!SendKeyString(sender, text.mid(at, stringLength), true).Delivered()) {
            std::fputs("bench_typing: a string was refused\n", stderr);
            return 1;
        }
    }
    // Until the last character is logged, or nothing more came for a second.
    int logged = CharactersLogged(log);
    qint64 lastArrival = clock.nsecsElapsed();
    QElapsedTimer quiet;
    quiet.start();
    while (logged < keys && quiet.elapsed() < 1000) {
        QThread::msleep(1);
        const int now = CharactersLogged(log);
        if (now != logged) {
            logged = now;
            lastArrival = clock.nsecsElapsed();
            quiet.restart();
        }
    }
    std::printf("%.0f %d/%d\n", logged * 1e9 / static_cast<double>(lastArrival), logged, keys);
    return logged == keys ? 0 : 1;
}
