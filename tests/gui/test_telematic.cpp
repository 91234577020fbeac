/*
 * Drives the TeleMatic panel through fakes for windows, keys, messages, clock and settings store,
 * and checks what the user sees against what lands in the settings file. Test bodies build a fresh
 * Tele, mostly hand it a settings text through Open, act with simulated clicks and keys, then
 * compare the two lists, the boxes, the messages, the sent keys and the file. The label list and
 * the hidden location list are parallel, so a row number means the same entry in both. File
 * entries count from 1 and rows from 0, so row 2 is "Label 3" and "Location 3". Fake state that a
 * click uses, such as window titles, the clock or a queued answer, has to be set before that
 * click.
 */
#include "fakes/GuiFixture.h"
#include "navigation/TeleMaticPanel.h"
#include "widgets/Look.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

using namespace varno;
using namespace varno::test;
using namespace Qt::StringLiterals;

namespace {

// The default browser title. Its position and facing are what Get Current Coords turns into an
// entry, so with NW the tests expect the location "32034N 32485E 45".
const QString kBrowser = u"Active Worlds - AW at 32034N 32485E facing NW"_s;
const QString kNoEntries =
    u"NO TELEPORT COORDS LOADED!!!     Your VARNO.INI file MUST be in your \\windows\\ folder!!"_s;

// Three places between two other sections, a comment and a blank line.
const QByteArray kThree = "; teleport places\n"
                          "[Window]\n"
                          "Top=120\n"
                          "[TeleMatic]\n"
                          "NumberOfLocations= 3\n"
                          "Label 1=Home\n"
                          "Location 1=1N 2E\n"
                          "Label 2=Mall\n"
                          "Location 2=3S 4W 90\n"
                          "Label 3=Pier\n"
                          "Location 3=5N 6E\n"
                          "\n"
                          "[BOTScript]\n"
                          "NumberOfLines=1\n"
                          "BSLine 1=SAY hi\n";

// Builds an expected file from a known one. The text is taken by value, so the caller's constant
// stays as it was. The replacement hits every occurrence and does nothing when the line is absent,
// so a pattern has to occur exactly once to describe one change.
QByteArray Replaced(QByteArray text, const QByteArray& line, const QByteArray& by)
{
    return text.replace(line, by);
}

// Row `row` of a list, in the column the list shows.
QModelIndex Row(const QListView* list, int row)
{
    return list->model()->index(row, list->modelColumn());
}

int Rows(const QListView* list)
{
    return list->model()->rowCount();
}

QString Text(const QListView* list, int row)
{
    return Row(list, row).data().toString();
}

// Copies the whole list into strings for comparing in one go. The test with a million rows
// compares Rows and a few single Text calls instead.
QStringList Items(const QListView* list)
{
    QStringList items;
    for (int i = 0; i < Rows(list); ++i)
        items << Text(list, i);
    return items;
}

// Asks for the selection and not for the current index, because in Qt a view can still have a
// current row while no row is selected.
bool NothingSelected(const QListView* list)
{
    return list->selectionModel()->selectedIndexes().isEmpty();
}

// The panel over the fakes, shown and active, with the browser behind an unrelated window.
struct Tele : GuiFixture {
    Tele()
    {
        // The member initializers below have already run here, so the panel exists before the
        // titles are set and the window is shown. The unrelated title comes first, so a lookup
        // that simply took the first window would fail the tests.
        desktop.windows.SetTitles({u"xterm"_s, kBrowser});
        host.show();
        // Keyboard focus follows the active window, and several tests check which widget has the
        // focus after an action.
        QApplication::setActiveWindow(&host);
    }

    // Puts the file in place before Opened, since Opened is what loads the lists from it. This
    // name hides the fixture's own Open, which is why the panel member below calls that one with
    // its class name.
    void Open(const QByteArray& file)
    {
        WriteSettings(file);
        panel.Opened();
    }
    QStringList Labels() const { return Items(labelList); }
    QStringList Locations() const { return Items(locationList); }
    // Clicks the middle of the row's rectangle in the viewport. The row has to be scrolled into
    // view, or the point lies outside the visible area; a test that clicks far down the list calls
    // scrollTo first.
    void ClickEntry(int row)
    {
        QTest::mouseClick(labelList->viewport(), Qt::LeftButton, {},
                          labelList->visualRect(Row(labelList, row)).center());
    }
    // As a mouse gives it: press, release, double-click, release.
    void DoubleClickAt(const QPoint& point)
    {
        QWidget* viewport = labelList->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, point);
    }
    void DoubleClickEntry(int row) { DoubleClickAt(labelList->visualRect(Row(labelList, row)).center()); }
    // Sets the whole text at once and then sends one real key, so the commit depends on that key
    // alone. With Tab instead of Enter the same call shows an edit that is left without being
    // confirmed.
    void Retype(QLineEdit* box, const QString& text, Qt::Key key = Qt::Key_Return,
                Qt::KeyboardModifiers modifiers = {})
    {
        box->setText(text);
        QTest::keyClick(box, key, modifiers);
    }
    // Holds the message boxes only. The yes/no questions of a delete are kept apart in questions,
    // so a test can delete an entry and still expect this list to be empty.
    const QStringList& Messages() const { return desktop.messages.messages; }

    // Has to stay above the pointers below: members are initialized in the order of their
    // declaration, and each of those looks its widget up as a child of this panel by object name.
    TeleMaticPanel& panel = *GuiFixture::Open<TeleMaticPanel>();
    QLineEdit* placeLabel = panel.findChild<QLineEdit*>(u"TMLabel"_s);
    QLineEdit* placeLocation = panel.findChild<QLineEdit*>(u"TMLocation"_s);
    QListView* labelList = panel.findChild<QListView*>(u"CoordsList"_s);
    QListView* locationList = panel.findChild<QListView*>(u"CoordNum"_s);
    QPushButton* getCurrentCoords = panel.findChild<QPushButton*>(u"GetCoords"_s);
    QPushButton* deletePlace = panel.findChild<QPushButton*>(u"TMDelete"_s);
};

} // namespace

