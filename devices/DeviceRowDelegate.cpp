#include "DeviceRowDelegate.h"

#include <QApplication>
#include <QPainter>

#include "DeviceModel.h"

namespace {
constexpr int kIpColumn = 1;
constexpr int kTypeColumn = 2;
// The text colour and background of the table's items, as its style sheet gives them.
const QColor kItemText(255, 255, 255);
const QColor kItemGrey(100, 100, 100);
} // namespace

const QColor DeviceRowDelegate::kSendingColour(64, 156, 255);
const QColor DeviceRowDelegate::kRebootingColour(255, 176, 32);
const QColor DeviceRowDelegate::kCheckingColour(40, 200, 200);

DeviceRowDelegate::DeviceRowDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void DeviceRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant background = index.data(Qt::BackgroundRole);
    if (!background.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
    } else {
        // The style sheet's item rule would draw its own grey over the model's colour, so a row with a verdict is
        // drawn by the application's plain style, in the text colour the sheet gives items.
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        const bool checkable = cell.features & QStyleOptionViewItem::HasCheckIndicator;
        // The check box is drawn by the table's own style below, so it looks as in every other row.
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        const QWidget *table = cell.widget;
        cell.widget = nullptr;
        cell.palette.setColor(QPalette::Text, kItemText);
        cell.palette.setColor(QPalette::HighlightedText, kItemText);
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &cell, painter, nullptr);
        if (checkable && table) {
            QStyleOptionViewItem check(option);
            initStyleOption(&check, index);
            check.rect = table->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &check, table);
            check.state &= ~QStyle::State_HasFocus;
            check.state |= check.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
            // As the sheet's item rule paints it in the other rows: on the item grey.
            check.palette.setColor(QPalette::Base, kItemGrey);
            check.palette.setColor(QPalette::Window, kItemGrey);
            table->style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, table);
        }
    }
    paintProgress(painter, option, index);
}

void DeviceRowDelegate::paintProgress(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    const int stage = index.data(DeviceModel::StageRole).toInt();
    if (stage == DeviceModel::Idle || (index.column() != kIpColumn && index.column() != kTypeColumn))
        return;
    const int percent = index.data(DeviceModel::PercentRole).toInt();
    const QColor colour = stage == DeviceModel::Sending     ? kSendingColour
                          : stage == DeviceModel::Rebooting ? kRebootingColour
                                                            : kCheckingColour;

    // One bar over the two cells (equally wide): each cell draws its own part of the share.
    const QRect cell = option.rect;
    const int total = 2 * cell.width();
    const int filled = stage == DeviceModel::Sending ? total * percent / 100 : total;
    const int before = index.column() == kIpColumn ? 0 : cell.width();
    const int mine = qBound(0, filled - before, cell.width());
    painter->save();
    const QRect track(cell.left(), cell.bottom() - kBarHeight + 1, cell.width(), kBarHeight);
    painter->fillRect(track, QColor(80, 80, 80));
    painter->fillRect(QRect(track.left(), track.top(), mine, kBarHeight), colour);

    if (index.column() == kTypeColumn) {
        const QString state = stage == DeviceModel::Sending     ? tr("%1%").arg(percent)
                              : stage == DeviceModel::Rebooting ? tr("Rebooting")
                                                                : tr("Checking");
        QFont small = option.font;
        small.setPointSizeF(qMax(6.0, small.pointSizeF() * 0.75));
        painter->setFont(small);
        // On a badge of the row's grey at the right end, so it stays legible over a long type text.
        const QRect area = cell.adjusted(0, 0, -2, -kBarHeight);
        const int width = QFontMetrics(small).horizontalAdvance(state) + 6;
        const QRect badge(area.right() - width + 1, area.top() + 2, width, area.height() - 4);
        painter->fillRect(badge, kItemGrey);
        painter->setPen(colour);
        painter->drawText(badge, Qt::AlignCenter, state);
    }
    painter->restore();
}
