// The operators' statements against a real embedded database: the first
// operator, the login look-up, old cipher passwords, and the list edits.

#include "shell/Operators.h"
#include "store/SettingsCipher.h"
#include "store/uDm.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFew = 1000;

class OperatorsDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        desk.makeStandalone();
        start();
    }

    void start()
    {
        dm = std::make_unique<TDm>(AppPaths(desk.bin()), asker, clock);
        ASSERT_TRUE(dm->DataModuleCreate());
        ops = std::make_unique<Operators>(dm->Database(), dm->install(), kFew);
    }

    QString storedPassword(const QString &name)
    {
        fb::Transaction tr(dm->Database());
        fb::Statement st(tr, u"SELECT USERPWD FROM TB_USERLIST WHERE USERNAME = :N"_s);
        st.set(u"N"_s, name);
        auto rs = st.query();
        return rs.next() ? rs.value(0).toText() : QString();
    }

    void insertRaw(const QString &name, const QString &stored, int level)
    {
        fb::Transaction tr(dm->Database());
        fb::Statement st(tr, u"INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERPWD, USERGRADE) "
                             "VALUES (GEN_ID(GEN_TB_USERLIST_IDNO, 1), :N, :P, :G)"_s);
        st.set(u"N"_s, name).set(u"P"_s, stored).set(u"G"_s, level);
        st.execute();
        tr.commit();
    }

    DeskFolder desk;
    RecordingAsker asker;
    FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(9, 0))};
    std::unique_ptr<TDm> dm;
    std::unique_ptr<Operators> ops;
};

using Outcome = LoginResult::Outcome;

} // namespace

TEST_F(OperatorsDb, EmptyTableOffersTheMasterWithTheInitialPassword)
{
    EXPECT_EQ(ops->loadOperatorNames(), QStringList{u"마스터"_s});
    EXPECT_EQ(ops->loadOperatorNames(), QStringList{u"마스터"_s}); // created once

    const QString stored = storedPassword(u"마스터"_s);
    EXPECT_TRUE(stored.startsWith(u"pbkdf2-sha256$"_s)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(u"first"_s));

    const LoginResult r = ops->login(u"마스터"_s, u"first"_s);
    EXPECT_EQ(r.outcome, Outcome::Ok);
    EXPECT_EQ(r.name, u"마스터"_s);
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(ops->login(u"마스터"_s, u"First"_s).outcome, Outcome::WrongPassword);
}

TEST_F(OperatorsDb, MissingInitialPasswordIsReportedAndCreatesNothing)
{
    desk.writeInstall(u"[Database]\nEmbeddedUser=SYSDBA\nEmbeddedPassword=embedded\n"
                      "[Cipher]\nKeyPhrase=0123456789ABCDEF0123456789ABCDEF\n"_s);
    start();
    try {
        ops->loadOperatorNames();
        FAIL() << "no MissingSetting";
    } catch (const MissingSetting &e) {
        EXPECT_TRUE(e.text().contains(u"[Operator] InitialPassword"_s)) << e.text().toStdString();
    }
    EXPECT_TRUE(ops->list().isEmpty());
}

TEST_F(OperatorsDb, LookUpIsAnExactMatchOfOneRow)
{
    ASSERT_TRUE(ops->add(u"Kim"_s, 2, u"pw1"_s));
    EXPECT_EQ(ops->login(u"kim"_s, u"pw1"_s).outcome, Outcome::NoSuchOperator);
    EXPECT_EQ(ops->login(QString(), QString()).outcome, Outcome::NoSuchOperator);
    EXPECT_EQ(ops->login(u"Kim"_s, u"pw2"_s).outcome, Outcome::WrongPassword);
    const LoginResult ok = ops->login(u"Kim"_s, u"pw1"_s);
    EXPECT_EQ(ok.outcome, Outcome::Ok);
    EXPECT_EQ(ok.level, 2);

    // A name typed in as a parameter, not as statement text.
    EXPECT_EQ(ops->login(u"' OR '1'='1"_s, u"pw1"_s).outcome, Outcome::NoSuchOperator);

    // Two operators of one name: nobody can be told apart, so nobody logs in.
    ASSERT_TRUE(ops->add(u"Kim"_s, 1, u"pw1"_s));
    EXPECT_EQ(ops->login(u"Kim"_s, u"pw1"_s).outcome, Outcome::NoSuchOperator);
}

TEST_F(OperatorsDb, OldCipherPasswordLogsInOnceAndIsReplacedByAHash)
{
    const QString old = EncryptSetting(u"옛암호"_s, dm->install().cipherKeyPhrase());
    insertRaw(u"이순신"_s, old, 2);

    EXPECT_EQ(ops->login(u"이순신"_s, u"틀림"_s).outcome, Outcome::WrongPassword);
    EXPECT_EQ(storedPassword(u"이순신"_s), old);

    EXPECT_EQ(ops->login(u"이순신"_s, u"옛암호"_s).outcome, Outcome::Ok);
    const QString now = storedPassword(u"이순신"_s);
    EXPECT_TRUE(isPasswordHash(now)) << now.toStdString();
    EXPECT_EQ(ops->login(u"이순신"_s, u"옛암호"_s).outcome, Outcome::Ok);
    EXPECT_EQ(storedPassword(u"이순신"_s), now); // a hash is not rewritten
}

TEST_F(OperatorsDb, ListAddUpdateRemove)
{
    EXPECT_FALSE(ops->add(u"무암호"_s, 2, QString()));
    EXPECT_TRUE(ops->list().isEmpty());

    const auto a = ops->add(u"홍길동"_s, 2, u"같은암호"_s);
    const auto b = ops->add(u"김철수"_s, 1, u"같은암호"_s);
    ASSERT_TRUE(a && b);
    EXPECT_NE(storedPassword(u"홍길동"_s), storedPassword(u"김철수"_s));

    QList<OperatorRow> rows = ops->list();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, *a);
    EXPECT_EQ(rows[0].name, u"홍길동"_s);
    EXPECT_EQ(rows[0].level, 2);
    EXPECT_EQ(rows[1].level, 1);

    // No new password: name and level change, the password stays.
    const QString before = storedPassword(u"홍길동"_s);
    ops->update(*a, u"홍길순"_s, 1, QString());
    EXPECT_EQ(storedPassword(u"홍길순"_s), before);
    EXPECT_EQ(ops->login(u"홍길순"_s, u"같은암호"_s).level, 1);

    ops->update(*a, u"홍길순"_s, 1, u"새암호"_s);
    EXPECT_EQ(ops->login(u"홍길순"_s, u"같은암호"_s).outcome, Outcome::WrongPassword);
    EXPECT_EQ(ops->login(u"홍길순"_s, u"새암호"_s).outcome, Outcome::Ok);

    ops->remove(*b);
    rows = ops->list();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id, *a);
}

TEST_F(OperatorsDb, TooLongNameIsADatabaseError)
{
    EXPECT_THROW(ops->add(QString(21, u'가'), 2, u"pw"_s), fb::Error);
    EXPECT_TRUE(ops->list().isEmpty());
}
