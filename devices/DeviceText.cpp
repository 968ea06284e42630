#include "DeviceText.h"

#include <QTextCodec>

namespace {
// The text in codec, or null when any byte is not a character of it.
QString cleanly(QTextCodec *codec, const QByteArray &bytes)
{
    if (!codec)
        return QString();
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    const QString text = codec->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0 ? text : QString();
}
} // namespace

QString decodeDeviceText(const QByteArray &bytes)
{
    static QTextCodec *const utf8 = QTextCodec::codecForName("UTF-8");
    static QTextCodec *const gbk = QTextCodec::codecForName("GBK");
    QString text = cleanly(utf8, bytes);
    if (!text.isNull())
        return text;
    QTextCodec *const local = QTextCodec::codecForLocale();
    if (local && local->mibEnum() != utf8->mibEnum()) {
        text = cleanly(local, bytes);
        if (!text.isNull())
            return text;
    }
    text = cleanly(gbk, bytes);
    // Bytes no encoding reads: shown with replacement characters rather than dropped.
    return !text.isNull() ? text : QString::fromUtf8(bytes);
}
