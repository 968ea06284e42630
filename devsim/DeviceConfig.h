#pragma once

#include <QHostAddress>
#include <QSet>
#include <QString>
#include <QStringList>

// Misbehaviour a simulated device can be told to show.
struct DeviceFaults
{
    bool refuseControl = false;        // nothing listens on the control port
    bool refuseLogin = false;          // every login is answered with status 0
    QSet<int> refuse;                  // commands answered with status 0
    QSet<int> silent;                  // commands never answered
    QSet<int> garble;                  // commands answered with a broken header
    QSet<int> truncate;                // commands answered with half their payload, then the connection closes
    QSet<int> oversize;                // commands answered with a payload longer than the block they stand for
    int slowMs = 0;                    // delay before every answer
    int splitBytes = 0;                // answers written in segments of this many bytes
    int splitDelayMs = 2;              // pause between those segments
    bool neverReturn = false;          // stays down after the reboot that follows an upgrade
    bool rejectImage = false;          // refuses every uploaded image after checking it
    int backupFailAfterBlocks = -1;    // the backup read fails after this many blocks
    bool searchTwice = false;          // answers every private search twice
    bool hostileSearch = false;        // adds broken, oversized and misleading answers to each search
    bool noWeb = false;                // nothing listens on port 80
    int chattyMs = 0;                  // multicasts a stray datagram to the private search group this often
    int ghostHosts = 0;                // each probe also gets this many matches naming hosts nobody has
    QString ghostFirst;                // the first of those hosts (consecutive addresses)
    int flashMs = 0;                   // after accepting an image, keeps answering this long before rebooting
    bool neverReboot = false;          // accepts an image and never reboots
    bool imageDoesNotTake = false;     // reboots after an upgrade but comes back with the old version
    int webBlipMs = 0;                 // while writing its flash, port 80 alone stops answering this long
    bool quietWhileFlashing = false;   // while writing its flash, the information block (0x49) is not answered
    bool moveFails = false;            // with moves: takes a new address but never answers there
    QString bootsVersion;              // after any upgrade comes back reporting this version, whatever the image named
    bool noActivationProof = false;    // answers an accepted activation without its Proof line (older firmware)
    bool dropActivationAnswer = false; // the first answer to an accepted activation never arrives
    bool dropAssignAnswer = false;     // the answer to an accepted address assignment never arrives (once)
    // The ONVIF device service (port 80, or onvifPort):
    int clockOffsetSec = 0;      // the device's clock is this far from the true time
    bool httpDigestOnly = false; // asks for HTTP Digest and takes no WS-Security token
    bool httpBasicOnly = false;  // asks for HTTP Basic (the password in clear) and takes nothing else
    bool onvifFaults = false;    // answers every call that needs a login with a SOAP fault of its own
    int onvifSlowMs = 0;         // delay before every answer of the device service
    // The command set "all" stands for.
    static bool matches(const QSet<int> &set, int command) { return set.contains(command) || set.contains(-1); }
};

// Everything that describes one simulated device.
struct DeviceConfig
{
    QHostAddress address;
    QString platform = QStringLiteral("IPC-HX3100");
    QString name = QStringLiteral("Camera");
    QString serial = QStringLiteral("VS00000001");
    QString firmware = QStringLiteral("V5.2.0");
    QString upgradeFirmware; // version reported after an upgrade whose image names none; empty: firmware + "u"
    QString mac = QStringLiteral("00:1a:7d:00:00:01");
    QHostAddress mask = QHostAddress(QStringLiteral("255.255.0.0"));
    QHostAddress gateway = QHostAddress(QStringLiteral("198.18.0.1"));
    QHostAddress dns = QHostAddress(QStringLiteral("198.18.0.1"));
    QHostAddress dns2 = QHostAddress(QStringLiteral("198.18.0.2"));
    int mode = 1;
    QByteArray params = QByteArrayLiteral("Video.Resolution=1920x1080\nVideo.FrameRate=25\nAudio.Enable=0\n");
    qint64 imageSize = 256 * 1024;
    qint64 imageSeed = -1; // devices with the same seed have the same image; -1: from the address
    int backupBlockSize = 32000;
    bool answersPrivate = true;
    bool answersWsDiscovery = true;
    int onvifPort = 0; // shown in XAddrs when not 0
    // Not empty: a device of another maker, reached through ONVIF alone. It has no control port and answers no
    // private search; its WS-Discovery answers are written as such devices write them (prefix wsdd, the maker in
    // its scopes), with extraXAddrs listed before its own address.
    QString maker;
    QStringList extraXAddrs;
    // The user and password of the ONVIF device service; an empty password: the control password (password).
    QString onvifUser = QStringLiteral("admin");
    QString onvifPassword;
    int rebootMs = 3000;
    int searchDelayMs = 0; // answers both searches this much later
    int twins = 0;         // further devices answering the private search from this address, each with its own MAC
    bool moves = false;    // a new address in the network block is taken: the ports move there (if it can bind)
    QString login = QStringLiteral("universal"); // "universal" (an older device), "inactive" or "own"
    QString password;                            // with "own": the device's own control password
    DeviceFaults faults;
};

// Reads a fleet description (JSON, see docs/device-simulator.md). Returns an empty list and sets error on failure.
QList<DeviceConfig> readFleet(const QByteArray &json, QString *error);
