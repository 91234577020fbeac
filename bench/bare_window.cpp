// The yardstick of the start-up benchmark: a bare Qt Widgets window of the main window's size,
// built with the same flags as varno and linked only with Qt Widgets; built as label_window,
// the same window showing one line of text.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
#ifdef VARNO_BARE_WITH_LABEL
    QLabel window(QStringLiteral("Tolvane's Mavrion"));
#else
    QWidget window;
#endif
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(322, 315);
    window.show();
    return QApplication::exec();
}
