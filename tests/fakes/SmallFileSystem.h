#pragma once

#include <QByteArray>
#include <QString>

namespace varno::test {

/// A small tmpfs (64 KiB, or the options given) over a folder, which a test fills up to the last
/// byte; only root on Linux mounts one (on Windows none is ever mounted, and the tests that
/// need one skip).
class SmallFileSystem final {
public:
    explicit SmallFileSystem(const QString& folder, const char* options = "size=64k,mode=0755");
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool IsMounted() const { return mounted_; }

    /// Writes a filler file until the file system refuses another byte.
    bool Fill();
    void Free();

private:
    QByteArray folder_;
    bool mounted_ = false;
};

} // namespace varno::test
