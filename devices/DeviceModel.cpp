/*
 * Serves the table of found devices: one DeviceRow per row, over four columns (check box, address,
 * type, settings). data() turns a row's verdict into a background colour, its login state and
 * ONVIF flag into badges and tooltips, and its stage and percent into custom roles that a delegate
 * draws. Rows are appended silently and shown by a single refresh(). Verdict and check changes
 * reset the whole model, while progress signals only its own row.
 */
#include "DeviceModel.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include "Verdict.h"

namespace {
constexpr int kColumnCount = 4;
constexpr int kCheckColumn = 0;
constexpr int kIpColumn = 1;
constexpr int kTypeColumn = 2;
// These are DeviceRow::login values: 0 means still on the universal password, 1 means not
// activated. -1 and 2 get no mark.
constexpr int kLoginUniversal = 0;
constexpr int kLoginInactive = 1;

// The marks of the IP cell: a round badge with a sign, drawn once (an image: it may outlive the application).
QImage badge(const QColor &colour, const QString &sign)
{
    // A 14-pixel square filled transparent, so only the circle covers the cell.
    QImage pixmap(14, 14, QImage::Format_ARGB32_Premultiplied);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(0, 0, 14, 14);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(11);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, sign);
    return pixmap;
}
} // namespace

const QColor DeviceModel::kInactiveColour(40, 120, 220);
const QColor DeviceModel::kUniversalColour(230, 150, 0);
const QColor DeviceModel::kOnvifColour(0, 150, 136);

DeviceModel::DeviceModel(QObject *parent) : QAbstractTableModel(parent) {}

int DeviceModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: cells have no children, or tree-walking consumers would recurse without end.
    return parent.isValid() ? 0 : m_rows.size();
}

int DeviceModel::columnCount(const QModelIndex &) const
{
    return kColumnCount;
}

// A row's colour is its verdict's, the one the reports and the command line mean by the same word.
const QColor DeviceModel::kSucceededColour(QRgb(::Verdict(::Verdict::Succeeded).colour()));
const QColor DeviceModel::kFailedColour(QRgb(::Verdict(::Verdict::Failed).colour()));
const QColor DeviceModel::kCheckColour(QRgb(::Verdict(::Verdict::Unconfirmed).colour()));

QVariant DeviceModel::data(const QModelIndex &index, int role) const
{
    // An invalid index, or one past the rows or columns, gives an empty value for every role.
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= kColumnCount)
        return QVariant();
    const DeviceRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == kIpColumn)
            return row.ip;
        if (index.column() == kTypeColumn) {
            // For example, type "IPC" shared by 3 devices, Failed with reason "timeout", reads
            // "IPC (3 devices): failed (timeout)".
            const QString type = row.sharing > 1 ? tr("%1 (%2 devices)").arg(row.type).arg(row.sharing) : row.type;
            return row.reason.isEmpty() ? type : tr("%1: %2").arg(type, stateText(row));
        }
        return QString();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole:
        // NoVerdict returns no background, which lets the delegate use the style sheet's own
        // drawing.
        if (row.state == Succeeded)
            return kSucceededColour;
        if (row.state == Failed)
            return kFailedColour;
        if (row.state == CheckByHand)
            return kCheckColour;
        return QVariant();
    case Qt::DecorationRole:
        // The ONVIF badge takes precedence over the login marks. Each image is drawn once, on
        // first use, and then reused.
        if (index.column() == kIpColumn && row.onvif) {
            static const QImage onvif = badge(kOnvifColour, QStringLiteral("O"));
            return onvif;
        }
        if (index.column() == kIpColumn && row.login == kLoginInactive) {
            static const QImage inactive = badge(kInactiveColour, QStringLiteral("+"));
            return inactive;
        }
        if (index.column() == kIpColumn && row.login == kLoginUniversal) {
            static const QImage universal = badge(kUniversalColour, QStringLiteral("!"));
            return universal;
        }
        return QVariant();
    case Qt::ToolTipRole:
        // Tooltip precedence: check by hand, then any reason, then ONVIF (address column only),
        // then the login state in any column.
        if (row.state == CheckByHand) {
            const QString check = tr("Upgraded, but not seen back after its reboot: check it by hand");
            return row.reason.isEmpty() ? check : tr("%1 (%2)").arg(check, row.reason);
        }
        if (!row.reason.isEmpty())
            return stateText(row);
        if (row.onvif && index.column() == kIpColumn)
            return row.maker.isEmpty()
                       ? tr("ONVIF device of another maker: found by WS-Discovery, reached through ONVIF")
                       : tr("ONVIF device of another maker (%1): found by WS-Discovery, reached through ONVIF")
                             .arg(row.maker);
        if (row.login == kLoginInactive)
            return tr("Not activated: check it and choose \"Activate checked devices\" (right click) to give it "
                      "its own password");
        if (row.login == kLoginUniversal)
            return tr("Still on the universal password: anyone on the network can log in to it");
        return QVariant();
    case StageRole:
        return row.stage;
    case PercentRole:
        return row.percent;
    case Qt::CheckStateRole:
        // Only the first column carries a check box, and it reflects row.checked.
        if (index.column() == kCheckColumn)
            return int(row.checked ? Qt::Checked : Qt::Unchecked);
        return QVariant();
    default:
        return QVariant();
    }
}

