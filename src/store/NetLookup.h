#pragma once

#include <QString>

class QUrl;

// Name look-ups of the server settings. Anything that cannot be resolved gives
// empty text.
QString GetLocalIP();                             // this PC's first IPv4 address on the network
QString GetIPFromHostName(const QString &name);   // first IPv4 address, "%d.%d.%d.%d"
QString GetHostNameFromIP(const QString &ip);     // reverse look-up of a dotted address

// The rule of every address the program fetches from: https everywhere, plain
// http only to this machine (localhost, 127.0.0.0/8, ::1), where nothing
// crosses a network.
bool transportAllowed(const QUrl &url);
