#pragma once

#include <QString>
#include <QStringList>

// CSV as every file and output of this program writes it: RFC 4180, a cell holding a comma, quote or line break
// quoted with its quotes doubled, lines ending with LF.
namespace csv {
QString line(const QStringList &cells);
} // namespace csv
