// The Firebird client classes against a real embedded database.

#include "store/FbClient.h"
#include "support/EmbeddedDbTest.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using FbClient = EmbeddedDbTest;

} // namespace

TEST_F(FbClient, ValuesOfEveryKindRoundTrip)
{
    // Quotes of both kinds, a semicolon and SQL words: the name survives only if it travels as a
    // bound value and is not pasted into the statement.
    const QString name = u"O'Brien \"김철수\"; DROP TABLE TB_CUSTOMER"_s;
    const QDateTime when(QDate(2026, 12, 16), QTime(9, 30, 15, 250));
    // 100,000 bytes are more than the 65,535 a single blob segment can hold, so the picture has to
    // be written and read back in pieces.
    QByteArray photo(100000, '\0');
    // Multiplying by 7 runs through all 256 byte values before repeating, zero included; index 37
    // gives 259, stored as 3. A lost or shifted piece, or text handling that stops at a zero byte,
    // would show.
    for (int i = 0; i < photo.size(); ++i)
        photo[i] = char(i * 7);
    {
        fb::Transaction tr(db);
        fb::Statement ins(tr, u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, TOTAMOUNT, MISUPAY, BIRTHDAY, "
                              "DORMTIME, NAI, MEMO1, HP) VALUES (:id, :name, :tot, :misu, :birth, :dorm, :nai, :memo, :hp)"_s);
        ins.set(u"id"_s, 1).set(u"name"_s, name).set(u"tot"_s, Money::fromRaw(12345678)); // 1,234.5678
        ins.set(u"misu"_s, Money::fromUnits(-3)).set(u"birth"_s, QDate(1990, 2, 28)).set(u"dorm"_s, when);
        // An empty fb::Value binds NULL. The memo of 3000 Hangul syllables takes 9000 bytes in
        // UTF-8, so a length counted in characters where bytes are meant would cut it.
        ins.set(u"nai"_s, fb::Value()).set(u"memo"_s, QString(3000, u'가')).set(u"hp"_s, u"010-1234-5678"_s);
        EXPECT_EQ(ins.execute(), 1);
        fb::Statement img(tr, u"INSERT INTO TB_IMAGES (IMAGEID, IMGCUSTID, IMAGE) VALUES (1, 1, :img)"_s);
        img.set(u"img"_s, photo).execute();
        fb::Statement pg(tr, u"INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSTARTTIME) VALUES (1, :t)"_s);
        pg.set(u"t"_s, QTime(6, 0)).execute();
        tr.commit();
    }
    fb::Transaction tr(db);
    fb::Statement sel(tr, u"SELECT CUSTNAME, TOTAMOUNT, MISUPAY, BIRTHDAY, DORMTIME, NAI, MEMO1, DORMANCY, BSL, "
                          "(SELECT IMAGE FROM TB_IMAGES WHERE IMGCUSTID = C.CUSTOMERIDNO) AS PIC, "
                          "(SELECT PGSTARTTIME FROM TB_PROGSALES) AS T "
                          "FROM TB_CUSTOMER C WHERE CUSTNAME = :name"_s);
    // Searching by the same awkward name also checks that it binds equally well in a WHERE clause.
    sel.set(u"name"_s, name);
    auto rs = sel.query();
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.value(u"CUSTNAME"_s).toText(), name);
    EXPECT_EQ(rs.value(u"TOTAMOUNT"_s).toMoney().raw(), 12345678);
    EXPECT_EQ(rs.value(u"MISUPAY"_s).toMoney(), Money::fromUnits(-3));
    EXPECT_EQ(rs.value(u"BIRTHDAY"_s).toDate(), QDate(1990, 2, 28));
    EXPECT_EQ(rs.value(u"DORMTIME"_s).toDateTime(), when);
    EXPECT_TRUE(rs.value(u"NAI"_s).isNull());
    EXPECT_EQ(rs.value(u"MEMO1"_s).toText(), QString(3000, u'가'));
    // The INSERT named neither DORMANCY nor BSL: the first must read as 0, the second as NULL.
    EXPECT_EQ(rs.value(u"DORMANCY"_s).toInt(), 0);
    EXPECT_TRUE(rs.value(u"BSL"_s).isNull());
    EXPECT_EQ(rs.value(u"PIC"_s).toBytes(), photo);
    EXPECT_EQ(rs.value(u"T"_s).toTime(), QTime(6, 0));
    EXPECT_FALSE(rs.next());
}

