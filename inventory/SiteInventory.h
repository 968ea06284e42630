#pragma once

#include <QJsonDocument>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// A site's devices as an installer hands them over: address, MAC, name, serial, model and firmware of each device
// a search lists, and what changed against an earlier inventory, told by MAC. Shared by every front end.
namespace inventory {

struct Entry
{
    QString ip;
    QString mac; // as the device gives it; compared without separators and case
    QString name;
    QString serial;
    QString model;
    QString firmware;
    QString note;        // why some values are missing (the device could not be read), and a MAC other devices share
    bool unread = false; // the device could not be read: its values are its search answer's
    QString maker = QString();    // an ONVIF device's manufacturer, as it says (empty for ours)
    QString protocol = QString(); // "ravelnet" (ours) or "onvif" (another maker's, reached through ONVIF alone)
};

// Reads every listed device (search record texts) over a control connection of its own (0x49, 0x50, after the
// login the device asks for), or an ONVIF device of another maker through its device service (with the site's
// password, as user onvif::userName()), a few at a time; a device that cannot be read keeps what the searches gave (its
// private answer: MAC, name, firmware, model) and says why in its note. Ends early, with what it has, when stop is
// raised. In the order of listed.
QList<Entry> collect(const QStringList &listed, const QStringList &privateAnswers,
                     const std::atomic<bool> *stop = nullptr);

// Adds to the note of every entry whose MAC other entries at other addresses give too, naming those addresses.
void noteSharedMacs(QList<Entry> *entries);

QStringList fieldNames(); // ip, mac, name, serial, model, firmware, note, maker, protocol
QStringList values(const Entry &entry);
QJsonDocument toJson(const QString &adapter, const QList<Entry> &entries);
// RFC 4180, the header line first, lines ending with LF, after UTF-8's byte-order mark (for a spreadsheet): what
// the command line's csv format prints.
QByteArray toCsv(const QList<Entry> &entries);

// An earlier inventory, as this program wrote it: JSON ({"devices": [...]}) or CSV with the header line. False with
// why when the file cannot be read, is larger than kMaxFileBytes or is neither.
bool read(const QString &path, QList<Entry> *entries, QString *why);
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

struct Change
{
    enum Kind
    {
        Added,           // a MAC the earlier inventory did not have
        Removed,         // a MAC not found now
        Moved,           // another address
        FirmwareChanged, // another firmware version
        NameChanged,     // another name
    };
    Kind kind;
    QString mac;
    QString ip;     // where it is now (where it was, for a removed device)
    QString before; // the earlier value (empty for added)
    QString after;  // the value now (empty for removed)
};
// What changed from before to now, by MAC: added and removed devices, then for each device in both its moves,
// firmware and name changes; in the order of now, removed ones last. Entries without a MAC cannot be compared
// and are left out.
QList<Change> compare(const QList<Entry> &before, const QList<Entry> &now);
QString kindName(Change::Kind kind); // "added", "removed", "moved", "firmware", "name"

} // namespace inventory
