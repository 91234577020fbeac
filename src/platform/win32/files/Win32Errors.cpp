/*
 * Turns a Windows error code into readable text, falling back to the bare number when the system
 * supplies no message.
 */
#include "platform/win32/files/Win32Errors.h"

namespace varno::win32 {

QString SystemText(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString message = length > 0 ? QString::fromWCharArray(text, static_cast<int>(length)).trimmed()
                                 : QStringLiteral("Windows error %1").arg(code);
    // FormatMessageW allocated this buffer; after a failure the pointer is still null, which
    // LocalFree accepts.
    LocalFree(text);
    return message;
}

} // namespace varno::win32
