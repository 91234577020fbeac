#include "fakes/GuiFixture.h"

#include "browser_link/MainWindowCaption.h"
#include "fakes/SmallFileSystem.h"
#include "widgets/Look.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <optional>

using namespace varno;
using namespace varno::test;
using namespace Qt::StringLiterals;

namespace {

const QByteArray kSettings = GuiFixture::kTypicalSettings;

} // namespace

// The main window's saves on a file system that refuses them: nothing on disk is lost, the
// user is told each time, and the close tries once more.
class TestShellSettingsSaves final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fullDiskLosesNothing_data()
    {
        QTest::addColumn<bool>("realDisk");
        QTest::addColumn<bool>("freedBeforeClose");
        QTest::newRow("full tmpfs, still full at close") << true << false;
        QTest::newRow("full tmpfs, space freed before close") << true << true;
        QTest::newRow("failing store, still failing at close") << false << false;
        QTest::newRow("failing store, working again at close") << false << true;
    }

    void fullDiskLosesNothing()
    {
        QFETCH(bool, realDisk);
        QFETCH(bool, freedBeforeClose);
        GuiFixture f(GuiFixture::TypicalFiles);
        std::optional<SmallFileSystem> disk;
        if (realDisk) {
            disk.emplace(f.folder.path());
            if (!disk->IsMounted())
                QSKIP("mounting a small tmpfs needs root; the failing-store rows cover the rest");
            // The mount hides the files the fixture wrote.
            f.WriteSettings(kSettings);
            f.WriteObjectList("[ObjectList]\nNumberOfObjects=1\nOB 1=floor01.rwx\n");
        }
        f.desktop.windows.SetTitles({u"Active Worlds - AW at 32034N 32485E facing NW"_s});
        QVERIFY(f.Start());
        QTest::mouseClick(f.Find<QPushButton>("Command9"), Qt::LeftButton);
        QCOMPARE(f.Find<QListView>("CoordsList")->model()->rowCount(), 1);
        f.desktop.messages.messages.clear();

        if (realDisk)
            QVERIFY(disk->Fill());
        else
            f.desktop.ini.failWrites = FaultyIniStore::NoSpace();
        QTest::mouseClick(f.Find<QPushButton>("GetCoords"), Qt::LeftButton);
        auto* label = f.Find<QLineEdit>("TMLabel");
        label->setText(u"FromFull"_s);
        QTest::keyClick(label, Qt::Key_Return);
        QCOMPARE(f.ReadSettings(), kSettings);
        QCOMPARE(f.desktop.messages.messages.size(), 1);
        QVERIFY2(f.desktop.messages.messages.front().contains(u"No space left on device"_s),
                 qPrintable(f.desktop.messages.messages.front()));

        if (freedBeforeClose) {
            if (disk)
                disk->Free();
            f.desktop.ini.failWrites.reset();
        }
        f.window->move(TwipsToPixels(3000), TwipsToPixels(750));
        QTRY_COMPARE(f.window->pos(), QPoint(TwipsToPixels(3000), TwipsToPixels(750)));
        f.window->close();
        QCOMPARE(f.desktop.programEnd.ends, 1);
        if (freedBeforeClose) {
            QCOMPARE(f.desktop.messages.messages.size(), 1);
            QCOMPARE(f.ReadSettings(),
                     QByteArray("[Window]\nTop=750\nLeft=3000\nAlwaysOnTop=NO\n\n[TeleMatic]\n"
                                "NumberOfLocations= 2\nLabel 1=Ground Zero\nLocation 1=0N 0W\n"
                                "Label 2=FromFull\nLocation 2=32034N 32485E 45\n"));
        } else {
            QCOMPARE(f.desktop.messages.messages.size(), 2);
            const QString last = f.desktop.messages.messages.back();
            QVERIFY2(last.contains(u"could not save the TeleMatic list and the window's place."_s), qPrintable(last));
            QVERIFY2(last.contains(u"varno ends now"_s), qPrintable(last));
            QCOMPARE(f.ReadSettings(), kSettings);
        }
    }

    // A second varno on the same settings file brings the first one's window to the front and
    // ends before it shows a window or writes anything, and leaves the first one's new files
    // alone; the start that holds the file removes those of a save killed midway.
    void secondInstanceRaisesTheFirst()
    {
        GuiFixture f(GuiFixture::TypicalFiles);
        const QString leftover = f.folder.filePath(u".varno.ini.Kil1ed"_s);
        const QString notOurs = f.folder.filePath(u".varno.ini.kept"_s);
        WriteWhole(leftover, "half a save");
        WriteWhole(notOurs, "someone's");
        QVERIFY(f.Start());
        QVERIFY(!QFile::exists(leftover));
        QVERIFY(QFile::exists(notOurs));
        WriteWhole(leftover, "a save under way");
        FakeDesktop other;
        other.windows.AddWindow(MainWindowCaption()); // the first one's window
        MainWindow second(other.services(), SettingsFolders{f.folder.path(), f.userFolder.path()});
        QVERIFY(!second.Load());
        QCOMPARE(other.programEnd.ends, 1);
        // A success, with a word on the terminal, which is all that a second start shows.
        QCOMPARE(other.programEnd.exitStatus, 0);
        QCOMPARE(other.programEnd.note, u"varno: another varno runs on "_s + QDir::toNativeSeparators(f.SettingsPath())
                                            + u"; its window was brought to the front"_s);
        QVERIFY(!second.isVisible());
        QVERIFY(other.log.All().contains(u"activate "_s + MainWindowCaption()));
        QVERIFY(QFile::exists(leftover));

        // Once the first has ended, a new one starts.
        f.window.reset();
        FakeDesktop next;
        MainWindow third(next.services(), SettingsFolders{f.folder.path(), f.userFolder.path()});
        QVERIFY(third.Load());
    }

    // A first run that cannot give the user the files shows the legacy box with the folder and
    // the reason below it, and puts them in the status line too.
    void firstRunFailureIsInTheStatusLine()
    {
        GuiFixture f(GuiFixture::TypicalFiles);
        QFile::remove(f.SettingsPath());
        QTemporaryDir defaults;
        WriteWhole(defaults.filePath(u"varno.ini"_s), kSettings);
        const QString config = f.userFolder.filePath(u"varno"_s);
        WriteWhole(config, "a file where the folder should be");
        f.window = std::make_unique<MainWindow>(f.desktop.services(),
                                           SettingsFolders{f.folder.path(), config, defaults.path()});
        QVERIFY(!f.window->Load());
        QCOMPARE(f.desktop.programEnd.ends, 1);
        const QString reason = u"varno.ini is neither in %1 nor in %2, and %2 is a file, not a folder."_s.arg(
            QDir::toNativeSeparators(f.folder.path()), QDir::toNativeSeparators(config));
        QCOMPARE(f.desktop.messages.messages,
                 QStringList{u"VARNO.INI must be in the same folder that VARNO.EXE is in, or in your MAIN WINDOWS "
                             "Directory!\n\n"_s + reason});
        QCOMPARE(f.Find<QLabel>("Label1")->text(), reason);
    }
};

QTEST_MAIN(TestShellSettingsSaves)
#include "test_shell_settings_saves.moc"
