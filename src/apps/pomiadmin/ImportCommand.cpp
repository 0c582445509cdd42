/*
 * Imports members from the command line: it parses the arguments, builds the connection
 * parameters, reads the sheet, settles which column feeds which field, and has MemberImport
 * preview the rows before it stores them. The sheet and the mapping are read before the database
 * is opened, so a bad mapping ends the run without a connection. The report of the preview is
 * printed before the choice between dry run, refusal and storing. The exit code is 0 on success, 1
 * for a failure or a refusal because of bad rows, and 2 for wrong arguments or an unusable
 * mapping.
 */
#include "ImportCommand.h"

#include "shell/MemberImport.h"
#include "store/EmbeddedEngine.h"
#include "store/FbClient.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

const char *const kCommand = "import-members";

// The mapping of the captions: by their names, then as the mapping file says.
std::optional<QList<ImportField>> readMapping(const QStringList &captions, const QString &mappingFile,
                                              QTextStream &err)
{
    QList<ImportField> mapping = guessMapping(captions);
    if (mappingFile.isEmpty())
        return mapping;
    QFile file(mappingFile);
    if (!file.open(QIODevice::ReadOnly)) {
        err << u"매핑 파일을 열 수 없습니다: "_s << mappingFile << u'\n';
        return std::nullopt;
    }
    // Lines apply in order, so a later line wins over an earlier one for the same column. Blank
    // lines and lines without an equals sign are skipped.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const qsizetype eq = line.indexOf(u'=');
        if (line.trimmed().isEmpty() || eq < 0)
            continue;
        const QString caption = line.left(eq).trimmed();
        const QString key = line.mid(eq + 1).trimmed();
        const ImportField field = importFieldOfKey(key);
        // An unknown key and the key of None both come back as None. Comparing the text tells them
        // apart, so a file can leave out a column on purpose.
        if (field == ImportField::None && key != importFieldKey(ImportField::None)) {
            err << u"매핑 파일의 항목을 알 수 없습니다: "_s << key << u'\n';
            return std::nullopt;
        }
        const qsizetype column = captions.indexOf(caption);
        if (column < 0) {
            err << u"파일에 없는 열입니다: "_s << caption << u'\n';
            return std::nullopt;
        }
        // A field keeps one column at most. If the guess gave a field to column 2 and the file
        // gives it to column 5, column 2 is cleared first. None is exempt because several columns
        // may be ignored.
        if (field != ImportField::None) {
            for (ImportField &other : mapping) {
                if (other == field)
                    other = ImportField::None;
            }
        }
        mapping[column] = field;
    }
    return mapping;
}

} // namespace

bool isImportCommand(int argc, char *argv[])
{
    return argc > 1 && std::strcmp(argv[1], kCommand) == 0;
}

