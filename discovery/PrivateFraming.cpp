/*
 * Builds and checks the text of private search protocol messages: frameRequest writes a request,
 * answerText accepts a decoded answer only when it echoes the request's sequence and client ID,
 * and lineValue bounds the values read from it.
 */
#include "PrivateFraming.h"

#include "DeviceRecord.h"

namespace zeta {
namespace {
const char kStatusLine[] = "IMAGE+/1.0  200 OK";
} // namespace

QByteArray frameRequest(const char *method, int sequence, const QString &clientId, const QList<Line> &lines)
{
    // Example: ("SEARCH", 3, "pc1", {("Name:", "x")}) gives "SEARCH *
    // IMAGE+/1.0\r\nCSeq:3\r\nClient-ID:pc1\r\nName:x\r\nContent-Length:0\r\n".
    QByteArray text = QByteArray(method) + " * IMAGE+/1.0\r\nCSeq:" + QByteArray::number(sequence) +
                      "\r\nClient-ID:" + clientId.toLatin1() + "\r\n";
    for (const Line &line : lines)
        text += line.first + line.second + "\r\n";
    return text + "Content-Length:0\r\n";
}

QByteArray answerText(const QByteArray &decoded, int sequence, const QString &clientId)
{
    const int nul = decoded.indexOf('\0');
    const QByteArray text = nul < 0 ? decoded : decoded.left(nul);
    const QByteArray cseq = lineValue(text, "CSeq:");
    const QByteArray client = lineValue(text, "Client-ID:");
    // An absent or overlong CSeq or Client-ID is null and fails here, as does any other status
    // line.
    if (!text.startsWith(kStatusLine) || cseq.isNull() || cseq != QByteArray::number(sequence) || client.isNull() ||
        client != clientId.toLatin1())
        return QByteArray();
    return text;
}

QByteArray lineValue(const QByteArray &text, const char *key, int maxSize)
{
    const QByteArray found = valueAfterKey(text, key);
    return found.size() > maxSize ? QByteArray() : found;
}

} // namespace zeta
