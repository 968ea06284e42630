// The network configuration and information blocks as the settings dialog reads them, and the record it
// builds from them.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "DeviceRecord.h"
#include "WireBlocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    NetworkConfigBlock network;
    DeviceInfoBlock info;
    std::copy_n(data, std::min(size, network.bytes.size()), network.bytes.begin());
    if (size > network.bytes.size())
        std::copy_n(data + network.bytes.size(), std::min(size - network.bytes.size(), info.bytes.size()),
                    info.bytes.begin());
    DeviceRecord record;
    readNetworkSettings(network, record);
    const QString name = info.name() + info.serial() + info.firmware();
    // Written back the way Setting writes them.
    network.setAddress(NetworkConfigBlock::kMask, record.mask);
    network.setMac(record.mac);
    if (fixedField(name, DeviceInfoBlock::kNameSize).size() != DeviceInfoBlock::kNameSize)
        __builtin_trap();
    return 0;
}
