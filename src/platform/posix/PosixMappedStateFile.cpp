#include "platform/files/MappedStateFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varno {

char* MappedStateFile::Map(qsizetype size)
{
    Unmap();
    const QByteArray name = QFile::encodeName(path_);
    // Our own file: a link planted in its place is not followed.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || ::ftruncate(fd, 0) != 0 || ::ftruncate(fd, size) != 0) {
        ::close(fd);
        return nullptr;
    }
    void* view = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // The mapping keeps the file; the descriptor is not needed any more.
    ::close(fd);
    if (view == MAP_FAILED)
        return nullptr;
    view_ = static_cast<char*>(view);
    size_ = size;
    return view_;
}

void MappedStateFile::Unmap()
{
    if (!view_)
        return;
    ::munmap(view_, static_cast<size_t>(size_));
    view_ = nullptr;
    size_ = 0;
}

void MappedStateFile::Remove()
{
    Unmap();
    ::unlink(QFile::encodeName(path_).constData());
}

} // namespace varno
