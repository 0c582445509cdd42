/*
 * Creates the desk's Firebird database and brings an older one up to date in numbered steps. The
 * creation script in the resources is the yardstick: checkSchema compares a database with it, and
 * the report index step copies its statements. upgradeSchema walks schemaSteps upward, while
 * createDatabase builds the newest structure and walks them back down; the version is kept in the
 * sequence GEN_DATA_VERSION. Several desks may upgrade at once, so the steps after the first look
 * into the catalogue before they work, and steps 3 to 5 look again after a failure. Each catch
 * passes a lost connection on.
 */
#include "store/Schema.h"

#include "store/SqlText.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

// Q_INIT_RESOURCE must be used outside a namespace, so this is a plain static function and not one
// of the helpers in the unnamed namespace.
static void initSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

QString creationScript()
{
    initSchemaResource();
    QFile f(u":/schema/pomispt.sql"_s);
    if (!f.open(QIODevice::ReadOnly))
        throw fb::Error(u"데이터베이스 생성 스크립트를 읽을 수 없습니다."_s);
    return QString::fromUtf8(f.readAll());
}

namespace {

// Splits the body of a CREATE TABLE at the commas that stand outside brackets.
QStringList topLevelItems(const QString &body)
{
    QStringList items;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        // Brackets raise the depth: in "A NUMERIC(18,4), B INTEGER" the comma inside (18,4) is at
        // depth 1 and stays, the one after it splits, and two items result.
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (c == u',' && depth == 0) {
            items << body.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    items << body.mid(start).trimmed();
    return items;
}

// Comments go first because a comma or bracket in one would upset topLevelItems, and one ahead of
// CREATE would defeat the anchored patterns. The line break stays, so the words on either side
// remain apart.
QString stripLineComments(const QString &statement)
{
    static const QRegularExpression comment(u"--[^\n]*"_s);
    return QString(statement).remove(comment);
}

} // namespace

// Works out tables, columns and generators from the script's text alone, without a server. Names
// are put in upper case, as Firebird stores unquoted names, so that they compare equal with the
// catalogue's. Statements that match neither pattern are passed over.
SchemaShape shapeOfScript(const QString &script)
{
    static const QRegularExpression createTable(u"^\\s*CREATE\\s+TABLE\\s+(\\w+)\\s*\\((.*)\\)\\s*$"_s,
                                                QRegularExpression::CaseInsensitiveOption
                                                    | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression createGenerator(u"^\\s*CREATE\\s+(SEQUENCE|GENERATOR)\\s+(\\w+)"_s,
                                                    QRegularExpression::CaseInsensitiveOption);
    // An item that starts with one of these words is a table constraint; in the others the first
    // word is the column's name, so "ID INTEGER NOT NULL" yields ID.
    static const QStringList notColumns{u"CONSTRAINT"_s, u"PRIMARY"_s, u"UNIQUE"_s, u"FOREIGN"_s, u"CHECK"_s};
    SchemaShape shape;
    for (const QString &raw : splitSqlScript(script)) {
        const QString statement = stripLineComments(raw);
        if (auto m = createTable.match(statement); m.hasMatch()) {
            QStringList columns;
            for (const QString &item : topLevelItems(m.captured(2))) {
                const QString first = item.section(QRegularExpression(u"\\s+"_s), 0, 0).toUpper();
                if (!first.isEmpty() && !notColumns.contains(first))
                    columns << first;
            }
            shape.tables.insert(m.captured(1).toUpper(), columns);
        } else if (auto g = createGenerator.match(statement); g.hasMatch()) {
            shape.generators << g.captured(2).toUpper();
        }
    }
    return shape;
}

// Reads the same shape from the system tables, leaving out the server's own objects. TRIM removes
// the blanks that pad catalogue names. RDB$RELATIONS lists views too, so they appear among the
// tables; checkSchema is not disturbed, as it looks up only names the script has.
SchemaShape shapeOfDatabase(const fb::Attachment &db)
{
    SchemaShape shape;
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    {
        fb::Statement st(tr, u"SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME) "
                             "FROM RDB$RELATION_FIELDS RF "
                             "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                             "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
                             "ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION"_s);
        auto rs = st.query();
        while (rs.next())
            shape.tables[rs.value(0).toText()] << rs.value(1).toText();
    }
    {
        fb::Statement st(tr, u"SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                             "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"_s);
        auto rs = st.query();
        while (rs.next())
            shape.generators << rs.value(0).toText();
    }
    return shape;
}

// Compares one way, from the script to the database: extra tables or columns are no problem, and
// types are not compared. For a missing table its columns are not listed as well.
SchemaReport checkSchema(const fb::Attachment &db)
{
    const SchemaShape expected = shapeOfScript(creationScript());
    const SchemaShape actual = shapeOfDatabase(db);
    SchemaReport report;
    for (auto it = expected.tables.cbegin(); it != expected.tables.cend(); ++it) {
        if (!actual.tables.contains(it.key())) {
            report.missingTables << it.key();
            continue;
        }
        const QStringList &have = actual.tables[it.key()];
        for (const QString &column : it.value()) {
            if (!have.contains(column))
                report.missingColumns << it.key() + u'.' + column;
        }
    }
    for (const QString &g : expected.generators) {
        if (!actual.generators.contains(g))
            report.missingGenerators << g;
    }
    return report;
}

QString SchemaReport::describe() const
{
    if (isComplete())
        return u"모든 테이블, 열, 생성기가 있습니다."_s;
    QStringList lines;
    if (!missingTables.isEmpty())
        lines << u"없는 테이블: "_s + missingTables.join(u", "_s);
    if (!missingColumns.isEmpty())
        lines << u"없는 열: "_s + missingColumns.join(u", "_s);
    if (!missingGenerators.isEmpty())
        lines << u"없는 생성기: "_s + missingGenerators.join(u", "_s);
    return lines.join(u'\n');
}

// Builds the newest structure and then steps down to structureVersion, so that older structures
// come from the same script. With steps 1 to 5 and structureVersion 3, step 5 is undone and the
// sequence restarts at 4, then step 4 is undone and it restarts at 3. An unknown version is
// refused before anything is created.
fb::Attachment createDatabase(const fb::ConnectParams &params, int structureVersion)
{
    if (structureVersion < 0 || structureVersion > kNewestStructureVersion)
        throw fb::Error(u"지원하지 않는 구조 버전입니다: %1"_s.arg(structureVersion));
    fb::Attachment db = fb::Attachment::create(params);
    fb::runScript(db, creationScript());
    // The member search parts are made by their own upgrade steps. Version 0 makes
    // markStructureVersion do nothing, so the version is set once below. Steps 1 to 3 are not run
    // here: the script itself has to contain their result, or undoing them would fail.
    for (const auto step : {&upgradeMemberSearch, &upgradeMemberSearchRows}) {
        const UpgradeReport search = step(db, 0);
        if (search.result == UpgradeResult::Failed)
            throw fb::Error(search.problems.join(u'\n'));
    }
    {
        fb::Transaction tr(db);
        markStructureVersion(tr, kNewestStructureVersion);
        tr.commit();
    }
    const QList<SchemaStep> &steps = schemaSteps();
    for (auto step = steps.crbegin(); step != steps.crend() && step->version > structureVersion; ++step) {
        fb::Transaction tr(db);
        for (const QString &statement : step->takeBack)
            tr.execute(statement);
        tr.execute(u"ALTER SEQUENCE GEN_DATA_VERSION RESTART WITH %1"_s.arg(step->version - 1));
        tr.commit();
    }
    return db;
}

// GEN_ID with an increment of 0 reads the sequence without moving it. A failure other than a lost
// connection, a missing sequence for instance, gives -1, which upgradeSchema takes as a reason to
// change nothing.
int readStructureVersion(const fb::Attachment &db)
{
    try {
        fb::Transaction tr(db);
        fb::Statement st(tr, u"SELECT GEN_ID(GEN_DATA_VERSION, 0) as DATA_VERSION  FROM RDB$DATABASE "_s);
        auto rs = st.query();
        const int version = rs.next() ? rs.value(0).toInt() : -1;
        rs.close();
        tr.commit();
        return version;
    } catch (const fb::Error &e) {
        if (e.isLostConnection())
            throw;
        return -1;
    }
}

// Only raises the version: at 4, a call with 3 changes nothing, so a desk that comes late does not
// set it back. The caller commits, which lets a step change the structure and mark it in one
// transaction.
void markStructureVersion(fb::Transaction &tr, int version)
{
    if (version <= 0)
        return;
    fb::Statement st(tr, u"SELECT GEN_ID(GEN_DATA_VERSION, 0) FROM RDB$DATABASE"_s);
    auto rs = st.query();
    const bool behind = rs.next() && rs.value(0).toInt() < version;
    rs.close();
    if (behind)
        tr.execute(u"ALTER SEQUENCE GEN_DATA_VERSION RESTART WITH %1"_s.arg(version));
}

UpgradeResult upgradeStructure(const fb::Attachment &db)
{
    return upgradeDormancy(db).result;
}

// Goes by the version and not by the catalogue: a database at any version but 0, or one whose
// version reads as -1, is left alone.
UpgradeReport upgradeDormancy(const fb::Attachment &db, int version)
{
    UpgradeReport report;
    if (readStructureVersion(db) != 0)
        return report;
    try {
        fb::Transaction tr(db);
        // D_FLAG is the database's 0/1 flag domain; the native BOOLEAN type
        // would refuse the literals 0 and 1 that every statement uses.
        tr.execute(u"ALTER TABLE TB_CUSTOMER ADD DORMANCY D_FLAG DEFAULT 0, ADD LOGIN VARCHAR(20) "
                   "CHARACTER SET UTF8 COLLATE UTF8, ADD DORMTIME TIMESTAMP "_s);
        markStructureVersion(tr, version);
        tr.commit();
    } catch (const fb::Error &e) {
        if (e.isLostConnection())
            throw;
        report.result = UpgradeResult::Failed;
        report.problems << u"데이터 호완성 자동 업데이트 오류.\r데이터 베이스 버전 [0]."_s;
        return report;
    }
    // The new columns can be used only once the ALTER is committed, hence a second transaction. If
    // filling them fails, the step still counts as done, because the columns and the version are
    // already committed.
    try {
        fb::Transaction tr(db);
        tr.execute(u"UPDATE TB_CUSTOMER SET DORMANCY = 0"_s);
        tr.commit();
    } catch (const fb::Error &e) {
        if (e.isLostConnection())
            throw;
    }
    report.result = UpgradeResult::Upgraded;
    return report;
}

namespace {

// True when the query finds at least one row. The SQL must carry the parameter :NAME, and the name
// must be spelled as the catalogue stores it, in upper case.
bool hasCatalogueRow(fb::Transaction &tr, const QString &sql, const QString &name)
{
    fb::Statement st(tr, sql);
    st.set(u"NAME"_s, name);
    auto rs = st.query();
    return rs.next();
}

} // namespace

namespace {

QStringList missingIndexes(const fb::Attachment &db, const QStringList &names)
{
    QStringList missing;
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    for (const QString &name : names) {
        if (!hasCatalogueRow(tr, u"SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :NAME"_s, name))
            missing << name;
    }
    tr.commit();
    return missing;
}

// The statement of the creation script that makes the index.
QString indexStatement(const QString &name)
{
    // The white space required after the name keeps a longer name out: looking for IX_A must not
    // find IX_A_DESC. The name goes into the pattern unescaped, so it may hold only letters,
    // digits and underscores.
    const QRegularExpression createIndex(u"^\\s*CREATE\\s+(DESCENDING\\s+|ASCENDING\\s+)?INDEX\\s+"_s + name
                                             + u"\\s"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    for (const QString &raw : splitSqlScript(creationScript())) {
        const QString statement = stripLineComments(raw).trimmed();
        if (createIndex.match(statement).hasMatch())
            return statement;
    }
    throw fb::Error(u"데이터베이스 생성 스크립트에 색인 %1이(가) 없습니다."_s.arg(name));
}

} // namespace

// One list serves both for making the indexes in step 3 and for dropping them in its takeBack.
// Each name needs its CREATE INDEX in the creation script, as indexStatement throws otherwise.
QStringList reportIndexNames()
{
    return {u"IX_CUSTOMER_MISUPAY"_s, u"IX_PROGSALES_PGPAUSESTATE_START"_s, u"IX_PROGUSED_CUST_TIME_DESC"_s,
            u"IX_LOCKERSALES_LSREDATETIME"_s};
}

// Makes only the indexes that are missing, in one transaction with the version mark. The
// statements come from the creation script, which gives an upgraded database the same indexes as a
// new one.
UpgradeReport upgradeReportIndexes(const fb::Attachment &db, int version)
{
    UpgradeReport report;
    try {
        const QStringList missing = missingIndexes(db, reportIndexNames());
        if (missing.isEmpty())
            return report;
        fb::Transaction tr(db);
        for (const QString &name : missing)
            tr.execute(indexStatement(name));
        markStructureVersion(tr, version);
        tr.commit();
        report.result = UpgradeResult::Upgraded;
    } catch (const fb::Error &e) {
        if (e.isLostConnection())
            throw;
        // Another desk that connected at the same moment may have made them.
        try {
            if (missingIndexes(db, reportIndexNames()).isEmpty())
                return report;
        } catch (const fb::Error &again) {
            if (again.isLostConnection())
                throw;
        }
        report.result = UpgradeResult::Failed;
        report.problems << u"보고서 조회용 색인을 추가하지 못했습니다: "_s + e.text();
    }
    return report;
}

// Puts a unique constraint on the operator names, unless it is there already. Names that occur
// twice have to be changed by hand first: the step then fails with a list of them and leaves the
// table as it is, and because the version stays behind, the next upgrade tries again.
UpgradeReport upgradeOperatorNames(const fb::Attachment &db, int version)
{
    const QString constraint = u"UQ_USERLIST_USERNAME"_s;
    const QString oldIndex = u"IX_USERLIST_USERNAME"_s;
    UpgradeReport report;
    try {
        fb::Transaction tr(db);
        if (hasCatalogueRow(tr, u"SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = :NAME"_s,
                            constraint))
            return report;
        QStringList shared;
        {
            // ADD CONSTRAINT would fail on duplicates; asking first lets the message name them.
            // NULL names are left out, since a unique constraint accepts several NULLs.
            fb::Statement st(tr, u"SELECT USERNAME FROM TB_USERLIST WHERE USERNAME IS NOT NULL "
                                 "GROUP BY USERNAME HAVING COUNT(*) > 1 ORDER BY USERNAME"_s);
            auto rs = st.query();
            while (rs.next())
                shared << u'"' + rs.value(0).toText() + u'"';
        }
        if (!shared.isEmpty()) {
            report.result = UpgradeResult::Failed;
            report.problems << u"같은 이름의 관리자가 여럿 있습니다: "_s + shared.join(u", "_s)
                                   + u". 이 이름으로는 로그인할 수 없습니다. 이름을 서로 다르게 고치면 "
                                     "다음 연결 때 관리자 이름의 중복을 막습니다."_s;
            return report;
        }
        if (hasCatalogueRow(tr, u"SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :NAME"_s, oldIndex))
            tr.execute(u"DROP INDEX "_s + oldIndex);
        tr.execute(u"ALTER TABLE TB_USERLIST ADD CONSTRAINT "_s + constraint + u" UNIQUE (USERNAME)"_s);
        markStructureVersion(tr, version);
        tr.commit();
        report.result = UpgradeResult::Upgraded;
    } catch (const fb::Error &e) {
        if (e.isLostConnection())
            throw;
        report.result = UpgradeResult::Failed;
        report.problems << u"관리자 이름의 중복을 막는 제약을 추가하지 못했습니다: "_s + e.text();
    }
    return report;
}

// ------------------------------------------------------------ member search

namespace {

// Cuts one text into its pieces of one kind. A member holds each piece of a
// kind once: a piece is left out when it stands earlier in the text or in
// `SEEN`, the member's texts of the same kind already cut (joined with line
// breaks, which no piece holds).
QString pieceProcedure()
{
    // The text searched stops one character short of the piece's end, so a piece does not find
    // itself. For "ABAB" with LEN 2, AB is looked for in "A" and put, BA in "AB" and put, the
    // second AB in "ABA" and skipped. Without the skip the primary key of TB_CUSTSEARCH would
    // refuse the row. A text shorter than LEN gives no piece, and LEN may be at most 4, the width
    // of P and PIECE.
    return u"CREATE OR ALTER PROCEDURE SP_CUSTSEARCH_PUT ("
           u" ID INTEGER, KIND SMALLINT, TXT VARCHAR(200) CHARACTER SET UTF8, LEN SMALLINT,"
           u" SEEN VARCHAR(200) CHARACTER SET UTF8)"
           u" AS"
           u" DECLARE I INTEGER;"
           u" DECLARE N INTEGER;"
           u" DECLARE P VARCHAR(4) CHARACTER SET UTF8;"
           u" BEGIN"
           u"   IF (TXT IS NULL) THEN EXIT;"
           u"   N = CHAR_LENGTH(TXT);"
           u"   I = 1;"
           u"   WHILE (I + LEN - 1 <= N) DO"
           u"   BEGIN"
           u"     P = SUBSTRING(TXT FROM I FOR LEN);"
           u"     IF (POSITION(P IN COALESCE(SEEN, '') || ASCII_CHAR(10) || SUBSTRING(TXT FROM 1 FOR I + LEN - 2)) = 0)"
           u"     THEN INSERT INTO TB_CUSTSEARCH (KIND, PIECE, CUSTOMERIDNO) VALUES (:KIND, :P, :ID);"
           u"     I = I + 1;"
           u"   END"
           u" END"_s;
}

// The pieces of one member row, NEW (`row`) or the selection's variables
// (":"), which has none yet.
QString putPieces(const QString &row)
{
    // Writes one call of the procedure. For HP with row "NEW." it passes NEW.CUSTOMERIDNO, the
    // kind's number, NEW.HP, the length and COALESCE(NEW.HOMETEL, ''). One NULL would turn the
    // whole joined text into NULL, and pieces already cut would go unnoticed, hence the COALESCE.
    const auto put = [&](MemberPieceKind kind, const QString &column, int length, const QStringList &seen) {
        QStringList before;
        for (const QString &c : seen)
            before << u"COALESCE(%1%2, '')"_s.arg(row, c);
        return u" EXECUTE PROCEDURE SP_CUSTSEARCH_PUT(%1CUSTOMERIDNO, %2, %1%3, %4, %5);"_s.arg(row)
            .arg(int(kind))
            .arg(column)
            .arg(length)
            .arg(before.isEmpty() ? u"NULL"_s : before.join(u" || ASCII_CHAR(10) || "_s));
    };
    // The three phone columns share one kind, so each names the phone columns before it; a number
    // entered both as HOMETEL and HP would otherwise break the primary key. Kind numbers and piece
    // lengths end up in the stored trigger and rows, so a change of either reaches an upgraded
    // database only through a new step.
    return put(MemberPieceKind::Name, u"CUSTNAME"_s, kMemberNamePiece, {})
        + put(MemberPieceKind::Phone, u"HOMETEL"_s, kMemberPhonePiece, {})
        + put(MemberPieceKind::Phone, u"HP"_s, kMemberPhonePiece, {u"HOMETEL"_s})
        + put(MemberPieceKind::Phone, u"OFFICETEL"_s, kMemberPhonePiece, {u"HOMETEL"_s, u"HP"_s})
        + put(MemberPieceKind::OfficeName, u"OFFICENAME"_s, kMemberNamePiece, {})
        + put(MemberPieceKind::CarNumber, u"CARNUMBER"_s, kMemberNamePiece, {});
}

// IS DISTINCT FROM also answers for NULL: from NULL to a value is a change, from NULL to NULL is
// none. The list has to name each column that putPieces reads, or the pieces would go stale.
QString searchedColumnsChanged()
{
    QStringList changed;
    for (const QString &c : {u"CUSTOMERIDNO"_s, u"CUSTNAME"_s, u"HOMETEL"_s, u"HP"_s, u"OFFICETEL"_s,
                             u"OFFICENAME"_s, u"CARNUMBER"_s})
        changed << u"NEW.%1 IS DISTINCT FROM OLD.%1"_s.arg(c);
    return changed.join(u" OR "_s);
}

// The member's pieces follow every insert, change of a searched column and
// delete; a change of the totals or of any other column leaves them alone.
QString pieceTrigger()
{
    // On an update of a searched column both parts run: the pieces under the old number go, then
    // the new row is cut. Without the DELETE, a piece that the old and the new text share would
    // break the primary key.
    return u"CREATE TRIGGER TR_CUSTOMER_SEARCH FOR TB_CUSTOMER ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0"
           u" AS"
           u" BEGIN"
           u"   IF (DELETING OR (UPDATING AND (%1))) THEN"
           u"     DELETE FROM TB_CUSTSEARCH WHERE CUSTOMERIDNO = OLD.CUSTOMERIDNO;"
           u"   IF (INSERTING OR (UPDATING AND (%1))) THEN"
           u"   BEGIN"
           u"%2"
           u"   END"
           u" END"_s.arg(searchedColumnsChanged(), putPieces(u"NEW."_s));
}

// The pieces of every member there is.
QString fillPieces()
{
    // The variables bear the columns' names, so putPieces with ":" yields :CUSTNAME and the like.
    // The table must be empty beforehand, or pieces already there would clash; the caller deletes
    // its rows first.
    return u"EXECUTE BLOCK AS"
           u" DECLARE CUSTOMERIDNO INTEGER;"
           u" DECLARE CUSTNAME VARCHAR(50) CHARACTER SET UTF8;"
           u" DECLARE HOMETEL VARCHAR(30) CHARACTER SET UTF8;"
           u" DECLARE HP VARCHAR(30) CHARACTER SET UTF8;"
           u" DECLARE OFFICETEL VARCHAR(30) CHARACTER SET UTF8;"
           u" DECLARE OFFICENAME VARCHAR(100) CHARACTER SET UTF8;"
           u" DECLARE CARNUMBER VARCHAR(20) CHARACTER SET UTF8;"
           u" BEGIN"
           u"   FOR SELECT CUSTOMERIDNO, CUSTNAME, HOMETEL, HP, OFFICETEL, OFFICENAME, CARNUMBER FROM TB_CUSTOMER"
           u"     INTO :CUSTOMERIDNO, :CUSTNAME, :HOMETEL, :HP, :OFFICETEL, :OFFICENAME, :CARNUMBER"
           u"   DO BEGIN"
           u"%1"
           u"   END"
           u" END"_s.arg(putPieces(u":"_s));
}

bool hasRelation(fb::Transaction &tr, const QString &name)
{
    return hasCatalogueRow(tr, u"SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NAME"_s, name);
}

bool hasTrigger(fb::Transaction &tr, const QString &name)
{
    return hasCatalogueRow(tr, u"SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :NAME"_s, name);
}

// After a step failed: whether another desk that connected at the same moment
// did its work meanwhile (`done`). A lost connection is thrown.
bool doneMeanwhile(const fb::Attachment &db, bool (*done)(fb::Transaction &))
{
    try {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        return done(tr);
    } catch (const fb::Error &e) {
        if (e.isLostConnection())
            throw;
    }
    return false;
}

} // namespace

// The trigger is committed in the same transaction as the fill, so where it stands, the table, the
// procedure and the members' pieces stand too.
bool hasMemberSearchPieces(fb::Transaction &tr)
{
    return hasTrigger(tr, u"TR_CUSTOMER_SEARCH"_s);
}

// Works in stages with a transaction each: the table, then the index and procedure, then fill and
// trigger together. Each stage copes with what an earlier attempt left, so a broken-off run can
// simply be repeated.
UpgradeReport upgradeMemberSearch(const fb::Attachment &db, int version)
{
    UpgradeReport report;
    try {
        {
            fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
            if (hasMemberSearchPieces(tr))
                return report;
        }
        {
            fb::Transaction tr(db);
            if (!hasRelation(tr, u"TB_CUSTSEARCH"_s)) {
                tr.execute(u"CREATE TABLE TB_CUSTSEARCH ("
                           u" KIND SMALLINT NOT NULL,"
                           u" PIECE VARCHAR(4) CHARACTER SET UTF8 NOT NULL,"
                           u" CUSTOMERIDNO INTEGER NOT NULL,"
                           u" CONSTRAINT PK_CUSTSEARCH PRIMARY KEY (KIND, PIECE, CUSTOMERIDNO))"_s);
                tr.commit();
            }
        }
        {
            // An index made in the transaction that makes its table is left
            // inactive by the server: it gets a transaction of its own.
            const QString index = u"IX_CUSTSEARCH_CUSTOMERIDNO"_s;
            fb::Transaction tr(db);
            if (!hasCatalogueRow(tr, u"SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :NAME"_s, index))
                tr.execute(u"CREATE INDEX %1 ON TB_CUSTSEARCH (CUSTOMERIDNO)"_s.arg(index));
            else if (hasCatalogueRow(tr, u"SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :NAME"
                                         u" AND RDB$INDEX_INACTIVE = 1"_s,
                                     index))
                tr.execute(u"ALTER INDEX %1 ACTIVE"_s.arg(index));
            tr.execute(pieceProcedure());
            tr.commit();
        }
        // Reserving the members keeps every other writer of a member waiting
        // until the trigger stands; what an earlier, broken-off fill left is
        // made again.
        fb::TxOptions reserve;
        reserve.isolation = fb::TxOptions::Isolation::SnapshotTableStability;
        fb::Transaction tr(db, reserve);
        // Emptying, filling and the trigger belong in one transaction. Were the fill committed
        // first, a member saved before the trigger stood would have no pieces. If another desk has
        // made the trigger already, CREATE TRIGGER fails and the catch below finds the work done.
        tr.execute(u"DELETE FROM TB_CUSTSEARCH"_s);
        tr.execute(fillPieces());
        tr.execute(pieceTrigger());
        markStructureVersion(tr, version);
        tr.commit();
        report.result = UpgradeResult::Upgraded;
    } catch (const fb::Error &e) {
        if (e.isLostConnection())
            throw;
        // Another desk that connected at the same moment may have made them.
        if (doneMeanwhile(db, &hasMemberSearchPieces))
            return report;
        report.result = UpgradeResult::Failed;
        report.problems << u"회원 검색용 조각을 만들지 못했습니다: "_s + e.text();
    }
    return report;
}

// ------------------------------------------------------------ member search rows

namespace {

// What TB_CUSTSEARCHROW holds of a member, in the order of its columns, as
// expressions over `row` (NEW. in the trigger, nothing in the fill).
QStringList searchRowValues(const QString &row)
{
    // The order must be that of kSearchRowColumns, because values and columns are paired by
    // position. The two halves of an address are joined with nothing between them; COALESCE keeps
    // one half when the other is NULL, and two NULL halves give an empty text.
    return {row + u"CUSTOMERIDNO"_s,
            row + u"DORMANCY"_s,
            row + u"CUSTNAME"_s,
            row + u"HOMETEL"_s,
            row + u"HP"_s,
            row + u"OFFICETEL"_s,
            row + u"OFFICENAME"_s,
            row + u"CARNUMBER"_s,
            row + u"BIRTHDAY"_s,
            u"COALESCE(%1HOMEJUSO1, '') || COALESCE(%1HOMEJUSO2, '')"_s.arg(row),
            u"COALESCE(%1OFFICEJUSO1, '') || COALESCE(%1OFFICEJUSO2, '')"_s.arg(row)};
}

const QString kSearchRowColumns = u"CUSTOMERIDNO, DORMANCY, CUSTNAME, HOMETEL, HP, OFFICETEL, OFFICENAME, CARNUMBER,"
                                  u" BIRTHDAY, HOMEJUSO, OFFICEJUSO"_s;

// The row follows every insert, delete and change of a column it holds; a
// change of the totals, the memo or any other column leaves it alone.
QString searchRowTrigger()
{
    QStringList changed;
    // These are the columns of TB_CUSTOMER that searchRowValues reads. One added there has to be
    // added here too, or its changes would not reach the copy.
    for (const QString &c : {u"CUSTOMERIDNO"_s, u"DORMANCY"_s, u"CUSTNAME"_s, u"HOMETEL"_s, u"HP"_s, u"OFFICETEL"_s,
                             u"OFFICENAME"_s, u"CARNUMBER"_s, u"BIRTHDAY"_s, u"HOMEJUSO1"_s, u"HOMEJUSO2"_s,
                             u"OFFICEJUSO1"_s, u"OFFICEJUSO2"_s})
        changed << u"NEW.%1 IS DISTINCT FROM OLD.%1"_s.arg(c);
    // UPDATE OR INSERT overwrites the member's row when there is one, so the DELETE is needed only
    // when the member goes, or when its number changes and the old number would leave a row
    // behind.
    return u"CREATE TRIGGER TR_CUSTOMER_SEARCHROW FOR TB_CUSTOMER ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 1"
           u" AS"
           u" BEGIN"
           u"   IF (DELETING OR (UPDATING AND NEW.CUSTOMERIDNO IS DISTINCT FROM OLD.CUSTOMERIDNO)) THEN"
           u"     DELETE FROM TB_CUSTSEARCHROW WHERE CUSTOMERIDNO = OLD.CUSTOMERIDNO;"
           u"   IF (INSERTING OR (UPDATING AND (%1))) THEN"
           u"     UPDATE OR INSERT INTO TB_CUSTSEARCHROW (%2) VALUES (%3) MATCHING (CUSTOMERIDNO);"
           u" END"_s.arg(changed.join(u" OR "_s), kSearchRowColumns, searchRowValues(u"NEW."_s).join(u", "_s));
}

const QString kDormancyIndex = u"IX_CUSTOMER_DORMANCY"_s;
// The visits newest first, as the program report lists a period's visits: the
// list's first rows come from the index at once instead of after a sort of
// the whole period.
const QString kVisitsNewestIndex = u"IX_PROGUSED_PUDATETIME_DESC"_s;

bool hasIndex(fb::Transaction &tr, const QString &name)
{
    return hasCatalogueRow(tr, u"SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :NAME"_s, name);
}

// The trigger vouches for the filled copy; the two indexes are committed apart from it and are
// asked for one by one.
bool searchRowsStand(fb::Transaction &tr)
{
    return hasMemberSearchRows(tr) && hasIndex(tr, kDormancyIndex) && hasIndex(tr, kVisitsNewestIndex);
}

} // namespace

// Says that the copy is filled and kept up, since the trigger is committed with the fill. It can
// be true while one of the step's indexes is still missing.
bool hasMemberSearchRows(fb::Transaction &tr)
{
    return hasTrigger(tr, u"TR_CUSTOMER_SEARCHROW"_s);
}

// Works in stages like upgradeMemberSearch: the table, each index, then fill and trigger together.
// If the trigger stands but an index is missing, the run makes the index and also fills the copy
// afresh.
UpgradeReport upgradeMemberSearchRows(const fb::Attachment &db, int version)
{
    UpgradeReport report;
    try {
        {
            fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
            if (searchRowsStand(tr))
                return report;
        }
        {
            fb::Transaction tr(db);
            if (!hasRelation(tr, u"TB_CUSTSEARCHROW"_s)) {
                // The columns as TB_CUSTOMER declares them, so that a LIKE
                // finds in the copy what it finds in the member row.
                tr.execute(u"CREATE TABLE TB_CUSTSEARCHROW ("
                           u" CUSTOMERIDNO INTEGER NOT NULL,"
                           u" DORMANCY SMALLINT,"
                           u" CUSTNAME VARCHAR(50) CHARACTER SET UTF8,"
                           u" HOMETEL VARCHAR(30) CHARACTER SET UTF8,"
                           u" HP VARCHAR(30) CHARACTER SET UTF8,"
                           u" OFFICETEL VARCHAR(30) CHARACTER SET UTF8,"
                           u" OFFICENAME VARCHAR(100) CHARACTER SET UTF8,"
                           u" CARNUMBER VARCHAR(20) CHARACTER SET UTF8,"
                           u" BIRTHDAY DATE,"
                           u" HOMEJUSO VARCHAR(400) CHARACTER SET UTF8,"
                           u" OFFICEJUSO VARCHAR(400) CHARACTER SET UTF8,"
                           u" CONSTRAINT PK_CUSTSEARCHROW PRIMARY KEY (CUSTOMERIDNO))"_s);
                tr.commit();
            }
        }
        {
            fb::Transaction tr(db);
            if (!hasIndex(tr, kDormancyIndex)) {
                tr.execute(u"CREATE INDEX %1 ON TB_CUSTOMER (DORMANCY)"_s.arg(kDormancyIndex));
                tr.commit();
            }
        }
        {
            fb::Transaction tr(db);
            if (!hasIndex(tr, kVisitsNewestIndex)) {
                tr.execute(u"CREATE DESCENDING INDEX %1 ON TB_PROGUSED (PUDATETIME, PROGUSEDIDNO)"_s.arg(
                    kVisitsNewestIndex));
                tr.commit();
            }
        }
        // As for the pieces: the members reserved until the trigger stands,
        // what an earlier, broken-off fill left made again.
        fb::TxOptions reserve;
        reserve.isolation = fb::TxOptions::Isolation::SnapshotTableStability;
        fb::Transaction tr(db, reserve);
        tr.execute(u"DELETE FROM TB_CUSTSEARCHROW"_s);
        tr.execute(u"INSERT INTO TB_CUSTSEARCHROW (%1) SELECT %2 FROM TB_CUSTOMER"_s.arg(
            kSearchRowColumns, searchRowValues(QString()).join(u", "_s)));
        // The trigger stands already when only an index was missing, and creating it a second time
        // would fail.
        if (!hasMemberSearchRows(tr))
            tr.execute(searchRowTrigger());
        markStructureVersion(tr, version);
        tr.commit();
        report.result = UpgradeResult::Upgraded;
    } catch (const fb::Error &e) {
        if (e.isLostConnection())
            throw;
        if (doneMeanwhile(db, &searchRowsStand))
            return report;
        report.result = UpgradeResult::Failed;
        report.problems << u"회원 검색용 사본을 만들지 못했습니다: "_s + e.text();
    }
    return report;
}

// ------------------------------------------------------------ schema steps

const QList<SchemaStep> &schemaSteps()
{
    // Must stand in ascending order of version: upgradeSchema walks the list forward,
    // createDatabase backward. A new step goes at the end, with kNewestStructureVersion raised to
    // its number. takeBack undoes a step in an order that respects dependencies, as in step 4:
    // first the trigger, then the procedure it calls, then the table both use.
    static const QList<SchemaStep> steps{
        {1, u"회원 휴면 열 (TB_CUSTOMER.DORMANCY, LOGIN, DORMTIME)"_s, &upgradeDormancy,
         {u"ALTER TABLE TB_CUSTOMER DROP DORMANCY, DROP LOGIN, DROP DORMTIME"_s}},
        {2, u"관리자 이름 중복 방지 (UQ_USERLIST_USERNAME)"_s, &upgradeOperatorNames,
         {u"ALTER TABLE TB_USERLIST DROP CONSTRAINT UQ_USERLIST_USERNAME"_s,
          u"CREATE INDEX IX_USERLIST_USERNAME ON TB_USERLIST (USERNAME)"_s}},
        {3, u"보고서 조회용 색인 (IX_CUSTOMER_MISUPAY 외 3개)"_s, &upgradeReportIndexes,
         [] {
             QStringList drops;
             for (const QString &name : reportIndexNames())
                 drops << u"DROP INDEX "_s + name;
             return drops;
         }()},
        {4, u"회원 검색용 조각 (TB_CUSTSEARCH, TR_CUSTOMER_SEARCH)"_s, &upgradeMemberSearch,
         {u"DROP TRIGGER TR_CUSTOMER_SEARCH"_s, u"DROP PROCEDURE SP_CUSTSEARCH_PUT"_s, u"DROP TABLE TB_CUSTSEARCH"_s}},
        {5, u"회원 검색용 사본, 휴면 색인과 최근 방문 색인 (TB_CUSTSEARCHROW, TR_CUSTOMER_SEARCHROW, "
            u"IX_CUSTOMER_DORMANCY, IX_PROGUSED_PUDATETIME_DESC)"_s,
         &upgradeMemberSearchRows,
         {u"DROP TRIGGER TR_CUSTOMER_SEARCHROW"_s, u"DROP TABLE TB_CUSTSEARCHROW"_s,
          u"DROP INDEX IX_CUSTOMER_DORMANCY"_s, u"DROP INDEX IX_PROGUSED_PUDATETIME_DESC"_s}},
    };
    return steps;
}

QString newerStructureText(int version)
{
    return u"데이터베이스의 구조 버전(%1)이 이 프로그램이 아는 최신 버전(%2)보다 높습니다.\r\n"
           u"더 새 버전의 프로그램이 쓰는 데이터베이스이므로 이 프로그램으로는 열지 않습니다. "
           u"프로그램을 새 버전으로 업데이트하세요."_s.arg(version)
        .arg(kNewestStructureVersion);
}

// Runs the steps above the current version in order and stops at the first failure, because a
// single number cannot record a gap. From version 2, with step 3 done and step 4 failing, applied
// holds 3, after is 3, failedStep is 4 and step 5 is not tried; the next call starts at step 4
// again.
SchemaUpgrade upgradeSchema(const fb::Attachment &db)
{
    SchemaUpgrade upgrade;
    upgrade.before = upgrade.after = readStructureVersion(db);
    if (upgrade.before < 0) {
        upgrade.problems << u"데이터베이스의 구조 버전을 읽을 수 없어 구조를 업데이트하지 않았습니다."_s;
        return upgrade;
    }
    if (upgrade.isNewer()) {
        upgrade.problems << newerStructureText(upgrade.before);
        return upgrade;
    }
    for (const SchemaStep &step : schemaSteps()) {
        if (step.version <= upgrade.after)
            continue;
        const UpgradeReport report = step.apply(db, step.version);
        bool through = report.result != UpgradeResult::Failed;
        if (report.result == UpgradeResult::NotNeeded) {
            // The work stood already (made before the steps had numbers, or
            // by another desk just now): only the version moves.
            try {
                fb::Transaction tr(db);
                markStructureVersion(tr, step.version);
                tr.commit();
            } catch (const fb::Error &e) {
                if (e.isLostConnection())
                    throw;
                // The work stands but its number does not, so the step counts as failed; going on
                // would let the next step mark a version above one that was not recorded.
                through = false;
            }
        }
        if (!through) {
            upgrade.failedStep = step.version;
            upgrade.problems << report.problems;
            // The report is empty when only the marking failed, so a general text is put in.
            if (report.problems.isEmpty())
                upgrade.problems << u"데이터베이스 구조를 버전 %1(으)로 올리지 못했습니다. 다음 연결 때 다시 시도합니다."_s.arg(
                    step.version);
            break;
        }
        upgrade.applied << step.version;
        upgrade.after = step.version;
    }
    return upgrade;
}
