// A WS-Discovery answer read as XML: the devices it names, the address chosen of their XAddrs, the record each
// would be listed with, and the duplicate test.
#include <cstddef>
#include <cstdint>
#include <QByteArray>
#include <QString>

#include "DeviceRecord.h"
#include "OnvifTool.h"
#include "ProbeMatch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char *>(data), int(size));
    for (const onvif::Answer &answer : onvif::answersOf(datagram, 0xc6120001u, 0xffffff00u)) {
        (void)onvif::alreadyListed({QStringLiteral("IP=198.18.1.10\n")}, answer.host);
        // A device's texts never add a line (a key) of their own to its record.
        if (valueAfterKey(answer.record, QStringLiteral("IP=")) != answer.host || !isOnvifRecord(answer.record))
            __builtin_trap();
    }
    for (const wsdiscovery::Match &match : wsdiscovery::parseMatches(datagram)) {
        (void)wsdiscovery::makerOf(match.scopes);
        (void)wsdiscovery::hostOf(wsdiscovery::chooseXAddr(match.xaddrs, 0, 0));
    }
    return 0;
}
