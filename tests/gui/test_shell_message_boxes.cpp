#include "platform/qt/QtDesktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

using namespace varno;

namespace {

/// Runs `answer` on the message box once it is open (the box's own loop runs the timer); a box
/// that a failed check left open is closed, so a failure never hangs the test.
void WhenBoxOpens(const std::function<void(QMessageBox&)>& answer)
{
    QTimer::singleShot(0, qApp, [answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        answer(*box);
        if (box->isVisible())
            box->reject();
    });
}

} // namespace

// The real message boxes: caption, buttons, modality and plain text.
class TestShellMessageBoxes final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void messageHasOneOkButton()
    {
        QWidget window;
        window.show();
        QtMessageBoxes boxes;
        boxes.SetParent(&window);
        const QString text = QStringLiteral("Line <b>5</b> & <i>more</i>    kept");
        bool seen = false;
        WhenBoxOpens([&](QMessageBox& box) {
            seen = true;
            QCOMPARE(box.windowTitle(), QStringLiteral("VARNO"));
            QCOMPARE(box.text(), text);
            QCOMPARE(box.textFormat(), Qt::PlainText);
            QVERIFY(box.isModal());
            QCOMPARE(box.buttons().size(), 1);
            QCOMPARE(box.standardButton(box.buttons().front()), QMessageBox::Ok);
            box.buttons().front()->click();
        });
        boxes.ShowMessage(text);
        QVERIFY(seen);
    }

    void questionGivesTheAnswer_data()
    {
        QTest::addColumn<int>("press"); // a button, or 0 for Escape
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << int(Answer::Yes);
        QTest::newRow("No") << int(QMessageBox::No) << int(Answer::No);
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << int(Answer::Cancel);
        QTest::newRow("Escape") << 0 << int(Answer::Cancel);
    }
    void questionGivesTheAnswer()
    {
        QFETCH(int, press);
        QFETCH(int, answer);
        QtMessageBoxes boxes;
        WhenBoxOpens([press](QMessageBox& box) {
            QCOMPARE(box.windowTitle(), QStringLiteral("Delete"));
            QCOMPARE(box.buttons().size(), 3);
            if (press == 0)
                QTest::keyClick(&box, Qt::Key_Escape);
            else
                box.button(QMessageBox::StandardButton(press))->click();
        });
        QCOMPARE(int(boxes.AskYesNoCancel(QStringLiteral("Delete this entry?"), QStringLiteral("Delete"))), answer);
    }

    // The question before a long run: Return starts it, Escape and No type nothing.
    void yesNoQuestion_data()
    {
        QTest::addColumn<int>("key"); // a key pressed in the box, or 0 to click No
        QTest::addColumn<int>("answer");
        QTest::newRow("Return takes the default, Yes") << int(Qt::Key_Return) << int(Answer::Yes);
        QTest::newRow("Escape is No") << int(Qt::Key_Escape) << int(Answer::No);
        QTest::newRow("No clicked") << 0 << int(Answer::No);
    }
    void yesNoQuestion()
    {
        QFETCH(int, key);
        QFETCH(int, answer);
        QtMessageBoxes boxes;
        WhenBoxOpens([key](QMessageBox& box) {
            QCOMPARE(box.windowTitle(), QStringLiteral("VARNO"));
            QCOMPARE(box.buttons().size(), 2);
            QCOMPARE(static_cast<QAbstractButton*>(box.defaultButton()), box.button(QMessageBox::Yes));
            if (key == 0)
                box.button(QMessageBox::No)->click();
            else
                QTest::keyClick(&box, Qt::Key(key));
        });
        QCOMPARE(int(boxes.AskYesNo(QStringLiteral("Lay 10000 copies: 220001 keys, about 18 minutes. Start now?"),
                                    QStringLiteral("VARNO"))),
                 answer);
    }
};

QTEST_MAIN(TestShellMessageBoxes)
#include "test_shell_message_boxes.moc"
