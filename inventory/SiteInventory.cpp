/*
 * Builds a site's device inventory from search results and writes it out or reads it back. collect
 * turns each search record into an entry, then reads every device on up to kReadersAtOnce threads:
 * over ONVIF for WS-Discovery records, through a DeviceSession for the others. It then notes MACs
 * that several addresses answer with. toJson and toCsv write the same fields in fieldNames' order,
 * and read takes either format back. compare matches two inventories by MAC and lists devices
 * added, removed or moved, and firmware or name changes.
 */
#include "SiteInventory.h"

#include <QDebug>

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <mutex>
#include <thread>
#include <vector>

#include "ControlPasswords.h"
#include "CsvText.h"
#include "DeviceRecord.h"
#include "DeviceSession.h"
#include "OnvifClient.h"
#include "ProbeMatch.h"
#include "SharedMacs.h"

namespace inventory {

namespace {
// Devices read at once: enough that a site of hundreds is read in seconds, few enough for a small device that
// takes only a handful of connections.
constexpr int kReadersAtOnce = 16;

QString macKey(const QString &mac)
{
    // Entries are matched by this key, so the same MAC written in upper or lower case still
    // matches; an empty MAC gives an empty key, which compare skips.
    return bareMac(mac).toLower();
}

// The private answer of each address, when exactly one device gave it (empty when several did).
QHash<QString, QString> soleAnswers(const QStringList &privateAnswers)
{
    QHash<QString, QString> byAddress;
    QSet<QString> shared;
    for (const QString &answer : privateAnswers) {
        const QString ip = valueAfterKey(answer, QStringLiteral("IP="));
        if (byAddress.contains(ip))
            shared.insert(ip);
        byAddress.insert(ip, answer);
    }
    // Shared addresses keep their key with an empty value, so fromSearch gets no answer for them
    // rather than one from the wrong device.
    for (const QString &ip : qAsConst(shared))
        byAddress.insert(ip, QString());
    return byAddress;
}

Entry fromSearch(const QString &record, const QHash<QString, QString> &soleAnswer)
{
    Entry entry;
    entry.ip = valueAfterKey(record, QStringLiteral("IP="));
    entry.model = valueAfterKey(record, QStringLiteral("Platform-Message="));
    // The protocol is decided here, once per record, and it is written to both export formats.
    entry.protocol = isOnvifRecord(record) ? QStringLiteral("onvif") : QStringLiteral("ravelnet");
    if (isOnvifRecord(record)) {
        // What its WS-Discovery answer said, until the device itself says more.
        entry.maker = valueAfterKey(record, QStringLiteral("Maker=")).trimmed();
        entry.name = valueAfterKey(record, QStringLiteral("Device-Name=")).trimmed();
        // ONVIF records skip the private answers; readOnvifDevice fills in the rest.
        return entry;
    }
    // Empty when no private answer came from this address or several did, so the entry keeps only
    // what the search record gave.
    const QString answer = soleAnswer.value(entry.ip);
    if (!answer.isEmpty()) {
        entry.mac = valueAfterKey(answer, QStringLiteral("MAC=")).trimmed();
        entry.name = valueAfterKey(answer, QStringLiteral("Device-Name=")).trimmed();
        entry.firmware = valueAfterKey(answer, QStringLiteral("SYS_VER=")).trimmed();
        const QString model = valueAfterKey(answer, QStringLiteral("Platform-Message=")).trimmed();
        if (!model.isEmpty())
            entry.model = model;
    }
    return entry;
}

void readOnvifDevice(Entry *entry, const QString &xaddr)
{
    onvif::Client client(xaddr);
    client.setCredentials(onvif::userName(), ControlPasswords::instance().passwordFor(entry->ip));
    onvif::DeviceInformation information;
    // A device that does not answer GetDeviceInformation is marked unread, and the client's error
    // becomes its note; the fields from the search stay as they were.
    if (!client.deviceInformation(&information)) {
        entry->unread = true;
        entry->note = client.error();
        qInfo().noquote() << QStringLiteral("inventory: %1 not read (%2)").arg(entry->ip, entry->note);
        return;
    }
    entry->maker = information.manufacturer;
    entry->serial = information.serial;
    entry->firmware = information.firmware;
    if (!information.model.isEmpty())
        entry->model = information.model;
    onvif::NetworkSettings network;
    // A failed network read costs only the MAC: the other fields are kept, and the error goes in
    // the note.
    if (client.networkSettings(&network))
        entry->mac = network.mac;
    else
        entry->note = client.error();
    QStringList scopes;
    if (client.scopes(&scopes)) {
        const QString name = wsdiscovery::scopeValue(scopes, QStringLiteral("name"));
        if (!name.isEmpty())
            entry->name = name;
    }
}

void readDevice(Entry *entry)
{
    DeviceSession session;
    // When the session does not open, the entry keeps its search values and is marked unread, with
    // the failure described in its note.
    if (!session.open(entry->ip)) {
        entry->unread = true;
        entry->note = DeviceSession::describe(session.openFailure());
        return;
    }
    entry->mac = session.network().mac();
    entry->name = session.information().name();
    entry->serial = session.information().serial();
    entry->firmware = session.information().firmware();
    if (!session.information().model().isEmpty())
        entry->model = session.information().model();
    session.close();
}

// A missing key reads as an empty string. This is also how CSV rows, turned into objects by read,
// become entries. The unread flag is not restored.
Entry entryFrom(const QJsonObject &object)
{
    Entry entry;
    entry.ip = object.value(QStringLiteral("ip")).toString();
    entry.mac = object.value(QStringLiteral("mac")).toString();
    entry.name = object.value(QStringLiteral("name")).toString();
    entry.serial = object.value(QStringLiteral("serial")).toString();
    entry.model = object.value(QStringLiteral("model")).toString();
    entry.firmware = object.value(QStringLiteral("firmware")).toString();
    entry.note = object.value(QStringLiteral("note")).toString();
    entry.maker = object.value(QStringLiteral("maker")).toString();
    entry.protocol = object.value(QStringLiteral("protocol")).toString();
    return entry;
}

} // namespace

QList<Entry> collect(const QStringList &listed, const QStringList &privateAnswers, const std::atomic<bool> *stop)
{
    QList<Entry> entries;
    const QHash<QString, QString> soleAnswer = soleAnswers(privateAnswers);
    for (const QString &record : listed)
        entries.append(fromSearch(record, soleAnswer));
    // Each reader fills entries of its own in a vector that does not change size meanwhile.
    std::vector<Entry> work(entries.begin(), entries.end());
    std::mutex lock;
    size_t next = 0;
    auto read = [&]() {
        for (;;) {
            size_t index = 0;
            {
                std::lock_guard<std::mutex> guard(lock);
                // The lock guards only the shared counter. Stop is checked before each device is
                // taken, so devices not yet begun keep their search values, and a device being
                // read is finished first.
                if (next >= work.size() || (stop && stop->load()))
                    return;
                index = next++;
            }
            const QString &record = listed.at(int(index));
            if (isOnvifRecord(record))
                readOnvifDevice(&work[index], valueAfterKey(record, QStringLiteral("XAddr=")).trimmed());
            else
                readDevice(&work[index]);
        }
    };
    std::vector<std::thread> readers;
    // No more threads than devices: an empty list starts none, and 3 devices start 3 threads.
    for (int i = 0; i < qMin(kReadersAtOnce, int(work.size())); ++i)
        readers.emplace_back(read);
    for (std::thread &reader : readers)
        reader.join();
    QList<Entry> entriesRead(work.begin(), work.end());
    // Runs after every thread has joined, because it compares the MACs of all entries.
    noteSharedMacs(&entriesRead);
    return entriesRead;
}

void noteSharedMacs(QList<Entry> *entries)
{
    QList<QPair<QString, QString>> pairs;
    for (const Entry &entry : qAsConst(*entries))
        pairs.append({entry.mac, entry.ip});
    const QMap<QString, QStringList> shared = sharedmacs::inPairs(pairs);
    QHash<QString, QStringList> byKey;
    // The shared list is re-keyed by macKey, so an entry finds its group whatever case its MAC is
    // written in.
    for (auto it = shared.cbegin(); it != shared.cend(); ++it)
        byKey.insert(macKey(it.key()), it.value());
    for (Entry &entry : *entries) {
        const QStringList addresses = byKey.value(macKey(entry.mac));
        if (addresses.isEmpty())
            continue;
        const QString note =
            QStringLiteral("the same MAC is answered from %1").arg(addresses.join(QStringLiteral(", ")));
        // An existing note, such as a read error, is kept, and this note is added after "; ".
        entry.note = entry.note.isEmpty() ? note : entry.note + QStringLiteral("; ") + note;
    }
}

QStringList fieldNames()
{
    // The same order as values(); toJson pairs the two lists by position, and toCsv uses this list
    // as its header.
    return {QStringLiteral("ip"),     QStringLiteral("mac"),   QStringLiteral("name"),
            QStringLiteral("serial"), QStringLiteral("model"), QStringLiteral("firmware"),
            QStringLiteral("note"),   QStringLiteral("maker"), QStringLiteral("protocol")};
}

QStringList values(const Entry &entry)
{
    return {entry.ip,       entry.mac,  entry.name,  entry.serial,  entry.model,
            entry.firmware, entry.note, entry.maker, entry.protocol};
}

QJsonDocument toJson(const QString &adapter, const QList<Entry> &entries)
{
    QJsonArray devices;
    const QStringList names = fieldNames();
    for (const Entry &entry : entries) {
        QJsonObject object;
        const QStringList fields = values(entry);
        for (int i = 0; i < names.size(); ++i)
            object.insert(names.at(i), fields.at(i));
        devices.append(object);
    }
    // The adapter is written next to the devices list, which read requires.
    return QJsonDocument(QJsonObject{{QStringLiteral("adapter"), adapter}, {QStringLiteral("devices"), devices}});
}

QByteArray toCsv(const QList<Entry> &entries)
{
    QList<QStringList> rows;
    for (const Entry &entry : entries)
        rows.append(values(entry));
    return csv::spreadsheetFile(fieldNames(), rows);
}

bool read(const QString &path, QList<Entry> *entries, QString *why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    // Checked before reading, so a huge file is rejected without loading it; the read below takes
    // at most one byte more than the limit.
    if (file.size() > kMaxFileBytes) {
        *why = QStringLiteral("%1: larger than %2 MiB: not an inventory").arg(path).arg(kMaxFileBytes >> 20);
        return false;
    }
    const QByteArray data = csv::withoutByteOrderMark(file.read(kMaxFileBytes + 1));
    QList<Entry> read;
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(data, &error);
    // JSON is tried first. Text that does not parse as JSON is read as CSV below, so a broken JSON
    // file ends with the CSV error.
    if (error.error == QJsonParseError::NoError) {
        if (!json.isObject() || !json.object().value(QStringLiteral("devices")).isArray()) {
            *why = QStringLiteral("%1: a JSON file without a \"devices\" list: not an inventory").arg(path);
            return false;
        }
        // A "batch" key rejects the file even when its devices list would pass.
        if (json.object().contains(QStringLiteral("batch"))) {
            *why = QStringLiteral("%1: a batch report, not an inventory").arg(path);
            return false;
        }
        // Every device of an inventory has its address and MAC (a batch report's rows, for one, do not).
        for (const QJsonValue &device : json.object().value(QStringLiteral("devices")).toArray()) {
            // One device without a string ip or mac rejects the whole file; nothing is returned in
            // part.
            if (!device.isObject() || !device.toObject().value(QStringLiteral("ip")).isString() ||
                !device.toObject().value(QStringLiteral("mac")).isString()) {
                *why = QStringLiteral("%1: its devices have no \"ip\" and \"mac\": not an inventory").arg(path);
                return false;
            }
            read.append(entryFrom(device.toObject()));
        }
        *entries = read;
        return true;
    }
    // Read as CSV records, not lines: a name may hold a line break inside its quotes.
    const QList<QStringList> records = csv::records(QString::fromUtf8(data));
    // An empty file gives an empty header, so both column lookups fail and the file is rejected.
    const QStringList header = records.value(0);
    const int ipAt = header.indexOf(QStringLiteral("ip"));
    const int macAt = header.indexOf(QStringLiteral("mac"));
    if (ipAt < 0 || macAt < 0) {
        *why = QCoreApplication::translate("SiteInventory",
                                           "%1: neither an inventory's JSON nor a CSV with ip and mac columns")
                   .arg(path);
        return false;
    }
    for (const QStringList &fields : records.mid(1)) {
        // A blank line is parsed as one empty field and is skipped.
        if (fields.size() == 1 && fields.first().trimmed().isEmpty())
            continue;
        QJsonObject object;
        // Columns past the header are ignored, and missing trailing columns leave their keys out,
        // which entryFrom reads as empty.
        for (int i = 0; i < header.size() && i < fields.size(); ++i)
            object.insert(header.at(i), csv::fromSpreadsheet(fields.at(i)));
        read.append(entryFrom(object));
    }
    *entries = read;
    return true;
}

QList<Change> compare(const QList<Entry> &before, const QList<Entry> &now)
{
    QHash<QString, QList<Entry>> earlier;
    for (const Entry &entry : before) {
        // Earlier entries without a MAC take part in nothing: they are never matched, and never
        // reported as removed.
        if (!macKey(entry.mac).isEmpty())
            earlier[macKey(entry.mac)].append(entry);
    }
    QHash<QString, int> nowCount;
    for (const Entry &entry : now)
        ++nowCount[macKey(entry.mac)];
    QList<Change> changes;
    QSet<QString> seen;
    QSet<QString> seenShared; // "mac ip" of the entries of a shared MAC already compared
    for (const Entry &entry : now) {
        const QString key = macKey(entry.mac);
        if (key.isEmpty())
            continue;
        if (!earlier.contains(key)) {
            // A MAC new to the site is reported once, at its first address.
            if (!seen.contains(key))
                changes.append({Change::Added, entry.mac, entry.ip, QString(), entry.ip});
            seen.insert(key);
            continue;
        }
        // A MAC that several devices give (then or now) names none of them: those devices are told apart by their
        // address too, and none of them is said to have moved, since nothing says which went where.
        const QList<Entry> &candidates = earlier[key];
        const bool shared = candidates.size() > 1 || nowCount.value(key) > 1;
        const Entry *match = &candidates.first();
        if (shared) {
            if (seenShared.contains(key + QLatin1Char(' ') + entry.ip))
                continue;
            seenShared.insert(key + QLatin1Char(' ') + entry.ip);
            match = nullptr;
            for (const Entry &candidate : candidates) {
                if (candidate.ip == entry.ip)
                    match = &candidate;
            }
            // Marking a shared key as seen even when nothing matches keeps its earlier entries out
            // of the Removed list.
            seen.insert(key);
            if (!match)
                continue;
        } else if (seen.contains(key)) {
            continue;
        }
        seen.insert(key);
        const Entry &old = *match;
        // Moved is only said for a MAC with one entry on each side, because only then is it clear
        // which device went where.
        if (!shared && old.ip != entry.ip)
            changes.append({Change::Moved, entry.mac, entry.ip, old.ip, entry.ip});
        // A value the device could not give now (or then) is no change.
        if (!old.firmware.isEmpty() && !entry.firmware.isEmpty() && old.firmware != entry.firmware)
            changes.append({Change::FirmwareChanged, entry.mac, entry.ip, old.firmware, entry.firmware});
        if (!old.name.isEmpty() && !entry.name.isEmpty() && old.name != entry.name)
            changes.append({Change::NameChanged, entry.mac, entry.ip, old.name, entry.name});
    }
    // Each MAC not found now is reported once, with the first address it had before.
    for (const Entry &old : before) {
        const QString key = macKey(old.mac);
        if (!key.isEmpty() && !seen.contains(key)) {
            seen.insert(key);
            changes.append({Change::Removed, old.mac, old.ip, old.ip, QString()});
        }
    }
    return changes;
}

QString kindName(Change::Kind kind)
{
    switch (kind) {
    case Change::Added:
        return QStringLiteral("added");
    case Change::Removed:
        return QStringLiteral("removed");
    case Change::Moved:
        return QStringLiteral("moved");
    case Change::FirmwareChanged:
        return QStringLiteral("firmware");
    case Change::NameChanged:
        return QStringLiteral("name");
    }
    // An empty string for any value outside the listed kinds.
    return QString();
}

} // namespace inventory
