#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "DeviceLogin.h"

// Client of a device's control port (TCP 6087). Every call blocks until done; an instance belongs to the thread
// that uses it, and separate instances may be used from different threads at the same time.
// The wire protocol is described in docs/device-protocol.md.
class ProtocolControl
{
public:
    ProtocolControl();
    // Closes the connection if one is open.
    ~ProtocolControl();

    ProtocolControl(const ProtocolControl &) = delete;
    ProtocolControl &operator=(const ProtocolControl &) = delete;

    // Connects to host (dotted IPv4 text) and port, closing any earlier connection first.
    // 0 connected; -1 malformed address or port; -2 refused; -3 no answer within the connect timeout;
    // -4 any other socket error; -5 the local address it must leave from is on no adapter. Waits at most the
    // connect timeout (SetConnectTimeout).
    int ConnectRemoteServer(const char *host, int port);

    // Logs in on the open connection. 0 logged in; -1 not connected or over-long texts;
    // -2 refused by the device; -3 the exchange failed (the connection is then closed).
    int LoginRemoteServer(const char *user, const char *password);

    // Logs in the way the device asks (DeviceLogin.h): reads its login state (0x49) first, then the universal
    // password (0x01) for a device still on it, the challenge login (0x02, 0x03) with passwordFor(host) for one
    // with its own. 0 logged in (or, with universalNeedsLogin false, a device on the universal password left as it
    // is); -1 not connected; -2 refused; -3 the exchange failed (the connection is then closed); -4 not
    // activated; -6 the device has its own password and none is known. LastLoginState() says what it reported.
    int LoginDevice(bool universalNeedsLogin = true);
    // The password the next challenge logins of this instance use instead of passwordFor(host) (to prove that a
    // device holds the password just given to it); an empty text goes back to passwordFor. Wiped on destruction.
    void SetLoginPassword(const std::string &password);
    ravelnet::LoginState LastLoginState() const;
    // The 112-byte information block the last LoginDevice read on this connection; false when it read none.
    bool LastInformation(void *block) const;

    // Reads the information block (0x49): its 112 bytes into block and the device's login state into *state
    // (nullptr when not wanted). A result of SendAndRecvProtocolPacket; -7 when the block is shorter.
    int ReadDeviceInformation(void *block, ravelnet::LoginState *state);

    // Sends one command and reads its answer.
    //   payload, payloadLength: the command's data (nullptr and 0 for none; at most 32767 bytes).
    //   reply, replyLength: replyLength > 0 is the exact size of the expected data block, copied into reply;
    //   0 (reply may be null) when no data comes back; -1 for a text of variable length, copied into reply
    //   with a terminating zero, where reply must hold 1024 bytes and a longer text fails the exchange.
    // Returns the number of answer bytes received (> 0) when a well-formed answer arrived; then replyStatus holds
    // the device's verdict (1 = accepted). A command that expects data fails when the device refuses it.
    // Negative on failure: -1 not connected or bad arguments; -2 sending failed; -3 no answer in time;
    // -4 malformed answer; -5 connection closed by the device; -6 refused (data expected, status not 1);
    // -7 data of the wrong size. After -2 to -5 the connection is closed (the stream is out of step); after -6
    // and -7 the whole answer has been read and the connection stays usable.
    // Each answer, header and payload together, must arrive within 3000 ms of the request being sent.
    int SendAndRecvProtocolPacket(unsigned char command, const void *payload, int payloadLength, void *reply,
                                  int replyLength);

    // Closes the connection; harmless when none is open. Returns 0.
    int CleanConnect();

    // Safe from any thread: ends the wait of a call running on this instance within a few milliseconds (it fails
    // as if the device had gone silent) and makes every later call on it fail the same way. For a program that
    // is closing and cannot wait out the time-outs.
    void Abort();

    // Makes the instance look at stop instead of a flag of its own: raising it does what Abort() does. The flag
    // belongs to the caller and must outlive the instance; a worker that keeps it can be stopped from another
    // thread without ever touching the instance, whatever the worker is doing with it at that moment.
    // nullptr goes back to the instance's own flag.
    void SetStopFlag(std::atomic<bool> *stop);

    // How long ConnectRemoteServer waits: 3000 ms unless set (a lost SYN is resent after 1 s, so a shorter bound
    // fails on any link that loses a packet). A search asking hosts that may not exist sets it shorter.
    void SetConnectTimeout(int ms);

    // The local address (an adapter's) the next connections leave from; "" for whatever the routing table says.
    // An instance starts with the address the program chose for all connections (ravelnet::tcp::sourceAddress).
    // Connecting fails with -5 when no adapter holds the address.
    void SetLocalAddress(const char *localAddress);

    // Called by UpdateSystem on its own thread after each block it sent, with the bytes sent so far and the
    // image size. Optional; set it before the upload.
    using UploadProgress = std::function<void(uint64_t sent, uint64_t total)>;
    void SetUploadProgress(UploadProgress progress);

    // Uploads a firmware image file to the logged-in device, streaming it from disk, and waits for the device's
    // verdict on the whole image. 0 accepted (the device installs it and reboots); -1 not connected; -2 file
    // missing, unreadable or empty; -3 upload refused by the device; -4 transfer failed; -5 image rejected by the
    // device after its check or no verdict in time. The path is UTF-8: on Linux the local 8-bit encoding; on
    // Windows any name opens (bytes that are not UTF-8 are read in the ANSI code page).
    int UpdateSystem(const char *firmwarePath);

    // The device's verdict of the last exchange: its status byte, 0 when no answer arrived.
    unsigned char replyStatus;

private:
    struct Connection;
    Connection *connection;
};
