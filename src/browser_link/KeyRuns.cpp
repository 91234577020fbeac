/*
 * Turns an arrow name and a press count into one brace string and types it through SendKeyString,
 * so that a run goes out as a single send or not at all.
 */
#include "browser_link/KeyRuns.h"

#include "browser_link/SendKeyString.h"
#include "platform/KeySender.h"

namespace varno {

std::optional<QString> KeyRunString(const QString& keyName, qint16 count)
{
    if (count == 1)
        return u'{' + keyName + u'}';
    if ((count >= 2 && count <= 50) || count == 60)
        return u'{' + keyName + u' ' + QString::number(count) + u'}';
    return std::nullopt;
}

namespace {

void SendRun(KeySender& keys, const QString& keyName, qint16 count)
{
    // A count that KeyRunString refuses, such as 0, -3 or 55, ends here silently; the caller gets
    // no sign that nothing was sent.
    if (const auto run = KeyRunString(keyName, count))
        SendKeyString(keys, *run, true);
}

} // namespace

void SendUpRun(KeySender& keys, qint16 count)
{
    SendRun(keys, QStringLiteral("UP"), count);
}

void SendDownRun(KeySender& keys, qint16 count)
{
    SendRun(keys, QStringLiteral("DOWN"), count);
}

void SendLeftRun(KeySender& keys, qint16 count)
{
    SendRun(keys, QStringLiteral("LEFT"), count);
}

void SendRightRun(KeySender& keys, qint16 count)
{
    SendRun(keys, QStringLiteral("RIGHT"), count);
}

} // namespace varno
