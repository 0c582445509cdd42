#include "store/uDm.h"

#include "store/AppSettings.h"
#include "store/DocumentCodes.h"
#include "store/EmbeddedEngine.h"
#include "store/IniFile.h"
#include "store/SavingDocument.h"
#include "store/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

const QString kErrorTitle = u"오류 메세지"_s;

} // namespace

// Opens nothing yet; DataModuleCreate does that. The asker and the clock are held by reference and
// must outlive this object.
TDm::TDm(const AppPaths &paths, Asker &asker, const Clock &clock, Hooks hooks)
    : m_paths(paths), m_asker(asker), m_clock(clock), m_hooks(std::move(hooks)),
      m_install(paths.installSettingsFile())
{
}

TDm::~TDm()
{
    m_db.close();
}

bool TDm::DataModuleCreate()
{
    // The date and time formats are the program-wide constants of DateText.h.
    m_appType = ReadAppType();
    // The answer is written to the conf file, where ReadAppType looks at the next start.
    if (m_appType == AppType::Undecided)
        m_appType = AskAppType();

    m_logIn = TLogInInfo();
    m_dbInfo = TDbInfo();
    if (m_appType == AppType::Shared) {
        // A lambda because the settings may be read twice: now, and again after the server
        // settings screen has been shown.
        const auto readInfo = [this] {
            try {
                m_dbInfo.GetDatabaseInfo(m_paths.confFile(), m_install.cipherKeyPhrase());
            } catch (const MissingSetting &e) {
                // Without the key phrase the password cannot be read; the
                // connection attempt then fails and says so.
                m_dbInfo.GetDatabaseInfo(m_paths.confFile(), QString());
                m_asker.warning(u"DB 접속 오류"_s, e.text());
            }
        };
        readInfo();
        if (m_dbInfo.Ip().isEmpty() && m_hooks.showServerSettings) {
            m_hooks.showServerSettings(*this);
            sleep(1000);
            // The settings screen stores to the conf file and leaves m_dbInfo alone, so the file
            // has to be read again.
            readInfo();
        }
    }
    return ConnectDatabase();
}

AppType TDm::ReadAppType() const
{
    return ConfSettings::read(m_paths.confFile()).appType;
}

AppType TDm::AskAppType()
{
    const bool alone = m_asker.askYesNo(u"확인"_s, u"프로그램을 단독(1대)으로 사용하시겠습니까? "_s);
    IniFile conf = IniFile::fromFile(m_paths.confFile());
    // The numbers match the AppType values: 1 is Standalone, 0 is Shared.
    conf.writeInteger(u"APP"_s, u"TYPE"_s, alone ? 1 : 0);
    conf.save(m_paths.confFile());
    return alone ? AppType::Standalone : AppType::Shared;
}

QString TDm::databaseString() const
{
    if (m_appType == AppType::Standalone)
        return m_paths.standaloneDatabase();
    return m_dbInfo.databaseString();
}

bool TDm::ConnectDatabase()
{
    m_db.close();
    fb::ConnectParams params;
    params.database = databaseString();
    QString failure;
    try {
        if (m_appType == AppType::Standalone) {
            prepareEmbeddedEngine(m_paths.libFolder(), m_paths.standaloneDatabase());
            params.embedded = true;
            params.cachePages = fb::kDeskCachePages;
            params.user = m_install.embeddedUser();
            params.password = m_install.embeddedPassword();
        } else {
            params.user = m_dbInfo.UserId();
            params.password = m_dbInfo.UserPassword();
        }
        m_db = fb::Attachment::open(params);
    } catch (const fb::Error &e) {
        failure = u"\"%1\" 에 연결 할 수가 없습니다."_s.arg(params.database);
        // The one refusal whose cause the operator can act on: the server
        // does not encrypt the connection.
        if (e.isWireCryptRefused())
            failure += u"\r\n\r\n"_s + e.text();
    } catch (const MissingSetting &e) {
        failure = u"\"%1\" 에 연결 할 수가 없습니다.\r\n\r\n"_s.arg(params.database) + e.text();
    }
    if (!failure.isEmpty()) {
        m_asker.warning(u"DB 접속 오류"_s, failure);
        m_db.close();
        if (m_appType == AppType::Shared && m_hooks.showServerSettings)
            m_hooks.showServerSettings(*this);
        m_asker.information(u"프로그램 종료"_s, u"프로그램을 종료합니다.\r\n\r\n다시 실행하세요."_s);
        endProgram();
        return false;
    }
    m_db.setLostConnectionHandler([this](const fb::Error &e) { DatabaseLostConnect(e); });
    try {
        DatabaseAfterConnect();
    } catch (const fb::Error &e) {
        if (!e.isLostConnection())
            throw;
        return false;
    }
    return !m_terminated;
}

void TDm::DatabaseAfterConnect()
{
    UpgradeDataVersion();
}

int TDm::ReadDataVersion()
{
    return readStructureVersion(m_db);
}