int runImportCommand(int argc, char *argv[])
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Imports members from a workbook (.xlsx) or a CSV file."_s);
    parser.addHelpOption();
    const QCommandLineOption fileOpt(u"file"_s, u"The workbook or CSV file to import."_s, u"path"_s);
    const QCommandLineOption mappingOpt(u"mapping"_s, u"File of caption=field lines."_s, u"path"_s);
    const QCommandLineOption dryRunOpt(u"dry-run"_s, u"Check and report only; store nothing."_s);
    const QCommandLineOption skipBadOpt(u"skip-bad"_s, u"Store the good rows when some rows have problems."_s);
    const QCommandLineOption cardLengthOpt(u"card-length"_s, u"Card number length (default 7)."_s, u"n"_s, u"7"_s);
    const QCommandLineOption dbOpt(u"file-db"_s, u"Embedded database file."_s, u"path"_s);
    const QCommandLineOption serverOpt(u"server"_s, u"Database on a server: host/port:alias."_s, u"database"_s);
    const QCommandLineOption userOpt(u"user"_s, u"Database user (default SYSDBA)."_s, u"name"_s, u"SYSDBA"_s);
    const QCommandLineOption passwordFileOpt(u"password-file"_s, u"File holding the password."_s, u"path"_s);
    parser.addOptions({fileOpt, mappingOpt, dryRunOpt, skipBadOpt, cardLengthOpt, dbOpt, serverOpt, userOpt,
                       passwordFileOpt});
    QStringList args;
    // The command name is dropped so that the parser does not take it for a positional argument;
    // argv[0] stays, as the parser expects the program name first.
    for (int i = 0; i < argc; ++i) {
        if (i != 1)
            args << QString::fromLocal8Bit(argv[i]);
    }
    // process() prints the help or an option error and ends the program itself, so the code below
    // sees only known options.
    parser.process(args);
    bool cardLengthOk = false;
    const int cardLength = parser.value(cardLengthOpt).toInt(&cardLengthOk);
    // Equal answers mean that both databases were named or neither was; exactly one is required.
    if (!parser.isSet(fileOpt) || parser.isSet(dbOpt) == parser.isSet(serverOpt) || !cardLengthOk) {
        err << parser.helpText();
        return 2;
    }

    fb::ConnectParams params;
    params.user = parser.value(userOpt);
    // A password file takes precedence over the environment variable, and trimming drops the
    // newline at its end.
    if (parser.isSet(passwordFileOpt)) {
        QFile f(parser.value(passwordFileOpt));
        if (!f.open(QIODevice::ReadOnly)) {
            err << u"암호 파일을 읽을 수 없습니다: "_s << f.fileName() << u'\n';
            return 1;
        }
        params.password = QString::fromUtf8(f.readAll()).trimmed();
    } else {
        params.password = qEnvironmentVariable("ISC_PASSWORD");
    }
    if (parser.isSet(dbOpt)) {
        params.database = parser.value(dbOpt);
        params.embedded = true;
        prepareEmbeddedEngine(QCoreApplication::applicationDirPath() + u"/lib"_s, params.database);
    } else {
        params.database = parser.value(serverOpt);
    }

    int rc = 0;
    try {
        const ImportSheet sheet = readImportSheet(parser.value(fileOpt));
        // A sheet without rows gives no captions, because front() must not be called on an empty
        // list.
        const QStringList captions = sheet.rows.isEmpty() ? QStringList() : sheet.rows.front();
        const auto mapping = readMapping(captions, parser.value(mappingOpt), err);
        if (!mapping)
            return 2;
        fb::Attachment db = fb::Attachment::open(params);
        const MemberImport import(db, cardLength);
        // Preview and store share this one moment, so a run that crosses midnight checks and
        // stores by the same date.
        const QDateTime now = QDateTime::currentDateTime();
        const ImportPreview preview = import.preview(sheet, *mapping, now.date());
        out << u"파일: "_s << parser.value(fileOpt) << u" ("_s << sheet.encoding << u")\n"_s;
        out << importReport(preview);
        const bool bad = preview.goodRows() < preview.rows.size();
        // A dry run ends with 0 even when rows have problems; only the refusal below sets 1 for
        // them.
        if (parser.isSet(dryRunOpt)) {
            out << u"시험 실행: 아무것도 저장하지 않았습니다.\n"_s;
        } else if (bad && !parser.isSet(skipBadOpt)) {
            out << u"문제가 있는 행이 있어 저장하지 않았습니다 (--skip-bad로 정상 행만 저장).\n"_s;
            rc = 1;
        } else {
            out << u"저장을 시작합니다.\n"_s;
            out.flush();
            TLogInInfo by;
            by.FUserName = u"pomiadmin"_s;
            by.FLevel = 1;
            by.FLogIn = true;
            const ImportResult result = import.store(preview, {}, by, now, [&out](int done, int total) {
                if (done % 1000 == 0 || done == total) {
                    out << u"저장 중 %1/%2\n"_s.arg(done).arg(total);
                    out.flush();
                }
                return true;
            });
            out << u"저장했습니다: 회원 %1명, 프로그램 %2건, 미수금/적립금 %3건, 새 회원그룹 %4개\n"_s.arg(result.members)
                       .arg(result.programSales)
                       .arg(result.balances)
                       .arg(result.groupsMade);
        }
    } catch (const ImportFileError &e) {
        // The buffered report goes out first, so the error follows it when both streams share a
        // terminal.
        out.flush();
        err << e.text() << u'\n';
        rc = 1;
    } catch (const fb::Error &e) {
        out.flush();
        err << e.text() << u'\n';
        rc = 1;
    }
    out.flush();
    // The attachment lives inside the try block, so it is already closed when the client library
    // is shut down.
    fb::shutdownClient();
    return rc;
}
