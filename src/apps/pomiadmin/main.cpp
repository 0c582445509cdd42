// pomiadmin: creates, checks and upgrades pomispt databases.

#include "AdminCommands.h"
#include "BackupCommands.h"
#include "ImportCommand.h"
#include "ServerCommands.h"

#include "store/EmbeddedEngine.h"
#include "store/InstallSettings.h"
#include "store/Schema.h"
#include "store/SettingsCipher.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"pomiadmin"_s);
    // The import, server and backup commands are picked out before the parser below is built,
    // because its process() ends the program on an option it was not told about. Each of them gets
    // the arguments whole and reads them itself.
    if (isImportCommand(argc, argv))
        return runImportCommand(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // An empty result means that the arguments are no server command and the start goes on. A held
    // value is the exit code, and 0 counts as one too, so the test is on the optional and not on
    // the number.
    if (const std::optional<int> rc = runServerCommand(app.arguments(), out, err))
        return *rc;
    if (argc > 1 && isBackupCommand(QString::fromLocal8Bit(argv[1])))
        return runBackupCommand(QCoreApplication::arguments());

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Creates, checks and upgrades pomispt databases.\n\n"
        "Commands:\n"
        "  create    make a new database from the creation script\n"
        "  version   print the structure version\n"
        "  upgrade   apply the numbered schema steps the database lacks, in order,\n"
        "            listing every step and whether it was applied\n"
        "  check     list tables, columns and generators that are missing, and\n"
        "            whether schema steps are left to apply\n"
        "  generate  fill an empty database with a made-up centre of --members members\n"
        "  init-install  write install.conf into --folder unless it exists\n"
        "  encrypt   print the stored form of a password read from standard input,\n"
        "            with the key phrase of --folder's install.conf\n"
        "  restore   restore a backup after checking it (pomiadmin restore --help)\n"
        "  backup    one checked backup of a desk, or its daily timer (pomiadmin backup --help)\n\n"
        "The password is read from --password-file or the ISC_PASSWORD environment\n"
        "variable, never from the command line."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"command"_s, u"create | version | upgrade | check | generate"_s);
    const QCommandLineOption fileOpt(u"file"_s, u"Embedded database file."_s, u"path"_s);
    const QCommandLineOption serverOpt(u"server"_s, u"Database on a server: host/port:alias."_s, u"database"_s);
    const QCommandLineOption userOpt(u"user"_s, u"Database user (default SYSDBA)."_s, u"name"_s, u"SYSDBA"_s);
    const QCommandLineOption passwordFileOpt(u"password-file"_s, u"File holding the password."_s, u"path"_s);
    // Defaults are given as text because value() returns text. An option left out thus goes
    // through the same conversion and range check further down as one the operator typed.
    const QCommandLineOption versionOpt(u"structure-version"_s,
                                        u"Structure version to create (0 to %1, default the newest)."_s.arg(
                                            kNewestStructureVersion),
                                        u"n"_s, QString::number(kNewestStructureVersion));
    const QCommandLineOption aliasFileOpt(u"alias-file"_s,
                                          u"With create --server: register the alias in this databases.conf."_s,
                                          u"path"_s);
    const QCommandLineOption aliasPathOpt(u"alias-path"_s, u"The database file the alias names."_s, u"path"_s);
    const QCommandLineOption membersOpt(u"members"_s, u"generate: number of members."_s, u"n"_s, u"100000"_s);
    const QCommandLineOption seedOpt(u"seed"_s, u"generate: random seed (same seed, same data)."_s, u"n"_s, u"1"_s);
    const QCommandLineOption yearsOpt(u"years"_s, u"generate: years of documents."_s, u"n"_s, u"5"_s);
    // This option has no default value, so isSet() has to tell an absent date from a given one
    // before the text is parsed.
    const QCommandLineOption todayOpt(u"today"_s, u"generate: reference date yyyy-MM-dd (default today)."_s,
                                      u"date"_s);
    const QCommandLineOption cardLengthOpt(u"card-length"_s, u"generate: card number length (default 7)."_s,
                                           u"n"_s, u"7"_s);
    const QCommandLineOption folderOpt(u"folder"_s, u"Program folder (init-install, encrypt)."_s, u"path"_s);
    parser.addOptions({folderOpt, fileOpt, serverOpt, userOpt, passwordFileOpt, versionOpt, aliasFileOpt, aliasPathOpt,
                       membersOpt, seedOpt, yearsOpt, todayOpt, cardLengthOpt});
    // Answers --help and ends the program itself, as it does on an unknown option or a missing
    // option value. The code below therefore runs only with options that were understood.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // These two commands need a program folder and no database, so they are served before the
    // check that demands --file or --server. Like the rest of the program they return 2 for wrong
    // usage and 1 for a failure.
    if (args.size() == 1 && (args[0] == u"init-install" || args[0] == u"encrypt")) {
        if (!parser.isSet(folderOpt)) {
            err << u"--folder is required\n"_s;
            return 2;
        }
        try {
            if (args[0] == u"init-install") {
                writeInstallSettings(parser.value(folderOpt), out);
            } else {
                const InstallSettings install(QDir(parser.value(folderOpt)).absoluteFilePath(InstallSettings::fileName()));
                // Only the first line of standard input is the password. readLine() drops the line
                // end but keeps blanks, which become part of the encrypted text.
                QTextStream in(stdin);
                out << EncryptSetting(in.readLine(), install.cipherKeyPhrase()) << u'\n';
            }
        } catch (const MissingSetting &e) {
            err << e.text() << u'\n';
            return 1;
        } catch (const fb::Error &e) {
            err << e.text() << u'\n';
            return 1;
        }
        return 0;
    }
    // Comparing the two flags for equality catches both wrong cases at once: neither option given,
    // or both. After this check there is exactly one command word and exactly one kind of
    // database.
    if (args.size() != 1 || parser.isSet(fileOpt) == parser.isSet(serverOpt)) {
        err << parser.helpText();
        return 2;
    }

    AdminTarget target;
    target.params.user = parser.value(userOpt);
    if (parser.isSet(passwordFileOpt)) {
        QFile f(parser.value(passwordFileOpt));
        if (!f.open(QIODevice::ReadOnly)) {
            err << u"암호 파일을 읽을 수 없습니다: "_s << f.fileName() << u'\n';
            return 1;
        }
        // A text file usually ends with a line break, which would otherwise become part of the
        // password. trimmed() also takes blanks off both ends, so a password that begins or ends
        // with a blank cannot come from a file.
        target.params.password = QString::fromUtf8(f.readAll()).trimmed();
    } else {
        // An unset variable gives an empty password. No message is shown here, and the commands
        // run with it as it is.
        target.params.password = qEnvironmentVariable("ISC_PASSWORD");
    }
    if (parser.isSet(fileOpt)) {
        target.params.database = parser.value(fileOpt);
        target.params.embedded = true;
        // Has to come before the command functions, which are the first here to work with the
        // database file. The engine's folder is taken relative to the program's own place and not
        // to the current directory.
        prepareEmbeddedEngine(QCoreApplication::applicationDirPath() + u"/lib"_s, target.params.database);
    } else {
        target.params.database = parser.value(serverOpt);
    }
    if (parser.isSet(aliasFileOpt)) {
        // Registering an alias takes both the server's database name and the file behind it, so
        // --alias-file alone is refused. Given without --alias-file, --alias-path is ignored.
        if (!parser.isSet(serverOpt) || !parser.isSet(aliasPathOpt)) {
            err << u"--alias-file needs --server and --alias-path\n"_s;
            return 2;
        }
        target.aliasFile = parser.value(aliasFileOpt);
        target.aliasPath = parser.value(aliasPathOpt);
    }

    // Stays 2, the code for wrong usage, when no branch below knows the command word and only the
    // help text is printed.
    int rc = 2;
    try {
        const QString command = args.first();
        if (command == u"create") {
            bool ok = false;
            // toInt() returns 0 for text that is no number, and 0 is also a valid structure
            // version. Only the ok flag tells the two apart: "abc" is refused, "0" is accepted.
            const int version = parser.value(versionOpt).toInt(&ok);
            if (!ok || version < 0 || version > kNewestStructureVersion) {
                err << u"--structure-version: 0 to %1\n"_s.arg(kNewestStructureVersion);
                return 2;
            }
            rc = adminCreate(target, version, out);
        } else if (command == u"version") {
            rc = adminVersion(target, out);
        } else if (command == u"upgrade") {
            rc = adminUpgrade(target, out);
        } else if (command == u"check") {
            rc = adminCheck(target, out);
        } else if (command == u"generate") {
            GenerateOptions options;
            // Each number has its own flag, because a failed conversion gives 0 and that is a
            // usable seed. toUInt() also fails on a negative seed such as -1.
            bool okMembers = false, okSeed = false, okYears = false, okLength = false;
            options.members = parser.value(membersOpt).toInt(&okMembers);
            options.seed = parser.value(seedOpt).toUInt(&okSeed);
            options.years = parser.value(yearsOpt).toInt(&okYears);
            options.cardNoLength = parser.value(cardLengthOpt).toInt(&okLength);
            if (parser.isSet(todayOpt))
                options.today = QDate::fromString(parser.value(todayOpt), u"yyyy-MM-dd"_s);
            // A date that does not exist, such as 2023-02-30, parses to an invalid QDate and is
            // refused here. Without --today the field keeps the default of GenerateOptions. The
            // card length is only checked for being a number.
            if (!okMembers || options.members < 1 || !okSeed || !okYears || options.years < 1 || !okLength
                || (parser.isSet(todayOpt) && !options.today.isValid())) {
                err << u"generate: --members n (1 or more), --seed n, --years n, --today yyyy-MM-dd\n"_s;
                return 2;
            }
            rc = adminGenerate(target, options, out);
        } else {
            err << parser.helpText();
        }
    } catch (const fb::Error &e) {
        // The two streams are buffered separately. Flushing the normal output first puts the steps
        // already reported ahead of the error that stopped them.
        out.flush();
        err << e.text() << u'\n';
        rc = 1;
    }
    out.flush();
    // Comes after the try block, when the command functions have returned or thrown, so the client
    // is not shut down under a running command. The usage returns above skip it, but each of them
    // leaves before its command function is called.
    fb::shutdownClient();
    return rc;
}
