#pragma once

#include <QString>

// Name look-ups of the server settings. Anything that cannot be resolved gives
// empty text.
QString GetLocalIP();                             // this PC's first IPv4 address on the network
QString GetIPFromHostName(const QString &name);   // first IPv4 address, "%d.%d.%d.%d"
QString GetHostNameFromIP(const QString &ip);     // reverse look-up of a dotted address
