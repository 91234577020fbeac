#include "SessionBus.h"

#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/types.h>
#include <unistd.h>

namespace varno::e2e {

namespace {

// Everyone may talk to everyone, and nothing is started on demand: a notification daemon of
// the machine must not stand in for the test's own.
const char kConfig[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

SessionBus::SessionBus()
{
    const QString config = folder_.filePath(QStringLiteral("session.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QString::fromLatin1(kConfig).arg(folder_.path()).toUtf8());
    file.close();
    // No application object yet (Qt must find the bus named at its start): a plain pipe.
    const QByteArray command = "dbus-daemon --fork --print-address=1 --print-pid=1 --config-file=" + config.toLocal8Bit();
    FILE* pipe = popen(command.constData(), "r");
    if (pipe == nullptr)
        return;
    char address[1024] = {};
    char pid[64] = {};
    const bool read = std::fgets(address, sizeof(address), pipe) != nullptr && std::fgets(pid, sizeof(pid), pipe) != nullptr;
    pclose(pipe);
    if (!read)
        return;
    address_ = QString::fromLocal8Bit(address).trimmed();
    pid_ = std::strtol(pid, nullptr, 10);
    qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toLocal8Bit());
}

SessionBus::~SessionBus()
{
    if (pid_ <= 0)
        return;
    kill(static_cast<pid_t>(pid_), SIGTERM);
    // The daemon removes its socket from the folder as it ends; the folder goes after it.
    for (int wait = 0; wait < 200 && kill(static_cast<pid_t>(pid_), 0) == 0; ++wait)
        usleep(10'000);
}

NoticeService::NoticeService()
{
    process_.setProgram(QStringLiteral(VARNO_NOTICE_SERVICE_PROGRAM));
    process_.setArguments({folder_.filePath(QStringLiteral("notices.log"))});
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    if (!process_.waitForStarted(5000))
        return;
    while (!ready_ && process_.waitForReadyRead(5000))
        ready_ = process_.readAll().contains("ready");
}

NoticeService::~NoticeService()
{
    Stop();
}

QStringList NoticeService::Notices() const
{
    QFile file(folder_.filePath(QStringLiteral("notices.log")));
    QStringList notices;
    if (!file.open(QIODevice::ReadOnly))
        return notices;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("notify "))
            notices << QString::fromUtf8(line.mid(7));
    }
    return notices;
}

void NoticeService::Stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
    ready_ = false;
}

} // namespace varno::e2e
