/*
 * Runs one parameter import on its own thread. It waits briefly, takes the device's lock, connects
 * on the control port, logs in, sends the whole parameter text in one command and turns the reply
 * into state 1 or -1 with a short detail. Each failing stage writes its own detail and skips the
 * stages after it. The signal is emitted on every path, and the connection is cleaned last.
 */
#include "ImportParams.h"

#include <QDebug>

#include "DeviceLock.h"
#include "LoginWords.h"
#include "ProtocolControl.h"

namespace {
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
    int login = 0;
    DeviceLock lock(m_ip, QStringLiteral("importing parameters"));
    if (!lock.tryLock()) {
        m_detail = QStringLiteral("busy: %1").arg(lock.holder());
    } else if (control.ConnectRemoteServer(m_ip.toLatin1().constData(), 6087) != 0) {
        m_detail = QStringLiteral("no answer on the control port");
    } else if ((login = control.LoginDevice()) != 0) {
        m_detail = login::describeFailure(login);
    } else {
        login::warnIfUniversal(m_ip, control.LastLoginState());
        const QByteArray text = m_parameters.toLocal8Bit();
        qDebug().noquote() << "parameters:" << m_parameters << "as sent:" << QString::fromLocal8Bit(text);
        const int result =
            control.SendAndRecvProtocolPacket(kWriteParameters, text.constData(), text.size(), nullptr, 0);
        // Success needs both a positive result and a reply status of 1. A positive result with any
        // other status reads as a refusal, and a result of zero or below reads as no answer.
        state = result > 0 && control.replyStatus == 1 ? 1 : -1;
        m_detail = state == 1   ? QStringLiteral("imported")
                   : result > 0 ? QStringLiteral("refused by the device")
                                : QStringLiteral("no answer to the parameters");
    }
    if (state != 1)
        qDebug().noquote() << QStringLiteral("index:%1  %2: %3").arg(m_index).arg(m_ip, m_detail);
    emit updateFinishByIndex(m_index, state);
    qDebug().noquote() << QStringLiteral("index:%1  update state:%2").arg(m_index).arg(state);
    control.CleanConnect();
}
