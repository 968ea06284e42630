/*
 * Polls a device's new address until it answers with the expected MAC or the time bound passes,
 * then turns the outcome into a line for the log.
 */
#include "MoveCheck.h"

#include <QElapsedTimer>
#include <QThread>

#include "DeviceSession.h"

MoveCheck watchMove(const QString &newAddress, const QString &mac, int boundMs)
{
    QElapsedTimer clock;
    clock.start();
    MoveCheck seen = MoveCheck::NotSeen;
    do {
        QElapsedTimer attempt;
        attempt.start();
        DeviceSession session;
        if (session.open(newAddress)) {
            if (session.network().mac().compare(mac, Qt::CaseInsensitive) == 0)
                return MoveCheck::Answering;
            // Another device there may be the address's old holder, about to give way; keep looking.
            seen = MoveCheck::OtherDevice;
        }
        // Attempts are paced about one second apart: a 300 ms attempt is followed by a 700 ms
        // sleep. When that sleep would reach the bound, the next attempt starts without a pause.
        const qint64 rest = 1000 - attempt.elapsed();
        if (rest > 0 && clock.elapsed() + rest < boundMs)
            QThread::msleep(unsigned(rest));
    } while (clock.elapsed() < boundMs);
    // OtherDevice is kept once seen, even when later attempts get no answer at all.
    return seen;
}

QString describeMove(MoveCheck check, const QString &newAddress)
{
    switch (check) {
    case MoveCheck::Answering:
        return QStringLiteral("moved to %1, answering").arg(newAddress);
    case MoveCheck::OtherDevice:
        return QStringLiteral("not seen at %1 (another device answers there): check it by hand").arg(newAddress);
    case MoveCheck::NotSeen:
        break;
    }
    return QStringLiteral("not seen at %1: check it by hand").arg(newAddress);
}
