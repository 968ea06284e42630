// A private search answer as it comes off the wire: complemented, checked, decoded, and read for its keys.
#include <cstddef>
#include <cstdint>
#include <QByteArray>
#include <QTextCodec>

#include "DeviceRecord.h"
#include "SearchUtils.h"
#include "ZetaSearch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray wire(reinterpret_cast<const char *>(data), int(size));
    const QByteArray decoded = zeta::complement(wire);
    static const QString client = QStringLiteral("UUxNTkVUREVWSUNFUUw=abcdeABCDE");
    // The seeds are decoded answers; both readings of the bytes are tried.
    for (const QByteArray &candidate : {decoded, wire}) {
        if (!zeta::accepts(candidate, 1, client) && !candidate.startsWith("IMAGE+"))
            continue;
        const int nul = candidate.indexOf('\0');
        static QTextCodec *gbk = QTextCodec::codecForName("GBK");
        const QString text = gbk->toUnicode(nul < 0 ? candidate : candidate.left(nul));
        const QStringList merged = SearchUtils::merge({makeDeviceRecordText("198.18.1.1", "x")}, {text, text});
        for (const QString &record : merged)
            (void)DeviceRecord::fromText(record);
    }
    return 0;
}
