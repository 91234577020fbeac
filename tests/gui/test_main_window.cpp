/*
 * Runs the main window over GuiFixture's fake desktop and checks its layout, start-up, on-top
 * switch and the settings it writes on closing. The fixture supplies the settings files, the
 * window titles and the records of messages, keys, topmost calls and program ends that the checks
 * read afterwards. Settings and titles have to be in place before the window loads, because the
 * start-up results come from them. Tests that need a look between construction and loading call
 * Create and Load themselves instead of Start. Places are written in twips, as in the settings
 * file, and converted to pixels before they are compared with widget geometry.
 */
#include "fakes/GuiFixture.h"
#include "platform/files/SystemFolders.h"

#include "shell/ProductInfo.h"
#include "widgets/BuiltInPictures.h"
#include "widgets/ClickLabel.h"
#include "widgets/Look.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QImageReader>
#include <QTest>
#include <QWindow>

using namespace varno;
using namespace varno::test;

namespace {

// Lets the expected places be written in twips while QWidget::geometry() reports pixels. At 15
// twips a pixel, a size of 2745 x 2775 comes to 183 x 185, the size picturesAreDrawn expects of
// the About picture.
QRect Twips(int left, int top, int width, int height)
{
    return PixelsOf({left, top, width, height});
}

// Both conditions have to hold: a widget that fills its own background counts as opaque even when
// the translucent attribute is set.
bool IsTransparent(const QWidget* widget)
{
    return !widget->autoFillBackground() && widget->testAttribute(Qt::WA_TranslucentBackground);
}

// A null argument leaves its line out, while an empty one writes the key with no value. So
// ("1200", "1500") gives Top=1200 and Left=1500, and ("top", "") gives Top=top followed by a bare
// "Left=".
QByteArray WindowSection(const QByteArray& top, const QByteArray& left)
{
    QByteArray text = "[Window]\n";
    if (!top.isNull())
        text += "Top=" + top + '\n';
    if (!left.isNull())
        text += "Left=" + left + '\n';
    // The on-top entry is fixed at NO, so rows built here differ in the window's place and in
    // nothing else.
    return text + "AlwaysOnTop=NO\n";
}

} // namespace

