#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// A settings file in Windows INI form (pomispt.conf, pomispt.ini, ...):
//
//   [Section]
//   Key=value
//
// Section and key names compare case-insensitively and keep the spelling
// they were first given. A value is the text after the first '=', blanks
// around it trimmed, so leading or trailing blanks of a value do not survive
// a round trip. Lines starting with ';' or '#' are comments; lines that are
// neither a section, a key nor a comment are skipped, as are keys before the
// first section and keys under a malformed section header. When a section or
// key appears twice, the first value wins and later keys of the section are
// merged into it.
//
// Sections and keys are found through hashed indexes of their case-folded
// names, so reading a file costs time in proportion to its size even when
// it holds hundreds of thousands of sections.
//
// Files are read as UTF-8 (a byte order mark is tolerated, CRLF or LF) and
// written as UTF-8 without a byte order mark with CRLF line ends. Saving
// keeps the order of sections and keys but drops comments and blank lines.
class IniFile
{
public:
    // The file's content, or an empty IniFile when it cannot be read.
    static IniFile fromFile(const QString &path);

    // Replaces the content with the file's. A missing or unreadable file
    // leaves the content empty and returns false.
    bool load(const QString &path);
    // Writes atomically (the old file stays intact if writing fails).
    bool save(const QString &path) const;

    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // The default when the key is missing or its value is not an integer.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // "1"/"0" or "true"/"false" in any case; anything else gives the default.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    // Adds the section and key at the end when they are new. An empty section
    // or key name is ignored; line breaks in a value are written as blanks.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    // Written as "1" or "0".
    void writeBool(const QString &section, const QString &key, bool value);

    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;
    void eraseSection(const QString &section);
    void deleteKey(const QString &section, const QString &key);

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        QString folded; // the name case-folded: the index key
        QList<Entry> entries;
    };
    // (folded section name, folded key name)
    using EntryId = std::pair<QString, QString>;

    static QString fold(const QString &name);
    const Section *findSection(const QString &name) const;
    Section &sectionFor(const QString &name);
    qsizetype entryIndex(const Section &section, const QString &key) const; // -1 when missing
    // Adds the key at the end of the section; false (and nothing changed) when
    // the section has it already.
    bool appendEntry(Section &section, const QString &key, const QString &value);
    const QString *value(const QString &section, const QString &key) const;

    QList<Section> m_sections;
    QHash<QString, qsizetype> m_sectionAt; // folded name -> position in m_sections
    QHash<EntryId, qsizetype> m_entryAt;   // -> position in the section's entries
};
