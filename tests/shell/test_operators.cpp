// The operators' statements against a real embedded database: the first
// operator, the login look-up, old cipher passwords, and the list edits.

#include "shell/Operators.h"
#include "store/SettingsCipher.h"
#include "store/uDm.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The operator of the level that may do everything.
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};

constexpr int kFew = 1000;

// Gives each test its own desk folder, a TDm opened on it and an Operators working on that TDm's
// database. The two helpers go to TB_USERLIST directly, so a test can see or plant what Operators
// itself does not show.
class OperatorsDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        desk.makeStandalone();
        start();
    }

    // Builds dm first, because ops takes its database and install settings from it. A test that
    // rewrites the install settings calls this again to get both objects made anew. If
    // DataModuleCreate fails, ASSERT_TRUE returns before ops is set, and GoogleTest skips the test
    // body after a fatal failure in SetUp.
    void start()
    {
        dm = std::make_unique<TDm>(AppPaths(desk.bin()), asker, clock);
        ASSERT_TRUE(dm->DataModuleCreate());
        ops = std::make_unique<Operators>(dm->Database(), dm->install(), kFew);
    }

    // Returns the column exactly as stored, hash or old cipher text, or a null string when no row
    // has the name.
    QString storedPassword(const QString &name)
    {
        fb::Transaction tr(dm->Database());
        fb::Statement st(tr, u"SELECT USERPWD FROM TB_USERLIST WHERE USERNAME = :N"_s);
        st.set(u"N"_s, name);
        auto rs = st.query();
        return rs.next() ? rs.value(0).toText() : QString();
    }

    // Bypasses the rights check, the name check and the hashing of Operators::add. The password
    // text goes in as given, which lets a test plant cipher text or copy another row's hash.
    void insertRaw(const QString &name, const QString &stored, int level)
    {
        fb::Transaction tr(dm->Database());
        fb::Statement st(tr, u"INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERPWD, USERGRADE) "
                             "VALUES (GEN_ID(GEN_TB_USERLIST_IDNO, 1), :N, :P, :G)"_s);
        st.set(u"N"_s, name).set(u"P"_s, stored).set(u"G"_s, level);
        st.execute();
        // Until the commit, the transactions Operators uses would not see the row.
        tr.commit();
    }

    DeskFolder desk;
    RecordingAsker asker;
    FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(9, 0))};
    // Members are destroyed in reverse order, so ops goes before the dm whose database it works
    // on, and dm before the desk folder.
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
    // The prefix marks the stored form as a hash; the next check makes sure the plain initial
    // password is not part of it.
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
    // Leaves out the [Operator] section. The settings are taken up when dm is built, hence the
    // second start().
    desk.writeInstall(u"[Database]\nEmbeddedUser=SYSDBA\nEmbeddedPassword=embedded\n"
                      "[Cipher]\nKeyPhrase=0123456789ABCDEF0123456789ABCDEF\n"_s);
    start();
    try {
        ops->loadOperatorNames();
        // Reached only when nothing was thrown. The message must name both section and key, so
        // that the reader knows what to fill in.
        FAIL() << "no MissingSetting";
    } catch (const MissingSetting &e) {
        EXPECT_TRUE(e.text().contains(u"[Operator] InitialPassword"_s)) << e.text().toStdString();
    }
    EXPECT_TRUE(ops->list().isEmpty());
}

TEST_F(OperatorsDb, LookUpIsAnExactMatchOfOneRow)
{
    ASSERT_TRUE(ops->add(u"Kim"_s, 2, u"pw1"_s, kManager));
    // Case counts in names: "kim" does not find "Kim".
    EXPECT_EQ(ops->login(u"kim"_s, u"pw1"_s).outcome, Outcome::NoSuchOperator);
    EXPECT_EQ(ops->login(QString(), QString()).outcome, Outcome::NoSuchOperator);
    EXPECT_EQ(ops->login(u"Kim"_s, u"pw2"_s).outcome, Outcome::WrongPassword);
    const LoginResult ok = ops->login(u"Kim"_s, u"pw1"_s);
    EXPECT_EQ(ok.outcome, Outcome::Ok);
    EXPECT_EQ(ok.level, 2);

    // A name typed in as a parameter, not as statement text.
    EXPECT_EQ(ops->login(u"' OR '1'='1"_s, u"pw1"_s).outcome, Outcome::NoSuchOperator);

    // Two operators of one name (a database from before names were unique):
    // nobody can be told apart, so nobody logs in.
    fb::runScript(dm->Database(), u"ALTER TABLE TB_USERLIST DROP CONSTRAINT UQ_USERLIST_USERNAME"_s);
    // The second row gets a copy of the first one's hash, so "pw1" would fit either. The refusal
    // therefore comes from finding two rows, not from the password. The insert is possible only
    // with the unique constraint gone.
    insertRaw(u"Kim"_s, storedPassword(u"Kim"_s), 1);
    EXPECT_EQ(ops->login(u"Kim"_s, u"pw1"_s).outcome, Outcome::NoSuchOperator);
}

