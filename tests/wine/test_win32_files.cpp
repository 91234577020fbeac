// The Windows file calls behind the settings files: replacing a file (ReplaceFileW and
// MoveFileExW, written through), and the folders where Windows users keep the files.

#include "platform/files/AtomicFile.h"
#include "platform/files/FileClaim.h"
#include "platform/files/FileIniStore.h"
#include "platform/files/SystemFolders.h"
#include "settings/SettingsFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>
#undef ReplaceFile

using namespace varno;

namespace {

// A file that cannot be opened gives a text of its own, so a comparison tells it apart from an
// empty file.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// QVERIFY and QCOMPARE need a function returning void. A failure leaves only this helper: the test
// is marked as failed, but its caller goes on.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// For the Win32 calls ending in W, which take wide strings. The result is a temporary, so its
// c_str() holds only until the end of the statement it is used in.
std::wstring Native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// Hidden and system files are listed too, so that a forgotten temporary file cannot escape the
// checks; sorting by name gives the lists a fixed order.
QStringList Listing(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestWin32Files final : public QObject {
    Q_OBJECT

private:
    // One folder serves all the tests of the class, so init has to empty it before each.
    QTemporaryDir folder_;
    QString path_;

private Q_SLOTS:
    void init()
    {
        QVERIFY(folder_.isValid());
        path_ = folder_.filePath(QStringLiteral("varno.ini"));
        for (const QString& name : Listing(folder_.path())) {
            // Windows refuses to delete a read-only file, and a test below leaves one behind; its
            // attributes are reset first.
            SetFileAttributesW(Native(folder_.filePath(name)).c_str(), FILE_ATTRIBUTE_NORMAL);
            QFile::remove(folder_.filePath(name));
        }
    }

    void replacesTheFileAndLeavesNothingBeside()
    {
        WriteBytes(path_, "[Window]\r\nTop=1\r\n");
        const QByteArray next("[Window]\r\nTop=2\r\n");
        QVERIFY(ReplaceFile(path_, next).Saved());
        QCOMPARE(ReadBytes(path_), next);
        // The whole folder is compared, not just the file, so a temporary or backup file left by
        // the replacement would fail the test.
        QCOMPARE(Listing(folder_.path()), QStringList{QStringLiteral("varno.ini")});
    }

    void makesANewFile()
    {
        // The folder is empty after init, so here there is no old file to replace.
        QVERIFY(ReplaceFile(path_, "[S]\r\nA=1\r\n").Saved());
        QCOMPARE(ReadBytes(path_), QByteArray("[S]\r\nA=1\r\n"));
        QCOMPARE(Listing(folder_.path()), QStringList{QStringLiteral("varno.ini")});
    }

    void keepsTheOldFilesAttributes()
    {
        WriteBytes(path_, "old");
        QVERIFY(SetFileAttributesW(Native(path_).c_str(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN));
        QVERIFY(ReplaceFile(path_, "new").Saved());
        QCOMPARE(ReadBytes(path_), QByteArray("new"));
        // Only the hidden bit is checked: Windows gives new files the archive bit anyway, so that
        // one would prove nothing about attributes carried over.
        QVERIFY(GetFileAttributesW(Native(path_).c_str()) & FILE_ATTRIBUTE_HIDDEN);
    }

    void leavesAReadOnlyFileAsItWas()
    {
        WriteBytes(path_, "kept");
        QVERIFY(SetFileAttributesW(Native(path_).c_str(), FILE_ATTRIBUTE_READONLY));
        const WriteOutcome outcome = ReplaceFile(path_, "lost");
        QCOMPARE(outcome.failure, WriteOutcome::Failure::ReadOnlyFile);
        QCOMPARE(ReadBytes(path_), QByteArray("kept"));
        // A refusal must leave no half-made new file either.
        QCOMPARE(Listing(folder_.path()), QStringList{QStringLiteral("varno.ini")});
    }

    void saysAFolderIsMissing()
    {
        // The folder "gone" is never made; the writer must report that and not create it.
        const WriteOutcome outcome = ReplaceFile(folder_.filePath(QStringLiteral("gone/varno.ini")), "x");
        QCOMPARE(outcome.failure, WriteOutcome::Failure::FolderMissing);
        QVERIFY(!outcome.reason.isEmpty());
    }

    void keepsAFileAnotherProgramHoldsOpen()
    {
        WriteBytes(path_, "kept");
        // Notepad and others share reads only: the file may be neither replaced nor deleted.
        const HANDLE held = CreateFileW(Native(path_).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY(held != INVALID_HANDLE_VALUE);
        const WriteOutcome outcome = ReplaceFile(path_, "lost");
        // Closed before the first check, because a failing check leaves the test at once and the
        // open handle would then keep init from deleting the file for the next test.
        CloseHandle(held);
        QVERIFY(!outcome.Saved());
        QCOMPARE(ReadBytes(path_), QByteArray("kept"));
        QCOMPARE(Listing(folder_.path()), QStringList{QStringLiteral("varno.ini")});
    }

    void leavesAFileWithOtherNamesAlone()
    {
        WriteBytes(path_, "kept");
        const QString other = folder_.filePath(QStringLiteral("other.ini"));
        // Both names now lead to the same file. Putting a new file under one of them would leave
        // the other with the old content, so the replacement must refuse.
        QVERIFY(CreateHardLinkW(Native(other).c_str(), Native(path_).c_str(), nullptr));
        QCOMPARE(ReplaceFile(path_, "lost").failure, WriteOutcome::Failure::OtherLinks);
        QCOMPARE(ReadBytes(path_), QByteArray("kept"));
        QCOMPARE(ReadBytes(other), QByteArray("kept"));
    }

    void claimGoesOverToTheNewFile()
    {
        WriteBytes(path_, "one");
        FileClaim claim;
        QCOMPARE(claim.Take(path_), FileClaim::Result::Claimed);
        FileClaim second;
        // A claim excludes others even within the same process, which lets this test ask through a
        // second object whether the first still holds.
        QCOMPARE(second.Take(path_), FileClaim::Result::HeldElsewhere);
        const WriteOutcome two = ReplaceFile(path_, "two");
        QVERIFY2(two.Saved(), qPrintable(two.reason));
        // The second replacement meets the file the first one put there, so it shows that the
        // claim can move more than once.
        QVERIFY(ReplaceFile(path_, "three").Saved());
        QCOMPARE(ReadBytes(path_), QByteArray("three"));
        // Still ours, on the file now there.
        QCOMPARE(second.Take(path_), FileClaim::Result::HeldElsewhere);
        // Neither the claim nor the two replacements may leave a file of their own in the folder.
        QCOMPARE(Listing(folder_.path()), QStringList{QStringLiteral("varno.ini")});
    }

    void removesOnlyItsOwnLeftovers()
    {
        WriteBytes(path_, "kept");
        for (const char* name : {".varno.ini.ab12cd", ".varno.ini.zz99aa.old", ".varno.ini.toolong1", "varno.ini.ab12cd"})
            WriteBytes(folder_.filePath(QLatin1String(name)), "x");
        // The two removed names are a dot, the file's name, a dot and six characters, one with
        // ".old" after them. The name with an eight-character ending and the one without the
        // leading dot stay, as does the file itself.
        QCOMPARE(RemoveLeftoverNewFiles(path_), 2);
        QCOMPARE(Listing(folder_.path()), (QStringList{QStringLiteral(".varno.ini.toolong1"), QStringLiteral("varno.ini"),
                                                       QStringLiteral("varno.ini.ab12cd")}));
    }

    void iniStoreSavesThroughIt()
    {
        WriteBytes(path_, "; mine\r\n[Window]\r\nTop=1\r\n");
        FileIniStore store;
        // Only the value changes: the comment line, the section and the line endings must come
        // back byte for byte.
        QVERIFY(store.WriteEntry(path_, QStringLiteral("Window"), QStringLiteral("Top"), QStringLiteral("2")));
        QCOMPARE(ReadBytes(path_), QByteArray("; mine\r\n[Window]\r\nTop=2\r\n"));
        // The name matched without regard to case, as Windows' own file system does.
        QCOMPARE(FindFileNamed(folder_.path(), QStringLiteral("VARNO.INI")), std::optional<QString>(path_));
    }

    void foldersAreWindowsOwn()
    {
        wchar_t windows[MAX_PATH + 1] = {};
        // The call returns 0 on failure, and otherwise the length of the path.
        QVERIFY(GetWindowsDirectoryW(windows, MAX_PATH + 1) > 0);
        // Both sides are brought to forward slashes and lower case, since the same Windows folder
        // may be spelt in different ways.
        QCOMPARE(SystemSettingsFolder().toLower(), QDir::fromNativeSeparators(QString::fromWCharArray(windows)).toLower());
        const QString appData = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
        QVERIFY(!appData.isEmpty());
        QCOMPARE(UserSettingsFolder().toLower(), (appData + QStringLiteral("/varno")).toLower());

        // The program's own set of folders must agree with the two functions checked above.
        const SettingsFolders folders = SettingsFolders::ForThisProgram();
        QCOMPARE(folders.systemFolder, SystemSettingsFolder());
        QCOMPARE(folders.secondFolder, UserSettingsFolder());
        // An installed varno keeps its defaults in "defaults" beside the executable.
        QCOMPARE(folders.defaultsFolder, QCoreApplication::applicationDirPath() + QStringLiteral("/defaults"));
    }
};

QTEST_GUILESS_MAIN(TestWin32Files)
#include "test_win32_files.moc"
