/*
 * Fills a DeviceIdentity from the device's information block, taking LastInformation's copy when
 * it returns true and reading the block otherwise, then reads the network block for the MAC.
 */
#include "DeviceIdentity.h"

#include "ProtocolControl.h"
#include "WireBlocks.h"

namespace {
constexpr unsigned char kReadNetwork = 0x50;
}

bool readIdentity(ProtocolControl &control, DeviceIdentity *identity)
{
    *identity = DeviceIdentity();
    DeviceInfoBlock information;
    int result = control.LastInformation(information.bytes.data())
                     ? 1
                     : control.ReadDeviceInformation(information.bytes.data(), nullptr);
    if (result > 0) {
        identity->model = information.model();
        identity->firmware = information.firmware();
    }
    NetworkConfigBlock network;
    // The network read is still tried after -6 or -7 from the information read, because the stream
    // is still in step; model and firmware then stay as reset.
    if (result > 0 || result == -6 || result == -7) {
        result = control.SendAndRecvProtocolPacket(kReadNetwork, nullptr, 0, network.bytes.data(),
                                                   NetworkConfigBlock::kSize);
        if (result > 0)
            identity->mac = network.mac();
    }
    // -6 and -7 read the whole answer: the stream is still in step with the device.
    return result > 0 || result == -6 || result == -7;
}
