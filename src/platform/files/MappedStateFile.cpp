#include "platform/files/MappedStateFile.h"

#include <QFile>

// What does not differ between the systems; the mapping itself is each system's own
// (posix/PosixMappedStateFile.cpp, win32/files/Win32MappedStateFile.cpp).
namespace varno {

MappedStateFile::~MappedStateFile()
{
    Unmap();
}

std::optional<QByteArray> MappedStateFile::Read(qsizetype maxSize)
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(maxSize + 1);
}

} // namespace varno