// The schema steps the database lacks, in order (upgradeSchema). A step that
// cannot be applied is told and runs again at the next connect; the desk goes
// on. A database of a newer program is left as it is and the program ends.
bool TDm::UpgradeDataVersion()
{
    const SchemaUpgrade upgrade = upgradeSchema(m_db);
    if (upgrade.isNewer()) {
        m_asker.warning(u"DB 접속 오류"_s, upgrade.problems.join(u"\r\n"_s) + u"\r\n\r\n프로그램을 종료합니다."_s);
        m_db.close();
        endProgram();
        return false;
    }
    if (!upgrade.problems.isEmpty())
        m_asker.information(u"알림"_s, upgrade.problems.join(u"\r\n"_s));
    return upgrade.failedStep == 0 && upgrade.before >= 0;
}

void TDm::DatabaseLostConnect(const fb::Error &)
{
    // Once the program is ending, further reports of the lost connection are dropped.
    if (m_terminated)
        return;
    QString text = u"서버와의 연결이 종료되었습니다.\r프로그램을 종료합니다."_s;
    // A document whose store met the lost connection may have been committed
    // before the server's answer was lost: the operator checks it afterwards.
    if (const std::optional<SavingDocumentInfo> doc = SavingDocument::current()) {
        QStringList parts;
        // Blank parts are left out, so the separator never stands next to an empty name or kind.
        for (const QString &part : {doc->name.trimmed(), doc->kind.trimmed()}) {
            if (!part.isEmpty())
                parts << part;
        }
        if (doc->amount)
            parts << doc->amount->display() + u"원"_s;
        text += u"\r\r저장 중이던 문서: "_s + parts.join(u" · "_s)
                + u"\r저장이 끝나기 전에 연결이 끊어져 저장되었는지 알 수 없습니다."_s
                + u"\r프로그램을 다시 실행한 뒤 이 문서가 저장되었는지 확인하십시오."_s;
    }
    m_asker.information(u"알림"_s, text);
    endProgram();
}

void TDm::ShowError(const fb::Error &error, const QString &title)
{
    ShowError(error, title, Asker::Icon::Error);
}

void TDm::ShowError(const fb::Error &error, const QString &title, Asker::Icon icon, const QString &prefix)
{
    if (error.isLostConnection())
        return;
    if (error.isEngineError())
        m_asker.tellWithDetail(icon, title, prefix + engineErrorText(), error.text());
    else
        m_asker.tell(icon, title, prefix + error.text());
}

QString TDm::engineErrorText()
{
    return u"데이터베이스 작업을 마치지 못했습니다.\r\n\r\n"
           "같은 일이 되풀이되면 이 메시지의 자세한 내용을 관리자에게 알려 주세요."_s;
}

void TDm::ShowNoRight()
{
    m_asker.error(u"알림"_s, NoRightError::text());
}

void TDm::endProgram()
{
    // The flag is set before the hook runs, so that a connection error raised while the program
    // closes brings up no second message.
    m_terminated = true;
    if (m_hooks.terminate)
        m_hooks.terminate();
}

void TDm::sleep(int ms)
{
    if (m_hooks.sleep)
        m_hooks.sleep(ms);
    else
        QThread::msleep(ulong(ms));
}

namespace {

// Takes the next count serials of the day from its counter row, locked
// without waiting, or starts the day's row at count; returns the first.
qint64 nextSerial(fb::Transaction &tr, const QDate &day, const QString &table, const QString &dayColumn,
                  const QString &qtyColumn, qint64 count = 1)
{
    fb::Statement find(tr, u"SELECT %1 FROM %2 WHERE %3 = :day WITH LOCK"_s.arg(qtyColumn, table, dayColumn));
    find.set(u"day"_s, day);
    auto rs = find.query();
    if (rs.next()) {
        const qint64 serial = rs.value(0).toInt64() + 1;
        rs.close();
        fb::Statement update(tr, u"UPDATE %1 SET %2 = %2 + :count WHERE %3 = :day"_s.arg(table, qtyColumn, dayColumn));
        update.set(u"day"_s, day).set(u"count"_s, count);
        update.execute();
        return serial;
    }
    rs.close();
    fb::Statement insert(tr, u"INSERT INTO %1 (%2, %3) VALUES (:day, :count)"_s.arg(table, dayColumn, qtyColumn));
    insert.set(u"day"_s, day).set(u"count"_s, count);
    insert.execute();
    return 1;
}

} // namespace

