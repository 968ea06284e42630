/*
 * Turns the device service's SOAP answers, as KDSoap parsed them, into bounded plain values. Each
 * public reader looks up elements by local name through find and children, so namespace prefixes
 * do not matter. Every text passes through text, which caps its length and blanks control
 * characters, and every number goes through number, which checks a range. A reader that finds
 * nothing leaves a field empty or returns false. The two fault checks sort a KDSoap fault into a
 * refused login, a failed connection, or neither.
 */
#include "OnvifAnswers.h"

#include <QRegularExpression>
#include <QUrl>

#include <KDSoapClient/KDSoapMessage.h>
#include <KDSoapClient/KDSoapValue.h>

namespace onvif {
namespace {
// The first descendant named name (any namespace: devices differ in the prefixes and namespaces they use for
// the schema's types), depth first; null when there is none.
KDSoapValue find(const KDSoapValue &value, const QString &name, int depth = 0)
{
    // Sixteen levels below the starting value the search gives up, so a deeply nested answer costs
    // a bounded walk and yields null.
    if (depth > 16)
        return KDSoapValue();
    // All direct children are checked before any of them is descended into, so a match at this
    // level wins over a deeper one under an earlier sibling.
    for (const KDSoapValue &child : value.childValues()) {
        if (child.name() == name)
            return child;
    }
    for (const KDSoapValue &child : value.childValues()) {
        const KDSoapValue found = find(child, name, depth + 1);
        if (!found.isNull())
            return found;
    }
    return KDSoapValue();
}

// Every direct child named name.
QList<KDSoapValue> children(const KDSoapValue &value, const QString &name)
{
    QList<KDSoapValue> found;
    for (const KDSoapValue &child : value.childValues()) {
        // Matches past kMaxItems (64) are dropped, so a list answer never yields more than 64
        // values.
        if (child.name() == name && found.size() < kMaxItems)
            found.append(child);
    }
    return found;
}

// Null gives an empty string. Otherwise at most kMaxValue (256) characters are kept, then trimmed,
// then each character below 0x20, and 0x7f, becomes a blank, so the result holds no tab or line
// break.
QString text(const KDSoapValue &value)
{
    if (value.isNull())
        return QString();
    QString line = value.value().toString().left(kMaxValue).trimmed();
    for (QChar &c : line) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    }
    return line;
}

QString textOf(const KDSoapValue &value, const QString &name)
{
    return text(find(value, name));
}

bool isTrue(const QString &text)
{
    // Only the exact texts true and 1 count; True, TRUE, yes and an empty text all read as false.
    return text == QLatin1String("true") || text == QLatin1String("1");
}

// Clears *ok when the element is missing, is not an integer, or lies outside low..high, and never
// sets it back. Several calls can therefore share one flag, and a single bad field fails them all.
// The parsed value is returned either way, so callers must check ok first.
int number(const KDSoapValue &value, const QString &name, int low, int high, bool *ok)
{
    bool valid = false;
    const int n = textOf(value, name).toInt(&valid);
    if (!valid || n < low || n > high)
        *ok = false;
    return n;
}
} // namespace

bool readSystemDateAndTime(const KDSoapValue &response, QDateTime *utc)
{
    const KDSoapValue when = find(response, QStringLiteral("UTCDateTime"));
    if (when.isNull())
        return false;
    const KDSoapValue date = find(when, QStringLiteral("Date"));
    const KDSoapValue time = find(when, QStringLiteral("Time"));
    // ok starts false when Date or Time is missing; number still runs on the null values and
    // fails, so all six fields must be present and in range.
    bool ok = !date.isNull() && !time.isNull();
    const int year = number(date, QStringLiteral("Year"), 1970, 9999, &ok);
    const int month = number(date, QStringLiteral("Month"), 1, 12, &ok);
    const int day = number(date, QStringLiteral("Day"), 1, 31, &ok);
    const int hour = number(time, QStringLiteral("Hour"), 0, 23, &ok);
    const int minute = number(time, QStringLiteral("Minute"), 0, 59, &ok);
    // A leap second (60) is accepted here and folded to 59 below, so 23:59:60 becomes 23:59:59.
    const int second = number(time, QStringLiteral("Second"), 0, 60, &ok);
    if (!ok)
        return false;
    const QDateTime read(QDate(year, month, day), QTime(hour, minute, qMin(second, 59)), Qt::UTC);
    // The field ranges do not check the day against the month: 31 February passes number but makes
    // an invalid QDate, which fails here.
    if (!read.isValid())
        return false;
    *utc = read;
    return true;
}

