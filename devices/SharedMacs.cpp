#include "SharedMacs.h"

#include <QHash>

#include "DeviceRecord.h"

namespace sharedmacs {

QMap<QString, QStringList> inPairs(const QList<QPair<QString, QString>> &macAndAddress)
{
    QHash<QString, QString> firstSpelling;
    QHash<QString, QStringList> addresses;
    QStringList order;
    for (const auto &pair : macAndAddress) {
        const QString key = bareMac(pair.first);
        if (key.isEmpty())
            continue;
        if (!firstSpelling.contains(key)) {
            firstSpelling.insert(key, pair.first.trimmed());
            order.append(key);
        }
        QStringList &at = addresses[key];
        // The same device answering twice (a repeated datagram) is one address, not a clash.
        if (!at.contains(pair.second))
            at.append(pair.second);
    }
    QMap<QString, QStringList> shared;
    for (const QString &key : qAsConst(order)) {
        if (addresses.value(key).size() > 1)
            shared.insert(firstSpelling.value(key), addresses.value(key));
    }
    return shared;
}

QMap<QString, QStringList> inAnswers(const QStringList &privateAnswers)
{
    QList<QPair<QString, QString>> pairs;
    for (const QString &answer : privateAnswers)
        pairs.append({valueAfterKey(answer, QStringLiteral("MAC=")), valueAfterKey(answer, QStringLiteral("IP="))});
    return inPairs(pairs);
}

QString describe(const QString &mac, const QStringList &addresses)
{
    return QStringLiteral("MAC %1 is answered from %2: these devices cannot be told apart by their MAC")
        .arg(mac, addresses.join(QStringLiteral(" and ")));
}

} // namespace sharedmacs
