#pragma once

#include "store/FbClient.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The database structure: the creation script, the structure version and the
// check of a database against the script.

// The structure version of a database made new by this program: the number of
// the last schema step (schemaSteps).
inline constexpr int kNewestStructureVersion = 5;

// The creation script of a new database. With the member search pieces and
// rows that createDatabase adds (upgradeMemberSearch, upgradeMemberSearchRows)
// it makes the newest structure.
QString creationScript();

// Tables with their columns, and generators, as the creation script makes them.
struct SchemaShape
{
    QMap<QString, QStringList> tables; // table -> columns in order
    QStringList generators;
};
SchemaShape shapeOfScript(const QString &script);
SchemaShape shapeOfDatabase(const fb::Attachment &db);

struct SchemaReport
{
    QStringList missingTables;
    QStringList missingColumns; // "TABLE.COLUMN"
    QStringList missingGenerators;
    bool isComplete() const
    {
        return missingTables.isEmpty() && missingColumns.isEmpty() && missingGenerators.isEmpty();
    }
    QString describe() const;
};
SchemaReport checkSchema(const fb::Attachment &db);

// Creates a database at the newest structure version, or at an older one for
// tests and for trying the upgrade: the newest database taken back step by
// step (SchemaStep::takeBack), so that it holds what a database of that
// version holds and the steps after it find their work to do.
fb::Attachment createDatabase(const fb::ConnectParams &params, int structureVersion = kNewestStructureVersion);

// The structure version read from GEN_DATA_VERSION without changing it; -1
// when it cannot be read.
int readStructureVersion(const fb::Attachment &db);

enum class UpgradeResult { NotNeeded, Upgraded, Failed };

// What one schema step did, and what it could not do, in words for the
// operator (empty when it went through).
struct UpgradeReport
{
    UpgradeResult result = UpgradeResult::NotNeeded;
    QStringList problems;
};

// The steps. Each takes `version`, the number it has in schemaSteps(), and
// moves GEN_DATA_VERSION there in the transaction that commits its work; with
// 0 (a test, a step run by hand) it leaves the version alone.

// Step 1: brings a version-0 database to version 1: the dormancy columns and
// the version in one transaction, then every member marked active in another.
// Failed: nothing changed (the columns or the version could not be written);
// the problem is "데이터 호완성 자동 업데이트 오류.\r데이터 베이스 버전 [0]".
// upgradeStructure is the same step, answering only the result.
UpgradeReport upgradeDormancy(const fb::Attachment &db, int version = 1);
UpgradeResult upgradeStructure(const fb::Attachment &db);

// Step 2: operator names become unique (the constraint UQ_USERLIST_USERNAME,
// which replaces the plain index on USERNAME), since the login finds an
// operator by name. Names that several operators share already are not
// changed: the step then adds nothing, reports those names (Failed) and runs
// again at the next connect; the database stays usable as it was.
UpgradeReport upgradeOperatorNames(const fb::Attachment &db, int version = 0);

// Step 3: the indexes the member list, the program report and the locker
// report read through (reportIndexNames), made as the creation script makes
// them, all in one transaction. An index that is there already is left alone; when they cannot
// be made, the step reports it (Failed), changes nothing and runs again at the
// next connect.
UpgradeReport upgradeReportIndexes(const fb::Attachment &db, int version = 0);
// The names of those indexes.
QStringList reportIndexNames();

// Step 4: the search pieces of the members (TB_CUSTSEARCH), which let a
// "contains" search read only the members that hold a piece of the typed text
// instead of all of them. Every text the member search looks in is cut into its pieces of a
// fixed length, each starting at one character: kMemberNamePiece characters
// for names, workplaces and car numbers, kMemberPhonePiece for the three
// telephone numbers (dashes included). A member holds each piece of a kind
// once. The trigger TR_CUSTOMER_SEARCH keeps them with the member row in the
// writer's own transaction (insert, a change of a searched column, delete),
// whichever program or screen writes it. The step makes the table and the
// procedure that cuts a text, then fills the pieces of the members there are
// and makes the trigger in one transaction that reserves TB_CUSTOMER, so that
// no member written meanwhile is left without pieces. When it cannot, it
// reports it (Failed), and the search goes on reading every member until the
// step went through at a later connect.
UpgradeReport upgradeMemberSearch(const fb::Attachment &db, int version = 0);
// True once the step went through (the trigger is there).
bool hasMemberSearchPieces(fb::Transaction &tr);

// The kinds of pieces (TB_CUSTSEARCH.KIND), in the order of the search kinds.
enum class MemberPieceKind { Name = 0, Phone = 1, OfficeName = 2, CarNumber = 3 };
inline constexpr int kMemberNamePiece = 2;
inline constexpr int kMemberPhonePiece = 4;

// Step 5: a narrow copy of what the member search reads of every member
// (TB_CUSTSEARCHROW: the searched columns, the columns of the result list with
// the addresses joined as the list shows them, and DORMANCY), kept by the
// trigger TR_CUSTOMER_SEARCHROW in the writer's own transaction, and an index
// on TB_CUSTOMER.DORMANCY for the dormant list. A member row holds the memo
// (MEMO1, 8,000 characters) and is unpacked whole wherever it is read; the
// copy is a tenth of it, so a search too short for a piece reads the copy
// instead of every member row. Filled and triggered as step 4, in a
// transaction that reserves TB_CUSTOMER; Failed leaves the search reading
// the member rows.
UpgradeReport upgradeMemberSearchRows(const fb::Attachment &db, int version = 0);
// True once step 5 went through (the trigger is there).
bool hasMemberSearchRows(fb::Transaction &tr);

// ------------------------------------------------------------ schema steps
//
// Every change of the structure is a numbered step. Step n takes a database
// from version n - 1 to n: it does its work and, in the transaction that
// commits it, moves GEN_DATA_VERSION to n (markStructureVersion). Steps 2 to 4
// ran at every connect before they had numbers, so they find their work
// already done in many databases at version 1: they look before they change
// anything. See docs/CODING.md, "Adding a schema step".
struct SchemaStep
{
    int version;
    QString description; // one line for the operator
    UpgradeReport (*apply)(const fb::Attachment &db, int version);
    // What createDatabase runs, in one transaction, to take a database of this
    // version back to the one before (for tests and for trying the upgrade).
    QStringList takeBack;
};
// The steps in order: step i has version i + 1, the last kNewestStructureVersion.
const QList<SchemaStep> &schemaSteps();

// Moves GEN_DATA_VERSION to `version` in the transaction, unless it stands
// there or beyond already (another desk went further meanwhile).
void markStructureVersion(fb::Transaction &tr, int version);

// What upgradeSchema found and did.
struct SchemaUpgrade
{
    int before = -1; // the version found; -1 when it could not be read
    int after = -1;
    QList<int> applied; // the steps that went through now, in order
    int failedStep = 0; // the step that could not be applied, 0 for none
    QStringList problems; // for the operator
    bool isNewer() const { return before > kNewestStructureVersion; }
};
// Runs the steps after the database's version in order, each in its own
// transaction, and stops at the first that cannot be applied: the version
// stays before it, the database stays usable and the step runs again next
// time. A database of a newer version than this program knows, or whose
// version cannot be read, is not touched.
SchemaUpgrade upgradeSchema(const fb::Attachment &db);
// "데이터베이스의 구조 버전(5)이 ..." for a database newer than this program.
QString newerStructureText(int version);
