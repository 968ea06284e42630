// What address assignment reads off the wire and out of search answers: an assignment answer (complemented,
// checked against its request, its MAC, address and result taken) and the nonce in a device's search answer.
#include <cstddef>
#include <cstdint>
#include <QByteArray>
#include <QTextCodec>

#include "DeviceAssignment.h"
#include "ZetaSearch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray wire(reinterpret_cast<const char *>(data), int(size));
    static const QString client = QStringLiteral("UUxNTkVUREVWSUNFUUw=abcdeABCDE");
    for (const QByteArray &candidate : {zeta::complement(wire), wire}) {
        QString mac, ip, result;
        (void)assignment::parseAnswer(candidate, 3, client, &mac, &ip, &result);
        static QTextCodec *gbk = QTextCodec::codecForName("GBK");
        assignment::Target target;
        if (assignment::targetFromRecord(gbk->toUnicode(candidate), &target))
            (void)assignment::requestText(3, client, target, QStringLiteral("198.18.5.10"),
                                          QStringLiteral("255.255.0.0"), QStringLiteral("198.18.0.1"),
                                          QByteArrayLiteral("Site-Pass-2026"));
    }
    return 0;
}
