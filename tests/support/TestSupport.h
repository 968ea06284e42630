#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testsupport {

// Answers modal boxes and file dialogs as they open, from the event loop of their own modal run.
// Message boxes are closed with their first button and their texts recorded; file dialogs get the answer
// set with answerFileDialogs (a path, or empty to cancel).
class ModalAnswerer : public QObject
{
public:
    ModalAnswerer()
    {
        QObject::connect(&m_poll, &QTimer::timeout, this, &ModalAnswerer::answer);
        m_poll.start(20);
    }

    void answerFileDialogs(const QString &path) { m_path = path; }
    // Runs as each message box is seen, before it is answered.
    void beforeEachBox(std::function<void()> check) { m_beforeBox = std::move(check); }
    // Class names of other modal dialogs, which are closed as they open.
    const QStringList &otherDialogs() const { return m_others; }
    const QStringList &boxTexts() const { return m_texts; }
    const QStringList &boxTitles() const { return m_titles; }
    int fileDialogs() const { return m_fileDialogs; }

private:
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            if (m_beforeBox)
                m_beforeBox();
            m_texts.append(box->text());
            m_titles.append(box->windowTitle());
            const QList<QAbstractButton *> buttons = box->buttons();
            if (!buttons.isEmpty())
                buttons.first()->click();
            else
                box->close();
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            // A dialog that refuses the answer is cancelled, so a test fails instead of hanging.
            if (dialog == m_lastFileDialog) {
                dialog->reject();
                return;
            }
            m_lastFileDialog = dialog;
            ++m_fileDialogs;
            if (m_path.isEmpty()) {
                dialog->reject();
            } else {
                // The whole path typed as the operator would, whatever folder the dialog shows.
                if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    edit->setText(m_path);
                else
                    dialog->selectFile(m_path);
                QMetaObject::invokeMethod(dialog, "accept");
            }
        } else if (auto *other = qobject_cast<QDialog *>(modal)) {
            m_others.append(QString::fromLatin1(other->metaObject()->className()));
            other->reject();
        }
    }

    QTimer m_poll;
    QString m_path;
    QStringList m_texts;
    QStringList m_titles;
    QStringList m_others;
    std::function<void()> m_beforeBox;
    int m_fileDialogs = 0;
    QPointer<QFileDialog> m_lastFileDialog;
};

} // namespace testsupport
