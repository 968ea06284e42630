#include "Verdict.h"

Verdict Verdict::fromWorker(int state)
{
    switch (state) {
    case 1:
        return Succeeded;
    case 2:
        return Unconfirmed;
    case -1:
        return Failed;
    default:
        return Stopped;
    }
}

QString Verdict::word(Batch batch) const
{
    switch (m_kind) {
    case Succeeded:
        switch (batch) {
        case Batch::Upgrade:
            return QStringLiteral("upgraded");
        case Batch::Import:
            return QStringLiteral("imported");
        case Batch::Assignment:
            return QStringLiteral("assigned");
        }
        break;
    case Unconfirmed:
        return QStringLiteral("unconfirmed");
    case Failed:
        return QStringLiteral("failed");
    case Stopped:
        return QStringLiteral("stopped");
    case NotStarted:
        break;
    }
    return QStringLiteral("not started");
}

QString Verdict::text(Batch batch) const
{
    switch (m_kind) {
    case Succeeded:
        switch (batch) {
        case Batch::Upgrade:
            return tr("upgraded");
        case Batch::Import:
            return tr("imported");
        case Batch::Assignment:
            return tr("assigned");
        }
        break;
    case Unconfirmed:
        return tr("done, not confirmed: check it by hand");
    case Failed:
        return tr("failed");
    case Stopped:
        return tr("stopped");
    case NotStarted:
        break;
    }
    return tr("not started");
}

int Verdict::colour() const
{
    switch (m_kind) {
    case Succeeded:
        return 0x4bae4f;
    case Unconfirmed:
        return 0xe69600;
    case Failed:
        return 0xf34235;
    case Stopped:
    case NotStarted:
        break;
    }
    return -1;
}

int Verdict::workerState() const
{
    switch (m_kind) {
    case Succeeded:
        return 1;
    case Unconfirmed:
        return 2;
    case Failed:
        return -1;
    case Stopped:
    case NotStarted:
        break;
    }
    return 0;
}

int Verdict::rowState() const
{
    // DeviceModel::Verdict: -1 none, 0 failed (red), 1 succeeded (green), 2 check by hand (amber).
    switch (m_kind) {
    case Succeeded:
        return 1;
    case Unconfirmed:
        return 2;
    case Failed:
        return 0;
    case Stopped:
    case NotStarted:
        break;
    }
    return -1;
}

QString Verdict::batchName(Batch batch)
{
    switch (batch) {
    case Batch::Upgrade:
        return QStringLiteral("upgrade");
    case Batch::Import:
        return QStringLiteral("import");
    case Batch::Assignment:
        break;
    }
    return QStringLiteral("assignment");
}
