// A login as the device's answers drive it: the information block's login state, then the challenge's nonce and
// the verdicts, each answer's status and payload taken from the input in turn.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "DeviceLogin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    size_t at = 0;
    // Each answer: a status byte, a length byte, then that much payload (or what is left).
    const ravelnet::Exchange exchange = [&](uint8_t, const std::vector<uint8_t> &, uint8_t *status,
                                            std::vector<uint8_t> *answer) {
        if (at + 2 > size)
            return -3;
        *status = data[at];
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        answer->assign(data + at + 2, data + at + 2 + length);
        at += 2 + length;
        return 0;
    };
    ravelnet::setPasswordLookup([](const std::string &) { return std::string("Site-Pass-2026"); });
    for (const bool universalNeedsLogin : {true, false}) {
        at = 0;
        ravelnet::LoginState state = ravelnet::LoginState::Unknown;
        (void)ravelnet::loginAsDeviceAsks(exchange, "198.18.1.1", universalNeedsLogin, &state);
    }
    if (size >= 112)
        (void)ravelnet::loginStateOf(data, size);
    return 0;
}
