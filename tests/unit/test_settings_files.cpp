/*
 * Checks which varno.ini and rado.ini the program picks when several folders may hold them, and
 * what a first run copies for a new user. The table-driven tests pair a slot with one ending in
 * _data: QTest runs the _data slot first, then the test once for each row. Real temporary folders
 * are filled by CreateFiles and handed over as SettingsFolders, after which returned paths,
 * recorded message boxes and files on disk are compared. For a failed first run the order is
 * CopyInstalledDefaults, LocateSettingsFiles, then MissingFileReason, which needs the results of
 * both.
 */
#include "fakes/FakeDesktop.h"
#include "fakes/SystemUser.h"
#include "platform/files/SystemFolders.h"
#include "settings/SettingsLocations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace varno;
using namespace varno::test;

namespace {

// Compared in full with what RecordingMessageBoxes holds, so a change of a single character in the
// box's text fails these tests. The wording stays the same whichever folders were searched.
const QString kSettingsMessage = QStringLiteral(
    "VARNO.INI must be in the same folder that VARNO.EXE is in, or in your MAIN WINDOWS Directory!");
// Expected only when varno.ini was found and rado.ini was not. When both are missing,
// kSettingsMessage comes alone.
const QString kObjectListMessage = QStringLiteral(
    "RADO.INI must be in the same folder that VARNO.EXE is in, or in your MAIN WINDOWS Directory!");

// Makes the names in the order of the list, so a folder has to stand before the files inside it:
// ".config/" first, then ".config/varno". A failed QVERIFY returns from this helper only; the
// failure is recorded, but the calling test goes on.
void CreateFiles(const QString& folder, const QStringList& names)
{
    for (const QString& name : names) {
        // The final "/" is only a mark for a folder and is cut off: "varno.ini/" makes a folder
        // called varno.ini. mkdir makes one level and does not create missing parents.
        if (name.endsWith(u'/')) {
            QVERIFY(QDir(folder).mkdir(name.chopped(1)));
            continue;
        }
        QFile file(QDir(folder).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly)); // empty files count: they are only looked for
    }
}

} // namespace