TEST_F(FbClient, ErrorsCarryTheStatusAndAreClassified)
{
    fb::Transaction tr(db);
    tr.execute(u"INSERT INTO TB_USERLIST (USERIDNO, USERNAME) VALUES (1, 'a')"_s);
    try {
        // Repeats the key 1 under another name, so the primary key is what refuses it. The
        // transaction stays usable after the error and is used again below.
        tr.execute(u"INSERT INTO TB_USERLIST (USERIDNO, USERNAME) VALUES (1, 'b')"_s);
        FAIL() << "duplicate key accepted";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.isUniqueViolation());
        EXPECT_FALSE(e.isLostConnection());
        EXPECT_FALSE(e.isLockConflict());
        // SQLSTATE 23000 is the standard's class for integrity constraint violations.
        EXPECT_EQ(e.sqlState(), u"23000"_s);
        EXPECT_TRUE(e.text().contains(u"PK_USERLIST"_s)) << e.text().toStdString();
    }
    try {
        // The constructor prepares the statement, so an unknown column is reported here, before
        // anything is executed.
        fb::Statement st(tr, u"SELECT NO_SUCH_COLUMN FROM TB_USERLIST"_s);
        FAIL() << "bad statement prepared";
    } catch (const fb::Error &e) {
        EXPECT_FALSE(e.codes().empty());
        EXPECT_TRUE(e.text().contains(u"NO_SUCH_COLUMN"_s));
    }
    // The statement knows only :a. Setting a name it does not have must throw, as a misspelled
    // parameter would otherwise go unnoticed.
    EXPECT_THROW(fb::Statement(tr, u"SELECT 1 FROM RDB$DATABASE WHERE 1 = :a"_s).set(u"b"_s, 1), fb::Error);
}

TEST_F(FbClient, OpeningAMissingFileNamesIt)
{
    // Even the folder is absent, so the open cannot succeed by creating a file.
    const QString missing = dir.filePath(u"none/nothing.fdb"_s);
    try {
        fb::Attachment::open(embeddedParams(missing));
        FAIL();
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.text().contains(u'"' + missing + u'"'));
        // The stage tells a connection that was never made from one that dropped later; the latter
        // is what isLostConnection stands for, so it must be false here.
        EXPECT_EQ(e.stage(), fb::Error::Stage::Connect);
        EXPECT_FALSE(e.isLostConnection());
    }
}

TEST_F(FbClient, UncommittedTransactionRollsBack)
{
    {
        // Leaving the block destroys the transaction without a commit, which must undo the insert.
        // The count is then taken in a new transaction.
        fb::Transaction tr(db);
        tr.execute(u"INSERT INTO TB_CALLLIST (CALLIDNO, TEL) VALUES (1, '0212345678')"_s);
    }
    fb::Transaction tr(db);
    fb::Statement st(tr, u"SELECT COUNT(*) FROM TB_CALLLIST"_s);
    auto rs = st.query();
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.value(0).toInt(), 0);
}

TEST_F(FbClient, ScriptIsAllOrNothing)
{
    // The first text holds a semicolon and the second a doubled quote, so the script must not be
    // split inside a literal. The third row repeats the key of the first and makes the whole
    // script fail.
    const QString script = u"INSERT INTO TB_ZIPCODE (NUM, JUSO1) VALUES (1, '서울; 종로구');\n"
                           "INSERT INTO TB_ZIPCODE (NUM, JUSO1) VALUES (2, 'it''s');\n"
                           "INSERT INTO TB_ZIPCODE (NUM, JUSO1) VALUES (1, 'duplicate key');\n"_s;
    EXPECT_THROW(fb::runScript(db, script), fb::Error);
    // Each count uses a new transaction, so it sees only what runScript committed: 0 after the
    // failed script, 3 after the good one.
    auto count = [&] {
        fb::Transaction tr(db);
        fb::Statement st(tr, u"SELECT COUNT(*) FROM TB_ZIPCODE"_s);
        auto rs = st.query();
        rs.next();
        return rs.value(0).toInt();
    };
    EXPECT_EQ(count(), 0);

    QString good = script;
    // Only the third row changes, from key 1 to key 3, so the same two tricky literals run again,
    // this time to success.
    good.replace(u"VALUES (1, 'duplicate key')"_s, u"VALUES (3, 'third')"_s);
    fb::runScript(db, good);
    EXPECT_EQ(count(), 3);
    fb::Transaction tr(db);
    fb::Statement st(tr, u"SELECT JUSO1 FROM TB_ZIPCODE WHERE NUM = 1"_s);
    auto rs = st.query();
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.value(0).toText(), u"서울; 종로구"_s);
}

