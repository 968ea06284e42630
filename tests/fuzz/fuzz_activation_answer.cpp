// What activation reads off the wire and out of search answers: an activation answer (complemented, checked
// against its request, its MAC and result taken) and the inactive device's key and nonce in a search answer.
#include <cstddef>
#include <cstdint>
#include <QByteArray>
#include <QTextCodec>

#include "DeviceActivation.h"
#include "SharedMacs.h"
#include "ZetaSearch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray wire(reinterpret_cast<const char *>(data), int(size));
    static const QString client = QStringLiteral("UUxNTkVUREVWSUNFUUw=abcdeABCDE");
    for (const QByteArray &candidate : {zeta::complement(wire), wire}) {
        QString mac, result;
        QByteArray proof;
        if (activation::parseAnswer(candidate, 2, client, &mac, &result, &proof)) {
            (void)sharedmacs::sameMac(mac, QStringLiteral("00:1a:7d:04:07:01"));
            (void)activation::proofHolds(candidate, QByteArrayLiteral("Site-Pass-2026"), proof);
        }
        static QTextCodec *gbk = QTextCodec::codecForName("GBK");
        activation::Target target;
        if (activation::targetFromRecord(gbk->toUnicode(candidate), &target))
            (void)activation::requestText(2, client, target, QByteArrayLiteral("Site-Pass-2026"));
    }
    return 0;
}
