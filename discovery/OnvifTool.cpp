#include "OnvifTool.h"

#include <QDebug>
#include <QHash>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QUrl>

#include <chrono>
#include <thread>

#include "DeviceRecord.h"
#include "DeviceText.h"
#include "LoginWords.h"
#include "ProbeMatch.h"
#include "ProtocolControl.h"
#include "SearchUtils.h"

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

QList<Answer> answersOf(const QByteArray &datagram, quint32 adapter, quint32 mask)
{
    QList<Answer> answers;
    for (const wsdiscovery::Match &match : wsdiscovery::parseMatches(datagram)) {
        const QString xaddr = wsdiscovery::chooseXAddr(match.xaddrs, adapter, mask);
        const QString host = wsdiscovery::hostOf(xaddr);
        if (host.isEmpty())
            continue;
        answers.append(
            {host, xaddr,
             makeOnvifRecordText(host, xaddr, wsdiscovery::makerOf(match.scopes),
                                 wsdiscovery::scopeValue(match.scopes, QStringLiteral("hardware")),
                                 wsdiscovery::scopeValue(match.scopes, QStringLiteral("name")), match.endpoint)});
    }
    return answers;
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
    : m_localAddress(localAddress), m_queries([this, localAddress](ProtocolControl &control, const QString &host) {
          // The query leaves from the adapter the probe went out of, like every connection to a found device; a
          // probe answer may name a host that does not exist, so the search does not wait long for it.
          QString onvifRecord;
          {
              std::lock_guard<std::mutex> guard(m_onvifLock);
              onvifRecord = m_onvifRecords.value(host);
          }
          return identify(control, localAddress, kQueryConnectMs, host, onvifRecord);
      })
{
    m_socket.setBindMode(0);
    m_socket.setGroup(QStringLiteral("239.255.255.250"), 3702);
    m_socket.rebind(localAddress);
    m_adapter = QHostAddress(localAddress).toIPv4Address();
    m_mask = SearchUtils::adapterMask(localAddress);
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
    // The repeat goes after a random gap, so the answers of many listeners to the first do not meet it; what
    // arrives meanwhile waits in the socket.
    std::this_thread::sleep_for(
        std::chrono::milliseconds(QRandomGenerator::global()->bounded(kRepeatMinMs, kRepeatMaxMs + 1)));
    if (!stopRequested(m_stop)) {
        m_socket.send(onvif::probeForDevices());
        m_socket.send(onvif::probeForTransmitters());
    }

    // Every host named is asked once, the queries side by side; results are judged afterwards in the order the
    // hosts were first named. A host that does not answer our information query is an ONVIF device of another
    // maker: it is listed from what its answer said.
    {
        std::lock_guard<std::mutex> guard(m_onvifLock);
        m_onvifRecords.clear();
    }
    m_socket.listen(
        kQuietMs, [this]() { return stopRequested(m_stop); },
        [this](const QByteArray &datagram) {
            for (const onvif::Answer &answer : onvif::answersOf(datagram, m_adapter, m_mask)) {
                {
                    std::lock_guard<std::mutex> guard(m_onvifLock);
                    if (m_onvifRecords.contains(answer.host))
                        continue;
                    m_onvifRecords.insert(answer.host, answer.record);
                }
                m_queries.start(answer.host);
            }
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
            qDebug().noquote() << "OnvifTool found:" << answer.first << (isOnvifRecord(answer.second) ? "(ONVIF)" : "");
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

QString OnvifTool::identify(ProtocolControl &control, const QString &localAddress, int connectMs, const QString &host,
                            const QString &onvifRecord)
{
    control.SetLocalAddress(localAddress.toLatin1().constData());
    control.SetConnectTimeout(connectMs);
    const int connected = control.ConnectRemoteServer(host.toLatin1().constData(), kControlPort);
    const QString record = connected == 0 ? readRecord(control, host) : QString();
    control.CleanConnect();
    if (!record.isEmpty())
        return record;
    // Nobody answered at all: a match naming a host that is not there lists nothing.
    if (onvifRecord.isEmpty() || connected == -3)
        return QString();
    const QUrl service(valueAfterKey(onvifRecord, QStringLiteral("XAddr=")).trimmed());
    const int port = service.port(service.scheme() == QLatin1String("https") ? 443 : 80);
    const bool there = control.ConnectRemoteServer(host.toLatin1().constData(), port) == 0;
    control.CleanConnect();
    return there ? onvifRecord : QString();
}

QString OnvifTool::queryDevice(ProtocolControl &control, const QString &ip)
{
    QString record;
    if (control.ConnectRemoteServer(ip.toLatin1().constData(), kControlPort) == 0)
        record = readRecord(control, ip);
    control.CleanConnect();
    return record;
}

QString OnvifTool::readRecord(ProtocolControl &control, const QString &ip)
{
    QString record;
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
    return record;
}
