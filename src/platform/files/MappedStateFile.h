#pragma once

#include "platform/StateFile.h"

#include <utility>

namespace varno {

/// The state file on this system's files (POSIX: mmap; Windows: a file mapping).
class MappedStateFile final : public StateFile {
public:
    explicit MappedStateFile(QString path) : path_(std::move(path)) {}
    ~MappedStateFile() override;

    QString Path() const override { return path_; }
    std::optional<QByteArray> Read(qsizetype maxSize) override;
    char* Map(qsizetype size) override;
    void Unmap() override;
    void Remove() override;

private:
    QString path_;
    char* view_ = nullptr;
    qsizetype size_ = 0;
    /// The system's handles of the open file and, on Windows, of its mapping.
    void* file_ = nullptr;
    void* mapping_ = nullptr;
};

} // namespace varno
