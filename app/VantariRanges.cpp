// The window's side of the range search: the address box's entry for the ranges, remembering them between runs,
// and the label beside Search that says what the next search asks and, while it runs, how far it has got.
#include "Vantari.h"

#include <QDebug>
#include <QSettings>

#include <memory>

#include "AddressRange.h"
#include "RangeDialog.h"

namespace {
const char *const kRangesKey = "search/ranges";
// Marks the address box's last entry, which opens the ranges instead of naming an adapter.
const char *const kRangesEntry = "ranges";

// The window's own settings file (an INI file in the user's configuration folder, on Windows too).
std::unique_ptr<QSettings> windowSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vantari"),
                                       QStringLiteral("vantari"));
}
} // namespace

void Vantari::configureRanges()
{
    ui.IPSel->addItem(QString(), QString::fromLatin1(kRangesEntry));
    lastAdapterIndex = ui.IPSel->count() > 1 ? 0 : -1;
    ui.IPSel->setCurrentIndex(lastAdapterIndex);
    connect(ui.IPSel, QOverload<int>::of(&QComboBox::activated), this, &Vantari::adapterChosen);
    connect(&searchUtils, &SearchUtils::rangeProgress, this, &Vantari::showRangeProgress);
    useRanges(windowSettings()->value(QLatin1String(kRangesKey)).toStringList(), false);
    retranslateRanges();
}

void Vantari::retranslateRanges()
{
    ui.IPSel->setItemText(ui.IPSel->count() - 1, tr("Ranges..."));
    showRangeSummary();
}

void Vantari::adapterChosen(int index)
{
    if (ui.IPSel->itemData(index).toString() != QLatin1String(kRangesEntry)) {
        lastAdapterIndex = index;
        return;
    }
    // The box goes back to the adapter: the searches still leave from it, ranges or not.
    ui.IPSel->setCurrentIndex(lastAdapterIndex);
    editRanges();
}

void Vantari::editRanges()
{
    auto *dialog = new RangeDialog(searchRanges, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog]() { useRanges(dialog->ranges(), true); });
    dialog->open();
}

void Vantari::useRanges(const QStringList &ranges, bool remember)
{
    QList<addressrange::Range> parsed;
    QString why;
    if (!addressrange::parseAll(ranges, &parsed, &why)) {
        // Only a settings file edited by hand gets here: the dialog takes nothing malformed.
        qWarning().noquote() << "Vantari: the remembered search ranges are not used:" << why;
        parsed.clear();
    }
    searchRanges.clear();
    for (const addressrange::Range &range : qAsConst(parsed))
        searchRanges.append(range.text);
    searchUtils.setRanges(parsed);
    if (remember) {
        const std::unique_ptr<QSettings> settings = windowSettings();
        settings->setValue(QLatin1String(kRangesKey), searchRanges);
        settings->sync();
        if (settings->status() != QSettings::NoError)
            qWarning().noquote() << "Vantari: the search ranges could not be remembered in" << settings->fileName();
    }
    showRangeSummary();
}

void Vantari::showRangeSummary()
{
    if (!ui.SearchBtn->isEnabled())
        return; // a search runs: its progress is shown
    ui.rangeInfo->setText(searchRanges.isEmpty() ? QString() : tr("+ %n range(s)", nullptr, searchRanges.size()));
    ui.rangeInfo->setToolTip(searchRanges.join(QLatin1Char('\n')));
}

void Vantari::showRangeProgress(int asked, int total)
{
    if (!ui.SearchBtn->isEnabled())
        ui.rangeInfo->setText(tr("%1 of %2 addresses asked").arg(asked).arg(total));
}
