#pragma once

#include <QString>

#include <cstdio>
#include <cstdlib>

// A broken property is a finding: print what was expected and abort, so that libFuzzer
// saves the input as a crash.
#define FUZZ_CHECK(condition, ...)                                                          \
    do {                                                                                    \
        if (!(condition)) {                                                                 \
            std::fprintf(stderr, "FUZZ_CHECK failed at %s:%d: %s\n", __FILE__, __LINE__,    \
                         #condition);                                                       \
            std::fprintf(stderr, __VA_ARGS__);                                              \
            std::fputc('\n', stderr);                                                       \
            std::abort();                                                                   \
        }                                                                                   \
    } while (false)

// A text for the messages above, with its control characters escaped.
inline QByteArray Shown(const QString& text)
{
    QByteArray shown;
    for (const char c : text.toUtf8()) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '\\')
            shown += "\\x" + QByteArray::number(static_cast<unsigned char>(c), 16);
        else
            shown += c;
    }
    return shown;
}

// The fuzzer's bytes as a text, as a typed field or a file read as UTF-8 would hold them.
inline QString TextOf(const unsigned char* data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}
