/*
 * Builds the Qt core application, names it vantari-cli and hands its arguments to cli::run.
 */
#include <QCoreApplication>

#include "Commands.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantari-cli"));
    return cli::run(QCoreApplication::arguments());
}
