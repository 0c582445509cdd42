#include "AdminCommands.h"

#include "store/FileTimes.h"
#include "store/IniFile.h"
#include "store/InstallSettings.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUuid>
#include <QRegularExpression>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

void registerAlias(const QString &aliasFile, const QString &alias, const QString &path)
{
    static const QRegularExpression aliasName(u"^[A-Za-z][A-Za-z0-9_]*$"_s);
    if (!aliasName.match(alias).hasMatch())
        throw fb::Error(u"별칭에 쓸 수 없는 이름입니다: "_s + alias);
    if (!QDir::isAbsolutePath(path) || path.contains(u'\n') || path.contains(u'\r') || path.contains(u'#')
        || path.contains(u'='))
        throw fb::Error(u"별칭에 쓸 수 없는 경로입니다: "_s + path);

    QFile in(aliasFile);
    QByteArray content;
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly))
            throw fb::Error(u"파일을 읽을 수 없습니다: "_s + aliasFile);
        content = in.readAll();
        in.close();
    }
    const QRegularExpression existing(u"^\\s*%1\\s*="_s.arg(alias),
                                      QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    if (existing.match(QString::fromUtf8(content)).hasMatch())
        return;
    if (!content.isEmpty() && !content.endsWith('\n'))
        content += '\n';
    content += (alias + u" = "_s + path + u'\n').toUtf8();
#ifdef Q_OS_UNIX
    // The server reads the file as its own user: the new file keeps the owner
    // and group of the old one, which the atomic replace would otherwise lose.
    struct stat before {};
    const QByteArray nativePath = QFile::encodeName(aliasFile);
    const bool hadFile = ::stat(nativePath.constData(), &before) == 0;
#endif
    QSaveFile out(aliasFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit())
        throw fb::Error(u"파일에 쓸 수 없습니다: "_s + aliasFile);
#ifdef Q_OS_UNIX
    if (hadFile && ::chown(nativePath.constData(), before.st_uid, before.st_gid) != 0)
        throw fb::Error(u"파일의 소유자를 되돌릴 수 없습니다: "_s + aliasFile);
    // The server reads the file again only when its modification second
    // changed: a database created at once under the alias must find it.
    if (hadFile)
        moveModificationPast(aliasFile, qint64(before.st_mtime));
#endif
}

int adminCreate(const AdminTarget &target, int structureVersion, QTextStream &out)
{
    if (!target.aliasFile.isEmpty()) {
        // The alias is what follows the last colon: "host/3050:pomispt" gives "pomispt".
        const QString alias = target.params.database.section(u':', -1);
        registerAlias(target.aliasFile, alias, target.aliasPath);
        out << u"별칭 등록: %1 = %2\n"_s.arg(alias, target.aliasPath);
    }
    fb::Attachment db = createDatabase(target.params, structureVersion);
    out << u"데이터베이스를 만들었습니다: %1 (구조 버전 %2)\n"_s.arg(target.params.database)
               .arg(readStructureVersion(db));
    return 0;
}

int adminVersion(const AdminTarget &target, QTextStream &out)
{
    fb::Attachment db = fb::Attachment::open(target.params);
    out << readStructureVersion(db) << u'\n';
    return 0;
}

namespace {

QString plain(const QString &message)
{
    return QString(message).replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ');
}

} // namespace

int adminUpgrade(const AdminTarget &target, QTextStream &out)
{
    fb::Attachment db = fb::Attachment::open(target.params);
    const SchemaUpgrade upgrade = upgradeSchema(db);
    if (upgrade.before < 0 || upgrade.isNewer()) {
        for (const QString &problem : upgrade.problems)
            out << plain(problem) << u'\n';
        return 1;
    }
    for (const SchemaStep &step : schemaSteps()) {
        QString state;
        if (step.version <= upgrade.before)
            state = u"이미 적용됨"_s;
        else if (upgrade.applied.contains(step.version))
            state = u"적용함"_s;
        else if (step.version == upgrade.failedStep)
            state = u"실패"_s;
        else
            state = u"적용하지 않음"_s;
        out << u"%1. %2 [%3]\n"_s.arg(step.version).arg(step.description, state);
    }
    for (const QString &problem : upgrade.problems)
        out << plain(problem) << u'\n';
    if (upgrade.applied.isEmpty() && upgrade.failedStep == 0)
        out << u"업그레이드할 것이 없습니다 (구조 버전 %1).\n"_s.arg(upgrade.after);
    else
        out << u"구조 버전 %1 -> %2\n"_s.arg(upgrade.before).arg(upgrade.after);
    return upgrade.failedStep == 0 ? 0 : 1;
}

