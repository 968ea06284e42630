/*
 * Imports one parameter text on the worker's thread: it takes the device lock, logs in, reads the
 * identity and sends the text as one write. It then reports 1 or -1, with a detail, for the row.
 */
#include "ImportParams.h"

#include <QDebug>

#include "DeviceIdentity.h"
#include "DeviceLock.h"
#include "LoginWords.h"
#include "OnvifClient.h"
#include "ProtocolControl.h"

namespace {
// The write sends the text as its payload and expects no data back, so only replyStatus shows
// whether the device accepted it.
constexpr unsigned char kWriteParameters = 0x75;
}

ImportParams::ImportParams(QString ip, QString parameters) : m_ip(std::move(ip)), m_parameters(std::move(parameters)) {}

ImportParams::~ImportParams() = default;

void ImportParams::run()
{
    QThread::msleep(500);
    qDebug().noquote() << QStringLiteral("index:%1  enter update").arg(m_index);
    ProtocolControl control;
    int state = -1;
    QString detail;
    DeviceIdentity identity;
    const auto connectAndLogIn = [&]() {
        detail = login::connectAndLogIn(control, m_ip);
        return detail.isEmpty();
    };
    // The lock is held until run() returns. When another job holds it, nothing connects, and the
    // detail names the holder.
    DeviceLock lock(m_ip, QStringLiteral("importing parameters"));
    const bool locked = lock.tryLock();
    if (!locked)
        detail = QStringLiteral("busy: %1").arg(lock.holder());
    // An identity whose answer was lost took the connection with it: once more, as from the start.
    const bool loggedIn = locked && connectAndLogIn();
    // A device without a control port that speaks ONVIF is told as what it is: ONVIF has no parameter text.
    if (locked && !loggedIn && control.ConnectRemoteServer(m_ip.toLatin1().constData(), 6087) == -2 &&
        onvif::serviceAnswers(m_ip))
        detail = onvif::offersNo(QStringLiteral("parameter import"));
    // When the identity read fails, one fresh connection and login is tried; the identity may then
    // stay unread.
    if (loggedIn && (readIdentity(control, &identity) || connectAndLogIn())) {
        login::warnIfUniversal(m_ip, control.LastLoginState());
        // These local 8-bit bytes are what ParameterFile checked against the device's 1023-byte
        // limit.
        const QByteArray text = m_parameters.toLocal8Bit();
        qDebug().noquote() << "parameters:" << m_parameters << "as sent:" << QString::fromLocal8Bit(text);
        const int result =
            control.SendAndRecvProtocolPacket(kWriteParameters, text.constData(), text.size(), nullptr, 0);
        // Only an answer with status 1 counts as success; an answer with another status is a
        // refusal, and a negative result means no answer.
        state = result > 0 && control.replyStatus == 1 ? 1 : -1;
        detail = state == 1   ? QStringLiteral("imported")
                 : result > 0 ? QStringLiteral("refused by the device")
                              : QStringLiteral("no answer to the parameters");
    }
    setIdentity(identity);
    setBefore(identity.firmware);
    setDetail(detail);
    if (state != 1)
        qDebug().noquote() << QStringLiteral("index:%1  %2: %3").arg(m_index).arg(m_ip, detail);
    emit updateFinishByIndex(m_index, state);
    qDebug().noquote()
        << QStringLiteral("index:%1  update state:%2 (%3: %4)").arg(m_index).arg(state).arg(m_ip, detail);
    control.CleanConnect();
}