bool readDeviceInformation(const KDSoapValue &response, DeviceInformation *information)
{
    information->manufacturer = textOf(response, QStringLiteral("Manufacturer"));
    information->model = textOf(response, QStringLiteral("Model"));
    information->firmware = textOf(response, QStringLiteral("FirmwareVersion"));
    information->serial = textOf(response, QStringLiteral("SerialNumber"));
    information->hardwareId = textOf(response, QStringLiteral("HardwareId"));
    // HardwareId is read but does not count, so an answer holding only a hardware id is treated as
    // no information.
    return !information->manufacturer.isEmpty() || !information->model.isEmpty() || !information->firmware.isEmpty() ||
           !information->serial.isEmpty();
}

bool readNetworkInterfaces(const KDSoapValue &response, NetworkSettings *settings)
{
    // Interfaces are normally direct children of the response; when the list sits deeper, only the
    // first one find reaches is used.
    QList<KDSoapValue> interfaces = children(response, QStringLiteral("NetworkInterfaces"));
    if (interfaces.isEmpty()) {
        const KDSoapValue one = find(response, QStringLiteral("NetworkInterfaces"));
        if (!one.isNull())
            interfaces.append(one);
    }
    for (const KDSoapValue &interface : qAsConst(interfaces)) {
        const KDSoapValue ipv4 = find(interface, QStringLiteral("IPv4"));
        // An interface without IPv4 is skipped, and so is one whose Enabled text is present but
        // not true; a missing Enabled counts as enabled.
        if (ipv4.isNull() || (!textOf(interface, QStringLiteral("Enabled")).isEmpty() &&
                              !isTrue(textOf(interface, QStringLiteral("Enabled")))))
            continue;
        // The token is an attribute: KDSoap keeps those beside the child elements.
        settings->interfaceToken.clear();
        for (const KDSoapValue &attribute : interface.childValues().attributes()) {
            if (attribute.name() == QLatin1String("token"))
                settings->interfaceToken = text(attribute);
        }
        settings->mac = textOf(find(interface, QStringLiteral("Info")), QStringLiteral("HwAddress"));
        const KDSoapValue config = find(ipv4, QStringLiteral("Config"));
        settings->dhcp = isTrue(textOf(config, QStringLiteral("DHCP")));
        // With DHCP on, the address is looked for under FromDHCP, otherwise under Manual. When the
        // chosen element is absent, Manual is tried, so a DHCP device that reports only a manual
        // address still gives one.
        const KDSoapValue manual = find(config, settings->dhcp ? QStringLiteral("FromDHCP") : QStringLiteral("Manual"));
        const KDSoapValue any = manual.isNull() ? find(config, QStringLiteral("Manual")) : manual;
        settings->address = textOf(any, QStringLiteral("Address"));
        bool ok = true;
        // A missing prefix length, or one above 32, becomes 0.
        settings->prefixLength = number(any, QStringLiteral("PrefixLength"), 0, 32, &ok);
        if (!ok)
            settings->prefixLength = 0;
        // The first usable interface ends the loop. It counts as found when it gave an address or
        // a MAC; if it gave neither, the remaining interfaces are not tried.
        return !settings->address.isEmpty() || !settings->mac.isEmpty();
    }
    return false;
}

void readDns(const KDSoapValue &response, NetworkSettings *settings)
{
    const KDSoapValue information = find(response, QStringLiteral("DNSInformation"));
    // dns is cleared and refilled with manual servers first, then those from DHCP. Empty addresses
    // are skipped and the total is capped at kMaxItems. The other settings fields are untouched.
    settings->dnsFromDhcp = isTrue(textOf(information, QStringLiteral("FromDHCP")));
    settings->dns.clear();
    for (const QString &list : {QStringLiteral("DNSManual"), QStringLiteral("DNSFromDHCP")}) {
        for (const KDSoapValue &entry : children(information, list)) {
            const QString address = textOf(entry, QStringLiteral("IPv4Address"));
            if (!address.isEmpty() && settings->dns.size() < kMaxItems)
                settings->dns.append(address);
        }
    }
}

