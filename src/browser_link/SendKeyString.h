#pragma once

#include "platform/KeySender.h"

#include <QString>

namespace varno {

/// Types a key string in the notation of KeyNotation.h through `sender`: all of it, or, when it
/// is malformed, nothing at all (Malformed).
SendOutcome SendKeyString(KeySender& sender, const QString& keys, bool wait);

} // namespace varno
