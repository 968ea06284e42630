#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QVector>

#include "DeviceRecord.h"

// The table of found devices: a check box, the address, the type and the settings button column.
class DeviceModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Progress of a batch operation on a row, shown while it runs; the verdict colour follows at its end.
    enum Stage
    {
        Idle = 0,
        Sending = 1,   // the image is going out; the percent role tells how much of it
        Rebooting = 2, // accepted; waiting for the device to go down and come back
        Checking = 3,  // back; its version is being read
    };
    enum Role
    {
        StageRole = Qt::UserRole + 1,
        PercentRole,
    };

    // Verdict shown by a row's colour (DeviceRow::state): none yet, failed (red), done (green), and done but
    // not seen back after its reboot (amber: check it by hand).
    enum Verdict
    {
        NoVerdict = -1,
        Failed = 0,
        Succeeded = 1,
        CheckByHand = 2,
    };
    static const QColor kSucceededColour;
    static const QColor kFailedColour;
    static const QColor kCheckColour;
    // The marks of devices not activated yet and of devices still on the universal password.
    static const QColor kInactiveColour;
    static const QColor kUniversalColour;
    static const QColor kOnvifColour;

    explicit DeviceModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void clear();
    // Appends without notifying views; refresh() tells them once for a whole batch of rows.
    void appendRow(const DeviceRow &row);
    void refresh();
    // The row's verdict, and why (kept for a failed or amber row: its tooltip and its type cell tell it).
    void setState(int row, int state, const QString &reason = QString());
    // Repaints only that row, so progress of many devices costs little.
    void setProgress(int row, int stage, int percent);
    void checkAll();
    void uncheckAll();
    const QVector<DeviceRow> &rows() const { return m_rows; }

    // A failed or amber row's state and reason, as its tooltip and type cell show them.
    static QString stateText(const DeviceRow &row);

private:
    void setAllChecked(bool checked);

    QVector<DeviceRow> m_rows;
};
