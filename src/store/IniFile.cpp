#include "store/IniFile.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

qsizetype IniFile::Section::indexOf(const QString &key) const
{
    const auto it = std::find_if(entries.cbegin(), entries.cend(), [&](const Entry &e) { return sameName(e.key, key); });
    return it == entries.cend() ? -1 : it - entries.cbegin();
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    const auto it = std::find_if(m_sections.cbegin(), m_sections.cend(), [&](const Section &s) { return sameName(s.name, name); });
    return it == m_sections.cend() ? nullptr : &*it;
}

IniFile::Section &IniFile::sectionFor(const QString &name)
{
    const auto it = std::find_if(m_sections.begin(), m_sections.end(), [&](const Section &s) { return sameName(s.name, name); });
    if (it != m_sections.end())
        return *it;
    m_sections.append(Section{name, {}});
    return m_sections.last();
}

const QString *IniFile::value(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    const qsizetype i = s ? s->indexOf(key) : -1;
    return i < 0 ? nullptr : &s->entries.at(i).value;
}

IniFile IniFile::fromFile(const QString &path)
{
    IniFile ini;
    ini.load(path);
    return ini;
}

bool IniFile::load(const QString &path)
{
    m_sections.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);

    Section *current = nullptr;
    const QString text = QString::fromUtf8(bytes);
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed(); // also drops the '\r' of CRLF
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            const QString name = close > 0 ? line.mid(1, close - 1).trimmed().toString() : QString();
            current = name.isEmpty() ? nullptr : &sectionFor(name);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!current || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed().toString();
        if (!key.isEmpty() && current->indexOf(key) < 0)
            current->entries.append(Entry{key, line.mid(eq + 1).trimmed().toString()});
    }
    return true;
}

bool IniFile::save(const QString &path) const
{
    QString text;
    for (const Section &s : m_sections) {
        if (!text.isEmpty())
            text += u"\r\n";
        text += u'[' + s.name + u"]\r\n";
        for (const Entry &e : s.entries)
            text += e.key + u'=' + e.value + u"\r\n";
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    return file.write(bytes) == bytes.size() && file.commit();
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const QString *v = value(section, key);
    return v ? *v : defaultValue;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const QString *v = value(section, key);
    bool ok = false;
    const int n = v ? v->toInt(&ok) : 0;
    return ok ? n : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    const QString *v = value(section, key);
    if (!v)
        return defaultValue;
    if (*v == u"1" || sameName(*v, QStringLiteral("true")))
        return true;
    if (*v == u"0" || sameName(*v, QStringLiteral("false")))
        return false;
    return defaultValue;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString cleanSection = section.trimmed();
    const QString cleanKey = key.trimmed();
    if (cleanSection.isEmpty() || cleanKey.isEmpty())
        return;
    QString cleanValue = value;
    cleanValue.replace(u'\r', u' ').replace(u'\n', u' ');

    Section &s = sectionFor(cleanSection);
    const qsizetype i = s.indexOf(cleanKey);
    if (i >= 0)
        s.entries[i].value = cleanValue;
    else
        s.entries.append(Entry{cleanKey, cleanValue});
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::hasSection(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return value(section, key) != nullptr;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section &s : m_sections)
        names.append(s.name);
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    if (const Section *s = findSection(section)) {
        for (const Entry &e : s->entries)
            names.append(e.key);
    }
    return names;
}

void IniFile::eraseSection(const QString &section)
{
    m_sections.removeIf([&](const Section &s) { return sameName(s.name, section); });
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    if (hasSection(section))
        sectionFor(section).entries.removeIf([&](const Entry &e) { return sameName(e.key, key); });
}
