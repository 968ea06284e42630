// Seed corpora for the fuzz targets, made from the simulator's own answers.
//   vantari-fuzz-seeds OUTPUT_DIR
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include "DiscoveryResponder.h"
#include "OnvifService.h"
#include "SimDevice.h"

namespace {
// Creates the directory and any missing parents first, so each corpus subdirectory needs no setup;
// if the file cannot be opened, that seed is silently left out.
void write(const QString &dir, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(dir);
    QFile file(QDir(dir).filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Builds a 22-byte header followed by the payload. Byte 0 is 0x81, byte 1 the command, bytes 2–5
// the total length in little-endian, byte 14 the status, byte 15 the flag, and bytes 20–21 the
// payload size. For a 100-byte payload the total reads 122 and the size reads 100.
QByteArray frame(quint8 command, const QByteArray &payload, quint8 flag = 0, quint8 status = 1)
{
    QByteArray header(22, '\0');
    header[0] = char(0x81);
    header[1] = char(command);
    qToLittleEndian<quint32>(quint32(22 + payload.size()), header.data() + 2);
    header[14] = char(status);
    header[15] = char(flag);
    qToLittleEndian<qint16>(qint16(payload.size()), header.data() + 20);
    return header + payload;
}

// A piece led by its 2-byte length, as the window and backup targets take their sequences.
QByteArray piece(const QByteArray &bytes)
{
    // The length is 2 bytes, little-endian: a 5-byte piece is led by 05 00.
    QByteArray length(2, '\0');
    qToLittleEndian<quint16>(quint16(bytes.size()), length.data());
    return length + bytes;
}
} // namespace

// Takes exactly one argument, the output directory. It writes one set of seeds per simulated
// device into subdirectories named after the fuzz targets.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Anything but exactly one argument writes nothing and exits with 2.
    if (argc != 2)
        return 2;
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QList<DeviceConfig> configs;
    DeviceConfig camera;
    camera.address = QHostAddress(QStringLiteral("198.18.1.1"));
    configs.append(camera);
    DeviceConfig encoder;
    encoder.address = QHostAddress(QStringLiteral("198.18.2.20"));
    encoder.name = QString::fromUtf8("门口编码器");
    encoder.platform = QString::fromUtf8("编码器-4");
    encoder.onvifPort = 8080;
    configs.append(encoder);

    // n numbers the devices from 1. The tag keeps each device's seed names apart, and n is also
    // passed to probeMatch.
    int n = 0;
    for (const DeviceConfig &config : configs) {
        SimDevice device(config, QDir::tempPath());
        const QString tag = QString::number(++n);
        // CSeq "1" and this client ID match what the zeta fuzz target passes to zeta::accepts, so
        // the decoded answer passes its check.
        const QByteArray answer = DiscoveryResponder::privateAnswer(device, "1", "UUxNTkVUREVWSUNFUUw=abcdeABCDE");
        // Each answer is stored both complemented, as it travels, and decoded, because the zeta
        // target tries both readings of its input.
        write(out.filePath("zeta"), "answer" + tag, DiscoveryResponder::complement(answer));
        write(out.filePath("zeta"), "decoded" + tag, answer);
        // An inactive device's answer (its key and nonce) and an activation answer, both as they travel.
        DeviceConfig inactive = config;
        // An "inactive" login gives a factory-new device, whose search answer carries its key and
        // nonce.
        inactive.login = QStringLiteral("inactive");
        SimDevice fresh(inactive, QDir::tempPath());
        write(out.filePath("activation"), "search" + tag,
              DiscoveryResponder::complement(
                  DiscoveryResponder::privateAnswer(fresh, "2", "UUxNTkVUREVWSUNFUUw=abcdeABCDE")));
        write(out.filePath("activation"), "answer" + tag,
              DiscoveryResponder::complement(
                  "IMAGE+/1.0  200 OK\r\nCSeq:2\r\nClient-ID:UUxNTkVUREVWSUNFUUw=abcdeABCDE\r\nMAC=" +
                  config.mac.toLatin1() + "\r\nActivation=done\r\nContent-Length:0\r\n"));
        // An activated device's answer (its assignment nonce) and an assignment answer, as they travel.
        DeviceConfig activated = config;
        // With "own" and a password, the device is already activated, so its search answer carries
        // the assignment nonce.
        activated.login = QStringLiteral("own");
        activated.password = QStringLiteral("Site-Pass-2026");
        SimDevice own(activated, QDir::tempPath());
        write(out.filePath("assign"), "search" + tag,
              DiscoveryResponder::complement(
                  DiscoveryResponder::privateAnswer(own, "3", "UUxNTkVUREVWSUNFUUw=abcdeABCDE")));
        write(out.filePath("assign"), "answer" + tag,
              DiscoveryResponder::complement("IMAGE+/1.0  200 OK\r\nCSeq:3\r\nClient-ID:UUxNTkVUREVWSUNFUUw=abcdeABCDE"
                                             "\r\nMAC=" +
                                             config.mac.toLatin1() +
                                             "\r\nIP=198.18.5.10\r\nAssign=done\r\nContent-Length:0\r\n"));
        // Login answers: the information block with its state byte (own password), the nonce, the verdict.
        auto loginAnswer = [](char status, const QByteArray &payload) {
            // A login answer is one status byte, then one length byte, then the payload: a 32-byte
            // nonce with status 1 becomes 01 20 followed by the 32 bytes.
            return QByteArray(1, status) + char(payload.size()) + payload;
        };
        // The own-password dialog has three answers: the info block with a state byte appended, a
        // nonce, then an empty verdict. The universal one has the bare info block and a verdict
        // with status 0.
        write(out.filePath("login"), "own" + tag,
              loginAnswer(1, device.infoBlock() + char(2)) + loginAnswer(1, QByteArray(32, 'n')) +
                  loginAnswer(1, QByteArray()));
        write(out.filePath("login"), "universal" + tag,
              loginAnswer(1, device.infoBlock()) + loginAnswer(0, QByteArray()));
        write(out.filePath("onvif"), "probematch" + tag, DiscoveryResponder::probeMatch(device, "uuid:probe", n));
        DeviceConfig other = config;
        other.maker = QStringLiteral("Acme Vision");
        other.extraXAddrs = QStringList{QStringLiteral("http://169.254.1.1/onvif/device_service")};
        SimDevice otherDevice(other, QDir::tempPath());
        write(out.filePath("onvif"), "othermaker" + tag, DiscoveryResponder::probeMatch(otherDevice, "uuid:probe", n));
        // Every answer of the device service the client reads.
        for (const char *operation : {"GetSystemDateAndTime", "GetDeviceInformation", "GetNetworkInterfaces", "GetDNS",
                                      "GetNetworkDefaultGateway", "GetHostname", "GetScopes"})
            write(out.filePath("soap"), operation + tag, OnvifService::response(device, operation));
        write(out.filePath("control"), "status" + tag, char(0) + frame(0x51, QByteArray()));
        write(out.filePath("control"), "info" + tag, char(1) + frame(0x49, device.infoBlock()));
        write(out.filePath("control"), "network" + tag, char(2) + frame(0x50, device.networkBlock()));
        write(out.filePath("control"), "params" + tag, char(3) + frame(0x74, device.params()));
        // Status 0 with an empty payload gives a network answer the device refused.
        write(out.filePath("control"), "refused" + tag, char(2) + frame(0x50, QByteArray(), 0, 0));
        // The block starts zeroed, so any part the image read does not fill stays zero.
        QByteArray block(4000, '\0');
        device.image().read(0, block.data(), block.size());
        // A full 4000-byte block followed by a 100-byte block carrying flag 8.
        write(out.filePath("backup"), "blocks" + tag, frame(0xC4, block) + frame(0xC4, block.left(100), 8));
        write(out.filePath("blocks"), "blocks" + tag, device.networkBlock() + device.infoBlock());
        write(out.filePath("params"), "params" + tag, device.params());
        const QByteArray match = DiscoveryResponder::probeMatch(device, "uuid:probe", n);
        // The probe match and the private answer appear twice, the answer once complemented and
        // once decoded, each as a length-led piece.
        write(out.filePath("window"), "search" + tag,
              piece(match) + piece(DiscoveryResponder::complement(answer)) + piece(match) + piece(answer));
        const QByteArray ok = frame(0x01, QByteArray());
        write(out.filePath("session"), "dialog" + tag,
              char(1) + ok + frame(0x50, device.networkBlock()) + "xx" + frame(0x49, device.infoBlock()));
        write(out.filePath("session"), "upload" + tag, char(0) + frame(0x60, QByteArray()) + frame(0x61, QByteArray()));
        write(out.filePath("backupfile"), "blocks" + tag,
              char(0) + piece(frame(0xC4, block.left(1000))) + piece(frame(0xC4, QByteArray())) +
                  piece(frame(0xC4, block.left(300), 8)));
        // A single 1000-byte block carrying flag 9.
        write(out.filePath("backupfile"), "full" + tag, char(1) + piece(frame(0xC4, block.left(1000), 9)));
    }
    // Written once, outside the device loop: lines with leading spaces, CRLF endings, a blank line
    // and tab-separated pairs.
    write(out.filePath("params"), "lines", "\n  A=1\r\n\r\nB=2\t\tC=3  \n");
    return 0;
}
