#pragma once

#include <QString>

namespace varno {

/// A length of time as a clock shows it: "0:07", "21:04", "2:10:05" (minutes and seconds,
/// hours in front from an hour on), rounded to the nearest second.
QString ClockText(double seconds);

/// A length of time in words, as an estimate: "about 40 seconds", "about a minute", "about 21
/// minutes", "about 2 hours 10 minutes". Seconds count up to a minute, minutes up to an hour.
QString AboutText(double seconds);

} // namespace varno
