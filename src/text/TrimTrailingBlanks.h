#pragma once

#include <QString>

namespace varno {

/// `text` with its trailing blanks (spaces only) removed.
QString TrimTrailingBlanks(const QString& text);

} // namespace varno
