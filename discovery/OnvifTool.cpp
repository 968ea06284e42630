#include "OnvifTool.h"

#include <QDebug>

#include "DeviceRecord.h"
#include "DeviceText.h"
#include "LoginWords.h"
#include "ProtocolControl.h"

namespace {
constexpr int kInfoBlockSize = 112;
constexpr int kControlPort = 6087;
constexpr int kQueryConnectMs = 1000;

QByteArray probe(const char *prefix, const char *ns, const char *messageId, const char *types)
{
    const QByteArray wsa = "xmlns:wsa=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\"";
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf - 8\"?>") + "<Envelope xmlns:" + prefix + "=\"" + ns +
           "\" xmlns=\"http://www.w3.org/2003/05/soap-envelope\">" + "<Header><wsa:MessageID " + wsa + ">" + messageId +
           "</wsa:MessageID>" + "<wsa:To " + wsa + ">urn:schemas-xmlsoap-org:ws:2005:04:discovery</wsa:To>" +
           "<wsa:Action " + wsa + ">http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe</wsa:Action></Header>" +
           "<Body><Probe xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\">" +
           "<Types>" + types + "</Types><Scopes /></Probe></Body></Envelope>";
}
} // namespace

namespace onvif {

QByteArray probeForDevices()
{
    static const QByteArray text = probe("tds", "http://www.onvif.org/ver10/device/wsdl",
                                         "nxnv:v7w1231k-60e1-88gg-e77o-ra98h79s52yv", "tds:Device");
    return text;
}

QByteArray probeForTransmitters()
{
    static const QByteArray text = probe("dn", "http://www.onvif.org/ver10/network/wsdl",
                                         "oglu:jm24b689-lyay-5eeu-xq2b-83l8i29491y8", "dn:NetworkVideoTransmitter");
    return text;
}

QString textBetween(const QString &text, const QString &start, const QString &end)
{
    const int at = text.indexOf(start);
    if (at < 0)
        return QString();
    const int begin = at + start.size();
    const int stop = text.lastIndexOf(end);
    if (stop < begin)
        return text.mid(begin);
    return text.mid(begin, stop - begin);
}

QString hostOfAnswer(const QString &answer)
{
    if (!answer.contains(QLatin1String("<d:XAddrs>")))
        return QString();
    const QString address =
        textBetween(answer, QStringLiteral("<d:XAddrs>"), QStringLiteral("/onvif/device_service</d:XAddrs>"));
    return textBetween(address, QStringLiteral("http://"), QStringLiteral(":"));
}

QString hostOfDatagram(const QByteArray &datagram)
{
    const int nul = datagram.indexOf('\0');
    return hostOfAnswer(QString::fromLocal8Bit(nul < 0 ? datagram : datagram.left(nul)));
}

bool alreadyListed(const QStringList &results, const QString &host)
{
    for (const QString &record : results) {
        if (valueAfterKey(record, QStringLiteral("IP=")) == host)
            return true;
    }
    return false;
}

} // namespace onvif

OnvifTool::OnvifTool(const QString &localAddress)
    : m_localAddress(localAddress), m_queries([localAddress](ProtocolControl &control, const QString &host) {
          // The query leaves from the adapter the probe went out of, like every connection to a found device; a
          // probe answer may name a host that does not exist, so the search does not wait long for it.
          return queryFrom(control, localAddress, kQueryConnectMs, host);
      })
{
    m_socket.setBindMode(0);
    m_socket.setGroup(QStringLiteral("239.255.255.250"), 3702);
    m_socket.rebind(localAddress);
}

OnvifTool::~OnvifTool() = default;

bool OnvifTool::runSearch()
{
    m_results.clear();
    m_queries.reset();
    if (stopRequested(m_stop))
        return false;
    m_socket.send(onvif::probeForDevices());
    m_socket.send(onvif::probeForTransmitters());

    // Every answer naming a host is queried, duplicates too; the queries run side by side and their results are
    // judged afterwards in the order the answers came, as one query after the other would have judged them.
    m_socket.listen(
        kQuietMs, [this]() { return stopRequested(m_stop); },
        [this](const QByteArray &datagram) {
            const QString host = onvif::hostOfDatagram(datagram);
            if (!host.isEmpty())
                m_queries.start(host);
        },
        UdpCast::PendingWork{[this]() { return m_queries.finished(); }, [this]() { return m_queries.idle(); }});
    if (stopRequested(m_stop)) {
        m_queries.abortAll();
        return false;
    }
    // Only a window closed by its length cap still has queries running; they are ended, the rest kept.
    const QVector<QPair<QString, QString>> answers = m_queries.results();
    m_queries.abortAll();
    for (const auto &answer : answers) {
        if (!answer.second.isEmpty() && !onvif::alreadyListed(m_results, answer.first)) {
            m_results.append(answer.second);
            qDebug().noquote() << "OnvifTool found:" << answer.first;
        }
    }
    return !m_results.isEmpty();
}

QString OnvifTool::queryFrom(ProtocolControl &control, const QString &localAddress, int connectMs, const QString &ip)
{
    control.SetLocalAddress(localAddress.toLatin1().constData());
    control.SetConnectTimeout(connectMs);
    return queryDevice(control, ip);
}

QString OnvifTool::queryDevice(ProtocolControl &control, const QString &ip)
{
    QString record;
    if (control.ConnectRemoteServer(ip.toLatin1().constData(), kControlPort) == 0) {
        char block[kInfoBlockSize] = {};
        ravelnet::LoginState state = ravelnet::LoginState::Unknown;
        if (control.ReadDeviceInformation(block, &state) > 0) {
            const QByteArray name(block, int(qstrnlen(block, kInfoBlockSize)));
            record = makeDeviceRecordText(ip, decodeDeviceText(name));
            // A device with a login state of its own says so in the record, as its private answer does; an older
            // device's record stays as it always was (no state means the universal password).
            const QString loginName = login::stateName(state);
            if (state != ravelnet::LoginState::Universal && !loginName.isEmpty())
                record += QStringLiteral("\n Login=") + loginName;
        }
    }
    control.CleanConnect();
    return record;
}
