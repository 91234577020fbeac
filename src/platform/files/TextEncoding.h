#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace varno {

/// The encoding of a settings file, as the line editor of FileIniStore meets it.
///
/// The editor works on a "working form" of the file's text in which every line break, "[",
/// "]", "=", ";", "#", blank and tab is the ASCII byte: the file's own bytes for UTF-8 and
/// Windows-1252, and UTF-8 for a UTF-16 file, which is converted back when written. Valid
/// UTF-16 survives the round trip unit for unit, so untouched lines keep their bytes.
class TextEncoding final {
public:
    enum class Kind { Utf8, Utf16LE, Utf16BE, Windows1252 };

    explicit TextEncoding(Kind kind = Kind::Utf8) : kind_(kind) {}

    Kind kind() const { return kind_; }
    /// As the messages name it: "UTF-8", "UTF-16LE", "UTF-16BE", "Windows-1252".
    QString Name() const;

    /// Text of the working form. In a UTF-8 file a value that is not valid UTF-8 (possible only
    /// after a byte-order mark) is read as Windows-1252.
    QString Decode(QByteArrayView bytes) const;
    /// `text` in the working form; nothing when the encoding cannot hold one of its characters.
    std::optional<QByteArray> Encode(const QString& text) const;
    /// The file's bytes (without the mark) of a body in the working form.
    QByteArray FromWorkingForm(const QByteArray& body) const;

private:
    Kind kind_;
};

/// A file's bytes, taken apart for the line editor.
struct DecodedText {
    TextEncoding encoding;
    /// The byte-order mark as it opened the file; empty when there was none.
    QByteArray mark;
    /// The text after the mark, in the working form.
    QByteArray body;
    /// True for a UTF-16 file that does not convert back to its own bytes (an odd length, a
    /// lone surrogate); it reads as well as it can and is never written.
    bool damaged = false;
    QString damage;
};

/// The encoding of `bytes`: by its byte-order mark (UTF-8, UTF-16LE, UTF-16BE); otherwise UTF-8
/// when the bytes are valid UTF-8, and Windows-1252 when they are not. No bytes are UTF-8.
DecodedText DecodeText(const QByteArray& bytes);

} // namespace varno
