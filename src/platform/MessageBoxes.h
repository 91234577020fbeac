#pragma once

#include <QString>

namespace varno {

enum class Answer { Yes, No, Cancel };

/// Modal message boxes; the caller goes on when the user has closed them.
class MessageBoxes {
public:
    MessageBoxes() = default;
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;
    virtual ~MessageBoxes() = default;

    /// The text with a single OK button, captioned "VARNO".
    virtual void ShowMessage(const QString& text) = 0;
    /// A question with the buttons Yes, No and Cancel under its own caption.
    virtual Answer AskYesNoCancel(const QString& text, const QString& caption) = 0;
    /// A question with the buttons Yes (the default, taken by Return) and No (taken by Escape)
    /// under its own caption; never Cancel.
    virtual Answer AskYesNo(const QString& text, const QString& caption)
    {
        return AskYesNoCancel(text, caption) == Answer::Yes ? Answer::Yes : Answer::No;
    }
};

} // namespace varno
