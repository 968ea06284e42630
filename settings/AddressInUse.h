#pragma once

#include <QString>

// Whether anything answers at an address a device is about to be given: a connection accepted, or refused (a
// host that says no is there all the same), on the control port or port 80, from the chosen adapter. Empty when
// nothing answered within the bound (about a second); otherwise what answered, in words ("port 6087 accepts
// connections"). With askNeighbours, an address the system learnt a link-layer address for (an ARP reply) counts
// too ("a host answers ARP there"): for plans of many new addresses, where a host that closes every port must not be
// given away either (an entry the system still remembers for a host gone a moment ago counts too). Blocking.
QString whoAnswersAt(const QString &address, bool askNeighbours = false);
