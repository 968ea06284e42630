#pragma once

#include <QByteArray>

// HMAC-SHA-256 keyed with a control password over a message: what an address assignment's request and an
// activation's proof are made of (docs/device-protocol.md). 32 bytes; empty when libsodium cannot start.
QByteArray keyedDigest(const QByteArray &password, const QByteArray &message);
