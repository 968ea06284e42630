#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTableView>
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
            // A save dialog asking before it replaces a file: the operator means to replace it.
            if (box->parentWidget() && qobject_cast<QFileDialog *>(box->parentWidget()->window())) {
                if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                    yes->click();
                return;
            }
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
                // Queued, so a question the dialog asks in its own modal run is answered by the next poll.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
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

// The colour on screen near the right edge of a table cell (away from its text), read from a grab of the whole
// window, so what the user sees is checked rather than what the model holds.
inline QColor screenColourOfCell(QTableView *table, int row, int column)
{
    const QRect cell = table->visualRect(table->model()->index(row, column));
    const QPoint inViewport(cell.right() - 3, cell.top() + cell.height() / 3);
    const QPoint inWindow = table->viewport()->mapTo(table->window(), inViewport);
    const QImage image = table->window()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(int(inWindow.x() * ratio), int(inWindow.y() * ratio));
}

inline bool closeColour(const QColor &a, const QColor &b, int tolerance = 12)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace testsupport
