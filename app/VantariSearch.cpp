// The window's side of a search: the Search button and the filling of the table.
#include "Vantari.h"

#include <QDebug>
#include <QHash>
#include <QMessageBox>
#include <QMovie>
#include <QSet>

#include "DeviceModel.h"
#include "LoginWords.h"
#include "SharedMacs.h"
#include "TcpLink.h"

void Vantari::on_SearchBtn_clicked()
{
    ui.loading->show();
    ui.SearchBtn->setEnabled(false);
    loadingMovie->start();
    deviceModel->clear();
    // The devices listed will be those of this adapter: every connection to them leaves from it, so a device
    // with the same address on another network (a second adapter on the same subnet) is never reached instead.
    ravelnet::tcp::setSourceAddress(ui.IPSel->currentText().toStdString());
    emit search(ui.IPSel->currentText(), ui.ProtocolSel->currentIndex());
}

void Vantari::setTabelToShowList()
{
    // The coordinator wrote the list before emitting done() and writes it again only on the next search,
    // which cannot start while Search is disabled.
    searchResults = searchUtils.results();
    qInfo().noquote()
        << QStringLiteral("search from %1: %2 device(s) listed").arg(ui.IPSel->currentText()).arg(searchResults.size());
    for (const QString &shared : sharedMacWarnings())
        qWarning().noquote() << shared;
    // The private answers read once, by address: who answers from it, and whether any of them is inactive (one
    // pass, not one per row: a site of thousands of devices fills its table without holding the window).
    QHash<QString, QSet<QString>> macsAt;
    QSet<QString> inactiveAt;
    for (const QString &answer : searchUtils.privateAnswers()) {
        const QString ip = valueAfterKey(answer, QStringLiteral("IP="));
        macsAt[ip].insert(bareMac(valueAfterKey(answer, QStringLiteral("MAC="))));
        if (valueAfterKey(answer, QStringLiteral("Login=")).trimmed() == QLatin1String("inactive"))
            inactiveAt.insert(ip);
    }
    const QStringList ownAnswers =
        SearchUtils::answersOfListed(searchResults, searchUtils.privateAnswers(), searchUtils.droppedAnswers());
    for (int i = 0; i < searchResults.size(); ++i) {
        const QString &text = searchResults.at(i);
        DeviceRow row{false, valueAfterKey(text, QStringLiteral("IP=")),
                      valueAfterKey(text, QStringLiteral("Platform-Message=")), -1};
        // A row made from a private answer is that one device, as its answer tells it; a row of the other
        // searches is marked inactive while any device at its address is.
        const QString &ownAnswer = ownAnswers.at(i);
        row.login =
            ownAnswer.isEmpty() ? loginMarkOf(inactiveAt.contains(row.ip), text) : loginMarkOf(false, ownAnswer);
        // A device of another maker says nothing of our login: it is neither inactive nor on our universal
        // password.
        row.onvif = isOnvifRecord(text);
        if (row.onvif) {
            row.login = -1;
            row.maker = valueAfterKey(text, QStringLiteral("Maker=")).trimmed();
        }
        row.sharing = qMax(1, macsAt.value(row.ip).size());
        // One line a device, so the log tells what the table showed.
        qDebug().noquote()
            << QStringLiteral("listed %1 %2 mac %3 login %4%5")
                   .arg(row.ip, row.type,
                        valueAfterKey(ownAnswer.isEmpty() ? text : ownAnswer, QStringLiteral("MAC=")).trimmed(),
                        login::stateName(ravelnet::LoginState(row.login)),
                        row.onvif ? QStringLiteral(" (ONVIF, %1)").arg(row.maker) : QString());
        login::warnIfUniversal(row.ip, ravelnet::LoginState(row.login));
        deviceModel->appendRow(row);
    }
    deviceModel->refresh();
    loadingMovie->stop();
    ui.loading->hide();
    ui.SearchBtn->setEnabled(true);
    showRangeSummary();
    const QStringList why = searchUtils.report().explain();
    if (!why.isEmpty()) {
        // Told without holding the window: the operator reads it, closes it, and may search again at once.
        auto *box = new QMessageBox(QMessageBox::Information, tr("information"), why.join(QLatin1Char('\n')),
                                    QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("emptySearchBox"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

QStringList Vantari::sharedMacWarnings() const
{
    QStringList lines;
    const QMap<QString, QStringList> shared = sharedmacs::inAnswers(searchUtils.privateAnswers());
    for (auto it = shared.cbegin(); it != shared.cend(); ++it)
        lines.append(sharedmacs::describe(it.key(), it.value()));
    return lines;
}
