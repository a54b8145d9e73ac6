// A second yardstick: the bare window with one line of Japanese text, which is what it costs to
// start the font system at all.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("label"));
    window.setGeometry(150, 64, 889, 623);
    QLabel line(QStringLiteral("お買い物の予算はいくらですか？"), &window);
    line.setFont(QFont(QStringLiteral("IPAPGothic")));
    window.show();
    return QApplication::exec();
}