// The page buffers asked for an embedded database are the engine's, which
// takes them from the database's configuration, not from the buffers of the
// attachment alone.
TEST(FbClientCache, AnEmbeddedDatabaseGetsThePageBuffersAsked)
{
    QTemporaryDir dir;
    fb::ConnectParams params = makeEmbeddedDatabase(dir);
    // Has to be set before the attachment is opened, since the buffers are asked for while
    // connecting.
    params.cachePages = 3000;
    fb::Attachment db = fb::Attachment::open(params);
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    // MON$DATABASE has a single row, and the value is read from the engine itself instead of from
    // the parameters passed in.
    fb::Statement st(tr, u"SELECT MON$PAGE_BUFFERS FROM MON$DATABASE"_s);
    EXPECT_EQ((*st.executeReturning())[0].toInt(), 3000);
}

TEST_F(FbClient, GeneratorsStepAndRefuseOddNames)
{
    fb::Transaction tr(db);
    EXPECT_EQ(fb::generatorValue(tr, u"GEN_TB_CUSTOMER_IDNO"_s), 1);
    EXPECT_EQ(fb::generatorValue(tr, u"GEN_TB_CUSTOMER_IDNO"_s), 2);
    // A step of 0 reads the generator without moving it, so the value is still the 2 of the call
    // before.
    EXPECT_EQ(fb::generatorValue(tr, u"GEN_TB_CUSTOMER_IDNO"_s, 0), 2);
    EXPECT_EQ(fb::generatorValue(tr, u"GEN_DATA_VERSION"_s, 0), kNewestStructureVersion);
    // SQL takes a generator's name as an identifier, not as a bound value. Pasted into a GEN_ID
    // call, this one would close the call and bring its own SQL along, so it must be refused.
    EXPECT_THROW(fb::generatorValue(tr, u"GEN_X, 1) FROM RDB$DATABASE; --"_s), fb::Error);
}

TEST_F(FbClient, NoWaitTransactionMeetsALockedRowAtOnce)
{
    fb::Attachment other = fb::Attachment::open(embeddedParams(db.database()));
    fb::runScript(db, u"INSERT INTO TB_SALESCODE (SYMDCODE, SQTY) VALUES ('2026-12-16', 1)"_s);
    // Stays open to the end of the test and so keeps the row locked by its uncommitted update.
    fb::Transaction holder(db);
    holder.execute(u"UPDATE TB_SALESCODE SET SQTY = SQTY + 1"_s);

    // With a waiting transaction the test would hang, because the holder is in the same thread and
    // could not release the lock meanwhile.
    fb::Transaction tr(other, fb::TxOptions::noWait());
    try {
        // WITH LOCK takes the lock as the row is fetched, so the try block has to cover next() as
        // well as the query.
        fb::Statement st(tr, u"SELECT SQTY FROM TB_SALESCODE WITH LOCK"_s);
        auto rs = st.query();
        rs.next();
        FAIL() << "row lock granted twice";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.isLockConflict()) << e.text().toStdString();
        EXPECT_FALSE(e.isLostConnection());
    }
}

