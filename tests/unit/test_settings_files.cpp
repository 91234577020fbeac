#include "fakes/FakeDesktop.h"
#include "settings/SettingsFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace varno;
using namespace varno::test;

namespace {

const QString kSettingsMessage = QStringLiteral(
    "VARNO.INI must be in the same folder that VARNO.EXE is in, or in your MAIN WINDOWS Directory!");
const QString kObjectListMessage = QStringLiteral(
    "RADO.INI must be in the same folder that VARNO.EXE is in, or in your MAIN WINDOWS Directory!");

void CreateFiles(const QString& folder, const QStringList& names)
{
    for (const QString& name : names) {
        if (name.endsWith(u'/')) {
            QVERIFY(QDir(folder).mkdir(name.chopped(1)));
            continue;
        }
        QFile file(QDir(folder).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly)); // empty files count: they are only looked for
    }
}

} // namespace

class TestSettingsFiles final : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
        QTest::newRow("executable's folder wins")
            << QStringList{varno, rado} << QStringList{varno, rado} << QStringLiteral("exe/varno.ini")
            << QStringLiteral("exe/rado.ini") << QStringList{};
        QTest::newRow("both in the second folder")
            << QStringList{} << QStringList{varno, rado} << QStringLiteral("second/varno.ini")
            << QStringLiteral("second/rado.ini") << QStringList{};
        QTest::newRow("settings beside, object list in the second folder")
            << QStringList{varno} << QStringList{rado} << QStringLiteral("exe/varno.ini")
            << QStringLiteral("second/rado.ini") << QStringList{};
        QTest::newRow("object list beside, settings in the second folder")
            << QStringList{rado} << QStringList{varno} << QStringLiteral("second/varno.ini")
            << QStringLiteral("exe/rado.ini") << QStringList{};
        QTest::newRow("upper-case names kept as stored")
            << QStringList{QStringLiteral("VARNO.INI"), QStringLiteral("Rado.Ini")} << QStringList{}
            << QStringLiteral("exe/VARNO.INI") << QStringLiteral("exe/Rado.Ini") << QStringList{};
        QTest::newRow("upper case beside wins over the second folder")
            << QStringList{QStringLiteral("VARNO.INI"), rado} << QStringList{varno}
            << QStringLiteral("exe/VARNO.INI") << QStringLiteral("exe/rado.ini") << QStringList{};
        QTest::newRow("exact spelling preferred among several")
            << QStringList{QStringLiteral("VARNO.INI"), varno, rado} << QStringList{}
            << QStringLiteral("exe/varno.ini") << QStringLiteral("exe/rado.ini") << QStringList{};
        QTest::newRow("a folder of that name is no file")
            << QStringList{QStringLiteral("varno.ini/"), rado} << QStringList{varno}
            << QStringLiteral("second/varno.ini") << QStringLiteral("exe/rado.ini") << QStringList{};
        QTest::newRow("similar names are not the file")
            << QStringList{QStringLiteral("varno.ini.bak"), QStringLiteral("xvarno.ini"), rado}
            << QStringList{} << QString() << QString() << QStringList{kSettingsMessage};
        QTest::newRow("neither file: only the settings message")
            << QStringList{} << QStringList{} << QString() << QString() << QStringList{kSettingsMessage};
        QTest::newRow("no settings file: the object list is not looked for")
            << QStringList{rado} << QStringList{} << QString() << QString() << QStringList{kSettingsMessage};
        QTest::newRow("no object list")
            << QStringList{varno} << QStringList{} << QString() << QString() << QStringList{kObjectListMessage};
    }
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
        EventLog log;
        RecordingMessageBoxes boxes(log);

        const auto paths = LocateSettingsFiles({exe.path(), second.path()}, boxes);

        const auto expand = [&](QString where) {
            return where.replace(QStringLiteral("exe/"), exe.path() + u'/')
                .replace(QStringLiteral("second/"), second.path() + u'/');
        };
        QCOMPARE(boxes.messages, messages);
        QCOMPARE(paths.has_value(), !settings.isEmpty());
        if (paths) {
            QCOMPARE(paths->settingsPath, expand(settings));
            QCOMPARE(paths->objectListPath, expand(objectList));
        }
    }

    void copesWithMissingFolders()
    {
        QTemporaryDir exe;
        CreateFiles(exe.path(), {QStringLiteral("varno.ini"), QStringLiteral("rado.ini")});
        EventLog log;
        RecordingMessageBoxes boxes(log);
        const QString gone = exe.filePath(QStringLiteral("no such folder"));
        QVERIFY(LocateSettingsFiles({exe.path(), gone}, boxes));
        QVERIFY(!LocateSettingsFiles({gone, QString()}, boxes));
        QCOMPARE(boxes.messages, QStringList{kSettingsMessage});
        // A folder given with a final separator gets no second one.
        const auto paths = LocateSettingsFiles({exe.path() + u'/', gone}, boxes);
        QVERIFY(paths);
        QCOMPARE(paths->settingsPath, exe.filePath(QStringLiteral("varno.ini")));

        // A user folder that cannot be made (a file holds its place) gets nothing.
        QTemporaryDir defaults;
        CreateFiles(defaults.path(), {QStringLiteral("varno.ini"), QStringLiteral("rado.ini")});
        QVERIFY(!CopyInstalledDefaults({gone, exe.filePath(QStringLiteral("varno.ini/varno")), defaults.path()}));
        QVERIFY(!CopyInstalledDefaults({gone, gone, QString()}));
        QVERIFY(!QDir(gone).exists());
    }

    void foldersOfThisProgram_data()
    {
        QTest::addColumn<QByteArray>("xdgConfigHome"); // "-" for unset
        QTest::addColumn<QString>("second");
        const QString home = QDir::homePath() + QStringLiteral("/.config/varno");
        QTest::newRow("set") << QByteArray("/srv/conf") << QStringLiteral("/srv/conf/varno");
        QTest::newRow("set with final slash") << QByteArray("/srv/conf/") << QStringLiteral("/srv/conf/varno");
        QTest::newRow("unset") << QByteArray("-") << home;
        QTest::newRow("empty") << QByteArray("") << home;
        QTest::newRow("relative is ignored") << QByteArray("conf") << home;
    }
    void foldersOfThisProgram()
    {
        QFETCH(QByteArray, xdgConfigHome);
        QFETCH(QString, second);
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        if (xdgConfigHome == "-")
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", xdgConfigHome);
        const SettingsFolders folders = SettingsFolders::ForThisProgram();
        if (wasSet)
            qputenv("XDG_CONFIG_HOME", saved);
        else
            qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(folders.secondFolder, second);
        QCOMPARE(folders.executableFolder, QCoreApplication::applicationDirPath());
        // Beside a build there are none: the build folder holds no share/varno.
        QCOMPARE(folders.defaultsFolder,
                 QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/varno")));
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
        QTest::newRow("the user's own files stay")
            << QStringList{} << QStringList{QStringLiteral("VARNO.INI"), rado} << QStringList{varno, rado}
            << QStringList{};
        QTest::newRow("no installed defaults: nothing")
            << QStringList{} << QStringList{} << QStringList{} << QStringList{};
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
        if (!secondFiles.isEmpty()) {
            QVERIFY(QDir().mkpath(second));
            CreateFiles(second, secondFiles);
        }
        for (const QString& name : defaultFiles) {
            QFile file(defaults.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[Default]\nFile=" + name.toUtf8() + '\n');
        }
        const QStringList before = QDir(second).entryList(QDir::Files);

        const auto copiedTo = CopyInstalledDefaults({exe.path(), second, defaults.path()});

        QCOMPARE(copiedTo.has_value(), !copied.isEmpty());
        if (copiedTo)
            QCOMPARE(*copiedTo, second);
        QStringList added = QDir(second).entryList(QDir::Files);
        for (const QString& name : before)
            added.removeOne(name);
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

QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "test_settings_files.moc"
