#include "platform/files/MappedStateFile.h"

#include <QDir>

#include <windows.h>

namespace varno {

namespace {

std::wstring NativePath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

} // namespace

char* MappedStateFile::Map(qsizetype size)
{
    Unmap();
    HANDLE file = CreateFileW(NativePath(path_).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    // A mapping of `size` bytes sets the new, empty file's length; its bytes start as zeros.
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(size), nullptr);
    if (mapping == nullptr) {
        CloseHandle(file);
        return nullptr;
    }
    void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, static_cast<SIZE_T>(size));
    if (view == nullptr) {
        CloseHandle(mapping);
        CloseHandle(file);
        return nullptr;
    }
    file_ = file;
    mapping_ = mapping;
    view_ = static_cast<char*>(view);
    size_ = size;
    return view_;
}

void MappedStateFile::Unmap()
{
    if (view_)
        UnmapViewOfFile(view_);
    if (mapping_)
        CloseHandle(static_cast<HANDLE>(mapping_));
    if (file_)
        CloseHandle(static_cast<HANDLE>(file_));
    view_ = nullptr;
    mapping_ = nullptr;
    file_ = nullptr;
    size_ = 0;
}

void MappedStateFile::Remove()
{
    Unmap();
    DeleteFileW(NativePath(path_).c_str());
}

} // namespace varno
