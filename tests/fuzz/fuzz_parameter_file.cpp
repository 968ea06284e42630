// A parameter file chosen for an import, through the reading the window uses: its bytes become the one line
// every device is sent, or are refused as not text.
#include <cstddef>
#include <cstdint>

#include "ParameterFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QString text;
    if (!parameterfile::decode(bytes, &text))
        return 0;
    // What is accepted is one simplified line, and goes back to bytes as it came (nothing altered on the way).
    if (text.contains(QLatin1String("  ")) || text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' ')) ||
        text.contains(QLatin1Char('\n')))
        __builtin_trap();
    QString again;
    if (!parameterfile::decode(text.toLocal8Bit(), &again) || again != text)
        __builtin_trap();
    return 0;
}
