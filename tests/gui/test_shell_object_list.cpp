/*
 * Checks how the object list file fills an editable combo box, and when a name from it goes to the
 * clipboard. ListFixture sets the box up and connects the copying, and its Load writes a file and
 * then fills the box from it. The first test compares the items, the yields and the message for a
 * range of files. The other two load a short list, act on the box by mouse and keyboard, and look
 * at the fake clipboard: a choice replaces its text, while typed text leaves it alone.
 */
#include "fakes/GuiFixture.h"
#include "tools/ObjectList.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace varno;
using namespace varno::test;

namespace {

// Expected exactly once when a load gives no items, and not at all otherwise.
const QString kNoList = QStringLiteral(
    "NO OBJECT LIST IS AVAILABLE!!    Read the Readme file! Your RADO.INI file MUST be in right folder!");

QStringList Items(const QComboBox& box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

/// The object list as the main window has it, over the fakes.
struct ListFixture : GuiFixture {
    ListFixture()
    {
        objects.setEditable(true);
        // By default Return would add the typed text as a new item. With this policy the count
        // stays that of the file.
        objects.setInsertPolicy(QComboBox::NoInsert);
        // An editable box comes with a completer that fills in matching names while the user
        // types, so it is removed.
        objects.setCompleter(nullptr);
        objects.setEditText(QStringLiteral("Object List"));
        ConnectObjectNameCopy(desktop.clipboard, &objects);
    }
    void Load(const QByteArray& file)
    {
        WriteObjectList(file);
        LoadObjectList(context, &objects);
    }

    QComboBox objects;
};

} // namespace

// Loading the object list and copying the chosen name to the clipboard.
class TestShellObjectList final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadsTheList_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("items");
        // Added to a header by the rows below. It holds three names whatever count the header
        // gives, so the rows show that the count decides.
        const QByteArray three = "OB 1=floor01.rwx\nOB 2=wall02.rwx\nOB 3=tree03.rwx\n";
        QTest::newRow("three by their numbers")
            << QByteArray("[ObjectList]\nNumberOfObjects=3\nOB 3=tree03.rwx\nOB 1=floor01.rwx\nOB 2=wall02.rwx\n")
            << QStringList{QStringLiteral("floor01.rwx"), QStringLiteral("wall02.rwx"), QStringLiteral("tree03.rwx")};
        // The key is "OB 1" with a blank, so "OB1" is not found. The count still gives two items,
        // both empty.
        QTest::newRow("names without the blank are not found")
            << QByteArray("[ObjectList]\nNumberOfObjects=2\nOB1=floor01.rwx\nOB2=wall02.rwx\n")
            << QStringList{QString(), QString()};
        // A half goes to the even neighbour: 2.5 gives 2 here and 3.5 gives 4 in the next row,
        // where "OB 4" is not in the file and its item is empty.
        QTest::newRow("2.5 loads 2") << "[ObjectList]\nNumberOfObjects=2.5\n" + three
                                     << QStringList{QStringLiteral("floor01.rwx"), QStringLiteral("wall02.rwx")};
        QTest::newRow("3.5 loads 4, the missing one empty")
            << "[ObjectList]\nNumberOfObjects=3.5\n" + three
            << QStringList{QStringLiteral("floor01.rwx"), QStringLiteral("wall02.rwx"), QStringLiteral("tree03.rwx"), QString()};
        QTest::newRow("section name in other case")
            << QByteArray("[objectlist]\nnumberofobjects=1\nob 1=lamp01.rwx\n") << QStringList{QStringLiteral("lamp01.rwx")};
        QTest::newRow("no section") << QByteArray("[Other]\nNumberOfObjects=3\n") << QStringList{};
        QTest::newRow("zero") << "[ObjectList]\nNumberOfObjects=0\n" + three << QStringList{};
        QTest::newRow("negative") << "[ObjectList]\nNumberOfObjects=-2\n" + three << QStringList{};
        QStringList long70000(70000, QString());
        long70000[0] = QStringLiteral("floor01.rwx");
        long70000[1] = QStringLiteral("wall02.rwx");
        long70000[2] = QStringLiteral("tree03.rwx");
        // A 16-bit count would wrap 70000 to 70000 - 65536 = 4464. All 70000 items are expected,
        // the first three named and the other 69997 empty.
        QTest::newRow("beyond the 16-bit range, loaded whole") << "[ObjectList]\nNumberOfObjects=70000\n" + three << long70000;
        QTest::newRow("no file at all") << QByteArray() << QStringList{};
    }
    void loadsTheList()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, items);
        ListFixture f;
        // The empty text stands for the row without a file, so the context is pointed at a name
        // that does not exist.
        if (file.isEmpty())
            f.context.SetObjectListPath(f.folder.filePath(QStringLiteral("missing.ini")));
        // Yields may have happened before the load, so only the difference is compared.
        const int yieldsBefore = f.desktop.loop.yields;
        f.Load(file);

        QCOMPARE(Items(f.objects), items);
        QCOMPARE(f.desktop.loop.yields - yieldsBefore, items.size()); // one per name
        QCOMPARE(f.desktop.messages.messages, items.isEmpty() ? QStringList{kNoList} : QStringList{});
        // QComboBox makes the first item added to an empty box current by itself. After the load
        // the caption must still stand, with no item current and the clipboard untouched.
        QCOMPARE(f.objects.currentText(), QStringLiteral("Object List"));
        QCOMPARE(f.objects.currentIndex(), -1);
        QCOMPARE(f.desktop.clipboard.clears, 0);
    }

    void choosingANameCopiesIt_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click in the open list") << QStringLiteral("click");
        QTest::newRow("Down on the closed box") << QStringLiteral("arrow");
        QTest::newRow("Down in the open list") << QStringLiteral("arrow in list");
        QTest::newRow("double click after choosing") << QStringLiteral("double click");
    }
    void choosingANameCopiesIt()
    {
        QFETCH(QString, how);
        ListFixture f;
        // The second name contains a blank, which shows that the name is copied whole.
        f.Load("[ObjectList]\nNumberOfObjects=3\nOB 1=floor01.rwx\nOB 2=wall 02.rwx\nOB 3=tree03.rwx\n");
        f.objects.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.objects));
        f.desktop.clipboard.text = QStringLiteral("was there before");
        QAbstractItemView* view = f.objects.view();

        if (how == u"click") {
            f.objects.showPopup();
            // The open list ignores releases for a moment, lest the opening click choose.
            QTest::qWait(QApplication::doubleClickInterval() + 50);
            // Row 1 is the second name. In each of the four ways the choice ends on that row, so
            // one comparison at the end serves them all.
            const QRect second = view->visualRect(view->model()->index(1, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
        } else if (how == u"arrow") {
            f.objects.setCurrentIndex(0);
            QTest::keyClick(&f.objects, Qt::Key_Down);
        } else if (how == u"arrow in list") {
            f.objects.setCurrentIndex(0);
            f.objects.showPopup();
            // Moves from row 0 to row 1 in the open list. No Return follows, so moving the
            // selection must be enough to copy.
            QTest::keyClick(view, Qt::Key_Down);
        } else {
            f.objects.setCurrentIndex(1);
            QTest::mouseDClick(f.objects.lineEdit(), Qt::LeftButton);
        }
        QCOMPARE(f.desktop.clipboard.text, QStringLiteral("wall 02.rwx"));
        // At least one, because some ways of choosing may copy more than once.
        QVERIFY(f.desktop.clipboard.clears >= 1);
    }

    void typingOrNothingChosenCopiesNothing_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("Return") << QStringLiteral("Return");
        QTest::newRow("focus leaves") << QStringLiteral("focus leaves");
    }

    void typingOrNothingChosenCopiesNothing()
    {
        QFETCH(QString, ending);
        QWidget window; // outlives the fixture, whose box it holds
        ListFixture f;
        f.Load("[ObjectList]\nNumberOfObjects=2\nOB 1=floor01.rwx\nOB 2=wall02.rwx\n");
        auto* layout = new QVBoxLayout(&window);
        // The layout makes the window the parent of the box, which is a member of the fixture. The
        // box has to go first, or the window would delete an object that was never allocated on
        // its own.
        layout->addWidget(&f.objects);
        auto* elsewhere = new QLineEdit(&window);
        layout->addWidget(elsewhere);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        f.desktop.clipboard.text = QStringLiteral("kept");

        // Real key presses reach the box, which hands them to its text field itself.
        f.objects.setFocus();
        // A double click copies a chosen name, but here nothing is chosen yet, so the clipboard
        // must stay as it is.
        QTest::mouseDClick(f.objects.lineEdit(), Qt::LeftButton);
        // Selects the caption so that the typing replaces it instead of adding to it.
        f.objects.lineEdit()->selectAll();
        QTest::keyClicks(&f.objects, QStringLiteral("wall02.rwx"));
        if (ending == u"Return")
            QTest::keyClick(&f.objects, Qt::Key_Return);
        else
            elsewhere->setFocus(Qt::TabFocusReason);
        // Handles events still queued, so that a late copy would show in the checks below.
        QApplication::processEvents();

        QCOMPARE(f.objects.currentText(), QStringLiteral("wall02.rwx"));
        QCOMPARE(f.objects.count(), 2);
        // The typed text equals the second item, yet it must not count as choosing it.
        QCOMPARE(f.objects.currentIndex(), -1);
        QCOMPARE(f.desktop.clipboard.text, QStringLiteral("kept"));
        QCOMPARE(f.desktop.clipboard.clears, 0);
    }
};

QTEST_MAIN(TestShellObjectList)
#include "test_shell_object_list.moc"
