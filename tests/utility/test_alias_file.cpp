// The database alias in the server's alias file: which lines go, which stay
// byte for byte, and that a missing file is never created.

#include "utility/AliasFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Gives a marker text when the file cannot be opened, so a missing file fails a comparison visibly
// instead of passing for an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(AliasFile, LinesOfTheAliasGoAndTheNewOneEndsTheFile)
{
    const QString db = u"/srv/pomi/data/data_pomispt.fdb"_s;
    const QByteArray line = "pomispt = /srv/pomi/data/data_pomispt.fdb\n";
    // Compares whole contents, so a changed byte anywhere shows. The name is matched as a
    // lower-cased prefix at the very start of a line: "PomiSpt = ..." and also "POMISPT_OLD = ..."
    // go, while " pomispt" after a blank or "#" stays. A last line without a break gets one before
    // the new line is added.
    const struct
    {
        const char *what;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"empty file", "", line},
        {"other lines kept byte for byte",
         "# aliases\r\nsecurity.db = $(dir_secDb)/security3.fdb\n{\n\tRemoteAccess = false\n}\n",
         "# aliases\r\nsecurity.db = $(dir_secDb)/security3.fdb\n{\n\tRemoteAccess = false\n}\n" + line},
        {"the alias twice ends as one line at the end",
         "pomispt = /old/one.fdb\nemployee = /db/emp.fdb\npomispt=/old/two.fdb\n", "employee = /db/emp.fdb\n" + line},
        {"the prefix compared lower-cased", "PomiSpt = /old.fdb\nPOMISPT_OLD = /older.fdb\nx = 1\n", "x = 1\n" + line},
        {"a line with the alias further in stays", "# pomispt = /commented.fdb\n pomispt = /indented.fdb\n",
         "# pomispt = /commented.fdb\n pomispt = /indented.fdb\n" + line},
        {"no line break at the end", "employee = /db/emp.fdb", "employee = /db/emp.fdb\n" + line},
        {"a last alias line without a line break", "employee = /db/emp.fdb\npomispt = /old.fdb",
         "employee = /db/emp.fdb\n" + line},
    };
    for (const auto &c : cases)
        EXPECT_EQ(withAlias(c.before, u"pomispt"_s, db), c.after) << c.what;
}

TEST(AliasFile, RegisterWritesAnExistingFileOnly)
{
    QTemporaryDir dir;
    const QString conf = dir.filePath(u"databases.conf"_s);

    EXPECT_EQ(registerAlias(conf, u"pomispt"_s, u"/d/a.fdb"_s), AliasOutcome::NoFile);
    EXPECT_FALSE(QFile::exists(conf));

    QFile f(conf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("pomispt = /d/old.fdb\nemployee = /d/emp.fdb\npomispt = /d/older.fdb\n");
    f.close();
    // Set to a mode a newly created file would seldom have, so a rewrite that loses the old
    // permissions is noticed.
    ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    EXPECT_EQ(registerAlias(conf, u"pomispt"_s, u"/d/a.fdb"_s), AliasOutcome::Written);
    EXPECT_EQ(readAll(conf), "employee = /d/emp.fdb\npomispt = /d/a.fdb\n");
    // QFile::permissions() also reports flags for the current user; the mask keeps just the owner,
    // group and other bits that were set above.
    const QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                        | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(conf) & modeBits, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // Again: still one line for the alias.
    EXPECT_EQ(registerAlias(conf, u"pomispt"_s, u"/d/b.fdb"_s), AliasOutcome::Written);
    // Had the second call merely appended, the line with /d/a.fdb would still be here.
    EXPECT_EQ(readAll(conf), "employee = /d/emp.fdb\npomispt = /d/b.fdb\n");
}
