#include "settings/KeyPace.h"

#include "platform/IniStore.h"
#include "settings/SettingsLayout.h"

#include <QStringList>

#include <cmath>
#include <optional>

namespace varno {

namespace {

/// A length in milliseconds from 0 to `maxMs`, in microseconds; nothing when the text is not one.
std::optional<std::chrono::microseconds> ReadMilliseconds(const QString& text, double maxMs)
{
    bool ok = false;
    const double ms = text.trimmed().toDouble(&ok);
    if (!ok || !(ms >= 0 && ms <= maxMs)) // false for NaN too
        return std::nullopt;
    return std::chrono::microseconds(std::llround(ms * 1000));
}

QString Milliseconds(std::chrono::microseconds length)
{
    return QString::number(static_cast<double>(length.count()) / 1000.0);
}

} // namespace

KeyPaceReading ReadKeyPace(IniStore& ini, const QString& settingsPath)
{
    KeyPaceReading reading;
    QStringList wrong;
    KeyPace read;
    const QStringList texts =
        ini.ReadEntries(settingsPath, settings::KeysSection(), {settings::HoldEntry(), settings::GapEntry()});
    const auto readEntry = [&](const QString& entry, const QString& value, double maxMs,
                               std::chrono::microseconds& into) {
        const QString text = value.trimmed();
        if (text.isEmpty())
            return;
        if (const auto length = ReadMilliseconds(text, maxMs)) {
            into = *length;
            return;
        }
        wrong << QStringLiteral("%1=%2 (a number of milliseconds from 0 to %3)").arg(entry, text, QString::number(maxMs));
    };
    readEntry(settings::HoldEntry(), texts.value(0), kMaxHoldMs, read.hold);
    readEntry(settings::GapEntry(), texts.value(1), kMaxGapMs, read.gap);
    if (wrong.isEmpty()) {
        reading.pace = read;
        return reading;
    }
    const KeyPace defaults;
    reading.problem = QStringLiteral("The key pace in section [Keys] of %1 is not valid:\n%2\n\n"
                                     "Keys are sent at the default pace: held %3 ms, %4 ms apart.")
                          .arg(settings::SettingsFileName(), wrong.join(u'\n'), Milliseconds(defaults.hold),
                               Milliseconds(defaults.gap));
    return reading;
}

} // namespace varno
