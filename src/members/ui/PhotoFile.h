#pragma once

// Reading a member's photo from a file. Only the formats the file dialog
// offers are read, and the format is judged by the file's content, never by
// its name: an SVG or a text named ".jpg" is refused. A picture whose data
// ends early (a copy broken off, a download cut short) is refused as well,
// although a decoder would fill the missing part with grey and call it read.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// The formats of the member record's photo dialog and of the capture
// screen's, as QImageReader names them.
QList<QByteArray> memberPhotoFormats(); // jpeg, png
QList<QByteArray> captureFileFormats(); // gif, png, jpeg, bmp

// The picture of the file, or a null image with the reason in Korean.
QImage readOfferedPicture(const QString &fileName, const QList<QByteArray> &offered, QString *error);
