/*
 * Turns the operator's IPv4 ranges, written as a prefix or as first-last, into inclusive
 * host-order bounds, and rejects any that are malformed, too large or hold reserved addresses.
 * parseAll runs parse on each text and then limits the total of distinct addresses with
 * distinctCount; addresses then expands a checked list into the addresses a search sends to.
 * Counts are kept in 64 bits, so last - first + 1 cannot wrap.
 */
#include "AddressRange.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

namespace addressrange {

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("AddressRange", text);
}

constexpr int kMinPrefix = 16;

// Whether the range holds an address no device answers at and a unicast search must never send to: "this
// network" (0/8), loopback (127/8), multicast and above (a datagram to those would go to many hosts, or none).
bool holdsReserved(quint32 first, quint32 last)
{
    return first <= 0x00ffffffu || (first <= 0x7fffffffu && last >= 0x7f000000u) || last >= 0xe0000000u;
}

QString notARange(const QString &text)
{
    return tr("%1: not a range (write 198.18.21.0/24 or 198.18.21.10-198.18.21.50)").arg(text);
}

bool parseNumber(const QString &text, int max, int *value)
{
    // A leading zero is refused unless the text is "0" itself, so "010" fails. Three digits at
    // most keeps the number at 999 or less, so it cannot overflow.
    if (text.isEmpty() || text.size() > 3 || (text.size() > 1 && text.at(0) == QLatin1Char('0')))
        return false;
    int number = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        number = number * 10 + (c.unicode() - '0');
    }
    if (number > max)
        return false;
    *value = number;
    return true;
}
} // namespace

bool parseAddress(const QString &text, quint32 *address)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    quint32 value = 0;
    for (const QString &part : parts) {
        int octet = 0;
        if (!parseNumber(part, 255, &octet))
            return false;
        value = (value << 8) | quint32(octet);
    }
    *address = value;
    return true;
}

QString dotted(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xff)
        .arg((address >> 8) & 0xff)
        .arg(address & 0xff);
}

bool parse(const QString &text, Range *range, QString *why)
{
    const QString trimmed = text.trimmed();
    Range parsed;
    parsed.text = trimmed;
    // Exactly one of '/' or '-' must appear; text with both or with neither is not a range.
    const int slash = trimmed.indexOf(QLatin1Char('/'));
    const int dash = trimmed.indexOf(QLatin1Char('-'));
    if (slash >= 0 && dash < 0) {
        quint32 address = 0;
        int prefix = 0;
        // Prefixes up to 99 are read as numbers, so "/40" gets the prefix message below rather
        // than "not a range".
        if (!parseAddress(trimmed.left(slash), &address) || !parseNumber(trimmed.mid(slash + 1), 99, &prefix)) {
            *why = notARange(trimmed);
            return false;
        }
        if (prefix < kMinPrefix) {
            *why = tr("%1: too many addresses: a range may be a /16 at most (at most %2 addresses in all)")
                       .arg(trimmed)
                       .arg(kMaxAddresses);
            return false;
        }
        if (prefix > 32) {
            *why = tr("%1: the prefix must be from 16 to 32").arg(trimmed);
            return false;
        }
        const quint32 mask = prefix == 32 ? 0xffffffffu : ~(0xffffffffu >> prefix);
        parsed.first = address & mask;
        parsed.last = parsed.first | ~mask;
        // The subnet's own network and broadcast addresses are no device's (a /31 and a /32 have none).
        if (prefix <= 30) {
            ++parsed.first;
            --parsed.last;
        }
    } else if (dash >= 0 && slash < 0) {
        if (!parseAddress(trimmed.left(dash).trimmed(), &parsed.first) ||
            !parseAddress(trimmed.mid(dash + 1).trimmed(), &parsed.last)) {
            *why = notARange(trimmed);
            return false;
        }
        if (parsed.first > parsed.last) {
            *why = tr("%1: reversed: the first address comes after the last").arg(trimmed);
            return false;
        }
        if (qint64(parsed.last) - qint64(parsed.first) + 1 > kMaxAddresses) {
            *why = tr("%1: too many addresses (at most %2 in all)").arg(trimmed).arg(kMaxAddresses);
            return false;
        }
    } else {
        *why = notARange(trimmed);
        return false;
    }
    // This check runs on the final bounds, after a prefix range has dropped its network and
    // broadcast addresses.
    if (holdsReserved(parsed.first, parsed.last)) {
        *why = tr("%1: holds addresses no device can have (loopback, multicast or broadcast)").arg(trimmed);
        return false;
    }
    *range = parsed;
    return true;
}

bool parseAll(const QStringList &texts, QList<Range> *ranges, QString *why)
{
    QList<Range> parsed;
    for (const QString &text : texts) {
        Range range;
        if (!parse(text, &range, why))
            return false;
        parsed.append(range);
    }
    // Overlapping ranges count once, as they are asked once.
    const qint64 total = distinctCount(parsed);
    if (total > kMaxAddresses) {
        *why = tr("%1 addresses in all: at most %2 may be searched at once").arg(total).arg(kMaxAddresses);
        return false;
    }
    *ranges = parsed;
    return true;
}

qint64 distinctCount(const QList<Range> &ranges)
{
    QList<Range> sorted = ranges;
    // Sorting by first address lets a single pass merge the overlaps.
    std::sort(sorted.begin(), sorted.end(), [](const Range &a, const Range &b) { return a.first < b.first; });
    qint64 total = 0;
    // Starting at -1 makes the first range count from its own first address.
    qint64 coveredTo = -1; // last address counted so far
    for (const Range &range : qAsConst(sorted)) {
        // Worked trace: [1..10], [5..20] and [8..9] add 10 (coveredTo becomes 10), then 10 more
        // counted from 11, then nothing because 11 is above 9, for a total of 20.
        const qint64 from = qMax<qint64>(range.first, coveredTo + 1);
        if (qint64(range.last) >= from)
            total += qint64(range.last) - from + 1;
        coveredTo = qMax<qint64>(coveredTo, range.last);
    }
    return total;
}

QVector<quint32> addresses(const QList<Range> &ranges)
{
    QVector<quint32> list;
    QSet<quint32> seen;
    for (const Range &range : ranges) {
        // The counter is 64-bit, so a range ending at 0xffffffff does not wrap back to 0 and loop
        // forever.
        for (qint64 address = range.first; address <= qint64(range.last); ++address) {
            // The first time an address appears fixes its place in the list; a later range that
            // repeats it adds nothing.
            if (!seen.contains(quint32(address))) {
                seen.insert(quint32(address));
                list.append(quint32(address));
            }
        }
    }
    return list;
}

} // namespace addressrange
