#pragma once

#include <QPoint>

#include "DeviceRowDelegate.h"

class QPushButton;

// Draws the settings button of column 3 and turns a press on it into systemBtnClick(row).
class DeviceDelegate final : public DeviceRowDelegate
{
    Q_OBJECT

public:
    DeviceDelegate();
    ~DeviceDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The centred button square of a cell, with integer margins truncated toward zero.
    static QRect buttonSquare(const QRect &cell, int width, int height);

signals:
    void systemBtnClick(int index);

private:
    QPoint mousePos;
    QPushButton *buttonTemplate;
    int buttonWidth;
    int buttonHeight;
};
