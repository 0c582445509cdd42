#pragma once
// Sends the bytes of a receipt straight to a receipt printer: a device path
// (a USB printer device such as /dev/usb/lp0, opened as a file; a serial port
// when the path is a terminal) or a network printer given as "host:port"
// (raw TCP, usually port 9100).
#include <QByteArray>
#include <QString>

// How long a connection or a write may take, in milliseconds.
constexpr int kReceiptSinkTimeoutMs = 3000;
// The line speed of a receipt printer on a serial port.
constexpr int kReceiptSerialBaudRate = 9600;

// True when every byte went out. False with the reason in *error (for the
// operator) when the target cannot be opened or reached, or the write fails.
bool sendReceiptBytes(const QString &target, const QByteArray &bytes, QString *error,
                      int baudRate = kReceiptSerialBaudRate);