void readGateway(const KDSoapValue &response, NetworkSettings *settings)
{
    settings->gateway = textOf(find(response, QStringLiteral("NetworkGateway")), QStringLiteral("IPv4Address"));
}

void readHostname(const KDSoapValue &response, NetworkSettings *settings)
{
    settings->hostname = textOf(find(response, QStringLiteral("HostnameInformation")), QStringLiteral("Name"));
}

QStringList readScopes(const KDSoapValue &response)
{
    QStringList scopes;
    for (const KDSoapValue &scope : children(response, QStringLiteral("Scopes"))) {
        const QString item = textOf(scope, QStringLiteral("ScopeItem"));
        if (!item.isEmpty())
            scopes.append(item);
    }
    return scopes;
}

QStringList readConfigurableScopes(const KDSoapValue &response)
{
    QStringList scopes;
    for (const KDSoapValue &scope : children(response, QStringLiteral("Scopes"))) {
        const QString item = textOf(scope, QStringLiteral("ScopeItem"));
        // ScopeDef must be exactly Configurable, so Fixed scopes and scopes without ScopeDef are
        // left out.
        if (!item.isEmpty() && textOf(scope, QStringLiteral("ScopeDef")) == QLatin1String("Configurable"))
            scopes.append(item);
    }
    return scopes;
}

int durationSeconds(const QString &duration)
{
    // PnYnMnDTnHnMnS, the date part ignored beyond days (a device's down time is minutes).
    static const QRegularExpression pattern(
        QStringLiteral("^P(?:(\\d{1,4})D)?(?:T(?:(\\d{1,4})H)?(?:(\\d{1,5})M)?(?:(\\d{1,6})(?:\\.\\d+)?S)?)?$"));
    // Days, hours, minutes and whole seconds are summed, fractions dropped and the total capped at
    // one day: PT1M30S gives 90, PT1.5S gives 1 and P2D gives 86400. Years, months, weeks and an
    // empty text do not match and give -1.
    const QRegularExpressionMatch match = pattern.match(duration.trimmed());
    // Every part of the pattern is optional, so a bare P or PT would match and give 0; both are
    // refused here.
    if (!match.hasMatch() || duration.trimmed() == QLatin1String("P") || duration.trimmed() == QLatin1String("PT"))
        return -1;
    const qint64 seconds = match.captured(1).toLongLong() * 86400 + match.captured(2).toLongLong() * 3600 +
                           match.captured(3).toLongLong() * 60 + match.captured(4).toLongLong();
    return int(qMin<qint64>(seconds, 86400));
}

bool readFirmwareUpgrade(const KDSoapValue &response, QString *uploadUri, int *expectedDownSeconds)
{
    *uploadUri = textOf(response, QStringLiteral("UploadUri"));
    *expectedDownSeconds = durationSeconds(textOf(response, QStringLiteral("ExpectedDownTime")));
    // The address is stored even when it fails this check, so only the return value says whether
    // it is usable. A missing ExpectedDownTime gives -1.
    const QUrl uri(*uploadUri, QUrl::StrictMode);
    return uri.isValid() && (uri.scheme() == QLatin1String("http") || uri.scheme() == QLatin1String("https")) &&
           !uri.host().isEmpty();
}

bool readRebootNeeded(const KDSoapValue &response)
{
    return isTrue(textOf(response, QStringLiteral("RebootNeeded")));
}

bool isLoginRefusal(const KDSoapMessage &fault)
{
    // Both the raw XML and the fault text are searched for NotAuthorized. Authentication must
    // match in case, while requires authentication matches in any case.
    const QString text = fault.faultAsString();
    QByteArray xml = fault.toXml();
    return xml.contains("NotAuthorized") || text.contains(QLatin1String("NotAuthorized")) ||
           text.contains(QLatin1String("requires authentication"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("Authentication"), Qt::CaseSensitive);
}

bool isTransportFailure(const QString &faultText)
{
    // A fault text containing any of these words, in any case, counts as no answer rather than as
    // a refusal.
    for (const char *sign : {"Connection refused", "timed out", "Operation canceled", "Host", "Network unreachable",
                             "Connection closed", "remote host closed", "No route"}) {
        if (faultText.contains(QLatin1String(sign), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace onvif