TEST_F(FbClient, TextWithAnUnpairedSurrogateIsRefusedWhereItIsBound)
{
    const QString kRefused = u"입력한 글자 중 저장할 수 없는 문자가 있습니다."_s;
    // A QString may hold half of a UTF-16 pair, but such a half has no valid UTF-8 form. The cases
    // put it at the end, at the start, in the middle and in reversed order.
    const QString broken[] = {
        u"김"_s + QChar(0xD800),                   // high half at the end
        QChar(0xDC00) + u"철수"_s,                 // low half alone
        u"a"_s + QChar(0xD83D) + u"b"_s,           // high half before an ordinary letter
        QString() + QChar(0xDE00) + QChar(0xD83D), // the halves of a pair in the wrong order
    };
    fb::Transaction tr(db);
    fb::Statement ins(tr, u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME) VALUES (:id, :name)"_s);
    for (const QString &text : broken) {
        try {
            ins.set(u"name"_s, text);
            // ADD_FAILURE lets the remaining texts run, where FAIL would leave the test at the
            // first one accepted.
            ADD_FAILURE() << "set took " << text.size() << " code units";
        } catch (const fb::Error &e) {
            EXPECT_EQ(e.text(), kRefused);
        }
        try {
            // Binding by position must apply the same check as set by name, or it would be a way
            // round it.
            ins.bind(1, text);
            ADD_FAILURE() << "bind took " << text.size() << " code units";
        } catch (const fb::Error &e) {
            EXPECT_EQ(e.text(), kRefused);
        }
    }

    // A whole pair is an ordinary character and is stored as it is.
    const QString emoji = u"김철수 😀"_s;
    // The statement that refused eight bindings must still work. The emoji is D83D followed by
    // DE00, the same halves that were refused in the opposite order.
    ins.set(u"id"_s, 1).set(u"name"_s, emoji);
    EXPECT_EQ(ins.execute(), 1);
    fb::Statement sel(tr, u"SELECT CUSTNAME FROM TB_CUSTOMER"_s);
    auto rs = sel.query();
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.value(0).toText(), emoji);
    EXPECT_FALSE(rs.next());
}

// Statements are kept prepared per connection and taken again by their text.
TEST_F(FbClient, KeptStatementsServeAgainAcrossTransactions)
{
    fb::runScript(db, u"INSERT INTO TB_ZIPCODE (NUM, JUSO1) VALUES (1, 'one');\n"
                      "INSERT INTO TB_ZIPCODE (NUM, JUSO1) VALUES (2, 'two');\n"_s);
    const QString read = u"SELECT JUSO1 FROM TB_ZIPCODE WHERE NUM = :num"_s;
    // The statement is destroyed when the lambda returns, so the next call with this text can take
    // it again. "-" stands for no row.
    auto juso = [&](fb::Transaction &tr, int num) {
        fb::Statement st(tr, read);
        st.set(u"num"_s, num);
        auto row = st.executeReturning();
        return row ? (*row)[0].toText() : u"-"_s;
    };
    // Number 3 finds nothing and is followed by number 1 in the next round: neither an old
    // parameter nor an old end of data may stick to a kept statement, even in a new transaction.
    for (int round = 0; round < 3; ++round) {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        EXPECT_EQ(juso(tr, 1), u"one"_s);
        EXPECT_EQ(juso(tr, 2), u"two"_s);
        EXPECT_EQ(juso(tr, 3), u"-"_s);
        tr.commit();
    }
    // The same text twice at once: the second is prepared on its own.
    {
        fb::Transaction tr(db);
        fb::Statement outer(tr, u"SELECT NUM FROM TB_ZIPCODE ORDER BY NUM"_s);
        auto rs = outer.query();
        QStringList seen;
        while (rs.next()) {
            // The outer cursor is still open on the same text. If both shared one prepared
            // statement, the inner query would disturb the outer one; "1/1" and "2/1" show the
            // outer moving on while each inner starts at the first row.
            fb::Statement inner(tr, u"SELECT NUM FROM TB_ZIPCODE ORDER BY NUM"_s);
            auto again = inner.query();
            again.next();
            seen << u"%1/%2"_s.arg(rs.value(0).toInt()).arg(again.value(0).toInt());
        }
        EXPECT_EQ(seen, (QStringList{u"1/1"_s, u"2/1"_s}));
    }
    // More texts than are kept: each still runs.
    {
        fb::Transaction tr(db);
        // The number is part of the text, so these are 150 different statements. The result is i
        // plus the NUM of 1, so the last gives 149 + 1 = 150 and a mixed-up statement would show.
        for (int i = 0; i < 150; ++i) {
            fb::Statement st(tr, u"SELECT %1 + NUM FROM TB_ZIPCODE WHERE NUM = 1"_s.arg(i));
            EXPECT_EQ((*st.executeReturning())[0].toInt(), i + 1);
        }
    }
    // A cursor left open by an error does not spoil the next use.
    {
        fb::Transaction tr(db);
        // The unknown name throws after the statement has been taken, so it is given up during
        // unwinding. The next call uses the same text and must find it usable.
        EXPECT_THROW(
            {
                fb::Statement st(tr, read);
                st.set(u"nothere"_s, 1);
            },
            fb::Error);
        EXPECT_EQ(juso(tr, 2), u"two"_s);
    }
}

