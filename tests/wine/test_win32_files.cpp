// The Windows file calls behind the settings files: replacing a file (ReplaceFileW and
// MoveFileExW, written through), the folders where Windows users keep the files, the first
// start's copy into a profile of any name, and the refusals in Windows' words.

#include "fakes/FakeDesktop.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileClaim.h"
#include "platform/files/FileIniStore.h"
#include "platform/files/SystemFolders.h"
#include "settings/InstanceLock.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLocations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>
#undef ReplaceFile

using namespace varno;
using namespace varno::test;
using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened reads as a marker instead of as no bytes, so a comparison fails
// visibly and a missing file is not taken for an empty one.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Opened without QIODevice::Text, as in ReadBytes, so the "\r\n" in the tests' literals reaches
// the disk and comes back byte for byte.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// For the wide Win32 calls, which keep names outside the ANSI code page whole. The returned string
// lives until the end of the full expression, so c_str() on it holds only within the call it is
// passed to.
std::wstring Native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// QDir leaves out hidden and system files unless asked, and a leftover with such an attribute must
// show up too. Sorting by name lets the result be compared with a fixed list; folders are not
// listed.
QStringList Listing(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// All tests share one temporary folder, which lives as long as this object; init() empties it of
// files before every test function and data row. Subfolders stay, which is why each profile row
// below makes its tree under a name of its own.
class TestWin32Files final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    QString path_;

private Q_SLOTS:
    void init()
    {
        QVERIFY(folder_.isValid());
        path_ = folder_.filePath(QStringLiteral("varno.ini"));
        for (const QString& name : Listing(folder_.path())) {
            // Windows refuses to delete a read-only file, and the read-only tests leave one
            // behind, so the attributes are reset first.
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
        // The listing, not only the content, is checked: a new file written beside the old one and
        // not cleared away would show here.
        QCOMPARE(Listing(folder_.path()), QStringList{QStringLiteral("varno.ini")});
    }

    void makesANewFile()
    {
        // init() has removed the file, so there is nothing to replace. ReplaceFileW fails without
        // an existing target, so this case needs another way to the same result.
        QVERIFY(ReplaceFile(path_, "[S]\r\nA=1\r\n").Saved());
        QCOMPARE(ReadBytes(path_), QByteArray("[S]\r\nA=1\r\n"));
        QCOMPARE(Listing(folder_.path()), QStringList{QStringLiteral("varno.ini")});
    }

    void keepsTheOldFilesAttributes()
    {
        WriteBytes(path_, "old");
        // Hidden is the attribute that proves something: Windows sets the archive attribute on
        // newly written files by itself, so finding that one afterwards would not show that it was
        // carried over.
        QVERIFY(SetFileAttributesW(Native(path_).c_str(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN));
        QVERIFY(ReplaceFile(path_, "new").Saved());
        QCOMPARE(ReadBytes(path_), QByteArray("new"));
        QVERIFY(GetFileAttributesW(Native(path_).c_str()) & FILE_ATTRIBUTE_HIDDEN);
    }

    void leavesAReadOnlyFileAsItWas()
    {
        WriteBytes(path_, "kept");
        QVERIFY(SetFileAttributesW(Native(path_).c_str(), FILE_ATTRIBUTE_READONLY));
        // The failure must name the read-only attribute as the cause, and the refusal must leave
        // both the content and the folder as they were.
        const WriteOutcome outcome = ReplaceFile(path_, "lost");
        QCOMPARE(outcome.failure, WriteOutcome::Failure::ReadOnlyFile);
        QCOMPARE(ReadBytes(path_), QByteArray("kept"));
        QCOMPARE(Listing(folder_.path()), QStringList{QStringLiteral("varno.ini")});
    }

    void saysAFolderIsMissing()
    {
        // The folder "gone" is never made. Besides the kind of failure, the outcome must carry a
        // text, since that is what a user can be shown.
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
        // Closed before the first check, because a failing QVERIFY returns from the function at
        // once; the handle would then stay open and keep init() from deleting the file for the
        // next test.
        CloseHandle(held);
        QVERIFY(!outcome.Saved());
        QCOMPARE(ReadBytes(path_), QByteArray("kept"));
        QCOMPARE(Listing(folder_.path()), QStringList{QStringLiteral("varno.ini")});
    }

    void leavesAFileWithOtherNamesAlone()
    {
        WriteBytes(path_, "kept");
        const QString other = folder_.filePath(QStringLiteral("other.ini"));
        // A hard link gives one file two names. Putting a new file under one name would leave the
        // other with the old content, so the replacement is refused and both names must still read
        // "kept".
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
        // A second claim is refused even within one process, so this object can play the other
        // varno.
        FileClaim second;
        QCOMPARE(second.Take(path_), FileClaim::Result::HeldElsewhere);
        const WriteOutcome two = ReplaceFile(path_, "two");
        QVERIFY2(two.Saved(), qPrintable(two.reason));
        // Replaced a second time while claimed, because the file now being replaced is itself one
        // the claim had to move to.
        QVERIFY(ReplaceFile(path_, "three").Saved());
        QCOMPARE(ReadBytes(path_), QByteArray("three"));
        // Still ours, on the file now there.
        QCOMPARE(second.Take(path_), FileClaim::Result::HeldElsewhere);
        QCOMPARE(Listing(folder_.path()), QStringList{QStringLiteral("varno.ini")});
    }

    void removesOnlyItsOwnLeftovers()
    {
        WriteBytes(path_, "kept");
        // The first two are expected to go: a leading dot, the file's name and six characters,
        // with or without ".old". The third ends in eight characters and the fourth lacks the
        // leading dot, so both stay, as does the settings file itself.
        for (const char* name : {".varno.ini.ab12cd", ".varno.ini.zz99aa.old", ".varno.ini.toolong1", "varno.ini.ab12cd"})
            WriteBytes(folder_.filePath(QLatin1String(name)), "x");
        QCOMPARE(RemoveLeftoverNewFiles(path_), 2);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(Listing(folder_.path()), (QStringList{QStringLiteral(".varno.ini.toolong1"), QStringLiteral("varno.ini"),
                                                       QStringLiteral("varno.ini.ab12cd")}));
    }

    void iniStoreSavesThroughIt()
    {
        WriteBytes(path_, "; mine\r\n[Window]\r\nTop=1\r\n");
        FileIniStore store;
        // Only the value may change: the user's comment line and the "\r\n" line ends must come
        // through as they were.
        QVERIFY(store.WriteEntry(path_, QStringLiteral("Window"), QStringLiteral("Top"), QStringLiteral("2")));
        QCOMPARE(ReadBytes(path_), QByteArray("; mine\r\n[Window]\r\nTop=2\r\n"));
        // The name matched without regard to case, as Windows' own file system does.
        QCOMPARE(FindFileNamed(folder_.path(), QStringLiteral("VARNO.INI")), std::optional<QString>(path_));
    }

    void foldersAreWindowsOwn()
    {
        wchar_t windows[MAX_PATH + 1] = {};
        QVERIFY(GetWindowsDirectoryW(windows, MAX_PATH + 1) > 0);
        // Compared in lower case and with Qt's separators, since Windows may spell the same folder
        // with other capitals and gives it with backslashes.
        QCOMPARE(SystemSettingsFolder().toLower(), QDir::fromNativeSeparators(QString::fromWCharArray(windows)).toLower());
        const QString appData = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
        // Without this check an unset APPDATA would make the next line compare with a bare
        // "/varno".
        QVERIFY(!appData.isEmpty());
        QCOMPARE(UserSettingsFolder().toLower(), (appData + QStringLiteral("/varno")).toLower());

        const SettingsFolders folders = SettingsFolders::ForThisProgram();
        QCOMPARE(folders.systemFolder, SystemSettingsFolder());
        QCOMPARE(folders.userFolder, UserSettingsFolder());
        // An installed varno keeps its defaults in "defaults" beside the executable.
        QCOMPARE(folders.defaultsFolder, QCoreApplication::applicationDirPath() + QStringLiteral("/defaults"));
    }

    // The first start copies the defaults into the user's folder under a profile of any name:
    // Windows' own wide names, also outside the ANSI code page.
    void firstStartCopiesIntoAnyProfile_data()
    {
        // The names range from plain ASCII over an umlaut with a space to Japanese and an emoji,
        // which takes two UTF-16 units and so shows up code that cuts names by the unit.
        QTest::addColumn<QString>("profile");
        QTest::newRow("plain") << u"plain"_s;
        QTest::newRow("Jürgen") << u"Jürgen Müller"_s;
        QTest::newRow("日本") << u"日本"_s;
        QTest::newRow("😀") << u"😀"_s;
    }
    void firstStartCopiesIntoAnyProfile()
    {
        QFETCH(QString, profile);
        QTemporaryDir exe;
        QTemporaryDir defaults;
        WriteBytes(defaults.filePath(u"varno.ini"_s), "[Window]\r\nTop=1\r\n");
        WriteBytes(defaults.filePath(u"rado.ini"_s), "[Objects]\r\n");
        // Nothing below folder_ exists yet under this name, so the copy has to make the whole
        // chain of folders and not just the last one.
        const QString second = folder_.filePath(profile + u"/AppData/Roaming/varno"_s);
        const SettingsFolders folders{exe.path(), second, defaults.path()};

        const FirstRunCopy copy = CopyInstalledDefaults(folders);

        QVERIFY2(copy.problems.isEmpty(), qPrintable(copy.problems.values().join(u'\n')));
        // With no copy made, value_or gives an empty string, which differs from the expected
        // folder and fails the comparison with both values shown.
        QCOMPARE(copy.copiedTo.value_or(QString()), second);
        QCOMPARE(ReadBytes(second + u"/varno.ini"_s), QByteArray("[Window]\r\nTop=1\r\n"));
        EventLog log;
        RecordingMessageBoxes boxes(log);
        const auto paths = LocateSettingsFiles(folders, boxes);
        QVERIFY(paths);
        QCOMPARE(paths->settingsPath, second + u"/varno.ini"_s);
        // The folder by its wide name: the system finds it so.
        QVERIFY(GetFileAttributesW(Native(second + u"/rado.ini"_s).c_str()) != INVALID_FILE_ATTRIBUTES);
    }

    // A first start that cannot copy says in the box which folder and why.
    void firstStartThatCannotCopySaysWhyInTheBox()
    {
        QTemporaryDir exe;
        QTemporaryDir defaults;
        WriteBytes(defaults.filePath(u"varno.ini"_s), "[Window]\r\n");
        const QString blocked = folder_.filePath(u"日本 is a file"_s);
        // A plain file in the folder's place makes the failure certain whatever rights the test
        // runs with, as no folder can be made below a file.
        WriteBytes(blocked, "a file where the folder should be");
        const SettingsFolders folders{exe.path(), blocked + u"/varno"_s, defaults.path()};
        const FirstRunCopy copy = CopyInstalledDefaults(folders);
        EventLog log;
        RecordingMessageBoxes boxes(log);
        // The copy's outcome is handed on, so that the one box can say both that the settings are
        // missing and why the copy failed.
        QVERIFY(!LocateSettingsFiles(folders, boxes, nullptr, &copy));
        QCOMPARE(boxes.messages.size(), 1);
        const QString box = boxes.messages.front();
        QVERIFY2(box.startsWith(u"VARNO.INI must be in the same folder"_s), qPrintable(box));
        QVERIFY2(box.contains(u"could not make the folder "_s + QDir::toNativeSeparators(blocked) + u"\\varno: "_s),
                 qPrintable(box));
        // No forward slash anywhere in the text shows that every path in it was turned to Windows'
        // separators, not only the one checked above.
        QVERIFY2(!box.contains(u'/'), qPrintable(box));
    }

    // Each refused save in Windows' words: the path with Windows' separators, and what a
    // Windows user does about it.
    void refusedSavesSpeakWindows_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QStringList>("advice");
        QTest::newRow("read-only") << u"read-only"_s << QStringList{u"Properties"_s, u"Read-only box"_s};
        // The first letter of "Another" is left out, so the words match at the start of a sentence
        // as well as within one.
        QTest::newRow("held open")
            << u"held open"_s << QStringList{u"nother program has varno.ini open: close it, then try again"_s};
    }
    void refusedSavesSpeakWindows()
    {
        QFETCH(QString, held);
        QFETCH(QStringList, advice);
        const QByteArray before = "[Window]\r\nTop=1\r\n";
        WriteBytes(path_, before);
        // Stays invalid in the read-only row, where no handle is opened; the check after the write
        // closes only a real one.
        HANDLE holder = INVALID_HANDLE_VALUE;
        if (held == u"read-only"_s) {
            QVERIFY(SetFileAttributesW(Native(path_).c_str(), FILE_ATTRIBUTE_READONLY));
        } else {
            // As Notepad and others hold a file: reads shared, no deleting or renaming.
            holder = CreateFileW(Native(path_).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
            QVERIFY(holder != INVALID_HANDLE_VALUE);
        }
        FileIniStore store;
        EventLog log;
        RecordingMessageBoxes boxes(log);
        SettingsFile file(store, boxes, path_);
        // The write runs while the file is still held. The handle is closed before the checks, so
        // a failing one cannot leave the file locked for the next row.
        const bool saved = file.Write(u"the window's place"_s, u"Window"_s, {{u"Top"_s, u"2"_s}});
        if (holder != INVALID_HANDLE_VALUE)
            CloseHandle(holder);
        QVERIFY(!saved);
        QCOMPARE(ReadBytes(path_), before);
        QCOMPARE(boxes.messages.size(), 1);
        const QString box = boxes.messages.front();
        QVERIFY2(box.contains(u"File: "_s + QDir::toNativeSeparators(path_) + u'\n'), qPrintable(box));
        for (const QString& words : advice)
            QVERIFY2(box.contains(words), qPrintable(box));
        // Advice meant for Unix, a chmod command or a path under "~/", must not reach a Windows
        // user.
        QVERIFY2(!box.contains(u"chmod"_s) && !box.contains(u"~/"_s), qPrintable(box));
    }

    // A settings file held at start: by another varno (its claim), or by another program that
    // keeps every reader off, each named as it is.
    void fileHeldAtStartNamesWhoHoldsIt()
    {
        WriteBytes(path_, "[Window]\r\n");
        {
            // The block ends the life of the claim and the lock before the open below, which asks
            // for the file exclusively and fails while another handle has it open for reading or
            // writing.
            FileClaim other;
            QCOMPARE(other.Take(path_), FileClaim::Result::Claimed);
            InstanceLock lock;
            QCOMPARE(lock.TryClaim(path_), InstanceLock::Claim::HeldByAnother);
        }
        // Share mode 0 lets no one else open the file, not even to read, so the lock cannot get at
        // it at all.
        const HANDLE holder = CreateFileW(Native(path_).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY(holder != INVALID_HANDLE_VALUE);
        InstanceLock lock;
        const InstanceLock::Claim claim = lock.TryClaim(path_);
        // The text is fetched before the handle is closed and checked afterwards, so it describes
        // the moment of the refusal.
        const QString text = lock.FailureText();
        CloseHandle(holder);
        // A result of its own, apart from HeldByAnother: the user is told to close another
        // program, not to look for a second varno.
        QCOMPARE(claim, InstanceLock::Claim::NotTaken);
        QVERIFY2(text.startsWith(u"Another program has varno.ini open: close it, then try again."_s), qPrintable(text));
        QVERIFY2(text.contains(QDir::toNativeSeparators(path_)), qPrintable(text));
        QVERIFY2(!text.contains(u"another varno"_s), qPrintable(text));
    }

    // The status note after a first start names the folder as Windows users write it.
    void shownFolderIsWindowsOwn()
    {
        QCOMPARE(ShownFolder(UserSettingsFolder()), u"%APPDATA%\\varno"_s);
        // A folder outside the user's settings has no variable to stand for it, so only its
        // separators change.
        QCOMPARE(ShownFolder(u"C:/Program Files/varno"_s), u"C:\\Program Files\\varno"_s);
    }
};

// Needs no display, yet still makes the QCoreApplication that applicationDirPath() relies on.
QTEST_GUILESS_MAIN(TestWin32Files)
#include "test_win32_files.moc"
