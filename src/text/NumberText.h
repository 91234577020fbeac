#pragma once

#include <QString>
#include <QtGlobal>

namespace varno {

/// `value` in plain decimals, never in exponent form ("-10000000000000000", "0.00001"). A sum
/// carries about 15 significant digits of its larger operand (`scale`); the digits below those
/// are binary noise (-0.99999 + 1 is 0.00000999999999995449) and are dropped.
QString PlainDecimal(double value, double scale);


} // namespace varno
