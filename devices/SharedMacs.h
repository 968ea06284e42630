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
} // namespace sharedmacs
