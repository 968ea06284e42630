#pragma once

#include <QByteArray>
#include <QString>

// A text a device sent (a name in its information block, a search answer): UTF-8 where the bytes are valid UTF-8,
// otherwise the local 8-bit encoding where that is not UTF-8 and reads them cleanly, otherwise GBK (what older
// devices use for Chinese names). The one way every path decodes device texts, so a name shows the same in the
// search list, the table, the dialog and the command line.
QString decodeDeviceText(const QByteArray &bytes);
