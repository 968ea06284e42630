#pragma once

#include <QString>

// The template every search result is written in, one text per found device.
// %1 address, %2 platform message, %3 mask, %4 gateway, %5 system version, %6 MAC.
extern const char *const kDeviceRecordTemplate;

// Builds a device record text from the template.
QString makeDeviceRecordText(const QString &ip, const QString &platformMessage, const QString &mask = QString(),
                             const QString &gateway = QString(), const QString &sysVer = QString(),
                             const QString &mac = QString());

// The characters after the first occurrence of key at the start of a line (blanks before it allowed), up to the
// next NUL, LF or CR (or the end of text). A key that does not begin a line gives an empty string: a key's text
// inside another value (a device named "Cam Login=own") is that value's, not a header.
QString valueAfterKey(const QString &text, const QString &key);
// The same rule for an answer's bytes as they came (before they are decoded as text).
QByteArray valueAfterKey(const QByteArray &text, const char *key);

// The record text of a device of another maker, reached by ONVIF alone: the usual address and type lines (the type
// is the model its scopes name), then "Source=onvif", its service address, maker, name and endpoint, each on a line
// of its own (a device's text never starts a line, so never a key, of its own).
QString makeOnvifRecordText(const QString &host, const QString &xaddr, const QString &maker, const QString &model,
                            const QString &name, const QString &endpoint);
// Whether a record is of a device reached by ONVIF alone.
bool isOnvifRecord(const QString &record);

// A MAC as devices compare it, whatever its case and separators: its letters and digits, upper case.
QString bareMac(const QString &mac);

// Whether text is an IPv4 address written as four decimal numbers from 0 to 255 (no leading zeros, nothing else).
bool isDottedAddress(const QString &text);

// What the settings dialog is built from.
struct DeviceRecord
{
    int mode = 0;
    QString ip;
    QString mask;
    QString gateway;
    QString dns;
    QString mac;
    QString platformMessage;
    QString sysVer;

    static DeviceRecord fromText(const QString &recordText);
};

// One row of the device table.
struct DeviceRow
{
    bool checked = false;
    QString ip;
    QString type;
    int state = -1;
    // Where a running batch operation is on this device (DeviceModel::Stage) and, while sending, the share sent.
    int stage = 0;
    int percent = 0;
    // What the device says of its control login (a ravelnet::LoginState): -1 not known, 0 still on the universal
    // password, 1 not activated, 2 its own password.
    int login = -1;
    // Devices answering the private search from this row's address (factory-default cameras share one).
    int sharing = 1;
    // Why a batch failed on the row or left it to be checked, in the batch report's words; empty otherwise.
    QString reason = QString();
    // A device of another maker, found by WS-Discovery and reached through ONVIF alone, and the maker its scopes
    // name.
    bool onvif = false;
    QString maker = QString();
};
