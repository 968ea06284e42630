#pragma once

#include <QString>

// Whether anything answers at an address a device is about to be given: a connection accepted, or refused (a
// host that says no is there all the same), on the control port or port 80, from the chosen adapter. Empty when
// nothing answered within the bound (about a second); otherwise what answered, in words ("port 6087 accepts
// connections"). Blocking.
QString whoAnswersAt(const QString &address);
