#pragma once

#include <QThread>

// Sends one parameter text to one device on a thread of its own, and reports the outcome for its table row.
class ImportParams final : public QThread
{
    Q_OBJECT

public:
    ImportParams(QString ip, QString parameters);
    ~ImportParams() override;

    void setIndex(int index) { m_index = index; }
    // How it ended, in a few words (read after the thread has finished).
    QString detail() const { return m_detail; }

signals:
    // 1: the device took the text; -1: any failure.
    void updateFinishByIndex(int index, int state);

protected:
    void run() override;

private:
    QString m_ip;
    QString m_parameters;
    int m_index = 0;
    QString m_detail;
};
