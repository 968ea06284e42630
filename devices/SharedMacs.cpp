/*
 * Finds MACs that private search answers report from more than one address, and picks one answer
 * per MAC. Every comparison goes through bareMac, so spellings it reduces to the same key count as
 * one MAC. Answers are read for their MAC= and IP= fields. inAnswers reduces to inPairs, and
 * onePerMac calls answerFor once per distinct MAC, so the choice rule lives only in answerFor.
 */
#include "SharedMacs.h"

#include <QHash>

#include "DeviceRecord.h"

namespace sharedmacs {

QMap<QString, QStringList> inPairs(const QList<QPair<QString, QString>> &macAndAddress)
{
    // Keyed by bare MAC; the result names each MAC by the first spelling heard, trimmed.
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
        // A MAC heard from .30, .30 and .31 has addresses [.30, .31], size 2, and is reported; one
        // heard twice from .30 alone is not.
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

bool sameMac(const QString &a, const QString &b)
{
    // Testing a for emptiness keeps two empty MACs from matching each other.
    return !bareMac(a).isEmpty() && bareMac(a) == bareMac(b);
}

Found answerFor(const QStringList &privateAnswers, const QString &mac, const QString &expectedAddress)
{
    Found found;
    QString atExpected;
    QStringList addresses;
    for (const QString &answer : privateAnswers) {
        if (!sameMac(valueAfterKey(answer, QStringLiteral("MAC=")).trimmed(), mac))
            continue;
        const QString address = valueAfterKey(answer, QStringLiteral("IP=")).trimmed();
        if (!addresses.contains(address))
            addresses.append(address);
        // Overwritten on every match, so when no expected address is given, or none matches, the
        // last answer heard wins.
        found.answer = answer;
        if (!expectedAddress.isEmpty() && address == expectedAddress)
            atExpected = answer;
    }
    if (!atExpected.isEmpty())
        found.answer = atExpected;
    found.addresses = addresses;
    found.usedAddress = valueAfterKey(found.answer, QStringLiteral("IP=")).trimmed();
    if (addresses.size() > 1)
        found.warning =
            QStringLiteral("%1; the answer from %2 is used").arg(describe(mac.trimmed(), addresses), found.usedAddress);
    return found;
}

QStringList onePerMac(const QStringList &privateAnswers, QList<Found> *shared)
{
    QStringList seen;
    QStringList chosen;
    for (const QString &answer : privateAnswers) {
        const QString mac = valueAfterKey(answer, QStringLiteral("MAC=")).trimmed();
        // seen holds bare MACs, so a later spelling of a MAC already handled is skipped. answerFor
        // gets no expected address here, so the last answer for each MAC is the one chosen.
        if (bareMac(mac).isEmpty() || seen.contains(bareMac(mac)))
            continue;
        seen.append(bareMac(mac));
        const Found found = answerFor(privateAnswers, mac);
        chosen.append(found.answer);
        if (shared && !found.warning.isEmpty())
            shared->append(found);
    }
    return chosen;
}

} // namespace sharedmacs
