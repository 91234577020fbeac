#pragma once

#include <QString>

namespace varno {

/// The desktop's shared clipboard, holding text.
class Clipboard {
public:
    Clipboard() = default;
    Clipboard(const Clipboard&) = delete;
    Clipboard& operator=(const Clipboard&) = delete;
    virtual ~Clipboard() = default;

    /// Empties the clipboard.
    virtual void Clear() = 0;
    /// Puts `text` on the clipboard; what was there before is gone.
    virtual void SetText(const QString& text) = 0;
};

} // namespace varno
