#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// The address ranges a range search asks, as the operator writes them: "A.B.C.D/P" (P from 16 to 32: the whole
// subnet, without its network and broadcast addresses when P is 30 or less) or "FIRST-LAST" (every address
// between the two, both included). Addresses in host byte order.
namespace addressrange {

struct Range
{
    quint32 first = 0;
    quint32 last = 0;
    QString text; // as the operator wrote it, trimmed
    int size() const { return int(last - first + 1); }
};

// Most addresses one search asks, over all its ranges: a /16, or a site's few subnets.
constexpr int kMaxAddresses = 65536;

// Strict dotted IPv4: four decimal numbers 0-255, no leading zeros (an installer's "010" is not read as octal or
// decimal by guess), nothing around them.
bool parseAddress(const QString &text, quint32 *address);
QString dotted(quint32 address);

// One range; false with why (translated, naming the text) when it is malformed, reversed, or holds an address no
// device can have (loopback, multicast, broadcast, "this network").
bool parse(const QString &text, Range *range, QString *why);
// Every range, checked as parse does, and no more than kMaxAddresses distinct addresses in all; false with why.
bool parseAll(const QStringList &texts, QList<Range> *ranges, QString *why);
// How many distinct addresses the ranges hold (an address named twice counts once).
qint64 distinctCount(const QList<Range> &ranges);
// The distinct addresses of the ranges, range by range in ascending order (an address named twice is asked once).
QVector<quint32> addresses(const QList<Range> &ranges);

} // namespace addressrange