int adminCheck(const AdminTarget &target, QTextStream &out)
{
    fb::Attachment db = fb::Attachment::open(target.params);
    const SchemaReport report = checkSchema(db);
    const int version = readStructureVersion(db);
    out << u"구조 버전 %1 (이 프로그램의 최신 버전 %2)\n"_s.arg(version).arg(kNewestStructureVersion)
        << report.describe() << u'\n';
    if (version > kNewestStructureVersion)
        out << plain(newerStructureText(version)) << u'\n';
    else if (version < kNewestStructureVersion)
        out << u"적용할 구조 단계가 있습니다: upgrade 명령으로 적용하세요.\n"_s;
    return report.isComplete() && version == kNewestStructureVersion ? 0 : 3;
}

int adminGenerate(const AdminTarget &target, const GenerateOptions &options, QTextStream &out)
{
    fb::Attachment db = fb::Attachment::open(target.params);
    const GenerateResult r = generateCentre(db, options, &out);
    const GeneratedCounts &c = r.counts;
    out << u"회원 %1 (사진 %2), 회원분류 %3\n"_s.arg(c.members).arg(c.photos).arg(c.groups)
        << u"프로그램 %1종, 판매 %2 (보류 중 %3, 환불 %4), 방문 %5\n"_s.arg(c.programCodes)
               .arg(c.programSales)
               .arg(c.pausedNow)
               .arg(c.refunded)
               .arg(c.visits)
        << u"사물함 %1종 %2개 (사용 중 %3), 대여 %4\n"_s.arg(c.lockerKinds)
               .arg(c.lockers)
               .arg(c.lockersHeld)
               .arg(c.lockerRentals)
        << u"상품 %1종, 판매 %2 (%3줄), 입금 %4\n"_s.arg(c.goodsCodes).arg(c.goodsSales).arg(c.goodsLines).arg(c.payments)
        << u"기준일 %1에 유효한 프로그램이 여럿인 회원 (번호 카드번호):\n"_s.arg(
               (options.today.isValid() ? options.today : QDate::currentDate()).toString(u"yyyy-MM-dd"_s));
    for (const SampleMember &m : r.samples)
        out << u"  %1 %2\n"_s.arg(m.custId).arg(m.cardNo);
    return 0;
}

namespace {

// Draws from the system's generator and not from a seeded one, since the results serve as
// passwords and as a key phrase. The alphabet must not be empty.
QString randomText(int length, const QString &alphabet)
{
    QString s;
    for (int i = 0; i < length; ++i)
        s += alphabet[qsizetype(QRandomGenerator::system()->bounded(int(alphabet.size())))];
    return s;
}

} // namespace

QString writeInstallSettings(const QString &programFolder, QTextStream &out)
{
    const QString path = QDir(programFolder).absoluteFilePath(InstallSettings::fileName());
    if (QFileInfo::exists(path)) {
        out << u"설치 설정 파일이 이미 있습니다: "_s << path << u'\n';
        return path;
    }
    const QString hex = u"0123456789ABCDEF"_s;
    // Leaves out I, O, l, 0 and 1, which are easily mistaken for one another when a password is
    // copied by hand.
    const QString alnum = u"ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789"_s;
    IniFile ini;
    ini.writeString(u"Database"_s, u"EmbeddedUser"_s, u"SYSDBA"_s);
    ini.writeString(u"Database"_s, u"EmbeddedPassword"_s, randomText(16, alnum));
    ini.writeString(u"Database"_s, u"DefaultServerPassword"_s, randomText(16, alnum));
    ini.writeString(u"Cipher"_s, u"KeyPhrase"_s, randomText(32, hex));
    ini.writeString(u"Operator"_s, u"InitialPassword"_s, randomText(10, alnum));
    ini.writeString(u"Install"_s, u"Id"_s, QUuid::createUuid().toString(QUuid::WithoutBraces));
    for (const QString &key : {u"Home"_s, u"Email"_s, u"Name"_s, u"Tel"_s, u"Notice"_s})
        ini.writeString(u"Seller"_s, key, QString());
    for (const QString &key : {u"UpdateUrl"_s, u"DownloadUrl"_s, u"NewsUrl"_s, u"BlogUrl"_s, u"BackupFtpHost"_s,
                               u"BackupFtpPort"_s, u"BackupFtpUser"_s, u"BackupFtpPassword"_s, u"UpdatePublicKey"_s})
        ini.writeString(u"Maker"_s, key, QString());
    ini.writeString(u"Address"_s, u"ServiceUrl"_s, QString());
    ini.writeString(u"Address"_s, u"ServiceKey"_s, QString());
    // The folder may not exist yet. If it cannot be made, the save below fails and reports it.
    QDir().mkpath(programFolder);
    if (!ini.save(path))
        throw fb::Error(u"파일에 쓸 수 없습니다: "_s + path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out << u"설치 설정 파일을 만들었습니다: "_s << path << u'\n';
    return path;
}
