/*
 * Builds the simulator's device list from a fleet JSON document. readFleet parses the root and
 * reads "defaults" into one DeviceConfig through apply. It copies those defaults for each device
 * made by a "generate" entry and for each entry of "devices", then applies the entry's own fields
 * on top. apply reads the plain settings and hands the "faults" object to applyFaults, which reads
 * command lists through commandSet and commandNumber. Any failure leaves an empty list and a
 * message in error.
 */
#include "DeviceConfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A JSON number is taken as is. The string "all" becomes -1, which DeviceFaults::matches treats as
// every command. Other text is parsed with base 0, so "0x49" and "73" both give 73 and "010" gives
// 8. Text that does not parse gives -2.
int commandNumber(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toInt();
    const QString text = value.toString();
    if (text == QLatin1String("all"))
        return -1;
    bool ok = false;
    const int number = text.toInt(&ok, 0);
    return ok ? number : -2;
}

// An absent key gives the empty set and true gives {-1}. An array gives one code per item. Any
// other value falls to the last branch, so false or null give {-2}, since their toString() is
// empty and does not parse.
QSet<int> commandSet(const QJsonValue &value)
{
    QSet<int> set;
    if (value.isBool() && value.toBool())
        set.insert(-1);
    else if (value.isArray())
        for (const QJsonValue &item : value.toArray())
            set.insert(commandNumber(item));
    else if (!value.isUndefined())
        set.insert(commandNumber(value));
    return set;
}

// Each scalar fault keeps its current value when the key is absent or holds another JSON type,
// because toBool, toInt and toString return the given default then. The command sets are united
// with the current ones, so a device's "refuse" list adds to the defaults' list instead of
// replacing it.
void applyFaults(const QJsonObject &o, DeviceFaults &f)
{
    f.refuseControl = o.value("refuseControl").toBool(f.refuseControl);
    f.clockOffsetSec = o.value("clockOffsetSec").toInt(f.clockOffsetSec);
    f.httpDigestOnly = o.value("httpDigestOnly").toBool(f.httpDigestOnly);
    f.httpBasicOnly = o.value("httpBasicOnly").toBool(f.httpBasicOnly);
    f.onvifFaults = o.value("onvifFaults").toBool(f.onvifFaults);
    f.onvifSlowMs = o.value("onvifSlowMs").toInt(f.onvifSlowMs);
    f.refuseLogin = o.value("refuseLogin").toBool(f.refuseLogin);
    f.refuse += commandSet(o.value("refuse"));
    f.silent += commandSet(o.value("silent"));
    f.garble += commandSet(o.value("garble"));
    f.truncate += commandSet(o.value("truncate"));
    f.oversize += commandSet(o.value("oversize"));
    f.slowMs = o.value("slowMs").toInt(f.slowMs);
    f.splitBytes = o.value("splitBytes").toInt(f.splitBytes);
    f.splitDelayMs = o.value("splitDelayMs").toInt(f.splitDelayMs);
    f.neverReturn = o.value("neverReturn").toBool(f.neverReturn);
    f.rejectImage = o.value("rejectImage").toBool(f.rejectImage);
    f.backupFailAfterBlocks = o.value("backupFailAfterBlocks").toInt(f.backupFailAfterBlocks);
    f.searchTwice = o.value("searchTwice").toBool(f.searchTwice);
    f.hostileSearch = o.value("hostileSearch").toBool(f.hostileSearch);
    f.noWeb = o.value("noWeb").toBool(f.noWeb);
    f.chattyMs = o.value("chattyMs").toInt(f.chattyMs);
    f.ghostHosts = o.value("ghostHosts").toInt(f.ghostHosts);
    f.ghostFirst = o.value("ghostFirst").toString(f.ghostFirst);
    f.flashMs = o.value("flashMs").toInt(f.flashMs);
    f.neverReboot = o.value("neverReboot").toBool(f.neverReboot);
    f.webBlipMs = o.value("webBlipMs").toInt(f.webBlipMs);
    f.quietWhileFlashing = o.value("quietWhileFlashing").toBool(f.quietWhileFlashing);
    f.bootsVersion = o.value("bootsVersion").toString(f.bootsVersion);
    f.moveFails = o.value("moveFails").toBool(f.moveFails);
    f.imageDoesNotTake = o.value("imageDoesNotTake").toBool(f.imageDoesNotTake);
    f.noActivationProof = o.value("noActivationProof").toBool(f.noActivationProof);
    f.dropActivationAnswer = o.value("dropActivationAnswer").toBool(f.dropActivationAnswer);
    f.dropAssignAnswer = o.value("dropAssignAnswer").toBool(f.dropAssignAnswer);
}

// Keeps fallback unless value is a string that QHostAddress accepts; a number or unparsable text
// changes nothing.
QHostAddress addressOr(const QJsonValue &value, const QHostAddress &fallback)
{
    QHostAddress address;
    return value.isString() && address.setAddress(value.toString()) ? address : fallback;
}

