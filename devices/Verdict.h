#pragma once

#include <QCoreApplication>
#include <QString>

// How one device of a batch ended, and everything that follows from it: the word a report and the command line
// print (the same in every language, so scripts can read it), the words the operator is shown, the row's colour,
// and whether it counts as a success. The window, the command line and the reports all take it from here.
class Verdict
{
    Q_DECLARE_TR_FUNCTIONS(Verdict)

public:
    enum Kind
    {
        NotStarted,  // the batch was stopped before this device's turn: nothing was sent to it
        Stopped,     // stopped while under way; the detail says what the device was left with
        Succeeded,   // done and confirmed
        Unconfirmed, // done, but not seen to take effect: check it by hand
        Failed,
    };
    enum class Batch
    {
        Upgrade,
        Import,
        Assignment,
    };

    Verdict(Kind kind = NotStarted) : m_kind(kind) {}
    // From a worker's state number: 1 succeeded, 2 done but unconfirmed, -1 failed, 0 stopped.
    static Verdict fromWorker(int state);

    Kind kind() const { return m_kind; }
    bool succeeded() const { return m_kind == Succeeded; }
    // "upgraded", "imported", "assigned", "unconfirmed", "failed", "stopped" or "not started".
    QString word(Batch batch) const;
    // The same for the operator, in the chosen language.
    QString text(Batch batch) const;
    // The row's colour as 0xRRGGBB (green, amber or red); -1 for none.
    int colour() const;
    // Back to a worker's state number (0 for a device stopped or never begun).
    int workerState() const;
    // The device table's state for the row (DeviceModel::Verdict).
    int rowState() const;
    // The batch's name in reports and file names: "upgrade", "import" or "assignment".
    static QString batchName(Batch batch);

    bool operator==(const Verdict &other) const { return m_kind == other.m_kind; }

private:
    // The word in its source language, the translation's key.
    const char *source(Batch batch) const;

    Kind m_kind;
};
