#pragma once

#include <QStyledItemDelegate>

// Draws the cells of the device table so what the model says of a row reaches the screen: the verdict colour of
// a batch (which the table's style sheet would paint over with its grey) and, while a batch runs, a thin progress
// bar along the bottom of the address and type cells with a short state at the right of the type cell.
class DeviceRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit DeviceRowDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Height of the progress bar in pixels.
    static constexpr int kBarHeight = 4;
    static const QColor kSendingColour;
    static const QColor kRebootingColour;
    static const QColor kCheckingColour;

private:
    void paintProgress(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
};
