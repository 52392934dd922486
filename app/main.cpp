#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("OOO ZAR VELT"));
    QApplication::setApplicationName(QStringLiteral("Zaviraru ZO-516R"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Vezevuve DI-516R"));
    w.show();
    return app.exec();
}
