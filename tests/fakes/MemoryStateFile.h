#pragma once

#include "platform/StateFile.h"

namespace varno::test {

/// The state file in memory: `bytes` is the file (nothing: there is none). A copy of it taken
/// while it is mapped is what a kill at that moment leaves behind.
class MemoryStateFile final : public StateFile {
public:
    std::optional<QByteArray> bytes;
    int maps = 0;

    QString Path() const override { return QStringLiteral("/memory/varno.place"); }
    std::optional<QByteArray> Read(qsizetype maxSize) override
    {
        if (!bytes)
            return std::nullopt;
        return bytes->left(maxSize + 1);
    }
    char* Map(qsizetype size) override
    {
        ++maps;
        bytes = QByteArray(size, '\0');
        return bytes->data();
    }
    void Unmap() override {}
    void Remove() override { bytes.reset(); }
};

} // namespace varno::test