bool DeviceModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return false;
    // No dataChanged: the view repaints the check box it has just toggled.
    if (role == Qt::CheckStateRole && index.column() == kCheckColumn)
        m_rows[index.row()].checked = value.toInt() == Qt::Checked;
    return true;
}

QVariant DeviceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QVariant();
    switch (section) {
    // The check column has a blank header.
    case 0:
        return QString();
    case 1:
        return tr("IP");
    case 2:
        return tr("Type");
    case 3:
        return tr("Setting");
    default:
        return QVariant();
    }
}

Qt::ItemFlags DeviceModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Only the first column is user-checkable, and no column is editable.
    if (index.column() == kCheckColumn)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QString DeviceModel::stateText(const DeviceRow &row)
{
    // Any state other than CheckByHand reads as "failed", e.g. Failed with "no answer" gives
    // "failed (no answer)".
    const QString verdict = row.state == CheckByHand ? tr("check by hand") : tr("failed");
    return tr("%1 (%2)").arg(verdict, row.reason);
}

void DeviceModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void DeviceModel::appendRow(const DeviceRow &row)
{
    // Views are not told: the caller must call refresh() after the batch, or the new rows stay
    // unseen.
    m_rows.append(row);
}

void DeviceModel::refresh()
{
    // An empty reset makes every view re-read all rows and columns.
    beginResetModel();
    endResetModel();
}

void DeviceModel::setState(int row, int state, const QString &reason)
{
    // Out-of-range rows are ignored.
    if (row < 0 || row >= m_rows.size())
        return;
    beginResetModel();
    m_rows[row].state = state;
    // A reason is kept only for Failed or CheckByHand. Stage and percent are cleared so the
    // progress bar gives way to the verdict colour, and the reset repaints every cell of that
    // background.
    m_rows[row].reason = state == Failed || state == CheckByHand ? reason : QString();
    m_rows[row].stage = Idle;
    m_rows[row].percent = 0;
    endResetModel();
}

void DeviceModel::setProgress(int row, int stage, int percent)
{
    if (row < 0 || row >= m_rows.size())
        return;
    DeviceRow &target = m_rows[row];
    // An unchanged stage and percent emit nothing, so repeated progress reports cause no repaint.
    if (target.stage == stage && target.percent == percent)
        return;
    target.stage = stage;
    // The percent is clamped to 0..100, e.g. 130 is stored as 100.
    target.percent = qBound(0, percent, 100);
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1), {StageRole, PercentRole});
}

void DeviceModel::checkAll()
{
    setAllChecked(true);
}

void DeviceModel::uncheckAll()
{
    setAllChecked(false);
}

void DeviceModel::setAllChecked(bool checked)
{
    // Every row's check changes at once, so one reset replaces per-row signals.
    beginResetModel();
    for (DeviceRow &row : m_rows)
        row.checked = checked;
    endResetModel();
}
