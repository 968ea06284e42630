#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWidget>

namespace testsupport {

// What of a window's texts the user cannot read whole: a label or button whose text is wider (or, wrapped,
// taller) than the room it has, and a group box title that runs into one of the widgets inside the box. One line
// per finding; empty when everything shows.
inline QStringList clippedTexts(QWidget *window)
{
    QStringList found;
    const auto name = [](const QWidget *widget) {
        return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                              : widget->objectName();
    };
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window))
            continue;
        const QFontMetrics metrics = widget->fontMetrics();
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            const QString text = label->text();
            if (text.isEmpty() || label->textFormat() == Qt::RichText)
                continue;
            const QRect room = label->contentsRect();
            const QRect needed = label->wordWrap() ? metrics.boundingRect(room, Qt::TextWordWrap, text)
                                                   : QRect(0, 0, metrics.horizontalAdvance(text), metrics.height());
            if (needed.width() > room.width() || needed.height() > room.height())
                found.append(QStringLiteral("%1 '%2': needs %3x%4, has %5x%6")
                                 .arg(name(label), text)
                                 .arg(needed.width())
                                 .arg(needed.height())
                                 .arg(room.width())
                                 .arg(room.height()));
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            const QString text = button->text();
            if (text.isEmpty())
                continue;
            // A few pixels each side for the frame, as the styles draw it.
            const int needed = metrics.horizontalAdvance(text) + 6;
            if (needed > button->width() || metrics.height() > button->height())
                found.append(QStringLiteral("%1 '%2': needs %3x%4, has %5x%6")
                                 .arg(name(button), text)
                                 .arg(needed)
                                 .arg(metrics.height())
                                 .arg(button->width())
                                 .arg(button->height()));
        } else if (auto *box = qobject_cast<QGroupBox *>(widget)) {
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.text = box->title();
            option.lineWidth = 1;
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            const QRect title =
                box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
            for (QWidget *child : box->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                if (child->isVisibleTo(window) && child->geometry().intersects(title))
                    found.append(
                        QStringLiteral("%1 title '%2' runs into %3").arg(name(box), box->title(), name(child)));
            }
        }
    }
    return found;
}

} // namespace testsupport
