#pragma once

#include "DeviceWorker.h"

// Sends one parameter text to one device on a thread of its own, and reports the outcome for its table row: 1 the
// device took the text, -1 any failure. The text is one short exchange: stop() lets it end.
class ImportParams final : public DeviceWorker
{
    Q_OBJECT

public:
    ImportParams(QString ip, QString parameters);
    ~ImportParams() override;

protected:
    void run() override;

private:
    QString m_ip;
    QString m_parameters;
};