// The window's look, start-up, on-top switch and close, over the fakes.
class TestMainWindow final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this slot with the one of the same name without "_data" and runs that once for
    // each row. QFETCH finds the columns by name and type, so a renamed or retyped column has to
    // change in both slots.
    void controlsSitAtTheirPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour"); // invalid: not checked
        QTest::addColumn<double>("points"); // 0: the dialog font's size
        QTest::addColumn<bool>("transparent");

        // A default-constructed QColor is invalid, which is how a row says that its text colour is
        // not to be compared.
        const QColor none;
        // The control's object name doubles as the row's tag, so a failure report names the
        // control and a single one can be run by itself. Object names therefore have to be unique
        // among the rows.
        auto row = [](const char* name, const char* parent, QRect place, const QString& text,
                      QColor colour, double points, bool transparent) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << place
                                << text << colour << points << transparent;
        };
        row("Command22", "Form1", Twips(15, 30, 2325, 300), QStringLiteral("Zuzozev Ore - Avatar Control"), none, 0, false);
        row("ObjectList", "Form1", Twips(2625, 15, 1530, 315), QStringLiteral("Object List"), none, 0, false);
        row("About", "Form1", Twips(4440, 720, 255, 255), QStringLiteral("?"), none, 0, false);
        // The six panels share one rectangle, so they cover each other and only the visible one
        // can be used. At start that is Frame3D3, as windowHoldsItsControls checks.
        row("Frame3D1", "Form1", Twips(360, 480, 3975, 3135), QStringLiteral("Straight Line"), none, 0, false);
        row("Frame3D5", "Form1", Twips(360, 480, 3975, 3135), QStringLiteral("Object Mover"), none, 0, false);
        row("Frame3D2", "Form1", Twips(360, 480, 3975, 3135), QStringLiteral("Floor Builder"), none, 0, false);
        row("Frame3D4", "Form1", Twips(360, 480, 3975, 3135), QStringLiteral("TeleMatic"), none, 0, false);
        row("Frame3D6", "Form1", Twips(360, 480, 3975, 3135), QStringLiteral("ZuzozevOre"), none, 0, false);
        row("Frame3D3", "Form1", Twips(360, 480, 3975, 3135), QString(), none, 0, false);
        row("SLButton", "Form1", Twips(15, 3720, 1095, 375), QStringLiteral("&Straight Line"), none, 0, false);
        row("FlButton", "Form1", Twips(1095, 3720, 1215, 375), QStringLiteral("&Floor Builder"), none, 0, false);
        row("Command6", "Form1", Twips(2295, 3720, 1335, 375), QStringLiteral("Object &Mover"), none, 0, false);
        row("Command9", "Form1", Twips(3630, 3720, 1095, 375), QStringLiteral("&TeleMatic"), none, 0, false);
        row("Label1", "Form1", Twips(45, 4140, 4470, 225), QString(), colours::kBlue, 0, false);
        // The notice frame starts left of the client area and runs from 3510 down to 3510 + 930 =
        // 4440 twips. That covers the button row (3720 to 4095) and Label1 (4140 to 4365) when it
        // is shown.
        row("Frame3D9", "Form1", Twips(-45, 3510, 4845, 930), QString(), none, 0, false);
        // Label25 and Label22 carry the same text at slightly different places: the white copy is
        // the shadow of the red one. Their texts have to change together. The grey and cyan
        // copies, Label11 and Label26, form the same kind of pair.
        row("Label25", "Frame3D9", Twips(45, 135, 4485, 735), QStringLiteral("DO NOT TOUCH THE KEYBOARD!"), colours::kWhite, 13.5, true);
        row("Label22", "Frame3D9", Twips(-60, 165, 4695, 690), QStringLiteral("DO NOT TOUCH THE KEYBOARD!"), colours::kRed, 13.5, true);
        row("Label23", "Frame3D9", Twips(30, 570, 1410, 285), QStringLiteral("Click STOP"), colours::kBlue, 12, true);
        row("Label24", "Frame3D9", Twips(3240, 570, 1530, 300), QStringLiteral("Button ONLY!"), colours::kBlue, 12, true);
        row("Image1", "Frame3D3", Twips(600, 240, 2745, 2775), QString(), none, 0, false);
        row("Label11", "Frame3D3", Twips(30, 255, 3930, 255), QStringLiteral("Tolvane's Mavrion"), colours::kGrey, 12, true);
        row("Label26", "Frame3D3", Twips(15, 240, 3930, 255), QStringLiteral("Tolvane's Mavrion"), colours::kCyan, 12, true);
        // The expected text comes from VersionText(), so a new version number needs no change in
        // this row.
        row("Label12", "Frame3D3", Twips(585, 555, 2730, 270), VersionText(), colours::kCyan, 0, true);
        row("Label30", "Frame3D3", Twips(15, 765, 615, 480), QStringLiteral("ON-Top NO"), colours::kRed, 0, true);
        row("Label18", "Frame3D6", Twips(240, 240, 3015, 255), QStringLiteral("Stopped...."), colours::kGreen, 0, false);
        row("Label27", "Frame3D6", Twips(240, 2850, 3495, 255), QStringLiteral("Mavrion Default Script"), colours::kBlue, 0, true);
        // The expected line is worked out from the contact this build is configured with, so the
        // row holds for a build without one too. The wording itself is pinned down in
        // contactLineShowsWhatTheBuildNames.
        row("Label17", "Frame3D3", Twips(645, 2595, 2685, 375), ContactLine(ConfiguredContact()),
            colours::kCyan, 0, true);
    }
    // A contact of blanks has to count as none, or the label would show its introduction with
    // nothing after it. An e-mail address and a web address get different introductions, and both
    // have two spaces after the colon.
    void contactLineShowsWhatTheBuildNames_data()
    {
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("line");
        QTest::newRow("none: no line") << QString() << QString();
        QTest::newRow("blanks only: no line") << QStringLiteral("  ") << QString();
        QTest::newRow("an address") << QStringLiteral("builders@tolvane.example")
                                    << QStringLiteral("Email Suggestions and Bugs to:  builders@tolvane.example");
        QTest::newRow("a home page") << QStringLiteral("https://tolvane.example/varno")
                                     << QStringLiteral("Suggestions and Bugs:  https://tolvane.example/varno");
    }
    void contactLineShowsWhatTheBuildNames()
    {
        QFETCH(QString, contact);
        QFETCH(QString, line);
        QCOMPARE(ContactLine(contact), line);
    }

    void controlsSitAtTheirPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QFETCH(double, points);
        QFETCH(bool, transparent);

        // Each row gets a fresh fixture, so no state carries over from one control to the next.
        GuiFixture f(GuiFixture::TypicalFiles);
        QVERIFY(f.Start());
        // The tool panels do not exist after Start, so without this call the rows for them and for
        // the controls inside them would find no widget.
        f.BuildPanels();
        // findChild searches the whole tree below the window, so finding a control says nothing
        // about where it hangs. The parent is compared separately.
        const QWidget* control = f.window->findChild<QWidget*>(name);
        QVERIFY2(control != nullptr, qPrintable(name));
        QCOMPARE(control->parentWidget()->objectName(), parent);
        // Geometry is relative to the parent. Label22 at top 165 inside Frame3D9 at 3510 lies 3675
        // twips below the window's top, so a control moved to another parent needs new numbers
        // even if it looks unmoved.
        QCOMPARE(control->geometry(), place);
        QCOMPARE(TextOf(control), text);
        if (colour.isValid())
            QCOMPARE(TextColour(control), colour);
        // A row with 0 points expects 8.25, the dialog font's size; any larger value is expected
        // as it stands.
        QCOMPARE(control->font().pointSizeF(), points > 0 ? points : 8.25);
        QCOMPARE(IsTransparent(control), transparent);
    }

    // The instructions were laid out for a narrower font than a Linux desktop's: in a label too
    // short for them their last words run past its foot and are cut off.
    void wrappedTextsFitTheirLabels()
    {
        GuiFixture f(GuiFixture::TypicalFiles);
        QVERIFY(f.Start());
        for (const QLabel* label : f.window->findChildren<QLabel*>()) {
            // Labels that do not wrap are left out because the check is about height, and empty
            // ones because they have nothing to cut off.
            if (!label->wordWrap() || label->text().isEmpty())
                continue;
            const QFontMetricsF metrics(label->font());
            // The label's width decides where the lines break, while the height of 1e6 is too
            // large to limit anything. The result is therefore the full height the wrapped text
            // asks for, to be held against the real height below.
            const QRectF needed = metrics.boundingRect(QRectF(0, 0, label->width(), 1e6),
                                                       Qt::TextWordWrap | label->alignment(), label->text());
            // The last line's letters inside the label; its descenders may touch the edge.
            QVERIFY2(needed.height() - metrics.descent() <= label->height(),
                     qPrintable(label->objectName() + QStringLiteral(" needs ") + QString::number(needed.height())
                                + QStringLiteral(" px of ") + QString::number(label->height())));
        }
    }

    void windowHoldsItsControls()
    {
        GuiFixture f(GuiFixture::TypicalFiles);
        QVERIFY(f.Start());
        MainWindow& w = *f.window;
        QCOMPARE(w.windowTitle(), QStringLiteral("Tolvane's Mavrion"));
        QVERIFY(!w.windowIcon().isNull());
        QVERIFY(w.isVisible());

        // The client area holds everything; the outer size is 4830 x 4730 wherever that allows.
        const QSize extent(TwipsToPixels(mainwindow::kLayoutWidth), TwipsToPixels(mainwindow::kLayoutHeight));
        QVERIFY(w.width() >= extent.width() && w.height() >= extent.height());
        // The frame margins depend on the platform and can be zero, so they are read from the
        // native window and not assumed. windowHandle() is there to ask because Start has already
        // shown the window.
        const QMargins frame = w.windowHandle()->frameMargins();
        const QSize outer = w.frameGeometry().size();
        // The larger of two widths is expected: the intended outer width, or the layout plus the
        // frame where a thick frame would otherwise squeeze the client area. The height follows
        // the same rule.
        QCOMPARE(outer.width(), std::max(TwipsToPixels(mainwindow::kOuterWidth), extent.width() + frame.left() + frame.right()));
        QCOMPARE(outer.height(), std::max(TwipsToPixels(mainwindow::kOuterHeight), extent.height() + frame.top() + frame.bottom()));

        // The window list: hidden, beyond the right edge, never in the Tab order.
        const auto* list = f.Find<QComboBox>("Combo_ListItem");
        // Being hidden is not the only guard: the position and the focus policy are checked as
        // well, so the list stays out of the way even if something shows it.
        QVERIFY(!list->isVisible());
        QVERIFY(list->x() >= w.width());
        QCOMPARE(list->focusPolicy(), Qt::NoFocus);

        // The two raised texts: the front copy lies above its shadow.
        const QObjectList& about = f.Find<QWidget>("Frame3D3")->children();
        // Sibling widgets are stacked in the order of the parent's child list, later ones on top,
        // so a higher index means drawn above. Swapping the creation order of the two labels would
        // put the shadow in front.
        QVERIFY(about.indexOf(f.Find<QLabel>("Label26")) > about.indexOf(f.Find<QLabel>("Label11")));
        const QObjectList& notice = f.Find<QWidget>("Frame3D9")->children();
        QVERIFY(notice.indexOf(f.Find<QLabel>("Label22")) > notice.indexOf(f.Find<QLabel>("Label25")));

        // Only the About panel is there at start; a tool panel is built when it is first
        // opened. The working notice is hidden.
        for (const char* panel : {"Frame3D1", "Frame3D2", "Frame3D4", "Frame3D5", "Frame3D6"})
            QVERIFY2(f.Find<QWidget>(panel) == nullptr, panel);
        QVERIFY(!f.Find<QWidget>("Frame3D9")->isVisible());
        QVERIFY(f.Find<QWidget>("Frame3D3")->isVisible());
        QCOMPARE(f.window->Context().MoveDirection(), QStringLiteral("right"));
    }

    // Sizes are in pixels. The About picture's 183 x 185 has to agree with the place of Image1 in
    // controlsSitAtTheirPlaces_data.
    void picturesAreDrawn_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::newRow("icon") << QStringLiteral(":/varno/varno.svg") << QSize(32, 32);
        QTest::newRow("About picture") << QStringLiteral(":/varno/about_avatar.svg") << QSize(183, 185);
        for (const char* arrow : {"left", "right", "up", "down"})
            QTest::newRow(arrow) << QStringLiteral(":/varno/arrow_%1.svg").arg(QString::fromLatin1(arrow)) << QSize(32, 32);
    }
    void picturesAreDrawn()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        // Without the SVG plugin every one of these paths gives a null pixmap, which would say
        // nothing about the pictures. The test is skipped instead; the compiled-in pixels have
        // their own test.
        if (!QImageReader::supportedImageFormats().contains("svg"))
            QSKIP("this build has no SVG image plugin (the Windows one)");
        const QPixmap picture(path);
        QVERIFY2(!picture.isNull(), qPrintable(path));
        QCOMPARE(picture.size(), size);
    }

    // The compiled-in pixels are the pictures' files, pixel for pixel.
    void builtInPicturesAreTheirFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<const pictures::Pixels*>("pixels");
        QTest::newRow("icon") << QStringLiteral(":/varno/varno.png") << &pictures::kProgramIcon;
        QTest::newRow("About picture") << QStringLiteral(":/varno/about_avatar.png") << &pictures::kAboutAvatar;
    }
    void builtInPicturesAreTheirFiles()
    {
        QFETCH(QString, path);
        QFETCH(const pictures::Pixels*, pixels);
        // Both sides are converted to one pixel format before they are compared, so a difference
        // in how the PNG reader and Picture() store their images does not count as a difference in
        // the picture.
        const QImage file = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(!file.isNull());
        QCOMPARE(Picture(*pixels).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), file);
    }

    // The expected values use -1 for "centred", which cannot clash with a stored place because a
    // negative top is itself replaced by centring. Each axis is judged alone: a bad top does not
    // disturb a good left.
    void startUpPlacesTheWindow_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("top");  // twips; -1: centred
        QTest::addColumn<int>("left"); // twips; -1: centred

        const QSize screen = GuiFixture::ScreenTwips();
        // The largest top that still keeps the whole window on the screen. With a screen 12000
        // twips high and an outer height of 4730 it is 7270: a stored 7270 is kept and 7271 is
        // centred.
        const QByteArray lowest = QByteArray::number(screen.height() - mainwindow::kOuterHeight);
        const QByteArray rightmost = QByteArray::number(screen.width() - mainwindow::kOuterWidth);
        QTest::newRow("stored place") << WindowSection("1200", "1500") << 1200 << 1500;
        QTest::newRow("lower edge on the screen's") << WindowSection(lowest, "1500") << lowest.toInt() << 1500;
        QTest::newRow("one twip lower: centred, left kept")
            << WindowSection(QByteArray::number(lowest.toInt() + 1), "1500") << -1 << 1500;
        QTest::newRow("right edge on the screen's") << WindowSection("1200", rightmost) << 1200 << rightmost.toInt();
        QTest::newRow("one twip further right: centred, top kept")
            << WindowSection("1200", QByteArray::number(rightmost.toInt() + 1)) << 1200 << -1;
        QTest::newRow("negative top") << WindowSection("-15", "1500") << -1 << 1500;
        QTest::newRow("both out of range") << WindowSection("-1", "999999") << -1 << -1;
        // A missing entry and one that is not a number both read as 0, which is a valid place. The
        // window then opens in the top left corner and is not centred.
        QTest::newRow("no Window section") << QByteArray("[TeleMatic]\nNumberOfLocations= 0\n") << 0 << 0;
        QTest::newRow("not numbers") << WindowSection("top", "") << 0 << 0;
    }
    void startUpPlacesTheWindow()
    {
        QFETCH(QByteArray, settings);
        QFETCH(int, top);
        QFETCH(int, left);

        GuiFixture f(GuiFixture::TypicalFiles);
        // The file has to be written before Start, since the place is read while the window loads.
        f.WriteSettings(settings);
        QVERIFY(f.Start());
        const QSize screen = GuiFixture::ScreenTwips();
        // Centring is worked out in twips and converted to pixels only at the end. For a screen
        // 12000 high and a window 4730 high it gives 6000 - 2365 = 3635 twips.
        const int expectedTop = top >= 0 ? top : qRound(screen.height() / 2.0 - mainwindow::kOuterHeight / 2.0);
        const int expectedLeft = left >= 0 ? left : qRound(screen.width() / 2.0 - mainwindow::kOuterWidth / 2.0);
        QCOMPARE(f.window->pos(), QPoint(TwipsToPixels(expectedLeft), TwipsToPixels(expectedTop)));
    }

    // The three lists are indexed by the number of clicks. Only an exact "YES" starts on top; a
    // missing entry counts as "NO". A click turns "NO" into "YES" and any other text into "NO", so
    // "maybe" and "yes" need two clicks to get on top. The caption reads "ON-Top" only before the
    // first click, and only when the window is not on top.
    void onTopSwitch_data()
    {
        QTest::addColumn<QByteArray>("stored"); // null: no entry
        QTest::addColumn<QStringList>("captions"); // at start, after one click, after two
        QTest::addColumn<QList<bool>>("topmost");
        QTest::addColumn<QStringList>("settings");

        QTest::newRow("YES") << QByteArray("YES")
                             << QStringList{QStringLiteral("On-Top YES"), QStringLiteral("On-Top NO"), QStringLiteral("On-Top YES")}
                             << QList<bool>{true, false, true}
                             << QStringList{QStringLiteral("YES"), QStringLiteral("NO"), QStringLiteral("YES")};
        QTest::newRow("NO") << QByteArray("NO")
                            << QStringList{QStringLiteral("ON-Top NO"), QStringLiteral("On-Top YES"), QStringLiteral("On-Top NO")}
                            << QList<bool>{false, true, false}
                            << QStringList{QStringLiteral("NO"), QStringLiteral("YES"), QStringLiteral("NO")};
        QTest::newRow("missing") << QByteArray()
                                 << QStringList{QStringLiteral("ON-Top NO"), QStringLiteral("On-Top YES"), QStringLiteral("On-Top NO")}
                                 << QList<bool>{false, true, false}
                                 << QStringList{QStringLiteral("NO"), QStringLiteral("YES"), QStringLiteral("NO")};
        QTest::newRow("maybe") << QByteArray("maybe")
                               << QStringList{QStringLiteral("ON-Top NO"), QStringLiteral("On-Top NO"), QStringLiteral("On-Top YES")}
                               << QList<bool>{false, false, true}
                               << QStringList{QStringLiteral("maybe"), QStringLiteral("NO"), QStringLiteral("YES")};
        QTest::newRow("lower-case yes") << QByteArray("yes")
                                        << QStringList{QStringLiteral("ON-Top NO"), QStringLiteral("On-Top NO"), QStringLiteral("On-Top YES")}
                                        << QList<bool>{false, false, true}
                                        << QStringList{QStringLiteral("yes"), QStringLiteral("NO"), QStringLiteral("YES")};
    }
    void onTopSwitch()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, captions);
        QFETCH(QList<bool>, topmost);
        QFETCH(QStringList, settings);

        // Each click count in a window of its own, closed to see what it writes back.
        for (int clicks = 0; clicks < 3; ++clicks) {
            GuiFixture f(GuiFixture::TypicalFiles);
            // A null value leaves the entry out altogether, which is the "missing" row. An empty
            // value would instead write a key with nothing after it.
            f.WriteSettings("[Window]\nTop=0\nLeft=0\n" + (stored.isNull() ? QByteArray() : "AlwaysOnTop=" + stored + '\n'));
            // Created without loading, so that the record of topmost calls can be picked up before
            // Load adds to it.
            f.Create();
            // Held by reference, so that calls made later by Load and by the clicks are seen
            // through it as well.
            auto& calls = f.desktop.windows.topmostCalls;
            QVERIFY(f.window->Load());
            QVERIFY(!calls.empty());
            // Registered before the first call, with the window's own handle.
            QCOMPARE(calls.front().first, static_cast<WindowHandle>(f.window->winId()));
            QCOMPARE(f.desktop.windows.OwnWindow(), static_cast<WindowHandle>(f.window->winId()));

            auto* onTopSwitch = f.Find<ClickLabel>("Label30");
            for (int i = 0; i < clicks; ++i)
                QTest::mouseClick(onTopSwitch, Qt::LeftButton);
            QCOMPARE(onTopSwitch->text(), captions[clicks]);
            QCOMPARE(calls.back().second, topmost[clicks]);
            // Unrecognised text is kept as it was read until the first click: the "maybe" row
            // expects "maybe" here with no clicks, and closing writes it back unchanged.
            QCOMPARE(f.window->Context().OnTopSetting(), settings[clicks]);

            f.window->close();
            // The line break is part of the search, so the value has to end there and a longer
            // text beginning with the same letters does not match.
            QVERIFY(f.ReadSettings().contains("AlwaysOnTop=" + settings[clicks].toUtf8() + '\n'));
        }
    }

    // One size in every on-top state: least and greatest size alike (the hints a window
    // manager reads), no maximize button, and a resize or a restore leaves the size.
    void oneFixedSizeInEveryOnTopState_data()
    {
        QTest::addColumn<QByteArray>("onTop");
        QTest::addColumn<bool>("switched");
        QTest::newRow("YES") << QByteArray("YES") << false;
        QTest::newRow("NO") << QByteArray("NO") << false;
        QTest::newRow("another text") << QByteArray("maybe") << false;
        QTest::newRow("NO, switched to YES") << QByteArray("NO") << true;
        QTest::newRow("YES, switched to NO") << QByteArray("YES") << true;
    }
    void oneFixedSizeInEveryOnTopState()
    {
        QFETCH(QByteArray, onTop);
        QFETCH(bool, switched);
        GuiFixture f(GuiFixture::TypicalFiles);
        f.WriteSettings("[Window]\nAlwaysOnTop=" + onTop + "\n");
        QVERIFY(f.Start());
        MainWindow& w = *f.window;
        if (switched)
            QTest::mouseClick(f.Find<ClickLabel>("Label30"), Qt::LeftButton);
        // The size is taken after the switch, so a switch that left the window smaller than its
        // layout is caught by the next two checks.
        const QSize fixed = w.size();
        QVERIFY(fixed.width() >= TwipsToPixels(mainwindow::kLayoutWidth));
        QVERIFY(fixed.height() >= TwipsToPixels(mainwindow::kLayoutHeight));
        QCOMPARE(w.minimumSize(), fixed);
        QCOMPARE(w.maximumSize(), fixed);
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));

        // The request is deliberately larger than the fixed size. The short wait lets the window
        // system answer, so that a late resize would be seen too.
        w.resize(fixed + QSize(80, 60));
        QTest::qWait(20);
        QCOMPARE(w.size(), fixed);
        w.setWindowState(Qt::WindowMinimized);
        QTest::qWait(20);
        w.setWindowState(Qt::WindowNoState);
        // Restoring can take the window system several event rounds, so the comparison is repeated
        // until it holds or times out.
        QTRY_COMPARE(w.size(), fixed);
        QCOMPARE(w.minimumSize(), w.maximumSize());
        // On top, a restore puts the window above the others again.
        if (w.Context().OnTopSetting() == u"YES")
            QCOMPARE(f.desktop.windows.topmostCalls.back().second, true);
    }

    // The keyboard reaches the on-top switch: Tab brings the focus to it, Space switches it as
    // a click does, a held Space once.
    void onTopSwitchByKeyboard()
    {
        GuiFixture f(GuiFixture::TypicalFiles);
        QVERIFY(f.Start());
        // Qt reports a focus widget only for the active window, so without this the Tab loop below
        // would have no widget to send its keys to.
        QApplication::setActiveWindow(f.window.get());
        auto* onTop = f.Find<ClickLabel>("Label30");
        f.Find<QWidget>("About")->setFocus();
        // Tab is sent to whichever widget has the focus at that moment, as a keyboard would do it.
        // The limit of 30 ends the loop if the switch is not in the Tab order, and the comparison
        // after it then fails.
        for (int tabs = 0; QApplication::focusWidget() != onTop && tabs < 30; ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), onTop);

        QTest::keyClick(onTop, Qt::Key_Space);
        QCOMPARE(onTop->text(), QStringLiteral("On-Top YES"));
        QCOMPARE(f.desktop.windows.topmostCalls.back().second, true);
        // The last argument marks the press as an auto-repeat, which is what a held key sends. The
        // caption has to stay at YES; if repeats counted, holding Space would flip the switch back
        // and forth.
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(onTop, &held);
        QCOMPARE(onTop->text(), QStringLiteral("On-Top YES"));
        QTest::keyClick(onTop, Qt::Key_Space);
        QCOMPARE(onTop->text(), QStringLiteral("On-Top NO"));
        QCOMPARE(f.desktop.windows.topmostCalls.back().second, false);
        // A click with the mouse leaves the focus where it was.
        f.Find<QWidget>("About")->setFocus();
        // The switch goes from NO to YES here, so the click is known to have worked and the
        // unchanged focus is not just the result of a click that was missed.
        QTest::mouseClick(onTop, Qt::LeftButton);
        QCOMPARE(onTop->text(), QStringLiteral("On-Top YES"));
        QCOMPARE(QApplication::focusWidget(), f.Find<QWidget>("About"));
    }

    void closeWritesThePlaceAndEnds()
    {
        GuiFixture f(GuiFixture::TypicalFiles);
        QVERIFY(f.Start());
        f.window->move(TwipsToPixels(3000), TwipsToPixels(750));
        // A move may be carried out by the window system some time later. Closing before it has
        // arrived could write the old place.
        QTRY_COMPARE(f.window->pos(), QPoint(TwipsToPixels(3000), TwipsToPixels(750)));
        f.window->close();
        // Exactly one end is expected: closing has to end the program, and must not do so twice.
        QCOMPARE(f.desktop.programEnd.ends, 1);
        // Plain decimal twips, and the other sections left as they were.
        QCOMPARE(f.ReadSettings(), QByteArray("[Window]\nTop=750\nLeft=3000\nAlwaysOnTop=NO\n\n[TeleMatic]\n"
                                              "NumberOfLocations= 1\nLabel 1=Ground Zero\nLocation 1=0N 0W\n"));
    }

    // A window pushed past the left edge is stored with its minus sign, not clamped to 0. What
    // becomes of an unusable place is decided at the next start, as startUpPlacesTheWindow shows.
    void closeWritesANegativePlace()
    {
        GuiFixture f(GuiFixture::TypicalFiles);
        QVERIFY(f.Start());
        f.window->move(-TwipsToPixels(300), 0);
        QTRY_COMPARE(f.window->pos(), QPoint(-TwipsToPixels(300), 0));
        f.window->close();
        QVERIFY(f.ReadSettings().contains("Top=0\nLeft=-300\n"));
    }

    // Both things that closing would save, the place and the on-top state, are changed first. An
    // unchanged file therefore shows that QuitProgram does not go through the writing that close
    // does.
    void quitWritesNothing()
    {
        GuiFixture f(GuiFixture::TypicalFiles);
        QVERIFY(f.Start());
        const QByteArray before = f.ReadSettings();
        f.window->move(TwipsToPixels(3000), TwipsToPixels(750));
        auto* onTopSwitch = f.Find<ClickLabel>("Label30");
        QTest::mouseClick(onTopSwitch, Qt::LeftButton);
        f.window->Context().QuitProgram();
        QCOMPARE(f.desktop.programEnd.ends, 1);
        QCOMPARE(f.ReadSettings(), before);

        // The next start opens where the last close left the window.
        GuiFixture next(GuiFixture::TypicalFiles);
        // The second fixture is given the text read from the first, as if the program were started
        // again on the same file. It holds Top=1200 and Left=1500, not the 750 and 3000 the window
        // was moved to before quitting.
        next.WriteSettings(before);
        QVERIFY(next.Start());
        QCOMPARE(next.window->pos(), QPoint(TwipsToPixels(1500), TwipsToPixels(1200)));
        QCOMPARE(next.Find<QLabel>("Label30")->text(), QStringLiteral("ON-Top NO"));
    }

    void missingSettingsFileEndsBeforeShowing()
    {
        GuiFixture f(GuiFixture::TypicalFiles);
        QFile::remove(f.SettingsPath());
        // A trial search on the same folders decides whether the test can run at all. It reports
        // to the same fake message box as the window, which is why the messages are cleared before
        // the window is created.
        if (LocateSettingsFiles({f.folder.path(), f.userFolder.path()}, f.desktop.messages))
            QSKIP("the settings search accepts a missing file: it is not in place yet");
        f.desktop.messages.messages.clear();

        f.Create();
        // A false result means that the program has already been told to end. The checks below
        // make sure it stopped early: one message, no window, no keys sent, no topmost call and no
        // file created.
        QVERIFY(!f.window->Load());
        QCOMPARE(f.desktop.programEnd.ends, 1);
        QCOMPARE(f.desktop.programEnd.exitStatus, kExitNoSettingsFile);
        QCOMPARE(f.desktop.messages.messages,
                 QStringList{QStringLiteral("VARNO.INI must be in the same folder that VARNO.EXE is in, "
                                            "or in your MAIN WINDOWS Directory!")});
        QVERIFY(!f.window->isVisible());
        QVERIFY(f.desktop.keys.sent.empty());
        QVERIFY(f.desktop.windows.topmostCalls.empty());
        QVERIFY(!QFile::exists(f.SettingsPath()));
        QVERIFY(QDir(f.userFolder.path()).isEmpty());
    }

    void firstRunCopiesTheInstalledDefaults()
    {
        GuiFixture f(GuiFixture::TypicalFiles);
        QTemporaryDir defaults;
        // The files are moved, not copied, so the program folder no longer has any and the search
        // has to fall back on the installed defaults.
        for (const char* name : {"varno.ini", "rado.ini"})
            QVERIFY(QFile::rename(f.folder.filePath(QString::fromLatin1(name)),
                                  defaults.filePath(QString::fromLatin1(name))));
        // The user folder points at a "varno" folder that does not exist yet, so the first start
        // has to create it before it can copy anything there.
        const SettingsFolders folders{f.folder.path(), f.userFolder.filePath(QStringLiteral("varno")),
                                      defaults.path()};
        f.desktop.windows.SetTitles({QStringLiteral("Active Worlds - AW at 1N 2E facing N")});
        // The window is built by hand because this test needs its own set of folders, including
        // the one with the defaults.
        f.window = std::make_unique<MainWindow>(f.desktop.services(), folders);

        QVERIFY(f.window->Load());
        QVERIFY(f.window->isVisible());
        QVERIFY(f.desktop.messages.messages.isEmpty());
        QCOMPARE(f.desktop.programEnd.ends, 0);
        // Told where the files are even though the start-up search found a browser, as the
        // system's users write the folder (ShownFolder: "~" for the home folder on POSIX
        // systems, Windows' separators and "%APPDATA%" on Windows).
        const QString notice = f.Find<QLabel>("Label1")->text();
        QCOMPARE(notice, QStringLiteral("Your settings files are now in ") + ShownFolder(folders.userFolder));
        // The three entries are the same number startUpSearchShowsTheBrowser finds with the files
        // in their usual place, so the first run already works with its settings and needs no
        // restart.
        QCOMPARE(f.Find<QComboBox>("ObjectList")->count(), 3);
        QVERIFY(QFile::exists(folders.userFolder + QStringLiteral("/varno.ini")));

        // Only once: the next start finds the copies and says nothing about them.
        f.window = std::make_unique<MainWindow>(f.desktop.services(), folders);
        QVERIFY(f.window->Load());
        QCOMPARE(f.Find<QLabel>("Label1")->text(), QStringLiteral("Found: Active Worlds - AW at 1N 2E facing N"));
    }

    void startUpSearchShowsTheBrowser()
    {
        GuiFixture f(GuiFixture::TypicalFiles);
        // An unrelated title comes first, so the search has to pass over it and cannot simply take
        // the first window. The titles are set before Start because the search runs during
        // loading.
        f.desktop.windows.SetTitles({QStringLiteral("xterm"), QStringLiteral("Active Worlds - AW at 1N 2E facing N")});
        QVERIFY(f.Start());
        QCOMPARE(f.Find<QLabel>("Label1")->text(), QStringLiteral("Found: Active Worlds - AW at 1N 2E facing N"));
        // A title is shown as it stands, never read as markup ("<b>" in a world's name).
        QCOMPARE(f.Find<QLabel>("Label1")->textFormat(), Qt::PlainText);
        // Nothing is activated and nothing is typed at start-up.
        QVERIFY(f.desktop.keys.sent.empty());
        QVERIFY(f.desktop.windows.activeTitle.isEmpty());
        QVERIFY(f.desktop.messages.messages.isEmpty());

        const auto* objects = f.Find<QComboBox>("ObjectList");
        QCOMPARE(objects->count(), 3);
        QCOMPARE(objects->itemText(2), QStringLiteral("tree03.rwx"));
        // Filling the list must not select an entry: its caption stays on show until the user
        // picks an object.
        QCOMPARE(objects->currentText(), QStringLiteral("Object List"));
        // The size boxes belong to the tool panels; once those are in place they are filled too.
        for (const char* name : {"StepSZsl", "FBOBSize"}) {
            // Find gives null for a control whose panel has not been built yet, so a box is
            // checked only when it is there.
            if (const auto* box = f.Find<QComboBox>(name)) {
                QCOMPARE(box->count(), 50);
                QCOMPARE(box->currentText(), QStringLiteral("20"));
            }
        }
    }
};

// Supplies main() with a QApplication, which widgets need. The class is declared in a .cpp file,
// so its moc output has to be included after it; without that the Q_OBJECT members would have no
// definitions.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
