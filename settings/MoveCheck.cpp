#include "MoveCheck.h"

#include <QCoreApplication>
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
        const qint64 rest = 1000 - attempt.elapsed();
        if (rest > 0 && clock.elapsed() + rest < boundMs)
            QThread::msleep(unsigned(rest));
    } while (clock.elapsed() < boundMs);
    return seen;
}

namespace {
// What a check found, in the words the log keeps and the front ends translate (context "MoveCheck").
const char *sourceText(MoveCheck check)
{
    switch (check) {
    case MoveCheck::Answering:
        return QT_TRANSLATE_NOOP("MoveCheck", "moved to %1, answering");
    case MoveCheck::OtherDevice:
        return QT_TRANSLATE_NOOP("MoveCheck", "not seen at %1 (another device answers there): check it by hand");
    case MoveCheck::NotSeen:
        break;
    }
    return QT_TRANSLATE_NOOP("MoveCheck", "not seen at %1: check it by hand");
}
} // namespace

QString describeMove(MoveCheck check, const QString &newAddress)
{
    return QString::fromLatin1(sourceText(check)).arg(newAddress);
}

QString tellMove(MoveCheck check, const QString &newAddress)
{
    return QCoreApplication::translate("MoveCheck", sourceText(check)).arg(newAddress);
}
