#include "Verdict.h"

namespace {
// Everything a verdict means, one line per kind (in Verdict::Kind's order). The success word depends on the batch;
// QT_TRANSLATE_NOOP keeps each word both the report's and the source of its translation.
struct Meaning
{
    const char *word;
    int workerState;
    int rowState; // DeviceModel::Verdict: -1 none, 0 failed (red), 1 succeeded (green), 2 check by hand (amber)
    int colour;
};
const Meaning kMeanings[] = {
    {QT_TRANSLATE_NOOP("Verdict", "not started"), 0, -1, -1},
    {QT_TRANSLATE_NOOP("Verdict", "stopped"), 0, -1, -1},
    {nullptr, 1, 1, 0x4bae4f},
    {QT_TRANSLATE_NOOP("Verdict", "unconfirmed"), 2, 2, 0xe69600},
    {QT_TRANSLATE_NOOP("Verdict", "failed"), -1, 0, 0xf34235},
};
const char *const kSuccessWords[] = {
    QT_TRANSLATE_NOOP("Verdict", "upgraded"),
    QT_TRANSLATE_NOOP("Verdict", "imported"),
    QT_TRANSLATE_NOOP("Verdict", "assigned"),
};
const char *const kBatchNames[] = {"upgrade", "import", "assignment"};
} // namespace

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

const char *Verdict::source(Batch batch) const
{
    return m_kind == Succeeded ? kSuccessWords[int(batch)] : kMeanings[m_kind].word;
}

QString Verdict::word(Batch batch) const
{
    return QString::fromLatin1(source(batch));
}

QString Verdict::text(Batch batch) const
{
    return tr(source(batch));
}

int Verdict::colour() const
{
    return kMeanings[m_kind].colour;
}

int Verdict::workerState() const
{
    return kMeanings[m_kind].workerState;
}

int Verdict::rowState() const
{
    return kMeanings[m_kind].rowState;
}

QString Verdict::batchName(Batch batch)
{
    return QString::fromLatin1(kBatchNames[int(batch)]);
}
