// Saves of real files that must respect them: protected files left alone, owner, group and mode
// kept, links followed, untouched entries byte for byte, a lying count, the leftovers of killed
// saves, and the claim of one program on its settings file.
#include "fakes/GuiFixture.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileClaim.h"
#include "platform/files/FileIniStore.h"
#include "settings/InstanceLock.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLocations.h"
#include "settings/TeleMaticList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace varno;
using namespace varno::test;
using namespace Qt::StringLiterals;

namespace {

const QByteArray kFile = "[Window]\nTop=1\n";

struct stat StatOf(const QString& path)
{
    struct stat file {};
    ::lstat(QFile::encodeName(path).constData(), &file);
    return file;
}

QStringList Hidden(const QString& folder)
{
    return QDir(folder).entryList(QDir::Hidden | QDir::Files | QDir::System).filter(QStringLiteral(".varno"));
}

uid_t Nobody()
{
    const passwd* user = ::getpwnam("nobody");
    return user != nullptr ? user->pw_uid : uid_t(65534);
}

// Runs this process as the user nobody while it lives, when `when` (root only; the real user
// stays root, so the end of it comes back).
class AsNobody final {
public:
    explicit AsNobody(bool when) : active_(when && ::geteuid() == 0 && ::seteuid(Nobody()) == 0) {}
    ~AsNobody() { End(); }
    void End()
    {
        if (active_)
            (void)::seteuid(0);
        active_ = false;
    }
    AsNobody(const AsNobody&) = delete;
    AsNobody& operator=(const AsNobody&) = delete;

private:
    bool active_ = false;
};

// Counts the entries each write is handed: what a save costs follows them.
class CountingIniStore final : public IniStore {
public:
    std::size_t written = 0;
    QStringList ReadEntries(const QString& path, const QString& section, const QStringList& entries) override
    {
        return files_.ReadEntries(path, section, entries);
    }
    Entries ReadSection(const QString& path, const QString& section) override
    {
        return files_.ReadSection(path, section);
    }
    WriteOutcome WriteSections(const QString& path, const std::vector<SectionEntries>& sections) override
    {
        for (const auto& section : sections)
            written += section.entries.size();
        return files_.WriteSections(path, sections);
    }

private:
    FileIniStore files_;
};

// The label of entry n of a loaded list, held from now on when it was not.
QString& LabelOf(TeleMaticEntries& list, qint64 n)
{
    auto place = std::find_if(list.places.begin(), list.places.end(),
                              [n](const TeleMaticPlace& p) { return p.number >= n; });
    if (place == list.places.end() || place->number != n)
        place = list.places.insert(place, TeleMaticPlace{n, {}, {}});
    return place->label;
}

QStringList Labels(const TeleMaticEntries& list)
{
    QStringList labels;
    for (const TeleMaticPlace& place : list.places)
        labels << QString::number(place.number) + u'=' + place.label;
    return labels;
}

} // namespace

class TestFileSaves final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path_;

