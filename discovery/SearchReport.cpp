/*
 * Turns one search's SearchReport into translated lines for the operator. explain says nothing
 * when devices were listed and both sockets listened. Otherwise it states the outcome, describes
 * each listener, adds the range search's line when addresses were asked, and closes with a single
 * hint. That hint is chosen in order: a socket that could not listen, then a possibly blocking
 * firewall, then silence.
 */
#include "SearchReport.h"

#include <QCoreApplication>

namespace {
// Translates in the "SearchReport" context, so any name passed here must be marked with
// QT_TRANSLATE_NOOP in the same context for the translation tools to collect it.
QString tr(const char *text)
{
    return QCoreApplication::translate("SearchReport", text);
}

QString describe(const char *name, const SearchReport::Listener &listener)
{
    if (!listener.listening)
        return tr("%1: could not listen: %2").arg(tr(name), listener.problem);
    // %n is filled from listener.datagrams and picks the plural form; the .arg calls then fill %1
    // with the translated name and %2 with the port.
    return QCoreApplication::translate("SearchReport", "%1: listened on UDP port %2, %n datagram(s) arrived.", nullptr,
                                       listener.datagrams)
        .arg(tr(name))
        .arg(listener.port);
}
} // namespace

QStringList SearchReport::explain() const
{
    // A list from a search that could not listen on both sockets may be short: that is said too.
    if (listed > 0 && couldListen())
        return QStringList();
    QStringList lines;
    lines.append(listed > 0 ? tr("The search from %1 may have missed devices.").arg(adapter)
                            : tr("No device found from %1.").arg(adapter));
    lines.append(describe(QT_TRANSLATE_NOOP("SearchReport", "WS-Discovery"), wsDiscovery));
    lines.append(describe(QT_TRANSLATE_NOOP("SearchReport", "Private search"), privateSearch));
    // rangeAddresses is 0 when no ranges were given, so that search adds no line; a non-empty
    // rangeProblem replaces the count line with its reason.
    if (rangeAddresses > 0)
        lines.append(rangeProblem.isEmpty() ? QCoreApplication::translate("SearchReport",
                                                                          "Range search: %n address(es) asked, %1 "
                                                                          "device(s) answered.",
                                                                          nullptr, rangeAddresses)
                                                  .arg(rangeFound)
                                            : tr("Range search: could not send its probes: %1").arg(rangeProblem));
    // Only the first matching hint is added, since a socket that could not listen explains the
    // silence better than the firewall or the devices.
    if (!couldListen()) {
        lines.append(tr("Close the program that holds the port, or pick another address, and search again."));
    } else if (firewallMayBlock()) {
        lines.append(tr("Windows treats the network of %1 as Public, and its firewall may be blocking the devices' "
                        "answers. Allow Vantari through Windows Defender Firewall on public networks (Control Panel, "
                        "Windows Defender Firewall, Allow an app through the firewall), or make this network "
                        "Private (Settings, Network & Internet, the connection's properties).")
                         .arg(adapter));
    } else if (!anythingArrived()) {
        lines.append(tr("Nothing answered: check that the devices are powered and on the network of %1.").arg(adapter));
    }
    return lines;
}
