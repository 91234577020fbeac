#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace varno {

class KeySender;

/// The key string of one key run of `keyName` ("RIGHT") with `count` presses: "{RIGHT}" for 1,
/// "{RIGHT n}" for 2 ... 50 and 60, and nothing for every other count.
std::optional<QString> KeyRunString(const QString& keyName, qint16 count);

/// The four key runs: each sends its arrow `count` times as one key string with wait, or
/// nothing when the count is not one the runs accept. They do not yield.
void SendUpRun(KeySender& keys, qint16 count);
void SendDownRun(KeySender& keys, qint16 count);
void SendLeftRun(KeySender& keys, qint16 count);
void SendRightRun(KeySender& keys, qint16 count);

} // namespace varno
