#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vesk Software"));
    QCoreApplication::setApplicationName(QStringLiteral("VeskPhone"));
    QLabel placeholder(QStringLiteral("VeskPhone"));
    placeholder.show();
    return app.exec();
}
