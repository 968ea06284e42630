#pragma once

#include <cstddef>
#include <cstdint>

// Frame layout of the device control protocol (docs/device-protocol.md).
namespace ravelnet::wire {

constexpr uint8_t kMarker = 0x81;
constexpr size_t kRequestHeaderSize = 14;
constexpr size_t kAnswerHeaderSize = 22;
constexpr int kMaxPayload = 32767;
constexpr int kMaxVariableText = 1023;

constexpr size_t kAnswerStatusOffset = 14;
constexpr size_t kAnswerBlockFlagOffset = 15;
constexpr size_t kAnswerLengthOffset = 20;

constexpr uint8_t kStatusAccepted = 1;
constexpr uint8_t kFlagLastBlock = 8;

constexpr uint8_t kCommandLogin = 0x01;
constexpr uint8_t kCommandInformation = 0x49;
constexpr size_t kInformationBlockSize = 112;
constexpr uint8_t kCommandUpgradeBegin = 0x60;
constexpr uint8_t kCommandUpgradeData = 0x61;
constexpr size_t kLoginFieldSize = 32;

// Timeouts in milliseconds.
// A connect gets one lost SYN resent (the first resend comes after 1 s) and its answer.
constexpr int kConnectTimeoutMs = 3000;
constexpr int kAnswerTimeoutMs = 3000;
// How long a request or an image block may wait for room to be sent. On a lossy link TCP's retransmissions back off
// (0.2, 0.4, 0.8, 1.6 s ...) and a device writing its flash reads slowly: a send that stalls for 3 s has not failed.
// A link that is gone is found by the answer's bound all the same.
constexpr int kSendStallMs = 15000;
constexpr int kVerdictTimeoutMs = 30000;

void putLe16(uint8_t *at, uint16_t value);
void putLe32(uint8_t *at, uint32_t value);
void putLe64(uint8_t *at, uint64_t value);
uint32_t getLe32(const uint8_t *at);
int16_t getLe16Signed(const uint8_t *at);

// Writes a request header for a payload of payloadLength bytes.
void makeRequestHeader(uint8_t *header, uint8_t command, uint32_t payloadLength, uint32_t arg0 = 0, uint32_t arg1 = 0);

} // namespace ravelnet::wire
