/*
 * Rounds a length to whole seconds first and splits the result by integer division, either into
 * clock digits or into an estimate in words.
 */
#include "text/DurationText.h"

#include <cmath>

namespace varno {

QString ClockText(double seconds)
{
    // NaN, infinities and negative lengths become 0 and show as "0:00"; llround takes halves
    // upwards here, so 59.5 gives "1:00".
    const qint64 whole = std::isfinite(seconds) && seconds > 0 ? std::llround(seconds) : 0;
    const qint64 hours = whole / 3600;
    const qint64 minutes = whole / 60 % 60;
    const qint64 rest = whole % 60;
    const QString tail = QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
    if (hours == 0)
        return QStringLiteral("%1:%2").arg(minutes).arg(tail);
    return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(tail);
}

QString AboutText(double seconds)
{
    const qint64 whole = std::isfinite(seconds) && seconds > 0 ? std::llround(seconds) : 0;
    const auto count = [](qint64 n, const char* one, const char* many) {
        return n == 1 ? QString::fromLatin1(one) : QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(many));
    };
    if (whole < 60)
        return QStringLiteral("about ") + count(std::max<qint64>(whole, 1), "a second", "seconds");
    // Rounded before the hour test, so 3570 seconds (59.5 minutes) become 60 and read "about an
    // hour", not "about 60 minutes".
    const qint64 minutes = std::llround(static_cast<double>(whole) / 60.0);
    if (minutes < 60)
        return QStringLiteral("about ") + count(minutes, "a minute", "minutes");
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    QString text = QStringLiteral("about ") + count(hours, "an hour", "hours");
    if (rest > 0)
        text += u' ' + count(rest, "a minute", "minutes");
    return text;
}

} // namespace varno