// A change of the structure is not held up by the statements kept for the
// tables it changes, on this connection or on another one.
TEST_F(FbClient, KeptStatementsGiveWayToStructureChanges)
{
    fb::runScript(db, u"CREATE TABLE T_KEPT (ID INTEGER, TXT VARCHAR(10))"_s);
    fb::runScript(db, u"INSERT INTO T_KEPT VALUES (1, 'a')"_s);
    fb::Attachment other = fb::Attachment::open(embeddedParams(db.database()));
    // The star makes the column count follow the table, so a statement still prepared for the old
    // structure would show by its number of columns.
    const QString read = u"SELECT * FROM T_KEPT"_s;
    // Besides counting, each call leaves a kept statement for T_KEPT on the given connection,
    // which is what the structure changes have to get past. The result of next() does not matter,
    // as an empty table has columns too.
    auto columns = [&](fb::Attachment &att) {
        fb::Transaction tr(att, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, read);
        auto rs = st.query();
        rs.next();
        return rs.columnNames().size();
    };
    EXPECT_EQ(columns(db), 2);
    EXPECT_EQ(columns(other), 2);

    // Another connection keeps its statement while this one adds a trigger,
    // a column, and replaces the table.
    {
        fb::Transaction tr(db);
        tr.execute(u"CREATE TRIGGER T_KEPT_BI FOR T_KEPT BEFORE INSERT AS BEGIN NEW.TXT = 'trg'; END"_s);
        tr.commit();
    }
    fb::runScript(db, u"ALTER TABLE T_KEPT ADD EXTRA INTEGER"_s);
    EXPECT_EQ(columns(db), 3);
    {
        // The other connection last used the table before the trigger existed. Its insert gives no
        // TXT, so finding 'trg' afterwards proves that the trigger took effect there.
        fb::Transaction tr(other);
        fb::Statement st(tr, u"INSERT INTO T_KEPT (ID) VALUES (2)"_s);
        st.execute();
        tr.commit();
    }
    {
        fb::Transaction tr(db);
        fb::Statement st(tr, u"SELECT TXT FROM T_KEPT WHERE ID = 2"_s);
        EXPECT_EQ((*st.executeReturning())[0].toText(), u"trg"_s);
    }
    other.close();
    fb::runScript(db, u"DROP TABLE T_KEPT"_s);
    fb::runScript(db, u"CREATE TABLE T_KEPT (ID INTEGER)"_s);
    // One column instead of three: the statement kept for the dropped table must not serve the new
    // one of the same name.
    EXPECT_EQ(columns(db), 1);
}

// The connection can go at any moment of a statement, also after the row went
// in and before the client asked how many rows it changed: that is a lost
// connection, not an INSERT that gave no id.
TEST(FbClientLost, ALostConnectionRightAfterAnInsertReturningIsTheLostConnection)
{
    QTemporaryDir dir;
    const fb::ConnectParams params = makeEmbeddedDatabase(dir);
    fb::Attachment desk = fb::Attachment::open(params);
    fb::Attachment admin = fb::Attachment::open(params);
    // The hook outlives this test's variables and refers to admin, so it must be cleared before
    // admin is destroyed.
    fb::detail::afterExecuteHook() = [&] {
        fb::runScript(admin, u"DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                             "AND MON$SYSTEM_FLAG = 0"_s);
    };
    // Declared outside the try block so that the result can be checked after the hook is cleared,
    // also when nothing was thrown.
    bool lost = false;
    try {
        fb::Transaction tr(desk);
        fb::Statement st(tr, u"INSERT INTO TB_SALES (SALESIDNO, SALECODE) VALUES (1, 'S1') RETURNING SALESIDNO"_s);
        const auto row = st.executeReturning();
        // FAIL would return from the test here and leave the hook set for later tests; ADD_FAILURE
        // goes on to the line that clears it.
        ADD_FAILURE() << "no error; a row came back: " << row.has_value();
    } catch (const fb::Error &e) {
        lost = e.isLostConnection();
        EXPECT_TRUE(lost) << e.what();
    }
    fb::detail::afterExecuteHook() = nullptr;
    EXPECT_TRUE(lost);
}
