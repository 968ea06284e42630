#include <QApplication>

#include "LogOutput.h"
#include "Vantari.h"
#include "VantariResources.h"

int main(int argc, char *argv[])
{
    installStderrLog(true);
    initVantariResources();
    Vantari::prepareScreenScaling();
    QApplication app(argc, argv);
    int exitCode = 0;
    {
        Vantari window;
        // Always English at start, whatever the system locale says.
        window.languageChange(0);
        window.show();
        exitCode = app.exec();
    }
    return exitCode;
}
