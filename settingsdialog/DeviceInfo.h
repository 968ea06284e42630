#pragma once

#include <QDialog>
#include <QPoint>

#include "DeviceRecord.h"
#include "DeviceSession.h"
#include "MoveCheck.h"
#include "ui_DeviceInfo.h"

// The settings dialog of one device: reads its network configuration and identity over its own connection,
// and writes them back, with the MAC generator, the factory reset and the parameter export.
class DeviceInfo final : public QDialog
{
    Q_OBJECT

public:
    explicit DeviceInfo(const DeviceRecord &record);
    ~DeviceInfo() override;

    // Connects, logs in and reads the device; false when any of that fails (nothing is shown then).
    bool connectDevice(const QString &ip);
    // Why connectDevice failed.
    DeviceSession::OpenFailure openFailure() const { return session.openFailure(); }
    // The box that tells what the check after an address change found, in the operator's language.
    static void showMoveCheck(MoveCheck found, const QString &newAddress);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void on_Setting_clicked();
    void setAccount(QString account, QString password);
    QString add_blank(QString str);
    QString account_encode(QString str, unsigned char *buffer);
    void on_Reset_clicked();
    void hideAlert();
    void on_MAC_Reset_clicked();
    void on_parameter_export_clicked();
    QString generateMAC(QString ori_mac);
    QString convertInt(QString str);
    QString convertDouble(QString tmp);
    QString convert(QString tmp);
    void on_Factory_Reset_clicked();
    void on_Close_clicked();

private:
    void applySettings(const DeviceRecord &record);
    // The form as the operator left it, and as the device's values filled it at opening.
    DeviceSettingsForm enteredSettings() const;
    DeviceSettingsForm openingForm() const;
    // Checks the form and writes it (see DeviceSession::write); false, with the message shown, when it fails.
    bool writeSettings(bool alternateDns);
    // Logs whether the device answers at its new address with the same MAC (see watchMove).
    void logMoveCheck(const QString &newAddress, const QString &mac);
    void showAlert(const QString &text, int ms);
    void showInfo(const QString &text, int ms);

    Ui_DeviceInfo ui;
    DeviceRecord current;
    DeviceRecord opening;
    DeviceSession session;
    QPoint windowPos;
    QPoint pressPos;
    QPoint dragOffset;
};
