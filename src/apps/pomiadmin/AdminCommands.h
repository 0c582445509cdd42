#pragma once

#include "Generate.h"

#include "store/FbClient.h"

#include <QString>
#include <QTextStream>

// The commands of the admin tool, apart from argument parsing.
struct AdminTarget
{
    fb::ConnectParams params;
    // For "create" on a server: register the alias in this databases.conf first.
    QString aliasFile;
    QString aliasPath;
};

int adminCreate(const AdminTarget &target, int structureVersion, QTextStream &out);
int adminVersion(const AdminTarget &target, QTextStream &out);
int adminUpgrade(const AdminTarget &target, QTextStream &out);
int adminCheck(const AdminTarget &target, QTextStream &out);
// Fills an empty database with a made-up centre and prints what it wrote and
// a few members with several programs valid on the reference date.
int adminGenerate(const AdminTarget &target, const GenerateOptions &options, QTextStream &out);

// Adds "alias = path" to a databases.conf unless the alias is already there.
// Throws fb::Error for an alias or path that could change the file's meaning.
void registerAlias(const QString &aliasFile, const QString &alias, const QString &path);

// Writes install.conf into the program folder unless it exists: a fresh key
// phrase and fresh passwords, readable by the owner only. Returns the path.
QString writeInstallSettings(const QString &programFolder, QTextStream &out);