// Needs no fixture of its own: each test makes its temporary folders as local variables, and
// QTemporaryDir removes them when the slot returns, also when a failed check returns early.
class TestSettingsFiles final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An empty settings column stands for "no result", and the messages column then tells which
    // file was missed. In the rows that do give paths, no message is expected.
    void locatesEachFileByItself_data()
    {
        QTest::addColumn<QStringList>("exeFiles");    // a name ending in "/" is a folder
        QTest::addColumn<QStringList>("secondFiles");
        QTest::addColumn<QString>("settings");        // "exe/name" or "second/name"
        QTest::addColumn<QString>("objectList");
        QTest::addColumn<QStringList>("messages");

        const QString varno = QStringLiteral("varno.ini");
        const QString rado = QStringLiteral("rado.ini");
        QTest::newRow("both beside the executable")
            << QStringList{varno, rado} << QStringList{} << QStringLiteral("exe/varno.ini")
            << QStringLiteral("exe/rado.ini") << QStringList{};
        // Both folders hold both files here, so the row fails if the user folder is searched
        // first.
        QTest::newRow("executable's folder wins")
            << QStringList{varno, rado} << QStringList{varno, rado} << QStringLiteral("exe/varno.ini")
            << QStringLiteral("exe/rado.ini") << QStringList{};
        QTest::newRow("both in the user folder")
            << QStringList{} << QStringList{varno, rado} << QStringLiteral("second/varno.ini")
            << QStringLiteral("second/rado.ini") << QStringList{};
        // The two files are searched for separately: finding varno.ini in one folder does not tie
        // rado.ini to that folder. The next row checks the opposite split.
        QTest::newRow("settings beside, object list in the user folder")
            << QStringList{varno} << QStringList{rado} << QStringLiteral("exe/varno.ini")
            << QStringLiteral("second/rado.ini") << QStringList{};
        QTest::newRow("object list beside, settings in the user folder")
            << QStringList{rado} << QStringList{varno} << QStringLiteral("second/varno.ini")
            << QStringLiteral("exe/rado.ini") << QStringList{};
        // Names match in any case, but the returned path must carry the spelling found on disk. On
        // a file system that tells cases apart, a path rebuilt with "varno.ini" would not open
        // VARNO.INI.
        QTest::newRow("upper-case names kept as stored")
            << QStringList{QStringLiteral("VARNO.INI"), QStringLiteral("Rado.Ini")} << QStringList{}
            << QStringLiteral("exe/VARNO.INI") << QStringLiteral("exe/Rado.Ini") << QStringList{};
        // The order of folders counts before the spelling: VARNO.INI beside the executable beats
        // an exactly spelled varno.ini in the user folder.
        QTest::newRow("upper case beside wins over the second folder")
            << QStringList{QStringLiteral("VARNO.INI"), rado} << QStringList{varno}
            << QStringLiteral("exe/VARNO.INI") << QStringLiteral("exe/rado.ini") << QStringList{};
        // Within one folder the exact lower-case spelling wins over VARNO.INI. This row needs a
        // file system that can hold both names, hence the skip in the test.
        QTest::newRow("exact spelling preferred among several")
            << QStringList{QStringLiteral("VARNO.INI"), varno, rado} << QStringList{}
            << QStringLiteral("exe/varno.ini") << QStringLiteral("exe/rado.ini") << QStringList{};
        // The folder called varno.ini must be passed over and the search must go on to the second
        // folder, not stop with a failure.
        QTest::newRow("a folder of that name is no file")
            << QStringList{QStringLiteral("varno.ini/"), rado} << QStringList{varno}
            << QStringLiteral("second/varno.ini") << QStringLiteral("exe/rado.ini") << QStringList{};
        // The whole name has to match. A search by prefix would take varno.ini.bak and one by
        // suffix would take xvarno.ini.
        QTest::newRow("similar names are not the file")
            << QStringList{QStringLiteral("varno.ini.bak"), QStringLiteral("xvarno.ini"), rado}
            << QStringList{} << QString() << QString() << QStringList{kSettingsMessage};
        QTest::newRow("neither file: only the settings message")
            << QStringList{} << QStringList{} << QString() << QString() << QStringList{kSettingsMessage};
        // rado.ini is there, yet no paths come back: without varno.ini the search ends after its
        // one message.
        QTest::newRow("no settings file: the object list is not looked for")
            << QStringList{rado} << QStringList{} << QString() << QString() << QStringList{kSettingsMessage};
        // One file is not enough for a result. varno.ini is found, but the settings column is
        // empty because no paths are expected without rado.ini as well.
        QTest::newRow("no object list")
            << QStringList{varno} << QStringList{} << QString() << QString() << QStringList{kObjectListMessage};
    }
    // Runs one row of the table above: fills two folders, searches them, and checks messages
    // first, so that a wrong box is reported before a wrong path.
    void locatesEachFileByItself()
    {
        QFETCH(QStringList, exeFiles);
        QFETCH(QStringList, secondFiles);
        QFETCH(QString, settings);
        QFETCH(QString, objectList);
        QFETCH(QStringList, messages);
        QTemporaryDir exe;
        QTemporaryDir second;
        CreateFiles(exe.path(), exeFiles);
        CreateFiles(second.path(), secondFiles);
        // Counts what was really created. With VARNO.INI, varno.ini and rado.ini asked for, a
        // case-blind file system ends up with 2 entries, fewer than 3, and the row cannot be
        // tested there. AllEntries counts folders too, which the "varno.ini/" row needs.
        if (QDir(exe.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size() < exeFiles.size())
            QSKIP("a case-blind file system (Windows') holds one file for both spellings");
        EventLog log;
        RecordingMessageBoxes boxes(log);

        const auto paths = LocateSettingsFiles({exe.path(), second.path()}, boxes);

        // The table is built before the temporary folders exist, so its rows hold placeholders.
        // "second/rado.ini" becomes the path of the second folder followed by "/rado.ini".
        const auto expand = [&](QString where) {
            return where.replace(QStringLiteral("exe/"), exe.path() + u'/')
                .replace(QStringLiteral("second/"), second.path() + u'/');
        };
        QCOMPARE(boxes.messages, messages);
        QCOMPARE(paths.has_value(), !settings.isEmpty());
        // In rows without a result the has_value check above has already said everything, and
        // there is nothing to dereference.
        if (paths) {
            QCOMPARE(paths->settingsPath, expand(settings));
            QCOMPARE(paths->objectListPath, expand(objectList));
        }
    }

    // Uses a path that does not exist, and an empty one, in the different folder roles. The
    // lookups and copies have to fail quietly or go on, without creating the missing folder.
    void copesWithMissingFolders()
    {
        QTemporaryDir exe;
        CreateFiles(exe.path(), {QStringLiteral("varno.ini"), QStringLiteral("rado.ini")});
        EventLog log;
        RecordingMessageBoxes boxes(log);
        const QString gone = exe.filePath(QStringLiteral("no such folder"));
        // Both files lie beside the executable, so a missing user folder does no harm.
        QVERIFY(LocateSettingsFiles({exe.path(), gone}, boxes));
        QVERIFY(!LocateSettingsFiles({gone, QString()}, boxes));
        // The recorder collects messages over both calls above. Exactly one entry therefore also
        // shows that the first, successful search put up no box.
        QCOMPARE(boxes.messages, QStringList{kSettingsMessage});
        // A folder given with a final separator gets no second one.
        const auto paths = LocateSettingsFiles({exe.path() + u'/', gone}, boxes);
        QVERIFY(paths);
        // filePath puts one separator between folder and name, so a doubled slash in the returned
        // path would make this comparison fail.
        QCOMPARE(paths->settingsPath, exe.filePath(QStringLiteral("varno.ini")));

        // A user folder that cannot be made (a file holds its place) gets nothing.
        QTemporaryDir defaults;
        CreateFiles(defaults.path(), {QStringLiteral("varno.ini"), QStringLiteral("rado.ini")});
        // The user folder would have to be made below exe/varno.ini, which is a regular file.
        // Creating it must fail although the defaults are complete and the executable's folder
        // lacks both files.
        QVERIFY(!CopyInstalledDefaults({gone, exe.filePath(QStringLiteral("varno.ini/varno")), defaults.path()}).copiedTo);
        // An empty user folder means there is no place to copy to, so no copy is reported.
        QVERIFY(!CopyInstalledDefaults({gone, gone, QString()}).copiedTo);
        // The missing path served as user, executable and defaults folder in the calls above, and
        // none of them may have made it.
        QVERIFY(!QDir(gone).exists());
    }

    // A first run that cannot give the user the files says where it looked and why, naming the
    // folder; the legacy box (LocateSettingsFiles) is left as it is.
    void firstRunFailureNamesFolderAndReason_data()
    {
        QTest::addColumn<QString>("second");    // under a temporary home; empty: no HOME
        QTest::addColumn<QStringList>("homeFiles"); // made in the home first; "/" ends a folder
        QTest::addColumn<bool>("defaults");
        QTest::addColumn<bool>("readOnlyHome");
        QTest::addColumn<QString>("reason");    // "<exe>", "<second>" and "<defaults>" stand for the folders

        // The sentence takes another form here, because without a user folder there is only one
        // place to name as searched.
        QTest::newRow("no HOME") << QString() << QStringList{} << true << false
                                 << QStringLiteral("varno.ini is not in <exe>, and HOME is not set, so there is no "
                                                   "folder of yours (~/.config/varno) to copy it into.");
        // The order of the list matters: the folder .config is made first, then the file that
        // takes the place of the folder varno.
        QTest::newRow("~/.config/varno is a file")
            << QStringLiteral(".config/varno") << QStringList{QStringLiteral(".config/"), QStringLiteral(".config/varno")}
            << true << false
            << QStringLiteral("varno.ini is neither in <exe> nor in <second>, and <second> is a file, not a folder.");
        // One level higher than the row before: .config itself is the file, so making the path
        // below it fails, and the system's own error text ends the sentence.
        QTest::newRow("~/.config is a file")
            << QStringLiteral(".config/varno") << QStringList{QStringLiteral(".config")} << true << false
            << QStringLiteral("varno.ini is neither in <exe> nor in <second>, and could not make the folder <second>: "
                              "Not a directory.");
        QTest::newRow("read-only home")
            << QStringLiteral(".config/varno") << QStringList{} << true << true
            << QStringLiteral("varno.ini is neither in <exe> nor in <second>, and could not make the folder <second>: "
                              "Permission denied.");
        // With defaults set to false the test passes a path that does not exist, and that path is
        // the one the reason has to name.
        QTest::newRow("no installed defaults")
            << QStringLiteral(".config/varno") << QStringList{} << false << false
            << QStringLiteral("varno.ini is neither in <exe> nor in <second>, and there are no installed defaults to "
                              "copy (no folder <defaults>).");
    }
    // Follows a failed first run through its three calls and checks both what the box says and the
    // longer reason built from the results.
    void firstRunFailureNamesFolderAndReason()
    {
        QFETCH(QString, second);
        QFETCH(QStringList, homeFiles);
        QFETCH(bool, defaults);
        QFETCH(bool, readOnlyHome);
        QFETCH(QString, reason);
        if (readOnlyHome && !test::FolderPermissionsBind())
            QSKIP("root writes every folder (and Windows has no read-only folders); the e2e test runs this as another user");
        QTemporaryDir exe;
        QTemporaryDir home;
        QTemporaryDir installed;
        CreateFiles(home.path(), homeFiles);
        // The files are put into the installed folder in either case. For the row without defaults
        // the path points to a subfolder "gone" that is not created.
        const QString defaultsFolder = defaults ? installed.path() : installed.filePath(QStringLiteral("gone"));
        CreateFiles(installed.path(), {QStringLiteral("varno.ini"), QStringLiteral("rado.ini")});
        // Reading and entering stay allowed, writing does not, so .config cannot be made in the
        // home. This has to come after CreateFiles, which writes into the same folder.
        if (readOnlyHome)
            QVERIFY(QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::ExeOwner));
        const SettingsFolders folders{exe.path(), second.isEmpty() ? QString() : home.filePath(second), defaultsFolder};

        // The copy is tried before the search, and its result is kept even though it failed:
        // MissingFileReason takes it together with the folders.
        const FirstRunCopy copy = CopyInstalledDefaults(folders);
        EventLog log;
        RecordingMessageBoxes boxes(log);
        QString missing;
        // The optional third argument receives the name of the file that was not found; the reason
        // is built from that name.
        QVERIFY(!LocateSettingsFiles(folders, boxes, &missing));
        // Write permission comes back before the checks below, because a failing QVERIFY or
        // QCOMPARE returns from the test at once.
        QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QVERIFY(!copy.copiedTo);
        QCOMPARE(boxes.messages, QStringList{kSettingsMessage});
        QCOMPARE(missing, QStringLiteral("varno.ini"));
        // The folders with the system's separators; the system's reason in its own words, which
        // the table gives for POSIX systems.
        QString expected = QString(reason).replace(QStringLiteral("<exe>"), QDir::toNativeSeparators(exe.path()))
                               .replace(QStringLiteral("<second>"), QDir::toNativeSeparators(folders.userFolder))
                               .replace(QStringLiteral("<defaults>"), QDir::toNativeSeparators(defaultsFolder));
        const QString told = MissingFileReason(folders, copy, missing);
        // Where a system settings folder exists, the error text is not the POSIX one. Cutting it
        // off leaves an expected text that ends in ": ", and that final blank is what the next
        // check looks for.
        if (!SystemSettingsFolder().isEmpty() && expected.endsWith(QStringLiteral(": Not a directory.")))
            expected.chop(QStringLiteral("Not a directory.").size());
        // Accepts an exact match, or, if the error text was cut off above, any text that starts
        // with the expected part. The other sentences end in a full stop, not a blank, so they
        // must match completely.
        QVERIFY2(told == expected || (expected.endsWith(u' ') && told.startsWith(expected)), qPrintable(told));
    }

    // An empty second column has two effects in the test: HOME is removed, and no user folder is
    // expected.
    void foldersOfThisProgram_data()
    {
        QTest::addColumn<QByteArray>("xdgConfigHome"); // "-" for unset
        QTest::addColumn<QString>("second");
        // Worked out while HOME still has its real value, since QTest calls this slot before the
        // test changes the environment.
        const QString home = QDir::homePath() + QStringLiteral("/.config/varno");
        QTest::newRow("set") << QByteArray("/srv/conf") << QStringLiteral("/srv/conf/varno");
        QTest::newRow("set with final slash") << QByteArray("/srv/conf/") << QStringLiteral("/srv/conf/varno");
        QTest::newRow("unset") << QByteArray("-") << home;
        // A variable that is set but empty counts like an unset one: the folder falls back to
        // ~/.config/varno.
        QTest::newRow("empty") << QByteArray("") << home;
        // "conf" is no absolute path, so it must not be joined to the current folder; the fallback
        // below the home is used instead.
        QTest::newRow("relative is ignored") << QByteArray("conf") << home;
        QTest::newRow("unset, and no HOME: none") << QByteArray("-") << QString();
    }
    void foldersOfThisProgram()
    {
        QFETCH(QByteArray, xdgConfigHome);
        QFETCH(QString, second);
        if (!SystemSettingsFolder().isEmpty())
            QSKIP("the XDG rules are those of POSIX systems; test_win32_files has the Windows folders");
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        // qgetenv returns an empty array both for an unset variable and for an empty one, so this
        // flag is needed to restore the right state.
        const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        if (xdgConfigHome == "-")
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", xdgConfigHome);
        const QByteArray savedHome = qgetenv("HOME");
        if (second.isEmpty())
            qunsetenv("HOME");
        // The folders are read while the changed variables are in force. The environment is
        // restored directly afterwards, before any comparison can return and leave the change to
        // later rows.
        const SettingsFolders folders = SettingsFolders::ForThisProgram();
        qputenv("HOME", savedHome);
        if (wasSet)
            qputenv("XDG_CONFIG_HOME", saved);
        else
            qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(folders.userFolder, second);
        QCOMPARE(folders.executableFolder, QCoreApplication::applicationDirPath());
        // Beside a build there are none: the build folder holds no share/varno.
        QCOMPARE(folders.defaultsFolder,
                 QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/varno")));
    }

    // Windows' own place for the files, the Windows directory, comes after the executable's
    // folder and before the user's.
    void systemFolderIsSearchedBetween_data()
    {
        QTest::addColumn<QStringList>("exeFiles");
        QTest::addColumn<QStringList>("systemFiles");
        QTest::addColumn<QStringList>("secondFiles");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("objectList");

        const QString varno = QStringLiteral("varno.ini");
        const QString rado = QStringLiteral("rado.ini");
        QTest::newRow("the executable's folder first")
            << QStringList{varno, rado} << QStringList{varno, rado} << QStringList{}
            << QStringLiteral("exe/varno.ini") << QStringLiteral("exe/rado.ini");
        // Both rules at once: the system folder's VARNO.INI wins over the user's exactly spelled
        // varno.ini, because the folder decides first.
        QTest::newRow("the system folder before the user's")
            << QStringList{} << QStringList{QStringLiteral("VARNO.INI"), rado} << QStringList{varno, rado}
            << QStringLiteral("system/VARNO.INI") << QStringLiteral("system/rado.ini");
        // varno.ini comes from the executable's folder, while rado.ini falls through to the system
        // folder and stops there, ahead of the user's copy.
        QTest::newRow("each file by itself")
            << QStringList{varno} << QStringList{rado} << QStringList{rado}
            << QStringLiteral("exe/varno.ini") << QStringLiteral("system/rado.ini");
        QTest::newRow("the user's when the others have none")
            << QStringList{} << QStringList{} << QStringList{varno, rado}
            << QStringLiteral("second/varno.ini") << QStringLiteral("second/rado.ini");
    }
    void systemFolderIsSearchedBetween()
    {
        QFETCH(QStringList, exeFiles);
        QFETCH(QStringList, systemFiles);
        QFETCH(QStringList, secondFiles);
        QFETCH(QString, settings);
        QFETCH(QString, objectList);
        QTemporaryDir exe;
        QTemporaryDir system;
        QTemporaryDir second;
        CreateFiles(exe.path(), exeFiles);
        CreateFiles(system.path(), systemFiles);
        CreateFiles(second.path(), secondFiles);
        EventLog log;
        RecordingMessageBoxes boxes(log);
        // The system folder is the last member, although it is searched second. The third member,
        // the defaults folder, is left empty because a search does not need it.
        const SettingsFolders folders{exe.path(), second.path(), QString(), system.path()};

        const auto paths = LocateSettingsFiles(folders, boxes);

        QVERIFY(paths);
        const auto expand = [&](QString where) {
            return where.replace(QStringLiteral("exe/"), exe.path() + u'/')
                .replace(QStringLiteral("system/"), system.path() + u'/')
                .replace(QStringLiteral("second/"), second.path() + u'/');
        };
        QCOMPARE(paths->settingsPath, expand(settings));
        QCOMPARE(paths->objectListPath, expand(objectList));
    }

    // varno.ini in the system folder already serves the user, so a copy of it would be needless.
    // Only rado.ini is missing from the searched folders and is copied, and the user folder is
    // still reported as the target.
    void firstRunCopiesNothingTheSystemFolderHolds()
    {
        QTemporaryDir exe;
        QTemporaryDir system;
        QTemporaryDir user;
        QTemporaryDir defaults;
        const QString varno = QStringLiteral("varno.ini");
        const QString rado = QStringLiteral("rado.ini");
        CreateFiles(defaults.path(), {varno, rado});
        CreateFiles(system.path(), {varno});
        QCOMPARE(CopyInstalledDefaults({exe.path(), user.path(), defaults.path(), system.path()}).copiedTo.value_or(QString()), user.path());
        QVERIFY(!QFile::exists(user.filePath(varno)));
        QVERIFY(QFile::exists(user.filePath(rado)));
    }

    void copiesInstalledDefaultsOnAFirstRun_data()
    {
        QTest::addColumn<QStringList>("exeFiles");
        QTest::addColumn<QStringList>("secondFiles");
        QTest::addColumn<QStringList>("defaultFiles");
        QTest::addColumn<QStringList>("copied"); // into the second folder

        const QString varno = QStringLiteral("varno.ini");
        const QString rado = QStringLiteral("rado.ini");
        QTest::newRow("a new user: both") << QStringList{} << QStringList{} << QStringList{varno, rado}
                                          << QStringList{varno, rado};
        QTest::newRow("only the one that is missing")
            << QStringList{varno} << QStringList{} << QStringList{varno, rado} << QStringList{rado};
        // VARNO.INI in the user folder counts as varno.ini, so no second file in lower case may
        // appear next to it.
        QTest::newRow("the user's own files stay")
            << QStringList{} << QStringList{QStringLiteral("VARNO.INI"), rado} << QStringList{varno, rado}
            << QStringList{};
        QTest::newRow("no installed defaults: nothing")
            << QStringList{} << QStringList{} << QStringList{} << QStringList{};
        // A default that is itself missing does not stop the other from being copied: rado.ini
        // alone still gives a result.
        QTest::newRow("only the defaults there are")
            << QStringList{} << QStringList{} << QStringList{rado} << QStringList{rado};
    }
    void copiesInstalledDefaultsOnAFirstRun()
    {
        QFETCH(QStringList, exeFiles);
        QFETCH(QStringList, secondFiles);
        QFETCH(QStringList, defaultFiles);
        QFETCH(QStringList, copied);
        QTemporaryDir exe;
        QTemporaryDir home;
        QTemporaryDir defaults;
        CreateFiles(exe.path(), exeFiles);
        // The user's folder is made on the first run, with the folders above it.
        const QString second = home.filePath(secondFiles.isEmpty() ? QStringLiteral(".config/varno")
                                                                   : QStringLiteral("conf"));
        // For rows without user files the folder is left unmade, so the copy has to create .config
        // and varno by itself.
        if (!secondFiles.isEmpty()) {
            QVERIFY(QDir().mkpath(second));
            CreateFiles(second, secondFiles);
        }
        for (const QString& name : defaultFiles) {
            QFile file(defaults.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Each default holds its own name, so the comparison at the end notices an empty copy
            // or one made from the wrong file.
            file.write("[Default]\nFile=" + name.toUtf8() + '\n');
        }
        // The list is empty when the folder does not exist yet. Taking these names out of the
        // later list leaves just the files that the copy added.
        const QStringList before = QDir(second).entryList(QDir::Files);

        const auto copiedTo = CopyInstalledDefaults({exe.path(), second, defaults.path()}).copiedTo;

        QCOMPARE(copiedTo.has_value(), !copied.isEmpty());
        if (copiedTo)
            QCOMPARE(*copiedTo, second);
        QStringList added = QDir(second).entryList(QDir::Files);
        for (const QString& name : before)
            added.removeOne(name);
        // Both lists are sorted because only the set of files matters: the table says varno, rado,
        // while sorted names give rado, varno.
        added.sort();
        copied.sort();
        QCOMPARE(added, copied);
        for (const QString& name : copied) {
            QFile file(QDir(second).filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), "[Default]\nFile=" + name.toUtf8() + '\n');
        }
        // The defaults are only read, and the executable's folder is never written.
        QCOMPARE(QDir(defaults.path()).entryList(QDir::Files).size(), defaultFiles.size());
        QCOMPARE(QDir(exe.path()).entryList(QDir::Files).size(), exeFiles.size());
    }
};

// Runs the tests with a QCoreApplication and no windows, which is enough for applicationDirPath.
// The .moc file is included because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "test_settings_files.moc"