// Applies the fields present in o over c, so defaults, generators and single devices share one reader.
void apply(const QJsonObject &o, DeviceConfig &c)
{
    c.address = addressOr(o.value("address"), c.address);
    c.platform = o.value("platform").toString(c.platform);
    c.name = o.value("name").toString(c.name);
    c.serial = o.value("serial").toString(c.serial);
    c.firmware = o.value("firmware").toString(c.firmware);
    c.upgradeFirmware = o.value("upgradeFirmware").toString(c.upgradeFirmware);
    c.mac = o.value("mac").toString(c.mac);
    // Clamped, so 300 twins become 250 and -1 becomes 0.
    c.twins = qBound(0, o.value("twins").toInt(c.twins), 250);
    c.mask = addressOr(o.value("mask"), c.mask);
    c.gateway = addressOr(o.value("gateway"), c.gateway);
    c.dns = addressOr(o.value("dns"), c.dns);
    c.dns2 = addressOr(o.value("dns2"), c.dns2);
    c.mode = o.value("mode").toInt(c.mode);
    // Replaced only when the key is present, since toString() without a default would turn an
    // absent key into an empty parameter block.
    if (o.contains("params"))
        c.params = o.value("params").toString().toUtf8();
    // Read as double so values past the int range survive; the qint64 cast drops any fraction, so
    // 1.5e6 gives 1500000.
    c.imageSize = qint64(o.value("imageSize").toDouble(double(c.imageSize)));
    c.imageSeed = qint64(o.value("imageSeed").toDouble(double(c.imageSeed)));
    // Clamped to 1..32767, so 0 becomes 1 and 40000 becomes 32767.
    c.backupBlockSize = qBound(1, o.value("backupBlockSize").toInt(c.backupBlockSize), 32767);
    c.onvifPort = o.value("onvifPort").toInt(c.onvifPort);
    c.maker = o.value("maker").toString(c.maker);
    c.onvifUser = o.value("onvifUser").toString(c.onvifUser);
    c.onvifPassword = o.value("onvifPassword").toString(c.onvifPassword);
    if (o.contains("extraXAddrs"))
        c.extraXAddrs = o.value("extraXAddrs").toVariant().toStringList();
    // A non-empty maker, set here or carried in from defaults, turns off the private search answer
    // and the control port on every apply call. "discovery" and "faults" are read after this, so a
    // setting in the same object can turn them back on.
    if (!c.maker.isEmpty()) {
        c.answersPrivate = false;
        c.faults.refuseControl = true;
    }
    c.rebootMs = o.value("rebootMs").toInt(c.rebootMs);
    c.moves = o.value("moves").toBool(c.moves);
    c.login = o.value("login").toString(c.login);
    c.password = o.value("password").toString(c.password);
    c.searchDelayMs = o.value("searchDelayMs").toInt(c.searchDelayMs);
    // Only the listed methods answer: ["wsd"] alone turns the private search off, and an empty
    // list turns both off.
    if (o.contains("discovery")) {
        const QStringList methods = o.value("discovery").toVariant().toStringList();
        c.answersPrivate = methods.contains("private");
        c.answersWsDiscovery = methods.contains("wsd");
    }
    if (o.contains("faults"))
        applyFaults(o.value("faults").toObject(), c.faults);
}

} // namespace

QList<DeviceConfig> readFleet(const QByteArray &json, QString *error)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // A root that is not an object, whether an array or invalid JSON, fails with the parser's
    // message.
    if (!document.isObject()) {
        *error = QStringLiteral("fleet file: %1").arg(parseError.errorString());
        return {};
    }
    const QJsonObject root = document.object();
    DeviceConfig defaults;
    // An absent "defaults" yields an empty object, so apply changes nothing and the struct's own
    // defaults stand.
    apply(root.value("defaults").toObject(), defaults);

    QList<DeviceConfig> fleet;
    // "generate": count devices at consecutive addresses from "first", numbered names, serials and MACs.
    for (const QJsonValue &value : root.value("generate").toArray()) {
        const QJsonObject g = value.toObject();
        QHostAddress first;
        // One entry with an unparsable "first" fails the whole file.
        if (!first.setAddress(g.value("first").toString())) {
            *error = QStringLiteral("generate: bad first address");
            return {};
        }
        // A missing or non-numeric count gives 0, and the entry adds no device.
        const int count = g.value("count").toInt();
        for (int i = 0; i < count; ++i) {
            DeviceConfig c = defaults;
            // The entry's own fields, such as name or faults, go over the defaults before address,
            // name, serial and MAC are overwritten below.
            apply(g, c);
            c.address = QHostAddress(first.toIPv4Address() + quint32(i));
            // number counts the whole fleet so far, so a second generate entry continues after the
            // first. After 10 devices the next is 11: name "Camera 11", serial "VS00000011", MAC
            // ending 00:00:0b.
            const int number = fleet.size() + 1;
            c.name = QStringLiteral("%1 %2").arg(c.name).arg(number);
            c.serial = QStringLiteral("VS%1").arg(number, 8, 10, QLatin1Char('0'));
            c.mac = QStringLiteral("00:1a:7d:%1:%2:%3")
                        .arg((number >> 16) & 0xff, 2, 16, QLatin1Char('0'))
                        .arg((number >> 8) & 0xff, 2, 16, QLatin1Char('0'))
                        .arg(number & 0xff, 2, 16, QLatin1Char('0'));
            fleet.append(c);
        }
    }
    for (const QJsonValue &value : root.value("devices").toArray()) {
        DeviceConfig c = defaults;
        apply(value.toObject(), c);
        // An entry needs its own address or one inherited from defaults; a defaults address would
        // apply to every entry that gives none.
        if (c.address.isNull()) {
            *error = QStringLiteral("devices: an entry has no address");
            return {};
        }
        fleet.append(c);
    }
    // An empty fleet sets error but still returns the same empty list as the other failures.
    if (fleet.isEmpty())
        *error = QStringLiteral("fleet file: no devices");
    return fleet;
}