// Test slots with a partner ending in _data run once for each row of it. Since the fixture is a
// local of each test body, files, messages and logs of one row do not reach the next.
class TestTeleMatic final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layout_data()
    {
        AddPlaceColumns();
        AddPlaceRow("TMLabel", u"Text5"_s, {120, 240, 3735, 285});
        AddPlaceRow("TMLocation", u"Text6"_s, {120, 600, 3735, 285});
        AddPlaceRow("CoordsList", QString(), {120, 960, 3735, 1590});
        AddPlaceRow("GetCoords", u"&Get Current Coords"_s, {120, 2640, 1815, 375});
        AddPlaceRow("TMDelete", u"&Delete"_s, {1920, 2640, 885, 375});
        AddPlaceRow("Command10", u"Quit Program"_s, {2805, 2640, 1065, 375});
    }

    void layout()
    {
        Tele t;
        QCOMPARE(t.panel.title(), u"TeleMatic"_s);
        const QWidget* control = ControlAtPlace(&t.panel);
        // Without a control there is nothing more to check, and the return keeps the null pointer
        // from being used below.
        if (!control)
            return;
        QVERIFY(control->isVisible());
    }

    // The location list is never shown, yet it holds the location of each label row. Both lists
    // must fill and empty together, or a row number taken from one would point to another entry in
    // the other.
    void coordNumStaysHiddenAndInStep()
    {
        Tele t;
        t.Open(kThree);
        QVERIFY(t.locationList);
        QVERIFY(!t.locationList->isVisible());
        QCOMPARE(t.Locations(), (QStringList{u"1N 2E"_s, u"3S 4W 90"_s, u"5N 6E"_s}));

        t.panel.EmptyList();
        QCOMPARE(Rows(t.labelList), 0);
        QCOMPARE(Rows(t.locationList), 0);
    }

    void load_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("locations");
        QTest::addColumn<bool>("notice");

        QTest::newRow("two entries")
            << QByteArray("[TeleMatic]\nNumberOfLocations= 2\nLabel 1=Home\nLocation 1=1N 2E\n"
                          "Label 2=Mall\nLocation 2=3S 4W 90\n")
            << QStringList{u"Home"_s, u"Mall"_s} << QStringList{u"1N 2E"_s, u"3S 4W 90"_s} << false;
        // "Label1" is not the key "Label 1". The count is still honoured, so the two counted rows
        // appear with empty texts, and no notice is given because the list itself is not empty.
        QTest::newRow("names without the blank")
            << QByteArray("[TeleMatic]\nNumberOfLocations=2\nLabel1=Home\nLocation1=1N 2E\n"
                          "Label2=Mall\nLocation2=3S\n")
            << QStringList{QString(), QString()} << QStringList{QString(), QString()} << false;
        QTest::newRow("count beyond the entries")
            << QByteArray("[TeleMatic]\nNumberOfLocations= 3\nLabel 1=A\nLocation 1=1N 1E\n"
                          "Label 2=B\nLocation 2=2N 2E\n")
            << QStringList{u"A"_s, u"B"_s, QString()} << QStringList{u"1N 1E"_s, u"2N 2E"_s, QString()}
            << false;
        // The count decides, not the entries present: with a count of 1 the second pair stays
        // unread. Deleting relies on this, as it can leave an old pair in the file behind the
        // lowered count.
        QTest::newRow("entries above the count ignored")
            << QByteArray("[TeleMatic]\nNumberOfLocations= 1\nLabel 1=A\nLocation 1=1N 1E\n"
                          "Label 2=B\nLocation 2=2N 2E\n")
            << QStringList{u"A"_s} << QStringList{u"1N 1E"_s} << false;
        // Section and key names match in any letter case here. Together with the next row this
        // fixes how halves round: to the even neighbour, so 2.5 gives 2 while 3.5 gives 4.
        // Rounding up would give 3 here, and cutting off would give 3 there.
        QTest::newRow("count 2.5 reads 2")
            << QByteArray("[telematic]\nnumberoflocations=2.5\nlabel 1=A\nlocation 1=1\nlabel 2=B\nlocation 2=2\n")
            << QStringList{u"A"_s, u"B"_s} << QStringList{u"1"_s, u"2"_s} << false;
        QTest::newRow("count 3.5 reads 4")
            << QByteArray("[TeleMatic]\nNumberOfLocations=3.5\n")
            << QStringList(4, QString()) << QStringList(4, QString()) << false;
        QTest::newRow("no section") << QByteArray("[Window]\nTop=5\n") << QStringList() << QStringList() << true;
        QTest::newRow("empty file") << QByteArray() << QStringList() << QStringList() << true;
        // The one label is present but empty, so a count of 0 does not contradict the file and
        // only the usual notice comes. With a filled entry the same count is refused, as
        // miscountedListIsRefused shows.
        QTest::newRow("count 0")
            << QByteArray("[TeleMatic]\nNumberOfLocations= 0\nLabel 1=\n") << QStringList() << QStringList() << true;
        QTest::newRow("negative count")
            << QByteArray("[TeleMatic]\nNumberOfLocations=-2\n") << QStringList() << QStringList() << true;
        // Cut to 16 bits, 70000 would become 70000 - 65536 = 4464 rows. All 70000 must appear,
        // each empty as the file holds no entries.
        QTest::newRow("count beyond 16 bits")
            << QByteArray("[TeleMatic]\nNumberOfLocations=70000\n") << QStringList(70000, QString())
            << QStringList(70000, QString()) << false;
    }

    // Loading a list selects its first row and copies that entry into the boxes. An empty list
    // selects nothing and leaves the boxes at the texts they start with, the same ones the layout
    // test expects.
    void load()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, locations);
        QFETCH(bool, notice);

        Tele t;
        t.Open(file);

        QCOMPARE(t.Labels(), labels);
        QCOMPARE(t.Locations(), locations);
        QCOMPARE(t.Messages(), notice ? QStringList{kNoEntries} : QStringList());
        if (labels.isEmpty()) {
            QVERIFY(NothingSelected(t.labelList));
            QCOMPARE(t.placeLabel->text(), u"Text5"_s);
            QCOMPARE(t.placeLocation->text(), u"Text6"_s);
        } else {
            QCOMPARE(t.labelList->currentIndex().row(), 0);
            QVERIFY(t.labelList->selectionModel()->isSelected(Row(t.labelList, 0)));
            QCOMPARE(t.placeLabel->text(), labels.first());
            QCOMPARE(t.placeLocation->text(), locations.first());
        }
        // Selecting the first row while loading must only show the entry, not teleport to it.
        QVERIFY(t.desktop.keys.sent.empty());
    }

    // Opens the panel without writing any settings first. A missing file has to behave like an
    // empty one: the notice once, and no rows.
    void noFileAtAll()
    {
        Tele t;
        t.panel.Opened();
        QCOMPARE(t.Messages(), QStringList{kNoEntries});
        QCOMPARE(Rows(t.labelList), 0);
    }

    void selectingShowsEntry()
    {
        Tele t;
        t.Open(kThree);
        t.ClickEntry(2);
        QCOMPARE(t.placeLabel->text(), u"Pier"_s);
        QCOMPARE(t.placeLocation->text(), u"5N 6E"_s);
        t.labelList->setCurrentIndex(Row(t.labelList, 1)); // a selection by code shows its entry too
        QCOMPARE(t.placeLabel->text(), u"Mall"_s);
        QCOMPARE(t.placeLocation->text(), u"3S 4W 90"_s);
    }

    void facing_data()
    {
        QTest::addColumn<QString>("facing");
        QTest::addColumn<QString>("location");

        // The angle grows by 45 degrees for each step from north over west: NW 45, W 90, S 180, E
        // 270, NE 315. North would be 0 and is left out, so the location ends after the position.
        QTest::newRow("N") << u"N"_s << u"32034N 32485E"_s;
        QTest::newRow("NW") << u"NW"_s << u"32034N 32485E 45"_s;
        QTest::newRow("W") << u"W"_s << u"32034N 32485E 90"_s;
        QTest::newRow("SW") << u"SW"_s << u"32034N 32485E 135"_s;
        QTest::newRow("S") << u"S"_s << u"32034N 32485E 180"_s;
        QTest::newRow("SE") << u"SE"_s << u"32034N 32485E 225"_s;
        QTest::newRow("E") << u"E"_s << u"32034N 32485E 270"_s;
        QTest::newRow("NE") << u"NE"_s << u"32034N 32485E 315"_s;
        // Only blanks at the end are forgiven. In the rows after this one the facing is not
        // recognized because of its letter case, a further word or an extra blank in front; the
        // entry is still added, with the position alone.
        QTest::newRow("trailing blanks") << u"SW   "_s << u"32034N 32485E 135"_s;
        QTest::newRow("lower case") << u"sw"_s << u"32034N 32485E"_s;
        QTest::newRow("further words") << u"SW now"_s << u"32034N 32485E"_s;
        QTest::newRow("second blank") << u" SW"_s << u"32034N 32485E"_s;
    }

    // A new entry is added, selected and shown, but the file waits for the next save.
    void facing()
    {
        QFETCH(QString, facing);
        QFETCH(QString, location);

        Tele t;
        const QString title = u"Active Worlds - AW at 32034N 32485E facing "_s + facing;
        // Replaces the default titles, so the facing read by the click comes from this row of the
        // data and not from kBrowser.
        t.desktop.windows.SetTitles({u"xterm"_s, title});
        t.Open(kThree);
        QTest::mouseClick(t.getCurrentCoords, Qt::LeftButton);

        // The label of a new entry is the fake clock's date and time, with two blanks between
        // them. With the three entries of the file before it, the new one is row 3 of 4.
        QCOMPARE(t.Labels().last(), u"12-21-1996  14:03:07"_s);
        QCOMPARE(t.Locations().last(), location);
        QCOMPARE(Rows(t.labelList), 4);
        QVERIFY(t.labelList->selectionModel()->isSelected(Row(t.labelList, 3)));
        QCOMPARE(t.placeLabel->text(), u"12-21-1996  14:03:07"_s);
        QCOMPARE(t.placeLocation->text(), location);
        // Focus may arrive only once events have been processed, so this waits for it instead of
        // checking once. The whole label is then selected, so that typing replaces the time stamp
        // with a name.
        QTRY_VERIFY(t.placeLabel->hasFocus());
        QCOMPARE(t.placeLabel->selectedText(), t.placeLabel->text());
        // The status line shows the title without blanks at its ends, which matters in the row
        // whose facing has trailing blanks.
        QCOMPARE(t.statusLine->text(), u"Found: "_s + title.trimmed());
        QCOMPARE(t.ReadSettings(), kThree);
        // Reading the position only looks at window titles. The browser must be neither brought to
        // the front nor sent a key.
        QVERIFY(t.desktop.log.Only(u"activate "_s).isEmpty());
        QVERIFY(t.desktop.keys.sent.empty());
    }

    void getCoordsWithoutPosition_data()
    {
        QTest::addColumn<QStringList>("titles");
        // The second title holds a complete position but starts in lower case, so it shows that
        // the browser is recognized by the exact letter case.
        QTest::newRow("no browser") << QStringList{u"xterm"_s, u"active worlds - AW at 1N 1E facing N"_s};
        QTest::newRow("title without position") << QStringList{u"Active Worlds - AW"_s};
    }

    // Without a usable position the click must leave both lists at their three rows and open no
    // message box. The titles are changed after loading, so only the click can see them.
    void getCoordsWithoutPosition()
    {
        QFETCH(QStringList, titles);
        Tele t;
        t.Open(kThree);
        t.desktop.windows.SetTitles(titles);
        QTest::mouseClick(t.getCurrentCoords, Qt::LeftButton);
        QCOMPARE(Rows(t.labelList), 3);
        QCOMPARE(Rows(t.locationList), 3);
        QCOMPARE(t.Messages(), QStringList());
    }

    void addAndSave()
    {
        Tele t;
        // Month, day, hour, minute and second are different single digits, so the expected label
        // proves both their order, month before day, and the leading zeros.
        t.desktop.clock.now = QDateTime(QDate(2001, 3, 4), QTime(5, 6, 7));
        t.Open(kThree);
        QTest::mouseClick(t.getCurrentCoords, Qt::LeftButton);
        // Enter on the untouched label accepts the time stamp as the name. This is the step that
        // writes the file; the click before it changes only the lists.
        QTest::keyClick(t.placeLabel, Qt::Key_Return);

        QCOMPARE(t.ReadSettings(),
                 Replaced(Replaced(kThree, "NumberOfLocations= 3", "NumberOfLocations= 4"),
                          "Location 3=5N 6E\n",
                          "Location 3=5N 6E\nLabel 4=03-04-2001  05:06:07\nLocation 4=32034N 32485E 45\n"));
    }

    // A stored count below 0 loads nothing; an entry added then is saved, not lost to the count.
    void negativeCountKeepsNewEntry()
    {
        Tele t;
        t.Open("[TeleMatic]\nNumberOfLocations=-3\n");
        QTest::mouseClick(t.getCurrentCoords, Qt::LeftButton);
        t.Retype(t.placeLabel, u"Tower"_s);
        // The saved count is the number of rows, 1. Counting on from the stored value would give
        // -3 + 1 = -2, and the next load would show nothing of the new entry.
        QCOMPARE(t.ReadSettings(),
                 QByteArray("[TeleMatic]\nNumberOfLocations= 1\nLabel 1=Tower\nLocation 1=32034N 32485E 45\n"));
    }

    // 100 000 entries load whole, and one more is saved with every other one as it was.
    void longListLoadsAndSavesWhole()
    {
        // The lines are built in the order and form the save uses, including the blank after the
        // count's equals sign, so that the expected file differs only in the count and the pair at
        // the end.
        QByteArray file = "[TeleMatic]\nNumberOfLocations= 100000\n";
        for (int n = 1; n <= 100000; ++n) {
            const QByteArray number = QByteArray::number(n);
            file += "Label " + number + "=Place " + number + "\nLocation " + number + "=" + number + "N 0E\n";
        }
        Tele t;
        t.Open(file);
        QCOMPARE(Rows(t.labelList), 100000);
        QCOMPARE(Rows(t.locationList), 100000);
        // Row 32767 is entry 32768, the first one whose number no longer fits a signed 16-bit
        // integer.
        QCOMPARE(Text(t.locationList, 32767), u"32768N 0E"_s);
        QCOMPARE(Text(t.labelList, 99999), u"Place 100000"_s);

        QTest::mouseClick(t.getCurrentCoords, Qt::LeftButton);
        t.Retype(t.placeLabel, u"Tower"_s);
        QCOMPARE(t.ReadSettings(), Replaced(file, "NumberOfLocations= 100000", "NumberOfLocations= 100001")
                                         + "Label 100001=Tower\nLocation 100001=32034N 32485E 45\n");
        QCOMPARE(t.Messages(), QStringList());
    }

    // A count far above its entries: the list shows every counted row (the rows between the
    // entries empty), and adding, deleting and saving go as in any list, the save writing the
    // count and only the entries that change.
    void lyingCountActsAsItsRows()
    {
        // Only three of the million counted entries exist. The count is written without a blank
        // here; the save puts one in, which is why the expected texts below read
        // "NumberOfLocations= 999999".
        const QByteArray file = Replaced(kThree, "NumberOfLocations= 3", "NumberOfLocations=1000000");
        Tele t;
        t.Open(file);
        QCOMPARE(Rows(t.labelList), 1000000);
        QCOMPARE(Rows(t.locationList), 1000000);
        QCOMPARE(Text(t.labelList, 2), u"Pier"_s);
        QCOMPARE(Text(t.locationList, 2), u"5N 6E"_s);
        QCOMPARE(Text(t.labelList, 3), QString());
        QCOMPARE(Text(t.locationList, 999999), QString());
        QCOMPARE(t.placeLabel->text(), u"Home"_s);
        QCOMPARE(t.Messages(), QStringList());

        t.ClickEntry(1);
        // The answer is queued before the click, because the delete asks its question while the
        // click is being handled.
        t.desktop.messages.nextAnswers.push_back(Answer::Yes);
        QTest::mouseClick(t.deletePlace, Qt::LeftButton);
        QCOMPARE(Rows(t.labelList), 999999);
        QCOMPARE(Rows(t.locationList), 999999);
        // Deleting row 1 moves every later row up by one: "Pier" comes from row 2 to row 1, and
        // row 2 takes over the empty row that followed it.
        QCOMPARE(Text(t.labelList, 1), u"Pier"_s);
        QCOMPARE(Text(t.locationList, 1), u"5N 6E"_s);
        QCOMPARE(Text(t.labelList, 2), QString());
        QVERIFY(NothingSelected(t.labelList));
        // The old third entry is now an empty row inside the count: written empty.
        const QByteArray deleted = Replaced(Replaced(Replaced(Replaced(Replaced(file,
            "NumberOfLocations=1000000", "NumberOfLocations= 999999"),
            "Label 2=Mall", "Label 2=Pier"), "Location 2=3S 4W 90", "Location 2=5N 6E"),
            "Label 3=Pier", "Label 3="), "Location 3=5N 6E", "Location 3=");
        QCOMPARE(t.ReadSettings(), deleted);

        QTest::mouseClick(t.getCurrentCoords, Qt::LeftButton);
        QCOMPARE(Rows(t.labelList), 1000000);
        QVERIFY(t.labelList->selectionModel()->isSelected(Row(t.labelList, 999999)));
        QCOMPARE(Text(t.locationList, 999999), u"32034N 32485E 45"_s);
        // The list has scrolled down to the new entry.
        QVERIFY(t.labelList->viewport()->rect().contains(t.labelList->visualRect(Row(t.labelList, 999999))));
        t.Retype(t.placeLabel, u"Tower"_s);
        QCOMPARE(Text(t.labelList, 999999), u"Tower"_s);
        // The new entry is row 999999 and so number 1000000. Its lines go behind the last location
        // line present in the section, with no lines written for the empty rows between.
        const QByteArray added =
            Replaced(Replaced(deleted, "NumberOfLocations= 999999", "NumberOfLocations= 1000000"), "Location 3=\n",
                     "Location 3=\nLabel 1000000=Tower\nLocation 1000000=32034N 32485E 45\n");
        QCOMPARE(t.ReadSettings(), added);

        // A row between the entries is an entry like any other: retyped, it is saved as typed.
        t.labelList->scrollTo(Row(t.labelList, 500000));
        t.ClickEntry(500000);
        QCOMPARE(t.placeLabel->text(), QString());
        t.Retype(t.placeLocation, u"9N 9E"_s);
        // Row 500000 is entry 500001. Only its location was changed, so one line is added and no
        // empty label line. It goes after entry 1000000, since new lines are appended and not
        // sorted by number.
        QCOMPARE(t.ReadSettings(), Replaced(added, "Location 1000000=32034N 32485E 45\n",
                                            "Location 1000000=32034N 32485E 45\nLocation 500001=9N 9E\n"));
        QCOMPARE(t.Messages(), QStringList());
    }

    // A count above what varno holds: nothing is loaded, a box says so, and no save goes over
    // the list in the file.
    void tooLongListIsRefused()
    {
        const QByteArray file = "[TeleMatic]\nNumberOfLocations= 5000000\nLabel 1=Home\nLocation 1=1N 2E\n";
        Tele t;
        t.Open(file);
        QCOMPARE(Rows(t.labelList), 0);
        QCOMPARE(t.Messages().size(), 1);
        QVERIFY2(t.Messages().front().contains(u"\"5000000\""_s), qPrintable(t.Messages().front()));

        QTest::mouseClick(t.getCurrentCoords, Qt::LeftButton);
        t.Retype(t.placeLabel, u"Tower"_s);
        // One box came from loading and exactly one more from the attempt to save. The add and the
        // edit bring no others.
        QCOMPARE(t.Messages().size(), 2);
        QVERIFY(t.Messages().back().startsWith(u"The TeleMatic list was not saved"_s));
        QCOMPARE(t.ReadSettings(), file);
    }

    // A count that is no count of the entries the file holds: nothing is loaded, a box names
    // the count and an entry, and an add saves nothing over the file.
    void miscountedListIsRefused_data()
    {
        QTest::addColumn<QByteArray>("count");
        QTest::addColumn<QString>("entry");
        // The message is expected to name "Label 2": the label of entry 1 is there but empty, so
        // entry 2 is the first with content. Its label is named although its location stands
        // earlier in the file.
        QTest::newRow("-1") << QByteArray("-1") << u"Label 2"_s;
        QTest::newRow("0") << QByteArray("0") << u"Label 2"_s;
        QTest::newRow("empty") << QByteArray("") << u"Label 2"_s;
        QTest::newRow("two") << QByteArray("two") << u"Label 2"_s;
        // One more than 2147483647, the largest signed 32-bit integer. This row asks for no
        // particular entry in the message.
        QTest::newRow("2147483648") << QByteArray("2147483648") << QString();
    }

    void miscountedListIsRefused()
    {
        QFETCH(QByteArray, count);
        QFETCH(QString, entry);
        const QByteArray file = "[TeleMatic]\nNumberOfLocations=" + count
                                + "\nLabel 1=\nLocation 2=3S 4W\nLabel 2=Mall\nLabel 3=Pier\n";
        Tele t;
        t.Open(file);
        QCOMPARE(Rows(t.labelList), 0);
        QCOMPARE(t.Messages().size(), 1);
        const QString message = t.Messages().front();
        // The count must be quoted as the file has it, even when it is empty or a word, along with
        // the settings path and the statement that the file will not be saved over.
        for (const QString& part : {u"\""_s + QString::fromLatin1(count) + u"\" (entry NumberOfLocations)"_s,
                                    t.context.SettingsPath(), u"does not save over it"_s, entry})
            QVERIFY2(message.contains(part), qPrintable(message));

        QTest::mouseClick(t.getCurrentCoords, Qt::LeftButton);
        t.Retype(t.placeLabel, u"Tower"_s);
        QVERIFY(t.Messages().back().startsWith(u"The TeleMatic list was not saved"_s));
        QCOMPARE(t.ReadSettings(), file);
    }

    // A failed save leaves the file as it was, says what, where and why, and keeps the change:
    // the list shows it when opened again, and the next save writes it with its own change.
    void failedSaveKeepsTheChange()
    {
        Tele t;
        t.Open(kThree);
        // Set after loading, so that the list is read normally and the failure meets only the
        // save.
        t.desktop.ini.failWrites = FaultyIniStore::NoSpace();
        QTest::mouseClick(t.getCurrentCoords, Qt::LeftButton);
        t.Retype(t.placeLabel, u"Tower"_s);
        QCOMPARE(t.ReadSettings(), kThree);
        QCOMPARE(t.Messages().size(), 1);
        const QString message = t.Messages().front();
        for (const QString& part : {u"varno could not save the TeleMatic list."_s, QDir::toNativeSeparators(t.context.SettingsPath()),
                                    u"No space left on device"_s, u"Free some space"_s, u"close its window"_s})
            QVERIFY2(message.contains(part), qPrintable(message));

        // Emptying first makes sure the rows are not just left over from before. The file still
        // holds three entries at this point, so "Tower" can come only from the change the program
        // has kept.
        t.panel.EmptyList();
        t.panel.Opened();
        QCOMPARE(t.Labels(), (QStringList{u"Home"_s, u"Mall"_s, u"Pier"_s, u"Tower"_s}));

        // With writes working again, an edit to another entry must save both changes together: the
        // new location of entry 1 and the kept entry 4. No further message may appear.
        t.desktop.ini.failWrites.reset();
        t.ClickEntry(0);
        t.Retype(t.placeLocation, u"7N 8E"_s);
        QCOMPARE(t.Messages().size(), 1);
        QCOMPARE(t.ReadSettings(),
                 Replaced(Replaced(Replaced(kThree, "NumberOfLocations= 3", "NumberOfLocations= 4"),
                                   "Location 1=1N 2E", "Location 1=7N 8E"),
                          "Location 3=5N 6E\n", "Location 3=5N 6E\nLabel 4=Tower\nLocation 4=32034N 32485E 45\n"));
    }

    void editSaves_data()
    {
        QTest::addColumn<bool>("label");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");

        QTest::newRow("label, Return") << true << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("label, Shift+Return") << true << int(Qt::Key_Return) << int(Qt::ShiftModifier);
        QTest::newRow("label, keypad Enter") << true << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("location, Return") << false << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("location, Ctrl+keypad Enter")
            << false << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier);
    }

    // Enter in either box saves that box's half of the selected entry and touches no other line,
    // whichever Enter key or modifier is used. Afterwards the focus goes to the list, and the
    // number of rows stays the same.
    void editSaves()
    {
        QFETCH(bool, label);
        QFETCH(int, key);
        QFETCH(int, modifiers);

        Tele t;
        t.Open(kThree);
        t.ClickEntry(1);
        t.Retype(label ? t.placeLabel : t.placeLocation, u"Market"_s, Qt::Key(key),
                 Qt::KeyboardModifiers(modifiers));

        const QByteArray line = label ? "Label 2=Mall" : "Location 2=3S 4W 90";
        const QByteArray by = label ? "Label 2=Market" : "Location 2=Market";
        QCOMPARE(t.ReadSettings(), Replaced(kThree, line, by));
        QCOMPARE(label ? t.Labels().at(1) : t.Locations().at(1), u"Market"_s);
        QCOMPARE(Rows(t.labelList), 3);
        QTRY_VERIFY(t.labelList->hasFocus());
    }

    // Text that is not confirmed with Enter belongs only to the box. Neither leaving the box with
    // Tab nor choosing another entry stores it; the newly chosen entry simply replaces it.
    void editWithoutEnterChangesNothing()
    {
        Tele t;
        t.Open(kThree);
        t.ClickEntry(1);
        t.Retype(t.placeLabel, u"Market"_s, Qt::Key_Tab);
        QCOMPARE(t.Labels().at(1), u"Mall"_s);
        t.ClickEntry(2);
        QCOMPARE(t.placeLabel->text(), u"Pier"_s);
        QCOMPARE(t.ReadSettings(), kThree);
    }

    void deleteEntry_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("yes") << Answer::Yes;
        QTest::newRow("no") << Answer::No;
        QTest::newRow("cancel") << Answer::Cancel;
    }

    void deleteEntry()
    {
        QFETCH(Answer, answer);

        Tele t;
        t.Open(kThree);
        t.ClickEntry(1);
        t.desktop.messages.nextAnswers.push_back(answer);
        QTest::mouseClick(t.deletePlace, Qt::LeftButton);

        QCOMPARE(t.desktop.messages.questions, QStringList{u"Delete Teleport Entry: Delete this Record?"_s});
        // No and Cancel have the same effect: the list and the file stay as they were.
        if (answer != Answer::Yes) {
            QCOMPARE(t.Labels(), (QStringList{u"Home"_s, u"Mall"_s, u"Pier"_s}));
            QCOMPARE(t.ReadSettings(), kThree);
            return;
        }
        QCOMPARE(t.Labels(), (QStringList{u"Home"_s, u"Pier"_s}));
        QCOMPARE(t.Locations(), (QStringList{u"1N 2E"_s, u"5N 6E"_s}));
        // A delete selects no neighbour and clears both boxes, so a second click on Delete cannot
        // remove another entry by accident.
        QVERIFY(NothingSelected(t.labelList));
        QCOMPARE(t.placeLabel->text(), QString());
        QCOMPARE(t.placeLocation->text(), QString());
        // The old third entry stays behind the new count.
        QCOMPARE(t.ReadSettings(), QByteArray("; teleport places\n"
                                                "[Window]\n"
                                                "Top=120\n"
                                                "[TeleMatic]\n"
                                                "NumberOfLocations= 2\n"
                                                "Label 1=Home\n"
                                                "Location 1=1N 2E\n"
                                                "Label 2=Pier\n"
                                                "Location 2=5N 6E\n"
                                                "Label 3=Pier\n"
                                                "Location 3=5N 6E\n"
                                                "\n"
                                                "[BOTScript]\n"
                                                "NumberOfLines=1\n"
                                                "BSLine 1=SAY hi\n"));
    }

    // With a count of 0 a leftover entry would make the file look miscounted, and the list would
    // be refused at the next load. So here the old lines are emptied, unlike in deleteEntry, where
    // a count of 2 allows entry 3 to stay. Opening again then gives the plain notice.
    void deletingTheLastEntryLeavesNotice()
    {
        Tele t;
        t.Open("[TeleMatic]\nNumberOfLocations= 1\nLabel 1=A\nLocation 1=1N 1E\n");
        t.desktop.messages.nextAnswers.push_back(Answer::Yes);
        QTest::mouseClick(t.deletePlace, Qt::LeftButton);
        // Emptied, so that the count of 0 accounts for every entry the file holds.
        QCOMPARE(t.ReadSettings(), QByteArray("[TeleMatic]\nNumberOfLocations= 0\nLabel 1=\nLocation 1=\n"));
        t.panel.Opened();
        QCOMPARE(t.Messages(), QStringList{kNoEntries});
        QCOMPARE(Rows(t.labelList), 0);
    }

    // Right after a delete no entry is selected: Enter, Delete and a double-click do nothing.
    void nothingSelectedDoesNothing()
    {
        Tele t;
        t.Open(kThree);
        t.desktop.messages.nextAnswers.push_back(Answer::Yes);
        QTest::mouseClick(t.deletePlace, Qt::LeftButton);
        const QByteArray saved = t.ReadSettings();
        // Clears what the delete has logged, so that the empty log at the end speaks only for the
        // actions below.
        t.desktop.log.Clear();

        t.Retype(t.placeLabel, u"Nobody"_s);
        t.Retype(t.placeLocation, u"9N 9E"_s, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::mouseClick(t.deletePlace, Qt::LeftButton);
        // Two entries are left, so row 1 is the last. A point five row heights below its middle is
        // past the entries and hits no row.
        const QRect last = t.labelList->visualRect(Row(t.labelList, 1));
        t.DoubleClickAt(last.center() + QPoint(0, 5 * last.height())); // below the entries

        QCOMPARE(t.Labels(), (QStringList{u"Mall"_s, u"Pier"_s}));
        QCOMPARE(t.ReadSettings(), saved);
        // This is the question of the first delete. The second click on Delete must not even ask.
        QCOMPARE(t.desktop.messages.questions.size(), 1);
        QCOMPARE(t.desktop.log.All(), QStringList());
    }

    // Free text goes through the file in the store's safe form (line breaks as blanks; leading
    // blanks dropped on reading) and touches no other line.
    void freeTextRoundTrip_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("reloaded");

        QTest::newRow("line feed") << u"a\nb"_s << QByteArray("a b") << u"a b"_s;
        // Each line break character becomes its own blank, so CR and LF together give two.
        QTest::newRow("CRLF") << u"a\r\nb"_s << QByteArray("a  b") << u"a  b"_s;
        QTest::newRow("forged entry") << u"x\nLabel 2=evil"_s << QByteArray("x Label 2=evil") << u"x Label 2=evil"_s;
        // The line feed in front becomes a blank, which keeps the text on the label's own line,
        // where it cannot start a section. Reading drops that blank, so the reloaded text differs
        // from the stored one.
        QTest::newRow("forged section") << u"\n[Window]"_s << QByteArray(" [Window]") << u"[Window]"_s;
        QTest::newRow("equals") << u"x=y=z"_s << QByteArray("x=y=z") << u"x=y=z"_s;
        QTest::newRow("bracket") << u"[TeleMatic]"_s << QByteArray("[TeleMatic]") << u"[TeleMatic]"_s;
        QTest::newRow("comment marks") << u";x #y"_s << QByteArray(";x #y") << u";x #y"_s;
        QTest::newRow("leading blanks") << u"   lead"_s << QByteArray("   lead") << u"lead"_s;
        QTest::newRow("trailing blanks") << u"tail   "_s << QByteArray("tail   ") << u"tail   "_s;
        // The file holds UTF-8, so each of the two accented letters takes two bytes.
        QTest::newRow("non-ASCII") << u"Caf\u00e9 \u00df"_s << QByteArray("Caf\xc3\xa9 \xc3\x9f") << u"Caf\u00e9 \u00df"_s;
        QTest::newRow("empty") << QString() << QByteArray() << QString();
    }

    void freeTextRoundTrip()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, stored);
        QFETCH(QString, reloaded);

        Tele t;
        t.Open(kThree);
        t.ClickEntry(0);
        t.Retype(t.placeLabel, typed);
        // The first Enter has moved the focus to the list but left entry 1 selected, so this edit
        // still goes to the same entry.
        t.Retype(t.placeLocation, typed);
        QCOMPARE(t.Labels().first(), QString::fromUtf8(stored)); // the list holds what the file holds
        QCOMPARE(t.Locations().first(), QString::fromUtf8(stored));

        QCOMPARE(t.ReadSettings(), Replaced(Replaced(kThree, "Label 1=Home", "Label 1=" + stored),
                                              "Location 1=1N 2E", "Location 1=" + stored));
        // Loads from the file again, which is where leading blanks disappear. Up to here the list
        // shows the text with the blanks, just as it was stored.
        t.panel.Opened();
        QCOMPARE(t.Labels(), (QStringList{reloaded, u"Mall"_s, u"Pier"_s}));
        QCOMPARE(t.Locations(), (QStringList{reloaded, u"3S 4W 90"_s, u"5N 6E"_s}));
    }

    // A double-click activates the browser, then sends five key groups with a pause of half a
    // second before each and none after the last. The whole sequence has run by the time the
    // double-click returns, on the fake clock, so the log can be compared at once.
    void teleportKeysAndPauses()
    {
        Tele t;
        t.Open(kThree);
        t.desktop.log.Clear();
        t.DoubleClickEntry(1);

        const QStringList expected = {
            u"activate "_s + kBrowser, u"pause 0.5"_s,
            u"keys {F10}"_s, u"pause 0.5"_s,
            u"keys t"_s, u"pause 0.5"_s,
            u"keys t"_s, u"pause 0.5"_s,
            u"keys 3S 4W 90"_s, u"pause 0.5"_s,
            u"keys {ENTER}"_s,
        };
        QCOMPARE(t.desktop.log.All(), expected);
        QCOMPARE(t.statusLine->text(), u"Found: "_s + kBrowser);

        // Each key comes half a second after the one before, on the fake clock.
        double previous = t.desktop.log.events.front().time;
        for (const Event& event : t.desktop.log.events) {
            if (!event.what.startsWith(u"keys "_s))
                continue;
            QVERIFY2(event.time - previous >= 0.5 - 1e-6, qPrintable(event.what));
            // The fake clock moves in steps, so a key may come up to two steps late. The tiny
            // allowance in the check above only covers rounding in the time difference.
            QVERIFY2(event.time - previous < 0.5 + 2 * FakeEventLoop::kStep, qPrintable(event.what));
            previous = event.time;
        }
    }

    // The keyboard reaches the teleport: Enter or Space on the chosen entry does what a
    // double-click does; other keys only move in the list.
    void keyboardTeleports_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("teleports");

        QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
        QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
        QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << true;
        QTest::newRow("Ctrl+Space selects, no teleport") << int(Qt::Key_Space)
                                                          << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
        QTest::newRow("a letter") << int(Qt::Key_T) << Qt::KeyboardModifiers() << false;
    }
    // The click selects entry 2 without teleporting, and the log is cleared before the key.
    // Whatever was sent can then be compared with the full sequence, or with nothing for keys that
    // must not teleport.
    void keyboardTeleports()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, teleports);

        Tele t;
        t.Open(kThree);
        t.ClickEntry(1);
        t.labelList->setFocus();
        t.desktop.log.Clear();
        QTest::keyClick(t.labelList, static_cast<Qt::Key>(key), modifiers);
        const QStringList teleport{u"{F10}"_s, u"t"_s, u"t"_s, u"3S 4W 90"_s, u"{ENTER}"_s};
        QCOMPARE(t.desktop.keys.Keys(), teleports ? teleport : QStringList());
        QVERIFY(t.Messages().isEmpty());
    }

    // Enter that confirms a new label leaves the focus on the list without teleporting; the next
    // Enter there teleports.
    void enterAfterAnEditTeleportsOnlyTheSecondTime()
    {
        Tele t;
        t.Open(kThree);
        t.ClickEntry(1);
        t.Retype(t.placeLabel, u"Harbour"_s);
        // The Enter that confirmed the label must not be taken a second time by the list that now
        // has the focus.
        QVERIFY(t.desktop.keys.sent.empty());
        QCOMPARE(QApplication::focusWidget(), t.labelList);
        QTest::keyClick(t.labelList, Qt::Key_Return);
        QCOMPARE(t.desktop.keys.Keys().size(), 5);
        QCOMPARE(t.Labels().at(1), u"Harbour"_s);
    }

    void teleportRefused_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("message");

        QTest::newRow("no browser") << QStringList{u"xterm"_s} << u"1N 2E"_s << u"MUST have AW browser running!!"_s;
        QTest::newRow("location cannot be typed")
            << QStringList{kBrowser} << u"{1N 2E"_s
            << u"This location cannot be typed into the browser. Check its braces { } and the characters "
               u"+ ^ % ~ ( )."_s;
    }

    void teleportRefused()
    {
        QFETCH(QStringList, titles);
        QFETCH(QString, location);
        QFETCH(QString, message);

        Tele t;
        t.Open(Replaced(kThree, "Location 1=1N 2E", "Location 1=" + location.toUtf8()));
        // Changed after loading, so the entry is listed normally and only the double-click finds
        // out that no browser is there.
        t.desktop.windows.SetTitles(titles);
        t.DoubleClickEntry(0);
        QCOMPARE(t.Messages(), QStringList{message});
        QVERIFY(t.desktop.keys.sent.empty());
    }

    // A double-click inside the pauses of a teleport would mix two key sequences: it is ignored.
    void doubleClickDuringTeleportIgnored()
    {
        Tele t;
        t.Open(kThree);
        // Runs inside the first send, the one for F10, so the second double-click arrives while
        // the first teleport is still under way. If it were accepted, the keys for "5N 6E" would
        // show up among those of "3S 4W 90".
        t.desktop.keys.onSend = [&](int sends) {
            if (sends == 1)
                t.DoubleClickEntry(2);
        };
        t.DoubleClickEntry(1);
        QCOMPARE(t.desktop.keys.Keys(),
                 (QStringList{u"{F10}"_s, u"t"_s, u"t"_s, u"3S 4W 90"_s, u"{ENTER}"_s}));
    }

    // A teleport and a tool run never mix their keys: a stopped run still winding down refuses
    // the teleport with a word, and a teleport under way is a run, so that every Start waits.
    void teleportAndToolRunsExcludeEachOther()
    {
        Tele t;
        t.Open(kThree);
        t.desktop.messages.messages.clear();
        // The double-click happens inside the other run, so that run still counts as active. The
        // refusal names it and sends no key.
        t.runs.RunAlone(QStringLiteral("Straight Line"), [&t](Run&) { t.DoubleClickEntry(1); });
        QVERIFY(t.desktop.keys.sent.empty());
        QCOMPARE(t.desktop.messages.messages,
                 QStringList{QStringLiteral("varno is still typing for Straight Line. Wait until it "
                                            "has finished, then try again.")});
        // Starts as true and turns false for good if any send finds no run active. The check for
        // five sends below makes sure the callback was really reached.
        bool runSeen = true;
        t.desktop.keys.onSend = [&](int) { runSeen = runSeen && t.runs.Busy(); };
        t.DoubleClickEntry(1);
        QCOMPARE(t.desktop.keys.Keys().size(), 5);
        QVERIFY(runSeen);
        // The teleport must give the run up when it ends, or later runs would keep waiting for it.
        QVERIFY(!t.runs.Busy());
    }
};

// Supplies main with a QApplication and runs the slots. The include below is needed because the
// Q_OBJECT class is defined in a source file, so its generated code has to be compiled here as
// well.
QTEST_MAIN(TestTeleMatic)
#include "test_telematic.moc"
