// A parameter file chosen for an import: read as the window reads it, and made into the bytes sent.
#include <cstddef>
#include <cstdint>
#include <QBuffer>
#include <QTextStream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    QTextStream stream(&file);
    stream.skipWhiteSpace();
    const QString parameters = stream.readAll().simplified();
    const QByteArray payload = parameters.toLocal8Bit();
    if (parameters.contains(QLatin1String("  ")) || parameters.startsWith(QLatin1Char(' ')))
        __builtin_trap(); // simplified text never has runs of white space or a leading one
    (void)payload;
    return 0;
}
