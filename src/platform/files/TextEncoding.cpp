/*
 * Sorts a settings file's bytes into an encoding, an opening mark and a body, and converts single
 * values and whole bodies between that encoding and Qt strings. DecodeText comes first and picks
 * the TextEncoding; Decode and Encode then handle pieces of the body, and FromWorkingForm turns
 * the edited body back into file bytes. UTF-16 is the one case where the body differs from the
 * file's own bytes, since it is held as UTF-8 in between.
 */
#include "platform/files/TextEncoding.h"

#include <QStringDecoder>

#include <algorithm>
#include <iterator>

namespace varno {

namespace {

// Windows-1252 at 0x80 ... 0x9F. The five bytes it leaves undefined stand for the C1 control
// of their number, as Windows reads them, so every byte reads and writes back as itself.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Each byte gives exactly one UTF-16 unit, so the text can be sized beforehand: 0x80 becomes
// U+20AC through the table, 0xE9 stays U+00E9.
QString FromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        *out++ = QChar(c >= 0x80 && c < 0xA0 ? kWindows1252High[c - 0x80] : char16_t(c));
    }
    return text;
}

std::optional<QByteArray> ToWindows1252(const QString& text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
            *out++ = static_cast<char>(unit);
            continue;
        }
        // The table is not sorted, hence the linear search; the index found gives the byte, as
        // U+2122 at index 25 gives 0x99. Surrogates are not in the table, so a character above
        // U+FFFF refuses the whole text.
        const char16_t* const begin = std::begin(kWindows1252High);
        const char16_t* const found = std::find(begin, std::end(kWindows1252High), unit);
        if (found == std::end(kWindows1252High))
            return std::nullopt;
        *out++ = static_cast<char>(0x80 + (found - begin));
    }
    return bytes;
}

QString FromUtf8(QByteArrayView bytes)
{
    // A byte-order mark inside a value is part of it; only the one that opens the file is not.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // decode() returns a lazy object, and storing it as a QString runs the conversion; hasError()
    // would know nothing before that. Being stateless, the decoder also counts a sequence cut off
    // at the end as an error.
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return FromWindows1252(bytes);
    return text;
}

const QByteArray kUtf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray kUtf16LEMark = QByteArrayLiteral("\xFF\xFE");
const QByteArray kUtf16BEMark = QByteArrayLiteral("\xFE\xFF");

// The UTF-16 units of `bytes`, and whether they are well-formed: an even count, every
// surrogate in a pair.
bool DecodeUtf16(QByteArrayView bytes, bool bigEndian, QString& text)
{
    // An odd last byte is dropped here and reported only after the loop, so the caller still gets
    // readable text.
    const qsizetype units = bytes.size() / 2;
    text.resize(units);
    QChar* out = text.data();
    for (qsizetype i = 0; i < units; ++i) {
        // Without the unsigned casts, a byte from 0x80 up could be sign-extended and overwrite the
        // other half of the unit.
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        out[i] = QChar(bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first));
    }
    if (bytes.size() % 2 != 0)
        return false;
    // A high surrogate directly followed by a low one is skipped as a pair: D83D DE00 passes,
    // while DE00 D83D fails at its first unit.
    for (qsizetype i = 0; i < units; ++i) {
        if (out[i].isHighSurrogate() && i + 1 < units && out[i + 1].isLowSurrogate())
            ++i;
        else if (out[i].isSurrogate())
            return false;
    }
    return true;
}

} // namespace

QString TextEncoding::Name() const
{
    switch (kind_) {
    case Kind::Utf8:
        return QStringLiteral("UTF-8");
    case Kind::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case Kind::Utf16BE:
        return QStringLiteral("UTF-16BE");
    case Kind::Windows1252:
        break;
    }
    return QStringLiteral("Windows-1252");
}

QString TextEncoding::Decode(QByteArrayView bytes) const
{
    // UTF-16 kinds take the UTF-8 path too, because their working form is UTF-8.
    return kind_ == Kind::Windows1252 ? FromWindows1252(bytes) : FromUtf8(bytes);
}

std::optional<QByteArray> TextEncoding::Encode(const QString& text) const
{
    if (kind_ == Kind::Windows1252)
        return ToWindows1252(text);
    return text.toUtf8();
}

// The mark is not added here, so a caller writing a file has to put it in front.
QByteArray TextEncoding::FromWorkingForm(const QByteArray& body) const
{
    if (kind_ != Kind::Utf16LE && kind_ != Kind::Utf16BE)
        return body;
    // A U+FEFF that opens the text after the mark is a character of the file like any other.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8.decode(body);
    QByteArray bytes(2 * text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    const bool bigEndian = kind_ == Kind::Utf16BE;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        // U+20AC splits into 0x20 and 0xAC, written as AC 20 in little-endian order.
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        *out++ = bigEndian ? high : low;
        *out++ = bigEndian ? low : high;
    }
    return bytes;
}

DecodedText DecodeText(const QByteArray& bytes)
{
    using Kind = TextEncoding::Kind;
    const bool little = bytes.startsWith(kUtf16LEMark);
    if (little || bytes.startsWith(kUtf16BEMark)) {
        DecodedText text{TextEncoding(little ? Kind::Utf16LE : Kind::Utf16BE), bytes.left(2), {}, false, {}};
        QString units;
        // The matched mark guarantees two bytes, so sliced(2) stays in range; a file holding just
        // the mark gives an empty, undamaged body.
        if (!DecodeUtf16(QByteArrayView(bytes).sliced(2), !little, units)) {
            text.damaged = true;
            text.damage = QStringLiteral("The file is damaged %1 text (an odd number of bytes or a "
                                         "broken surrogate pair).")
                              .arg(text.encoding.Name());
        }
        text.body = units.toUtf8();
        return text;
    }
    if (bytes.startsWith(kUtf8Mark))
        return {TextEncoding(Kind::Utf8), kUtf8Mark, bytes.mid(kUtf8Mark.size()), false, {}};
    // Plain ASCII counts as UTF-8, as does C3 A9, while a lone E9 makes the whole file
    // Windows-1252.
    return {TextEncoding(QByteArrayView(bytes).isValidUtf8() ? Kind::Utf8 : Kind::Windows1252), {}, bytes, false, {}};
}

} // namespace varno
