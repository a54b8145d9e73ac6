// The yardstick for start-up time and memory: a bare Qt Widgets window of a category screen's
// size, with nothing in it.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.setGeometry(150, 64, 889, 623);
    window.show();
    return QApplication::exec();
}
