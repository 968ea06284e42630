#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// A MAC names one device. When the private answers of one search give the same MAC from several addresses (a
// cloned configuration, a device that moved during the search, a forged answer), no row can be told from the
// other by it: the front ends warn, and nothing that goes by MAC trusts it.
namespace sharedmacs {
// Each MAC (as the answers give it) heard from more than one address, with those addresses in the order heard.
QMap<QString, QStringList> inAnswers(const QStringList &privateAnswers);
// The same for MACs and addresses given as pairs (an inventory's rows).
QMap<QString, QStringList> inPairs(const QList<QPair<QString, QString>> &macAndAddress);
// "MAC 00:1a:7d:00:00:01 is answered from 198.18.1.30 and 198.18.1.31: ..." for the log and the command line.
QString describe(const QString &mac, const QStringList &addresses);

// Whether two MACs name the same device, whatever their case and separators; an empty MAC names none.
bool sameMac(const QString &a, const QString &b);

// The answer that speaks for one MAC, found by the one rule every lookup by MAC follows: of the private answers
// giving that MAC, the last one from expectedAddress when that is given and one came from there (the address an
// operation expects the device at), else the last one heard (the device's latest word). When the MAC came from
// more than one address, warning says so, names them and the one used.
struct Found
{
    QString answer;        // empty: no answer gives the MAC
    QStringList addresses; // every address the MAC was heard from, in the order heard
    QString usedAddress;   // the address of the answer used
    QString warning;       // for the log; empty unless the MAC came from more than one address
};
Found answerFor(const QStringList &privateAnswers, const QString &mac, const QString &expectedAddress = QString());
// One answer for each MAC heard (answers without a MAC left out), chosen by answerFor, in the order the MACs were
// first heard; a warning for each MAC heard from several addresses.
QStringList onePerMac(const QStringList &privateAnswers, QList<Found> *shared = nullptr);
} // namespace sharedmacs