private Q_SLOTS:
    void init()
    {
        path_ = dir_.filePath(QStringLiteral("varno.ini"));
        for (const QString& name : QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            QFile::remove(dir_.filePath(name));
        ::chmod(QFile::encodeName(dir_.path()).constData(), 0777); // the user nobody saves here too
    }

    // A file the user made read-only, someone else's file, or a file with other names is left
    // exactly as it is, with no new file beside it, and the outcome says why.
    void protectedFileIsNotReplaced_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("rootsFile");   // the file belongs to root and nobody saves it
        QTest::addColumn<bool>("hardLink");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("reason");
        using F = WriteOutcome::Failure;
        QTest::newRow("read-only (444)") << 0444 << false << false << int(F::ReadOnlyFile) << QStringLiteral("read-only");
        QTest::newRow("writable for others, not its owner (466)")
            << 0466 << false << false << int(F::ReadOnlyFile) << QStringLiteral("read-only");
        QTest::newRow("another user's file, writable for all (666)")
            << 0666 << true << false << int(F::OtherOwner) << QStringLiteral("belongs to root, and varno runs as nobody");
        QTest::newRow("a second hard link") << 0644 << false << true << int(F::OtherLinks) << QStringLiteral("2 names");
    }
    void protectedFileIsNotReplaced()
    {
        QFETCH(int, mode);
        QFETCH(bool, rootsFile);
        QFETCH(bool, hardLink);
        QFETCH(int, failure);
        QFETCH(QString, reason);
        if (rootsFile && ::geteuid() != 0)
            QSKIP("needs root to own a file that another user saves");
        WriteWhole(path_, kFile);
        if (hardLink)
            QCOMPARE(::link(QFile::encodeName(path_).constData(), QFile::encodeName(path_ + QStringLiteral(".other")).constData()), 0);
        QCOMPARE(::chmod(QFile::encodeName(path_).constData(), mode_t(mode)), 0);
        const struct stat before = StatOf(path_);

        FileIniStore store;
        WriteOutcome outcome;
        {
            const AsNobody user(rootsFile);
            outcome = store.WriteEntry(path_, QStringLiteral("Window"), QStringLiteral("Top"), QStringLiteral("2"));
        }
        QCOMPARE(int(outcome.failure), failure);
        QVERIFY2(outcome.reason.contains(reason), qPrintable(outcome.reason));
        QCOMPARE(ReadWhole(path_), kFile);
        QCOMPARE(StatOf(path_).st_ino, before.st_ino);
        QCOMPARE(Hidden(dir_.path()), QStringList{});
        // Told in the box, with what to do about it.
        const QString box = SaveFailedMessage(QStringLiteral("the TeleMatic list"), path_, outcome, false);
        QVERIFY2(box.contains(outcome.reason) && box.contains(QStringLiteral("varno keeps the change")), qPrintable(box));
    }

    // Every replace keeps the file's owner, group and mode (set-id bits too), as root saving a
    // user's file and as the file's own user in a folder that gives new files another group.
    void replaceKeepsOwnerGroupAndMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("nobodysFile");
        QTest::addColumn<bool>("folderGroup"); // the folder is set-group-id with another group
        QTest::newRow("640") << 0640 << false << false;
        QTest::newRow("601, set-group-id and sticky bits") << 03601 << false << false;
        QTest::newRow("a user's file saved by root") << 0644 << true << false;
        QTest::newRow("a folder that hands out its own group") << 0664 << false << true;
    }
    void replaceKeepsOwnerGroupAndMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, nobodysFile);
        QFETCH(bool, folderGroup);
        if ((nobodysFile || folderGroup) && ::geteuid() != 0)
            QSKIP("needs root to give files away");
        WriteWhole(path_, kFile);
        if (nobodysFile)
            QCOMPARE(::chown(QFile::encodeName(path_).constData(), Nobody(), gid_t(Nobody())), 0);
        if (folderGroup) {
            QCOMPARE(::chown(QFile::encodeName(dir_.path()).constData(), uid_t(-1), gid_t(Nobody())), 0);
            QCOMPARE(::chmod(QFile::encodeName(dir_.path()).constData(), 02777), 0);
        }
        QCOMPARE(::chmod(QFile::encodeName(path_).constData(), mode_t(mode)), 0);
        const struct stat before = StatOf(path_);

        QVERIFY(FileIniStore().WriteEntry(path_, QStringLiteral("Window"), QStringLiteral("Top"), QStringLiteral("2")));
        ::chown(QFile::encodeName(dir_.path()).constData(), uid_t(-1), ::getegid());
        const struct stat after = StatOf(path_);
        QCOMPARE(ReadWhole(path_), QByteArray("[Window]\nTop=2\n"));
        QVERIFY(after.st_ino != before.st_ino); // a new file took the old one's place
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
    }

    // A link keeps pointing where it pointed; the file it names is the one replaced, also when
    // that file is gone (it is made again, the link is not turned into a file).
    void linkKeepsPointingAtItsFile_data()
    {
        QTest::addColumn<QStringList>("chain"); // link names, each pointing at the next; the last at "data/mine.ini"
        QTest::addColumn<bool>("targetThere");
        QTest::newRow("one link") << QStringList{QStringLiteral("varno.ini")} << true;
        QTest::newRow("a link to a link") << QStringList{QStringLiteral("varno.ini"), QStringLiteral("middle.ini")} << true;
        QTest::newRow("a link whose file was deleted") << QStringList{QStringLiteral("varno.ini")} << false;
    }
    void linkKeepsPointingAtItsFile()
    {
        QFETCH(QStringList, chain);
        QFETCH(bool, targetThere);
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("data")));
        const QString target = dir_.filePath(QStringLiteral("data/mine.ini"));
        QFile::remove(target);
        if (targetThere)
            WriteWhole(target, kFile);
        for (qsizetype i = 0; i < chain.size(); ++i) {
            // Relative, as a user makes them: resolved from the link's own folder.
            const QByteArray next = i + 1 < chain.size() ? QFile::encodeName(chain[i + 1]) : QByteArray("data/mine.ini");
            QCOMPARE(::symlink(next.constData(), QFile::encodeName(dir_.filePath(chain[i])).constData()), 0);
        }

        QVERIFY(FileIniStore().WriteEntry(path_, QStringLiteral("Window"), QStringLiteral("Top"), QStringLiteral("2")));
        for (const QString& link : chain)
            QVERIFY(QFileInfo(dir_.filePath(link)).isSymLink());
        QCOMPARE(ReadWhole(target), QByteArray("[Window]\nTop=2\n"));
        QCOMPARE(QDir(dir_.filePath(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("mine.ini")});
        QFile::remove(target);
        QDir(dir_.filePath(QStringLiteral("data"))).removeRecursively();
    }

    // Saving the TeleMatic list changes only the lines whose values change: a NUL in a label,
    // blanks after "=", a count without its blank and odd spacing stay as they were.
    void untouchedEntriesStayByteForByte_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after"); // Label 2 renamed "Pier"
        QTest::newRow("NUL, blanks after the equals, count without its blank")
            << QByteArray("[TeleMatic]\r\nNumberOfLocations=2\r\nLabel 1=Ho") + '\0'
                   + "me\r\nLocation 1=   0N 0W\r\nlabel 2 =  Old\r\nLocation 2= 1N 1W\t\r\n"
            << QByteArray("[TeleMatic]\r\nNumberOfLocations=2\r\nLabel 1=Ho") + '\0'
                   + "me\r\nLocation 1=   0N 0W\r\nlabel 2 =Pier\r\nLocation 2= 1N 1W\t\r\n";
        QTest::newRow("a missing entry that stays empty is not added")
            << QByteArray("[TeleMatic]\nNumberOfLocations= 2\nLabel 2=Old\nLocation 2=1N 1W\n")
            << QByteArray("[TeleMatic]\nNumberOfLocations= 2\nLabel 2=Pier\nLocation 2=1N 1W\n");
    }
    void untouchedEntriesStayByteForByte()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        WriteWhole(path_, before);
        FileIniStore ini;
        EventLog log;
        RecordingMessageBoxes boxes(log);
        SettingsFile file(ini, boxes, path_);
        TeleMaticEntries list = LoadTeleMaticList(file);
        QCOMPARE(list.count, 2);
        LabelOf(list, 2) = QStringLiteral("Pier");
        QVERIFY(SaveTeleMaticList(file, list.count, list.places));
        QCOMPARE(ReadWhole(path_), after);
        // Saved once more unchanged, the file is not even written again.
        const ino_t inode = StatOf(path_).st_ino;
        QVERIFY(SaveTeleMaticList(file, list.count, list.places));
        QCOMPARE(StatOf(path_).st_ino, inode);
    }

    // A count far above the entries present: the list counts the (empty) items, as the file
    // means, but holds, reads and saves only what its three entries cost: the save hands
    // the store only the count and the one changed entry, and the file grows by no line.
    void lyingCountCostsItsEntries()
    {
        const QByteArray before = "[TeleMatic]\nNumberOfLocations=1000000\nLabel 1=a\nLocation 1=1N 1W\n"
                                  "Label 2=b\nLocation 2=2N 2W\nLabel 3=c\nLocation 3=3N 3W\n";
        WriteWhole(path_, before);
        CountingIniStore ini;
        EventLog log;
        RecordingMessageBoxes boxes(log);
        SettingsFile file(ini, boxes, path_);
        TeleMaticEntries list = LoadTeleMaticList(file);
        QCOMPARE(list.count, 1000000);
        QCOMPARE(Labels(list), (QStringList{QStringLiteral("1=a"), QStringLiteral("2=b"), QStringLiteral("3=c")}));
        QCOMPARE(list.places.back().location, QStringLiteral("3N 3W"));

        LabelOf(list, 2) = QStringLiteral("Pier");
        QVERIFY(SaveTeleMaticList(file, list.count, list.places));
        QCOMPARE(ini.written, std::size_t(2));
        QCOMPARE(ReadWhole(path_), QByteArray(before).replace("Label 2=b", "Label 2=Pier"));

        // An entry the user empties is still written empty: the file must not keep the old text.
        LabelOf(list, 3).clear();
        --list.count; // and the list shortened by one
        QVERIFY(SaveTeleMaticList(file, list.count, list.places));
        QCOMPARE(ini.written, std::size_t(2 + 2));
        QCOMPARE(ReadWhole(path_), QByteArray(before).replace("Label 2=b", "Label 2=Pier").replace("Label 3=c", "Label 3=")
                                       .replace("=1000000", "= 999999"));
    }

    // The new files of saves killed midway are removed, and only those: hidden, named after the
    // settings file exactly, six letters or digits, plain files, beside the file a link names.
    void leftoverNewFilesAreRemoved_data()
    {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("beside the file") << false;
        QTest::newRow("beside the file a link names") << true;
    }
    void leftoverNewFilesAreRemoved()
    {
        QFETCH(bool, throughLink);
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("data")));
        const QString folder = throughLink ? dir_.filePath(QStringLiteral("data")) : dir_.path();
        const QString name = throughLink ? QStringLiteral("mine.ini") : QStringLiteral("varno.ini");
        WriteWhole(folder + u'/' + name, kFile);
        if (throughLink)
            QCOMPARE(::symlink("data/mine.ini", QFile::encodeName(path_).constData()), 0);
        const QStringList ours{u'.' + name + QStringLiteral(".AbC123"), u'.' + name + QStringLiteral(".zz9999")};
        const QStringList others{u'.' + name + QStringLiteral(".abc12"), u'.' + name + QStringLiteral(".abc1234"),
                                 u'.' + name + QStringLiteral(".ab-123"), name + QStringLiteral(".abc123"),
                                 u'.' + name.toUpper() + QStringLiteral(".abc123"), u'.' + name + QStringLiteral(".lock")};
        for (const QString& file : ours + others)
            WriteWhole(folder + u'/' + file, "half a save");
        // A link or a folder of our pattern is not ours either.
        const QString linked = u'.' + name + QStringLiteral(".link01");
        const QString folderNamed = u'.' + name + QStringLiteral(".fold01");
        QCOMPARE(::symlink(".abc12", QFile::encodeName(folder + u'/' + linked).constData()), 0);
        QVERIFY(QDir(folder).mkdir(folderNamed));

        QCOMPARE(RemoveLeftoverNewFiles(path_), 2);
        for (const QString& file : ours)
            QVERIFY2(!QFileInfo::exists(folder + u'/' + file), qPrintable(file));
        for (const QString& file : others + QStringList{linked, folderNamed})
            QVERIFY2(QFileInfo(folder + u'/' + file).exists() || QFileInfo(folder + u'/' + file).isSymLink(), qPrintable(file));
        QCOMPARE(ReadWhole(path_), kFile);
        QDir(dir_.filePath(QStringLiteral("data"))).removeRecursively();
        QDir(folder).rmdir(folderNamed);
    }

    // One claim per file, whatever the environment says and by whichever name the second one
    // comes: the file's link, another hard link, another or no runtime folder, a read-only
    // folder, another process; a save of the file keeps the claim on the new file.
    void oneClaimPerFile_data()
    {
        QTest::addColumn<QString>("secondName"); // the name the second claim uses
        QTest::addColumn<QByteArray>("runtimeDir"); // XDG_RUNTIME_DIR of the second; "-" unset
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::addColumn<bool>("saveBetween");
        QTest::addColumn<bool>("otherProcess");
        const QString same = QStringLiteral("varno.ini");
        QTest::newRow("same name") << same << QByteArray("") << false << false << false;
        QTest::newRow("another runtime folder") << same << QByteArray("/tmp/another") << false << false << false;
        QTest::newRow("no runtime folder") << same << QByteArray("-") << false << false << false;
        QTest::newRow("an unwritable runtime folder") << same << QByteArray("/proc") << false << false << false;
        QTest::newRow("through a link") << QStringLiteral("link.ini") << QByteArray("") << false << false << false;
        QTest::newRow("through a hard link") << QStringLiteral("hard/varno.ini") << QByteArray("") << false << false << false;
        QTest::newRow("read-only folder") << same << QByteArray("") << true << false << false;
        QTest::newRow("after a save of the file") << same << QByteArray("") << false << true << false;
        QTest::newRow("from another process, after a save") << same << QByteArray("-") << false << true << true;
    }
    void oneClaimPerFile()
    {
        QFETCH(QString, secondName);
        QFETCH(QByteArray, runtimeDir);
        QFETCH(bool, readOnlyFolder);
        QFETCH(bool, saveBetween);
        QFETCH(bool, otherProcess);
        WriteWhole(path_, kFile);
        QCOMPARE(::symlink("varno.ini", QFile::encodeName(dir_.filePath(QStringLiteral("link.ini"))).constData()), 0);
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("hard")));
        QFile::remove(dir_.filePath(QStringLiteral("hard/varno.ini")));
        QCOMPARE(::link(QFile::encodeName(path_).constData(), QFile::encodeName(dir_.filePath(QStringLiteral("hard/varno.ini"))).constData()), 0);
        if (!secondName.startsWith(u"hard"))
            QFile::remove(dir_.filePath(QStringLiteral("hard/varno.ini"))); // a second name would refuse the save

        if (readOnlyFolder) {
            QCOMPARE(::chmod(QFile::encodeName(path_).constData(), 0444), 0);
            QCOMPARE(::chmod(QFile::encodeName(dir_.path()).constData(), 0555), 0);
        }
        AsNobody user(readOnlyFolder);
        auto first = std::make_unique<InstanceLock>();
        QCOMPARE(first->TryClaim(path_), InstanceLock::Claim::Ours);
        if (saveBetween)
            QVERIFY(FileIniStore().WriteEntry(path_, QStringLiteral("Window"), QStringLiteral("Top"), QStringLiteral("2")));

        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        if (runtimeDir == "-")
            qunsetenv("XDG_RUNTIME_DIR");
        else if (!runtimeDir.isEmpty())
            qputenv("XDG_RUNTIME_DIR", runtimeDir);
        const QString second = dir_.filePath(secondName);
        if (otherProcess) {
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                InstanceLock lock;
                ::_exit(lock.TryClaim(second) == InstanceLock::Claim::HeldByAnother ? 0 : 1);
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(WIFEXITED(status));
            QCOMPARE(WEXITSTATUS(status), 0);
        } else {
            InstanceLock lock;
            QCOMPARE(lock.TryClaim(second), InstanceLock::Claim::HeldByAnother);
        }
        // Once the first has ended, the file is free again.
        first.reset();
        InstanceLock next;
        QCOMPARE(next.TryClaim(second), InstanceLock::Claim::Ours);
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        user.End();
        ::chmod(QFile::encodeName(dir_.path()).constData(), 0777);
        ::chmod(QFile::encodeName(path_).constData(), 0644);
        QDir(dir_.filePath(QStringLiteral("hard"))).removeRecursively();
    }

    // A claim that cannot be taken says why; it is not taken as "no other varno".
    void claimThatCannotBeTakenSaysWhy()
    {
        InstanceLock lock;
        QCOMPARE(lock.TryClaim(dir_.filePath(QStringLiteral("gone.ini"))), InstanceLock::Claim::NotTaken);
        QVERIFY2(lock.FailureText().contains(QStringLiteral("No such file or directory")), qPrintable(lock.FailureText()));
        QVERIFY2(lock.FailureText().contains(dir_.filePath(QStringLiteral("gone.ini"))), qPrintable(lock.FailureText()));
    }

    // A varno.ini that is there but is no regular file is named in the box with why,
    // in place of the box about a missing file; a readable one further on is still found.
    void settingsFileThatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder") << u"folder"_s << u"<path> is there, but it is a folder, not a file"_s;
        QTest::newRow("FIFO") << u"fifo"_s << u"<path> is there, but it is no regular file (a FIFO, a socket or a device)"_s;
        QTest::newRow("dangling link") << u"link"_s << u"<path> is there, but it is a link to <dir>/gone.ini, which is not there"_s;
    }
    void settingsFileThatIsNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir exe;
        QTemporaryDir second;
        const QString path = exe.filePath(u"varno.ini"_s);
        const QByteArray name = QFile::encodeName(path);
        if (kind == u"folder"_s)
            QVERIFY(QDir().mkdir(path));
        else if (kind == u"fifo"_s)
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else
            QVERIFY(QFile::link(exe.filePath(u"gone.ini"_s), path));
        WriteWhole(exe.filePath(u"rado.ini"_s), "[Objects]\n");
        EventLog log;
        RecordingMessageBoxes boxes(log);
        QString missing;
        QVERIFY(!LocateSettingsFiles({exe.path(), second.path()}, boxes, &missing));
        QCOMPARE(missing, u"varno.ini"_s);
        QCOMPARE(boxes.messages,
                 QStringList{u"varno cannot read its settings file: "_s
                             + QString(reason).replace(u"<path>"_s, path).replace(u"<dir>"_s, exe.path())
                             + u". Put a readable varno.ini in its place."_s});
        QVERIFY(QFileInfo(path).isSymLink() || QFileInfo(path).exists());

        // The first run leaves the entry as it is and names it too.
        QTemporaryDir defaults;
        WriteWhole(defaults.filePath(u"varno.ini"_s), kFile);
        const FirstRunCopy copy = CopyInstalledDefaults({second.path(), exe.path(), defaults.path()});
        QVERIFY(!copy.copiedTo);
        QCOMPARE(copy.problems.value(u"varno.ini"_s), QString(reason).replace(u"<path>"_s, path).replace(u"<dir>"_s, exe.path()));

        // A readable file in a later folder is the one used.
        WriteWhole(second.filePath(u"varno.ini"_s), kFile);
        boxes.messages.clear();
        const auto paths = LocateSettingsFiles({exe.path(), second.path()}, boxes);
        QVERIFY(paths);
        QCOMPARE(paths->settingsPath, second.filePath(u"varno.ini"_s));
        QCOMPARE(boxes.messages, QStringList());
    }
};

QTEST_GUILESS_MAIN(TestFileSaves)
#include "test_file_saves.moc"
