// The yardstick of the start-up benchmark: a bare Qt Widgets window of the main window's size,
// built with the same flags as varno and linked only with Qt Widgets.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(322, 315);
    window.show();
    return QApplication::exec();
}
