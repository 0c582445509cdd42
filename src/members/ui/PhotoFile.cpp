#include "members/ui/PhotoFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// Larger than any photo a desk takes; a bigger file is no photo.
constexpr qint64 kMostBytes = 64 * 1024 * 1024;

QString formatNames(const QList<QByteArray> &formats)
{
    QStringList names;
    for (const QByteArray &f : formats)
        names << QString::fromLatin1(f.toUpper());
    return names.join(u", "_s);
}

// Whether the data goes on to the end its format marks. A decoder reads a
// picture cut short without complaint, so the end is looked for here.
bool reachesItsEnd(const QByteArray &data, const QByteArray &format)
{
    if (format == "jpeg") {
        // The end-of-image marker; only zero padding may follow it.
        qsizetype end = data.size();
        while (end > 0 && data.at(end - 1) == '\0')
            --end;
        return end >= 4 && data.mid(end - 2, 2) == QByteArray::fromHex("ffd9");
    }
    if (format == "png") {
        // Chunks from the signature on, each whole, up to IEND.
        qsizetype at = 8;
        while (at + 12 <= data.size()) {
            const quint32 length = qFromBigEndian<quint32>(data.constData() + at);
            if (length > quint32(data.size()))
                return false;
            const QByteArray type = data.mid(at + 4, 4);
            at += 12 + qsizetype(length);
            if (at > data.size())
                return false;
            if (type == "IEND")
                return true;
        }
        return false;
    }
    if (format == "gif") {
        qsizetype end = data.size();
        while (end > 0 && data.at(end - 1) == '\0')
            --end;
        return end > 0 && data.at(end - 1) == ';';
    }
    if (format == "bmp")
        return data.size() >= 6 && qFromLittleEndian<quint32>(data.constData() + 2) <= quint32(data.size());
    return true;
}

} // namespace

QList<QByteArray> memberPhotoFormats()
{
    return {"jpeg", "png"};
}

QList<QByteArray> captureFileFormats()
{
    return {"gif", "png", "jpeg", "bmp"};
}

QImage readOfferedPicture(const QString &fileName, const QList<QByteArray> &offered, QString *error)
{
    auto refuse = [&](const QString &why) {
        if (error)
            *error = why;
        return QImage();
    };
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(u"사진 파일을 열 수 없습니다."_s);
    if (file.size() > kMostBytes)
        return refuse(u"사진 파일이 너무 큽니다."_s);
    const QByteArray data = file.readAll();

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (!offered.contains(format))
        return refuse(u"읽을 수 있는 사진 형식(%1)의 파일이 아닙니다."_s.arg(formatNames(offered)));
    if (!reachesItsEnd(data, format))
        return refuse(u"사진 파일이 손상되었거나 끝까지 저장되지 않았습니다."_s);

    buffer.seek(0);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull() || reader.error() != QImageReader::UnknownError)
        return refuse(u"사진 파일이 손상되었거나 끝까지 저장되지 않았습니다."_s);
    return image;
}
