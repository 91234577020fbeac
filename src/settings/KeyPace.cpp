#include "settings/KeyPace.h"

#include "platform/IniStore.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLayout.h"

#include <QStringList>

#include <algorithm>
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
    // Scaled before rounding, so fractions of a millisecond count: "12.5" gives 12500
    // microseconds.
    return std::chrono::microseconds(std::llround(ms * 1000));
}

QString Milliseconds(std::chrono::microseconds length)
{
    return QString::number(static_cast<double>(length.count()) / 1000.0);
}

/// A number of seconds from 0 to `maxS`; nothing when the text is not one.
std::optional<double> ReadSeconds(const QString& text, double maxS)
{
    bool ok = false;
    const double seconds = text.trimmed().toDouble(&ok);
    if (!ok || !(seconds >= 0 && seconds <= maxS))
        return std::nullopt;
    return seconds;
}

} // namespace

PaceChoice ChoiceOf(const KeyPacing& pace)
{
    if (pace == KeyPacing{})
        return PaceChoice::Fast;
    return pace == kCarefulPace ? PaceChoice::Careful : PaceChoice::AsInFile;
}

KeyPacing PaceOf(PaceChoice choice, const KeyPacing& filePace)
{
    switch (choice) {
    case PaceChoice::Fast:
        return KeyPacing{};
    case PaceChoice::Careful:
        return kCarefulPace;
    case PaceChoice::AsInFile:
        break;
    }
    return filePace;
}

QString PaceChoiceName(PaceChoice choice)
{
    switch (choice) {
    case PaceChoice::Fast:
        return QStringLiteral("Fast");
    case PaceChoice::Careful:
        return QStringLiteral("Careful");
    case PaceChoice::AsInFile:
        break;
    }
    return QStringLiteral("As in ") + settings::SettingsFileName();
}

PaceChoice NextPaceChoice(PaceChoice choice, const KeyPacing& filePace)
{
    switch (choice) {
    case PaceChoice::Fast:
        return PaceChoice::Careful;
    case PaceChoice::Careful:
        return ChoiceOf(filePace) == PaceChoice::AsInFile ? PaceChoice::AsInFile : PaceChoice::Fast;
    case PaceChoice::AsInFile:
        break;
    }
    return PaceChoice::Fast;
}

bool SaveKeyPace(SettingsFile& file, const KeyPacing& pace)
{
    return file.Write(QStringLiteral("the key pace"), settings::KeysSection(),
                      {{settings::HoldEntry(), Milliseconds(pace.hold)}, {settings::GapEntry(), Milliseconds(pace.gap)}});
}

std::chrono::microseconds TimeOfKeys(qint64 keys, const KeyPacing& pace)
{
    return std::max<qint64>(keys, 0) * (pace.hold + pace.gap);
}

KeyPaceReading ReadKeyPace(IniStore& ini, const QString& settingsPath)
{
    KeyPaceReading reading;
    QStringList wrong;
    KeyPacing read;
    const QStringList texts = ini.ReadEntries(settingsPath, settings::KeysSection(),
                                              {settings::HoldEntry(), settings::GapEntry(),
                                               settings::ConfirmLongerThanEntry()});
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
    QStringList problems;
    if (wrong.isEmpty()) {
        reading.pace = read;
    } else {
        const KeyPacing defaults;
        problems << QStringLiteral("The key pace in section [Keys] of %1 is not valid:\n%2\n\n"
                                   "Keys are sent at the default pace: held %3 ms, %4 ms apart.")
                        .arg(settings::SettingsFileName(), wrong.join(u'\n'), Milliseconds(defaults.hold),
                             Milliseconds(defaults.gap));
    }
    if (const QString confirm = texts.value(2).trimmed(); !confirm.isEmpty()) {
        if (const auto seconds = ReadSeconds(confirm, kMaxConfirmLongerThanS)) {
            reading.confirmLongerThanS = *seconds;
        } else {
            problems << QStringLiteral("%1=%2 in section [Keys] of %3 is not a number of seconds from 0 to "
                                       "%4 (0: never ask).\n\nA run that takes longer than %5 seconds asks "
                                       "before it starts.")
                            .arg(settings::ConfirmLongerThanEntry(), confirm, settings::SettingsFileName(),
                                 QString::number(kMaxConfirmLongerThanS),
                                 QString::number(kDefaultConfirmLongerThanS));
        }
    }
    reading.problem = problems.join(QStringLiteral("\n\n"));
    return reading;
}

} // namespace varno
