// The window's side of a search: the Search button and the filling of the table.
#include "Vantari.h"

#include <QDebug>
#include <QMovie>

#include "DeviceModel.h"

void Vantari::on_SearchBtn_clicked()
{
    ui.loading->show();
    ui.SearchBtn->setEnabled(false);
    loadingMovie->start();
    deviceModel->clear();
    emit search(ui.IPSel->currentText(), ui.ProtocolSel->currentIndex());
}

void Vantari::setTabelToShowList()
{
    // The coordinator wrote the list before emitting done() and writes it again only on the next search,
    // which cannot start while Search is disabled.
    searchResults = searchUtils.results();
    qDebug() << "search results:" << searchResults;
    for (const QString &text : qAsConst(searchResults))
        deviceModel->appendRow(DeviceRow{false, valueAfterKey(text, QStringLiteral("IP=")),
                                         valueAfterKey(text, QStringLiteral("Platform-Message=")), -1});
    deviceModel->refresh();
    loadingMovie->stop();
    ui.loading->hide();
    ui.SearchBtn->setEnabled(true);
}
