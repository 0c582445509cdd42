/*
 * Keeps an INI file in memory as an ordered list of sections, each with an ordered list of
 * entries, and finds both through two hashes of case-folded names. The lists decide the order in
 * which save() writes; the hashes only store positions in them. Each change to a list must
 * therefore update the matching hash in the same call, and a removal must renumber what follows
 * it. Loading and writing share the same helpers for adding sections and entries, while the typed
 * readers and writers convert to and from text.
 */
#include "store/IniFile.h"

#include <QFile>
#include <QSaveFile>

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString IniFile::fold(const QString &name)
{
    return name.toCaseFolded();
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    const auto it = m_sectionAt.constFind(fold(name));
    return it == m_sectionAt.cend() ? nullptr : &m_sections.at(*it);
}

// Returns the section, appending it when new. The reference points into m_sections, so it must not
// be kept across a call that adds or removes a section.
IniFile::Section &IniFile::sectionFor(const QString &name)
{
    const QString folded = fold(name);
    const qsizetype known = m_sectionAt.size();
    // operator[] inserts a missing name, so a grown hash means the section is new; this saves a
    // second lookup.
    qsizetype &at = m_sectionAt[folded];
    if (m_sectionAt.size() != known) {
        // The position is taken before the append, when the list size equals the index the new
        // section will get.
        at = m_sections.size();
        m_sections.append(Section{name, folded, {}});
    }
    return m_sections[at];
}

qsizetype IniFile::entryIndex(const Section &section, const QString &key) const
{
    return m_entryAt.value(EntryId(section.folded, fold(key)), -1);
}

bool IniFile::appendEntry(Section &section, const QString &key, const QString &value)
{
    const qsizetype known = m_entryAt.size();
    qsizetype &at = m_entryAt[EntryId(section.folded, fold(key))];
    // An unchanged size means the key was already there. Returning before "at" is assigned keeps
    // the first value and its position, which is how load() lets the first duplicate win.
    if (m_entryAt.size() == known)
        return false;
    at = section.entries.size();
    section.entries.append(Entry{key, value});
    return true;
}

// Returns null for a missing section or key, which lets callers tell a missing key from an empty
// value. The pointer refers to the stored entry and is good only until the content changes.
const QString *IniFile::value(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    const qsizetype i = s ? entryIndex(*s, key) : -1;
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
    // Cleared before the file is opened, so that a failed load leaves nothing of the earlier
    // content.
    m_sections.clear();
    m_sectionAt.clear();
    m_entryAt.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);

    // Null until a valid header is met and again after a malformed one; keys are skipped while it
    // is null.
    Section *current = nullptr;
    // Room for as many sections and keys as the file can hold, so that the
    // indexes are not rebuilt while they grow.
    const qsizetype headers = bytes.count('[');
    const qsizetype assignments = bytes.count('=');
    m_sections.reserve(headers);
    m_sectionAt.reserve(headers);
    m_entryAt.reserve(assignments);
    const QString text = QString::fromUtf8(bytes);
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed(); // also drops the '\r' of CRLF
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // For "[ Main ] x" the bracket is at 7, so the six characters " Main " are taken and
            // trimmed to "Main"; text after the bracket is ignored. Without a closing bracket the
            // name is empty.
            const QString name = close > 0 ? line.mid(1, close - 1).trimmed().toString() : QString();
            current = name.isEmpty() ? nullptr : &sectionFor(name);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!current || eq < 0)
            continue;
        // Only the first '=' splits the line: "a = b=c" gives key "a" and value "b=c".
        const QString key = line.left(eq).trimmed().toString();
        if (!key.isEmpty())
            appendEntry(*current, key, line.mid(eq + 1).trimmed().toString());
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
    // A short write skips commit(), and QSaveFile then discards its temporary file and leaves the
    // target as it was.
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
    // "ok" stays false for a missing key and becomes false for text such as "12.5" or a number
    // beyond int, so all of these give the default.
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
    // Names are trimmed as load() trims them, so they stay the same after saving and reloading.
    const QString cleanSection = section.trimmed();
    const QString cleanKey = key.trimmed();
    if (cleanSection.isEmpty() || cleanKey.isEmpty())
        return;
    QString cleanValue = value;
    // A line break would end the value early in the file, and the rest would be read as a line of
    // its own.
    cleanValue.replace(u'\r', u' ').replace(u'\n', u' ');

    Section &s = sectionFor(cleanSection);
    const qsizetype i = entryIndex(s, cleanKey);
    // An existing key keeps its spelling and its place; only the value changes.
    if (i >= 0)
        s.entries[i].value = cleanValue;
    else
        appendEntry(s, cleanKey, cleanValue);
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
    const auto it = m_sectionAt.constFind(fold(section));
    if (it == m_sectionAt.cend())
        return;
    const qsizetype at = *it;
    const Section &s = m_sections.at(at);
    // The entry index is cleaned while s still refers to the section, as removeAt() below ends
    // that reference.
    for (const Entry &e : s.entries)
        m_entryAt.remove(EntryId(s.folded, fold(e.key)));
    m_sectionAt.erase(it);
    m_sections.removeAt(at);
    // Later sections moved down by one: erasing position 1 of 4 turns 2 and 3 into 1 and 2. Their
    // entries need no update, being indexed by section name and not by position.
    for (qsizetype i = at; i < m_sections.size(); ++i)
        m_sectionAt[m_sections.at(i).folded] = i;
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    const auto it = m_sectionAt.constFind(fold(section));
    if (it == m_sectionAt.cend())
        return;
    Section &s = m_sections[*it];
    const qsizetype at = entryIndex(s, key);
    if (at < 0)
        return;
    m_entryAt.remove(EntryId(s.folded, fold(key)));
    s.entries.removeAt(at);
    // Keys after the removed one moved down by one, so their stored positions are rewritten. A
    // section that loses its last key stays in the list.
    for (qsizetype i = at; i < s.entries.size(); ++i)
        m_entryAt[EntryId(s.folded, fold(s.entries.at(i).key))] = i;
}
