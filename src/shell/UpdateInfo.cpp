#include "shell/UpdateInfo.h"


#include "store/InstallSettings.h"


using namespace Qt::StringLiterals;

std::optional<UpdateInfo> parseUpdateInfo(const QByteArray &text)
{
    UpdateInfo info;
    bool inUpdate = false;
    bool haveVersion = false;
    const QString whole = QString::fromUtf8(text);
    for (QString line : whole.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inUpdate = line.compare(u"[Update]"_s, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!inUpdate || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key.compare(u"Version"_s, Qt::CaseInsensitive) == 0) {
            bool ok = false;
            info.version = value.toInt(&ok);
            haveVersion = ok && info.version > 0;
        } else if (key.compare(u"Notice"_s, Qt::CaseInsensitive) == 0) {
            info.notice = value;
            info.notice.replace(u"\\n"_s, u"\r\n"_s);
        }
    }
    if (!haveVersion)
        return std::nullopt;
    return info;
}

bool offersUpdate(const UpdateInfo &info, int ownVersion)
{
    return info.version > ownVersion;
}

QUrl updateInfoUrl(const InstallSettings &install, const QString &infoName)
{
    QString base = install.value(u"Maker"_s, u"UpdateUrl"_s).trimmed();
    if (base.isEmpty())
        return {};
    if (!base.endsWith(u'/'))
        base += u'/';
    return QUrl(base + u"update/"_s + infoName);
}

QString updateHistoryName(const QString &programFile)
{
    QString name = programFile;
    if (name.contains(u"exe"_s, Qt::CaseInsensitive))
        name.replace(u"exe"_s, u"txt"_s, Qt::CaseInsensitive);
    else
        name += u".txt"_s;
    return name.toLower();
}