TEST_F(OperatorsDb, OldCipherPasswordLogsInOnceAndIsReplacedByAHash)
{
    // Encrypted with the key phrase of the same install settings that ops was given, so login can
    // read it back.
    const QString old = EncryptSetting(u"옛암호"_s, dm->install().cipherKeyPhrase());
    insertRaw(u"이순신"_s, old, 2);

    EXPECT_EQ(ops->login(u"이순신"_s, u"틀림"_s).outcome, Outcome::WrongPassword);
    // A failed login must leave the old text alone; replacing it is tied to a password that was
    // proved right.
    EXPECT_EQ(storedPassword(u"이순신"_s), old);

    EXPECT_EQ(ops->login(u"이순신"_s, u"옛암호"_s).outcome, Outcome::Ok);
    const QString now = storedPassword(u"이순신"_s);
    EXPECT_TRUE(isPasswordHash(now)) << now.toStdString();
    // The second login goes through the new hash, which shows that it was made from the same
    // password.
    EXPECT_EQ(ops->login(u"이순신"_s, u"옛암호"_s).outcome, Outcome::Ok);
    EXPECT_EQ(storedPassword(u"이순신"_s), now); // a hash is not rewritten
}

TEST_F(OperatorsDb, ListAddUpdateRemove)
{
    // Without a password add returns an empty result instead of throwing, and writes no row.
    EXPECT_FALSE(ops->add(u"무암호"_s, 2, QString(), kManager));
    EXPECT_TRUE(ops->list().isEmpty());

    const auto a = ops->add(u"홍길동"_s, 2, u"같은암호"_s, kManager);
    const auto b = ops->add(u"김철수"_s, 1, u"같은암호"_s, kManager);
    // Both ids are dereferenced below, so stop here if either is missing.
    ASSERT_TRUE(a && b);
    // Equal passwords must not give equal stored texts, or the table would show who shares one.
    EXPECT_NE(storedPassword(u"홍길동"_s), storedPassword(u"김철수"_s));

    QList<OperatorRow> rows = ops->list();
    ASSERT_EQ(rows.size(), 2);
    // The first one added comes first. Sorted by name, 김철수 would precede 홍길동.
    EXPECT_EQ(rows[0].id, *a);
    EXPECT_EQ(rows[0].name, u"홍길동"_s);
    EXPECT_EQ(rows[0].level, 2);
    EXPECT_EQ(rows[1].level, 1);

    // No new password: name and level change, the password stays.
    const QString before = storedPassword(u"홍길동"_s);
    ops->update(*a, u"홍길순"_s, 1, QString(), kManager);
    EXPECT_EQ(storedPassword(u"홍길순"_s), before);
    EXPECT_EQ(ops->login(u"홍길순"_s, u"같은암호"_s).level, 1);

    ops->update(*a, u"홍길순"_s, 1, u"새암호"_s, kManager);
    EXPECT_EQ(ops->login(u"홍길순"_s, u"같은암호"_s).outcome, Outcome::WrongPassword);
    EXPECT_EQ(ops->login(u"홍길순"_s, u"새암호"_s).outcome, Outcome::Ok);

    ops->remove(*b, kManager);
    rows = ops->list();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id, *a);
}

TEST_F(OperatorsDb, TooLongNameIsADatabaseError)
{
    // Twenty-one Hangul syllables are more than the name may hold. The name is not cut to fit: the
    // error reaches the caller and no row remains.
    EXPECT_THROW(ops->add(QString(21, u'가'), 2, u"pw"_s, kManager), fb::Error);
    EXPECT_TRUE(ops->list().isEmpty());
}

