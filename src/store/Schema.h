#pragma once

#include "store/FbClient.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The database structure: the creation script, the structure version and the
// check of a database against the script.

// The creation script of a new database (structure version 1).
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

// Creates a database from the creation script. Structure version 0 (a database
// from before the dormancy columns) is for tests and for trying the upgrade.
fb::Attachment createDatabase(const fb::ConnectParams &params, int structureVersion = 1);

// The structure version read from GEN_DATA_VERSION without changing it; -1
// when it cannot be read.
int readStructureVersion(const fb::Attachment &db);

enum class UpgradeResult { NotNeeded, Upgraded, Failed };
// Brings a version-0 database to version 1: the dormancy columns and the
// version in one transaction, then every member marked active in another.
// Failed: nothing changed (the columns or the version could not be written).
UpgradeResult upgradeStructure(const fb::Attachment &db);

// What the upgrade steps at connect did, and what they could not do, in words
// for the operator (empty when everything went through).
struct UpgradeReport
{
    UpgradeResult result = UpgradeResult::NotNeeded;
    QStringList problems;
};

// Step 2, for every database whatever its structure version: operator names
// become unique (the constraint UQ_USERLIST_USERNAME, which replaces the plain
// index on USERNAME), since the login finds an operator by name. Names that
// several operators share already are not changed: the step then adds
// nothing, reports those names (Failed) and runs again at the next connect;
// the database stays usable as it was.
UpgradeReport upgradeOperatorNames(const fb::Attachment &db);

// Step 3, for every database whatever its structure version: the indexes the
// member list, the program report and the locker report read through
// (reportIndexNames), made as the creation script makes them, all in one
// transaction. An index that is there already is left alone; when they cannot
// be made, the step reports it (Failed), changes nothing and runs again at the
// next connect.
UpgradeReport upgradeReportIndexes(const fb::Attachment &db);
// The names of those indexes.
QStringList reportIndexNames();

// Step 4, for every database whatever its structure version: the search
// pieces of the members (TB_CUSTSEARCH), which let a "contains" search read
// only the members that hold a piece of the typed text instead of all of
// them. Every text the member search looks in is cut into its pieces of a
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
UpgradeReport upgradeMemberSearch(const fb::Attachment &db);
// True once the step went through (the trigger is there).
bool hasMemberSearchPieces(fb::Transaction &tr);

// The kinds of pieces (TB_CUSTSEARCH.KIND), in the order of the search kinds.
enum class MemberPieceKind { Name = 0, Phone = 1, OfficeName = 2, CarNumber = 3 };
inline constexpr int kMemberNamePiece = 2;
inline constexpr int kMemberPhonePiece = 4;
