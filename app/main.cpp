/*
 * Starts the window program: the log is installed first, resources and screen scaling come before
 * the QApplication, and the window lives in an inner scope so it is destroyed before main returns.
 */
#include <QApplication>
#include <QDebug>
#include <QDir>

#include "LogOutput.h"
#include "Vantari.h"
#include "VantariResources.h"

int main(int argc, char *argv[])
{
    installLog(true);
    initVantariResources();
    Vantari::prepareScreenScaling();
    QApplication app(argc, argv);
    int exitCode = 0;
    {
        qInfo().noquote() << QStringLiteral("vantari %1 started; log kept in %2")
                                 .arg(QStringLiteral(VANTARI_VERSION), QDir::toNativeSeparators(logFilePath()));
        Vantari window;
        // Always English at start, whatever the system locale says.
        window.languageChange(0);
        window.show();
        exitCode = app.exec();
    }
    return exitCode;
}