TEST_F(OperatorsDb, ANameAnotherOperatorHasIsRefusedBeforeAnythingIsStored)
{
    ops->loadOperatorNames(); // "마스터", level 1
    const auto hong = ops->add(u"홍길동"_s, 2, u"hong"_s, kManager);
    ASSERT_TRUE(hong);
    const TLogInInfo self{u"홍길동"_s, 2, true};
    const QString hongPassword = storedPassword(u"홍길동"_s);

    // The login compares names with trailing blanks aside, and so does the check.
    for (const QString &taken : {u"마스터"_s, u"마스터 "_s}) {
        // A plain try instead of EXPECT_THROW, because the message is checked as well. ADD_FAILURE
        // does not return, so the second spelling is still tried.
        try {
            ops->update(*hong, taken, 2, u"새암호"_s, self);
            ADD_FAILURE() << "renamed to " << taken.toStdString();
        } catch (const fb::Error &e) {
            EXPECT_EQ(e.text(), u"이미 등록된 관리자 이름입니다."_s);
        }
        EXPECT_THROW(ops->add(taken, 2, u"pw"_s, kManager), fb::Error);
    }
    QList<OperatorRow> rows = ops->list();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].name, u"홍길동"_s);
    // The refused update also carried a new password. The unchanged text shows that the name is
    // checked before any part of the row is written.
    EXPECT_EQ(storedPassword(u"홍길동"_s), hongPassword);
    // Had a second 마스터 slipped in, this login would find two rows and end in NoSuchOperator.
    EXPECT_EQ(ops->login(u"마스터"_s, u"first"_s).outcome, Outcome::Ok);

    // Keeping one's own name is no clash.
    ops->update(*hong, u"홍길동"_s, 2, u"새암호"_s, self);
    EXPECT_EQ(ops->login(u"홍길동"_s, u"새암호"_s).outcome, Outcome::Ok);
}

TEST_F(OperatorsDb, OnlyLevelOneManagesOperatorsOthersChangeTheirOwnRowButNotItsLevel)
{
    ops->loadOperatorNames();
    // loadOperatorNames has just created the master in an empty table, so the first row is his.
    const int master = ops->list().front().id;
    const auto hong = ops->add(u"홍길동"_s, 2, u"hong"_s, kManager);
    ASSERT_TRUE(hong);
    const TLogInInfo hongIn{u"홍길동"_s, 2, true};
    const TLogInInfo nobody; // level 3 before anyone logged in

    // Each change is held as a function and runs only in the loop below, where the exception can
    // be caught and reported under its name.
    const struct
    {
        const char *what;
        std::function<void()> change;
    } refused[] = {
        {"add by level 2", [&] { ops->add(u"새직원"_s, 2, u"pw"_s, hongIn); }},
        {"add by nobody", [&] { ops->add(u"새직원"_s, 2, u"pw"_s, nobody); }},
        {"delete by level 2", [&] { ops->remove(master, hongIn); }},
        {"delete itself by level 2", [&] { ops->remove(*hong, hongIn); }},
        {"rename another", [&] { ops->update(master, u"마스터2"_s, 1, u"pw"_s, hongIn); }},
        {"raise its own level", [&] { ops->update(*hong, u"홍길동"_s, 1, QString(), hongIn); }},
        {"edit itself by nobody", [&] { ops->update(*hong, u"홍길동"_s, 2, u"pw"_s, nobody); }},
    };
    for (const auto &r : refused) {
        EXPECT_THROW(r.change(), NoRightError) << r.what;
        // The attempts run one after another on the same database, so the full state is compared
        // after each. The two logins cover the passwords, which the row list checks do not.
        const QList<OperatorRow> rows = ops->list();
        ASSERT_EQ(rows.size(), 2) << r.what;
        EXPECT_EQ(rows[0].name, u"마스터"_s) << r.what;
        EXPECT_EQ(rows[1].name, u"홍길동"_s) << r.what;
        EXPECT_EQ(rows[1].level, 2) << r.what;
        EXPECT_EQ(ops->login(u"마스터"_s, u"first"_s).outcome, Outcome::Ok) << r.what;
        EXPECT_EQ(ops->login(u"홍길동"_s, u"hong"_s).outcome, Outcome::Ok) << r.what;
    }

    // Its own row, same level: name and password change.
    ops->update(*hong, u"홍길순"_s, 2, u"새암호"_s, hongIn);
    // The new name and password work at once, and the level is still 2.
    EXPECT_EQ(ops->login(u"홍길순"_s, u"새암호"_s).level, 2);
    // Level 1 manages everyone.
    ops->update(*hong, u"홍길순"_s, 1, QString(), kManager);
    ops->remove(*hong, kManager);
    // Only the master is left.
    EXPECT_EQ(ops->list().size(), 1);
}