QString TDm::createCode(const QDate &day, const QString &table, const QString &dayColumn,
                        const QString &qtyColumn)
{
    // The day's counter row is locked without waiting. A desk that meets it
    // locked (another desk is drawing a code of the same day, or inserting the
    // day's first row) draws again after a short pause of random length, so
    // that desks saving at the same moment take turns; after the last attempt
    // the code stays empty and the operator saves again.
    for (int attempt = 1;; ++attempt) {
        try {
            // Each attempt gets a transaction of its own; noWait makes a locked row fail at once
            // instead of blocking the desk.
            fb::Transaction tr(m_db, fb::TxOptions::noWait());
            const qint64 serial = nextSerial(tr, day, table, dayColumn, qtyColumn);
            // The serial is committed by itself, before any document uses it. The lock is
            // therefore held only briefly, and a code that is not used in the end leaves a gap.
            tr.commit();
            return FormatDocumentCode(day, serial);
        } catch (const fb::Error &e) {
            if (e.isLostConnection())
                return {};
            // Only a lock conflict or a duplicate key is worth another attempt; any other error
            // gives up with an empty code.
            if (!e.isLockConflict() && !e.isUniqueViolation()) {
                sleep(10);
                return {};
            }
            if (attempt == kCodeAttempts)
                return {};
        }
        // The upper bound of bounded() is exclusive, hence the + 1 to include 20 ms. Twenty
        // attempts have at most 19 pauses between them, 38 to 380 ms in all.
        sleep(int(QRandomGenerator::global()->bounded(kCodePauseMinMs, kCodePauseMaxMs + 1)));
    }
}

QString TDm::CreateSalesCode(const QDate &day)
{
    // Sales and purchases have separate counter tables, so their serials run independently.
    return createCode(day, u"TB_SALESCODE"_s, u"SYMDCODE"_s, u"SQTY"_s);
}

QStringList takeSalesCodes(fb::Transaction &tr, const QDate &day, int count)
{
    QStringList codes;
    if (count < 1)
        return codes;
    const qint64 first = nextSerial(tr, day, u"TB_SALESCODE"_s, u"SYMDCODE"_s, u"SQTY"_s, count);
    for (qint64 serial = first; serial < first + count; ++serial)
        codes << FormatDocumentCode(day, serial);
    return codes;
}

QString TDm::CreateBuyCode(const QDate &day)
{
    return createCode(day, u"TB_BUYCODE"_s, u"BYMDCODE"_s, u"BQTY"_s);
}

qint64 TDm::NewCardNo()
{
    try {
        fb::Transaction tr(m_db);
        // A Firebird generator works outside transaction control: a number once drawn is not given
        // back, even by a rollback, so card serials can have gaps.
        fb::Statement st(tr, u"SELECT GEN_ID(GEN_CARDNO_IDNO, 1) as SEQ  FROM RDB$DATABASE "_s);
        auto rs = st.query();
        const qint64 serial = rs.next() ? rs.value(0).toInt64() : 0;
        rs.close();
        tr.commit();
        if (serial > 0)
            return serial;
    } catch (const fb::Error &e) {
        if (e.isLostConnection())
            return 0;
    }
    // Reached after a database error and also when the query gave no positive number.
    m_asker.error(u"카드 번호 생성 오류"_s, u"카드 일련 번호를 만들 수 없습니다."_s);
    return 0;
}

bool TDm::GetCustPointAndMisupay(int custId, Money &bonusPoint, Money &misupay)
{
    try {
        fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, u"SELECT  MISUPAY,  BONUSPOINT FROM  TB_CUSTOMER WHERE  CUSTOMERIDNO = :p0"_s);
        st.set(u"p0"_s, custId);
        auto rs = st.query();
        if (rs.next()) {
            const Money misu = rs.value(0).toMoney();
            const Money bonus = rs.value(1).toMoney();
            // The results are assigned only when exactly one row matched. With none or several the
            // caller's values stay untouched and the return is still true, so true means that the
            // query ran, not that the member was found.
            if (!rs.next()) {
                misupay = misu;
                bonusPoint = bonus;
            }
        }
        rs.close();
        tr.commit();
        return true;
    } catch (const fb::Error &e) {
        ShowError(e, kErrorTitle);
        return false;
    }
}

void TDm::GetUserInfo()
{
    try {
        fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, u"SELECT SANO, SANGHO, CEONAME, TEL, JUSO1, JUSO2, NOTICE FROM TB_USERINFO"_s);
        auto rs = st.query();
        std::vector<std::vector<fb::Value>> rows;
        // Two rows are enough to tell a single record from several; the rest need not be fetched.
        while (rs.next() && rows.size() < 2)
            rows.push_back(rs.row());
        rs.close();
        tr.commit();
        // With no row, or more than one, the earlier details are kept.
        if (rows.size() != 1)
            return;
        const auto &r = rows.front();
        // The indexes follow the column order of the SELECT above; change both together.
        m_userInfo.FSaNo = r[0].toText();
        m_userInfo.FSangho = r[1].toText();
        m_userInfo.FceoName = r[2].toText();
        m_userInfo.FTel = r[3].toText();
        m_userInfo.FJuso1 = r[4].toText();
        m_userInfo.FJuso2 = r[5].toText();
        m_userInfo.FNotice = r[6].toText();
    } catch (const fb::Error &) {
        // The record keeps what it had.
    }
}
