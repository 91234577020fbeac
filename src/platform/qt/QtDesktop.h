#pragma once

#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramEnd.h"

#include <QPointer>

class QWidget;

namespace varno {

/// The system clipboard through Qt.
class QtClipboard final : public Clipboard {
public:
    void Clear() override;
    void SetText(const QString& text) override;
};

/// Modal Qt message boxes over the main window.
class QtMessageBoxes final : public MessageBoxes {
public:
    /// The window the boxes are modal to (none before the main window exists).
    void SetParent(QWidget* parent) { parent_ = parent; }

    void ShowMessage(const QString& text) override;
    Answer AskYesNoCancel(const QString& text, const QString& caption) override;
    Answer AskYesNo(const QString& text, const QString& caption) override;

private:
    QPointer<QWidget> parent_;
};

/// The local clock of the machine.
class SystemClock final : public Clock {
public:
    QDateTime Now() override;
};

/// Ends the process at once, skipping every handler still on the stack.
class ExitProgramEnd final : public ProgramEnd {
public:
    void EndWith(int exitStatus, const QString& note) override;
};

} // namespace varno
