#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The framing every request and answer of the private search protocol shares (docs/device-protocol.md): SEARCH,
// ACTIVATE and ASSIGN differ only in their request line and the lines they carry.
namespace zeta {

// A value a device keeps is at most this long (its C code's buffers); a longer one is not a value it sent.
constexpr int kMaxValue = 63;

// One line of a request: its key with its ':' or '=', and its value.
using Line = QPair<QByteArray, QByteArray>;

// A request's text before it is complemented: "<method> * IMAGE+/1.0", CSeq, Client-ID, the lines in order and
// "Content-Length:0", each ended by CR LF.
QByteArray frameRequest(const char *method, int sequence, const QString &clientId, const QList<Line> &lines);

// The text of a decoded answer (up to a NUL, which ends it as the device's C code writes it) when it answers the
// request with that sequence and client ID; null otherwise.
QByteArray answerText(const QByteArray &decoded, int sequence, const QString &clientId);

// A value of an answer's line, read as every answer is (valueAfterKey: a key at the start of a line); null when
// absent or longer than maxSize.
QByteArray lineValue(const QByteArray &text, const char *key, int maxSize = kMaxValue);

} // namespace zeta
