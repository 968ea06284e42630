/*
 * Text helpers for account fields and generated MAC addresses. addBlank and encodeAccount pad text
 * to 8 bytes and store each byte one below its value. generateMac packs digits of the original
 * first octet and a timestamp into 48 bits, which convert and convertDouble turn into six
 * hexadecimal pairs.
 */
#include "AccountMac.h"

#include <QStringList>

namespace accountmac {

QString addBlank(const QString &text)
{
    return text.size() < 8 ? text.leftJustified(8, QLatin1Char(' ')) : text;
}

void encodeAccount(const QString &text, unsigned char *buffer)
{
    const QByteArray bytes = text.toLocal8Bit();
    const int length = int(qstrnlen(bytes.constData(), uint(bytes.size())));
    for (int i = 0; i < 8; ++i) {
        // Positions past the text, including past a zero byte, get a space, lowered like the rest.
        const unsigned char c = i < length ? static_cast<unsigned char>(bytes.at(i)) : ' ';
        buffer[i] = static_cast<unsigned char>(c - 1);
    }
}

QString convertInt(const QString &text)
{
    if (text.toInt() != 0)
        return text;
    static const QString letters = QStringLiteral("abcdef");
    // Only lower case counts: an upper-case letter comes back unchanged and later reads as 0.
    const int letter = text.size() == 1 ? letters.indexOf(text.at(0)) : -1;
    return letter >= 0 ? QString::number(10 + letter) : text;
}

QString convert(const QString &bits)
{
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        if (i < bits.size() && bits.at(i) == QLatin1Char('1'))
            value += 8 >> i;
    }
    return QString::number(value, 16);
}

QString convertDouble(const QString &bits)
{
    return convert(bits.mid(0, 4)) + convert(bits.mid(4, 4));
}

QString generateMac(const QString &original, const QDateTime &moment)
{
    const QString first = original.split(QLatin1Char(':')).value(0);
    const int d1 = convertInt(first.size() > 0 ? first.mid(0, 1) : QStringLiteral("0")).toInt();
    const int d2 = convertInt(first.size() > 1 ? first.mid(1, 1) : QStringLiteral("0")).toInt();
    const QStringList when = moment.toString(QStringLiteral("yyyy:MM:dd:hh:mm:ss:zzz")).split(QLatin1Char(':'));
    auto field = [](int value, int width) { return QStringLiteral("%1").arg(value, width, 2, QLatin1Char('0')); };
    // Widths 4+4+10+4+5+5+6+6+4 make 48 bits, six bytes; the year is stored less 1900, and
    // milliseconds divided by 64 fit in 4 bits (999/64 = 15).
    const QString bits = field(d1, 4) + field(d2, 4) + field(when.value(0).toInt() - 1900, 10) +
                         field(when.value(1).toInt(), 4) + field(when.value(2).toInt(), 5) +
                         field(when.value(3).toInt(), 5) + field(when.value(4).toInt(), 6) +
                         field(when.value(5).toInt(), 6) + field(when.value(6).toInt() / 64, 4);
    QStringList pairs;
    for (int i = 0; i < 6; ++i)
        pairs.append(convertDouble(bits.mid(8 * i, 8)));
    return QStringLiteral("%1:%2:%3:%4:%5:%6")
        .arg(pairs.at(0), pairs.at(1), pairs.at(2), pairs.at(3), pairs.at(4), pairs.at(5));
}

} // namespace accountmac
