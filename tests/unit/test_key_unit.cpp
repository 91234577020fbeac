#include "browser_link/KeyNotation.h"
#include "run/KeyUnit.h"

#include <QRegularExpression>
#include <QTest>

using namespace varno;

namespace {

/// The unit's steps as text: "keys {DOWN}", "pause 0.5", "yield".
QStringList StepsOf(const KeyUnit& unit)
{
    QStringList steps;
    for (const KeyUnit::Step& step : unit.Steps()) {
        switch (step.kind) {
        case KeyUnit::Step::Kind::Keys:
            steps << QStringLiteral("keys ") + step.keys;
            break;
        case KeyUnit::Step::Kind::Pause:
            steps << QStringLiteral("pause ") + QString::number(step.seconds);
            break;
        case KeyUnit::Step::Kind::Yield:
            steps << QStringLiteral("yield");
            break;
        }
    }
    return steps;
}

} // namespace

// What a unit cut short still has to type: the rest of the cut string and every step after it.
class TestKeyUnit final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void restAfterPresses_data()
    {
        QTest::addColumn<int>("delivered");
        QTest::addColumn<QStringList>("rest");

        const KeyUnit copy{QStringLiteral("{INSERT}"), QStringLiteral("{DOWN}"), QStringLiteral("{RIGHT 20}")};
        QTest::newRow("nothing delivered: the whole unit") << 0 << QStringList{QStringLiteral("keys {INSERT}"), QStringLiteral("keys {DOWN}"), QStringLiteral("keys {RIGHT 20}")};
        QTest::newRow("after the copy keys") << 2 << QStringList{QStringLiteral("keys {RIGHT 20}")};
        QTest::newRow("inside the key run") << 9 << QStringList{QStringLiteral("keys {RIGHT 13}")};
        QTest::newRow("one press left") << 21 << QStringList{QStringLiteral("keys {RIGHT}")};
        QTest::newRow("all delivered") << 22 << QStringList{};
    }

    void restAfterPresses()
    {
        QFETCH(int, delivered);
        QFETCH(QStringList, rest);
        const KeyUnit copy{QStringLiteral("{INSERT}"), QStringLiteral("{DOWN}"), QStringLiteral("{RIGHT 20}")};
        const KeyUnit after = copy.After(delivered);
        QCOMPARE(StepsOf(after), rest);
        QCOMPARE(after.Presses(), copy.Presses() - delivered);
    }

    // A teleport cut inside the place: the pauses before the cut went with its keys, those after
    // stay, so the prompt still gets its time before Enter.
    void teleportCutInsideThePlace()
    {
        KeyUnit teleport;
        teleport.Teleport(QStringLiteral("100N 200W"));
        const KeyUnit after = teleport.After(3 + 4);
        QCOMPARE(after.Presses(), teleport.Presses() - 7);
        const QStringList steps = StepsOf(after);
        QCOMPARE(steps.value(0), QStringLiteral("keys ") + *KeysAfter(QStringLiteral("100N 200W"), 4)); // " 200W"
        QVERIFY2(steps.contains(QStringLiteral("keys {ENTER}")), qPrintable(steps.join(u'|')));
        QVERIFY2(steps.indexOf(QStringLiteral("keys {ENTER}")) > steps.indexOf(QRegularExpression(QStringLiteral("pause .*"))),
                 qPrintable(steps.join(u'|')));
    }
};

QTEST_GUILESS_MAIN(TestKeyUnit)
#include "test_key_unit.moc"
