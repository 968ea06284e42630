#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// How a device's control login is made: the device's login state decides (docs/device-protocol.md, "Login states,
// activation and the challenge login"). The universal password goes only to devices that still use it; a device
// with its own password is sent a keyed digest of a fresh nonce, never the password.
namespace ravelnet {

enum class LoginState
{
    Unknown = -1,
    Universal = 0,   // an older device: "admin" with the universal password
    Inactive = 1,    // factory-new: takes nothing but 0x49 and the searches until activated
    OwnPassword = 2, // activated: the challenge login with its own password
};

extern const char *const kControlUser;
extern const char *const kUniversalPassword;
constexpr size_t kLoginNonceSize = 32;
constexpr size_t kLoginDigestSize = 32;

// Where a login finds the password of a device that has its own: called with the device's address on the thread
// that logs in; an empty text when none is known. The program sets it once, before any login.
using PasswordLookup = std::function<std::string(const std::string &host)>;
void setPasswordLookup(PasswordLookup lookup);
std::string passwordFor(const std::string &host);

// The state byte after 0x49's 112-byte block; a block without it comes from a device on the universal password.
LoginState loginStateOf(const uint8_t *payload, size_t length);

// HMAC-SHA-256 keyed with the password's bytes over the nonce and the user name zero-padded to 32 bytes.
void loginDigest(const std::string &password, const uint8_t nonce[kLoginNonceSize], const char *user,
                 uint8_t digest[kLoginDigestSize]);

// One request and its answer over the caller's connection: 0 with the status and payload filled, or a negative
// result of ProtocolControl::SendAndRecvProtocolPacket when the exchange failed.
using Exchange = std::function<int(uint8_t command, const std::vector<uint8_t> &payload, uint8_t *status,
                                   std::vector<uint8_t> *answer)>;

enum LoginResult
{
    LoggedIn = 0,
    LoginRefused = -2,      // the device answered no (a wrong password)
    LoginBroken = -3,       // the exchange failed (no answer, a broken answer)
    LoginNotActivated = -4, // the device is inactive: activate it first
    LoginNoPassword = -6,   // the device has its own password and none is known for it
};

// Reads the device's login state (0x49) and logs in as it asks; *state gets what the device said. With
// universalNeedsLogin false a device on the universal password is left as it is (its backup needs no login). A
// device with its own password is logged in to with *password when given, else with passwordFor(host).
int loginAsDeviceAsks(const Exchange &exchange, const std::string &host, bool universalNeedsLogin, LoginState *state,
                      const std::string *password = nullptr);

} // namespace ravelnet
