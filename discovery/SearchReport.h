#pragma once

#include <QString>
#include <QStringList>

#include "PlatformSocket.h"

// What one search could do: whether each of its sockets listened, and what arrived. A search that lists nothing
// tells the operator why from this, in the window and on the command line alike.
struct SearchReport
{
    struct Listener
    {
        bool listening = false;
        QString problem; // why it could not listen, in words
        quint16 port = 0;
        int datagrams = 0;
    };

    QString adapter;
    Listener wsDiscovery;
    Listener privateSearch;
    int listed = 0;
    int rangeAddresses = 0; // addresses the range search asked (0: none given)
    int rangeFound = 0;     // devices it found (some may be listed by the multicast searches too)
    QString rangeProblem;   // why its Probes could not be sent, when they could not
    platform::NetworkCategory category = platform::NetworkCategory::Unknown;

    bool couldListen() const { return wsDiscovery.listening && privateSearch.listening; }
    bool anythingArrived() const { return wsDiscovery.datagrams + privateSearch.datagrams > 0; }
    // When nothing answered on a network Windows treats as Public, its firewall may have dropped the answers.
    bool firewallMayBlock() const
    {
        return couldListen() && !anythingArrived() && category == platform::NetworkCategory::Public;
    }
    // Why nothing was listed (or the list may be short, when a socket could not listen), one line per finding,
    // translated; empty when devices were listed and both sockets listened.
    QStringList explain() const;
};
