/*
 * Paints each cell with the row delegate's look minus the focus frame, then draws a settings
 * button centred in it through a hidden template button's style sheet. Mouse events inside that
 * square are consumed: a press emits the row and a move sets the hand cursor. Events outside the
 * square pass through.
 */
#include "DeviceDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

DeviceDelegate::DeviceDelegate()
    : DeviceRowDelegate(nullptr), mousePos(0, 0), buttonTemplate(new QPushButton), buttonWidth(20), buttonHeight(20)
{
    // The template is never shown; it only carries the style sheet the button is drawn with.
    buttonTemplate->setStyleSheet(QStringLiteral("QPushButton {border: none; background-color: transparent; "
                                                 "image:url(:/icon/Resources/setting.png)}"
                                                 " \t\t\t\t\t\t\t\t\t "
                                                 "QPushButton:hover {border: none; background-color: transparent; "
                                                 "image:url(:/icon/Resources/setting_hover.png)}"));
}

DeviceDelegate::~DeviceDelegate()
{
    delete buttonTemplate;
}

QRect DeviceDelegate::buttonSquare(const QRect &cell, int width, int height)
{
    // Margins use integer division: a 45-by-30 cell at (0,0) with a 20-by-20 button puts the
    // button at (12,5). A cell smaller than the button gives negative margins, so the button
    // spills over the cell.
    return QRect(cell.x() + (cell.width() - width) / 2, cell.y() + (cell.height() - height) / 2, width, height);
}

void DeviceDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    if (cell.state & QStyle::State_HasFocus)
        cell.state &= ~QStyle::State_HasFocus;
    DeviceRowDelegate::paint(painter, cell, index);

    QStyleOptionButton button;
    button.rect = buttonSquare(option.rect, buttonWidth, buttonHeight);
    button.state = QStyle::State_Enabled;
    // Drawing through the template's style is what applies its style sheet to this button.
    buttonTemplate->style()->drawControl(QStyle::CE_PushButton, &button, painter, buttonTemplate);
}

bool DeviceDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseMove)
        return false;

    mousePos = static_cast<QMouseEvent *>(event)->pos();
    // Undo the hand cursor an earlier move over a button may have set.
    QApplication::restoreOverrideCursor();

    if (!buttonSquare(option.rect, buttonWidth, buttonHeight).contains(mousePos))
        return false;

    // Release and double-click on the button are consumed without action, so they neither emit
    // anything nor reach the view.
    if (type == QEvent::MouseButtonPress)
        emit systemBtnClick(index.row());
    else if (type == QEvent::MouseMove)
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
    return true;
}
