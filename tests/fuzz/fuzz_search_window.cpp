// A listening window of each search, datagram by datagram as the loops hand them over: the private answers kept,
// the hosts the WS-Discovery answers name (not queried here: nothing leaves this machine), and the merge of both
// lists, as one search sees them. The input is a sequence of datagrams, each led by a 2-byte length.
#include <cstddef>
#include <cstdint>

#include "DeviceRecord.h"
#include "OnvifTool.h"
#include "SearchUtils.h"
#include "ZetaSearch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString client = QStringLiteral("UUxNTkVUREVWSUNFUUw=abcdeABCDE");
    QStringList privateAnswers;
    QStringList probeRecords;
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t length = size_t(data[at]) | size_t(data[at + 1]) << 8;
        at += 2;
        const size_t take = length < size - at ? length : size - at;
        const QByteArray datagram(reinterpret_cast<const char *>(data + at), int(take));
        at += take;
        // The same bytes as a private answer (as sent, and as already complemented) and as a probe match.
        zeta::takeAnswer(datagram, 1, client, privateAnswers);
        zeta::takeAnswer(zeta::complement(datagram), 1, client, privateAnswers);
        for (const onvif::Answer &answer : onvif::answersOf(datagram, 0xc6120001u, 0xffffff00u)) {
            if (!onvif::alreadyListed(probeRecords, answer.host))
                probeRecords.append(answer.record);
        }
    }
    const QStringList merged = SearchUtils::merge(probeRecords, privateAnswers);
    if (merged.size() < probeRecords.size() || merged.size() > probeRecords.size() + privateAnswers.size())
        __builtin_trap();
    for (const QString &record : merged)
        (void)DeviceRecord::fromText(record);
    return 0;
}
