#pragma once

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace testsupport {

// Calls handle() with the next modal widget as soon as one is open, from the event loop of that modal run.
// Gives up after timeoutMs so a test that expected a box fails instead of hanging.
inline void answerNextModal(std::function<void(QWidget *)> handle, int timeoutMs = 10000)
{
    auto *poll = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, handle, waited, timeoutMs]() {
        QWidget *modal = QApplication::activeModalWidget();
        *waited += poll->interval();
        if (modal || *waited > timeoutMs) {
            poll->stop();
            poll->deleteLater();
            if (modal)
                handle(modal);
        }
    });
    poll->start(20);
}

// The text of a message box, or empty for anything else.
inline QString messageBoxText(QWidget *modal)
{
    auto *box = qobject_cast<QMessageBox *>(modal);
    return box ? box->text() : QString();
}

} // namespace testsupport
