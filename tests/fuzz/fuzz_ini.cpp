// The settings reader on arbitrary bytes: what it reads is well formed (names
// trimmed and found again, whatever their case), removing and writing keep
// the indexes right, and a save followed by a load gives back every section,
// key and value (values trimmed, as the reader keeps them).

#include "FuzzChunks.h"

#include "store/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct Key
{
    QString name;
    QString value;
};

struct Section
{
    QString name;
    QList<Key> keys;
};

using Model = QList<Section>;

QString folded(const QString &name)
{
    return name.toCaseFolded();
}

// What the file holds as far as its public reading goes.
Model readAll(const IniFile &ini)
{
    Model model;
    for (const QString &section : ini.sections()) {
        Section s{section, {}};
        for (const QString &key : ini.keys(section))
            s.keys.append({key, ini.readString(section, key)});
        model.append(s);
    }
    return model;
}

void checkAgainst(const IniFile &ini, const Model &model)
{
    const Model read = readAll(ini);
    FUZZ_CHECK(read.size() == model.size());
    for (qsizetype i = 0; i < model.size(); ++i) {
        const Section &s = model.at(i);
        FUZZ_CHECK(read.at(i).name == s.name);
        FUZZ_CHECK(read.at(i).keys.size() == s.keys.size());
        FUZZ_CHECK(ini.hasSection(s.name) && ini.hasSection(folded(s.name)));
        for (qsizetype k = 0; k < s.keys.size(); ++k) {
            const Key &key = s.keys.at(k);
            FUZZ_CHECK(read.at(i).keys.at(k).name == key.name);
            FUZZ_CHECK(read.at(i).keys.at(k).value == key.value);
            FUZZ_CHECK(ini.hasKey(s.name, key.name));
            FUZZ_CHECK(ini.readString(folded(s.name), folded(key.name), QStringLiteral("\x01")) == key.value);
        }
    }
}

// Section and key names are unique by their case-folded form, not empty, trimmed
// and cannot be mistaken for a comment, a header or an assignment when saved.
void checkShape(const Model &model)
{
    QStringList sections;
    for (const Section &s : model) {
        FUZZ_CHECK(!s.name.isEmpty() && s.name == s.name.trimmed());
        FUZZ_CHECK(!s.name.contains(u']') && !s.name.contains(u'\n'));
        FUZZ_CHECK(!sections.contains(folded(s.name)));
        sections.append(folded(s.name));
        QStringList keys;
        for (const Key &k : s.keys) {
            FUZZ_CHECK(!k.name.isEmpty() && k.name == k.name.trimmed());
            FUZZ_CHECK(!k.name.contains(u'=') && !k.name.contains(u'\n'));
            FUZZ_CHECK(!k.name.startsWith(u';') && !k.name.startsWith(u'#') && !k.name.startsWith(u'['));
            FUZZ_CHECK(k.value == k.value.trimmed() && !k.value.contains(u'\n'));
            FUZZ_CHECK(!keys.contains(folded(k.name)));
            keys.append(folded(k.name));
        }
    }
}

// In memory where the system has it: saving syncs the file to disk, which
// would leave the fuzzer a hundred runs a second.
const QTemporaryDir &folder()
{
    static const QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                       ? QStringLiteral("/dev/shm/fuzz_ini-XXXXXX")
                                       : QDir::tempPath() + QStringLiteral("/fuzz_ini-XXXXXX"));
    FUZZ_CHECK(dir.isValid());
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte steers the edits; the rest is the file.
    const uint8_t steer = size > 0 ? data[0] : 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + (size > 0 ? 1 : 0),
                           qsizetype(size > 0 ? size - 1 : 0));
    const QString in = folder().filePath(QStringLiteral("in.ini"));
    const QString out = folder().filePath(QStringLiteral("out.ini"));
    {
        QFile file(in);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(bytes) == bytes.size());
    }

    IniFile ini;
    FUZZ_CHECK(ini.load(in));
    Model model = readAll(ini);
    checkShape(model);
    checkAgainst(ini, model);

    // Removing a key and a section, chosen by the steering byte.
    if (!model.isEmpty()) {
        Section &s = model[qsizetype(steer % model.size())];
        if (!s.keys.isEmpty()) {
            const qsizetype k = qsizetype((steer / 7) % s.keys.size());
            ini.deleteKey(folded(s.name), folded(s.keys.at(k).name));
            s.keys.removeAt(k);
        }
        if (steer & 0x80) {
            const qsizetype at = qsizetype((steer / 3) % model.size());
            ini.eraseSection(model.at(at).name);
            model.removeAt(at);
        }
        checkAgainst(ini, model);
    }

    // A value written over an existing key (or a new one), taken from the file's
    // last line; line breaks become blanks.
    const QString text = QString::fromUtf8(bytes);
    QString value = text.section(u'\n', -1);
    QString section = QStringLiteral("Fuzz");
    QString key = QStringLiteral("Written");
    if (!model.isEmpty() && (steer & 0x40)) {
        const Section &s = model.at(qsizetype(steer % model.size()));
        section = s.name;
        if (!s.keys.isEmpty() && (steer & 0x20))
            key = s.keys.at(0).name;
    }
    ini.writeString(section, key, value);
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    qsizetype at = -1;
    for (qsizetype i = 0; i < model.size(); ++i) {
        if (folded(model.at(i).name) == folded(section))
            at = i;
    }
    if (at < 0) {
        model.append({section, {}});
        at = model.size() - 1;
    }
    Section &target = model[at];
    qsizetype k = -1;
    for (qsizetype i = 0; i < target.keys.size(); ++i) {
        if (folded(target.keys.at(i).name) == folded(key))
            k = i;
    }
    if (k < 0)
        target.keys.append({key, value});
    else
        target.keys[k].value = value;
    checkAgainst(ini, model);

    // Saved and read again: everything survives, the written value trimmed.
    FUZZ_CHECK(ini.save(out));
    QFile saved(out);
    FUZZ_CHECK(saved.open(QIODevice::ReadOnly));
    const QByteArray written = saved.readAll();
    FUZZ_CHECK(!written.startsWith("\xEF\xBB\xBF"));
    for (qsizetype i = 0; i < written.size(); ++i)
        FUZZ_CHECK(written.at(i) != '\n' || (i > 0 && written.at(i - 1) == '\r'));
    FUZZ_CHECK(QString::fromUtf8(written).toUtf8() == written);

    for (Section &s : model) {
        for (Key &entry : s.keys)
            entry.value = entry.value.trimmed();
    }
    IniFile back;
    FUZZ_CHECK(back.load(out));
    checkAgainst(back, model);
    return 0;
}
