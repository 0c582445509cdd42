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
