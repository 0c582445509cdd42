#include "Desk.h"

#include "devices/VisitRules.h"
#include "devices/VisitStore.h"
#include "goods/CustInpay.h"
#include "goods/GoodsSales.h"
#include "goods/Purchases.h"
#include "goods/SaleRules.h"
#include "goods/Suppliers.h"
#include "lockers/LockerCodes.h"
#include "lockers/Lockers.h"
#include "members/CustGroups.h"
#include "office/AccountTitles.h"
#include "office/CashBook.h"
#include "programs/ProgramPauseRefund.h"
#include "programs/ProgramRules.h"
#include "programs/ProgramSales.h"
#include "store/AppPaths.h"
#include "store/SettingsCipher.h"
#include "store/uDm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QString kKeyPhrase = u"00112233445566778899AABBCCDDEEFF"_s;

// The names of an enumeration's values on the command line and in reports.
template <typename T>
struct Named
{
    T value;
    QString name;
};

template <typename T>
QString nameIn(const QList<Named<T>> &names, T value)
{
    for (const Named<T> &n : names)
        if (n.value == value)
            return n.name;
    return {};
}

template <typename T>
std::optional<T> valueIn(const QList<Named<T>> &names, const QString &name)
{
    for (const Named<T> &n : names)
        if (n.name == name)
            return n.value;
    return std::nullopt;
}

const QList<Named<DocKind>> &kindNames()
{
    static const QList<Named<DocKind>> names = {
        {DocKind::ProgramSale, u"program-sale"_s},   {DocKind::PauseRefund, u"pause-refund"_s},
        {DocKind::GoodsSale, u"goods-sale"_s},       {DocKind::Payment, u"payment"_s},
        {DocKind::Locker, u"locker"_s},              {DocKind::Purchase, u"purchase"_s},
        {DocKind::SupplierPayment, u"supplier-payment"_s}, {DocKind::CashBook, u"cash-book"_s},
        {DocKind::Visit, u"visit"_s},
    };
    return names;
}

const QList<Named<DocAction>> &actionNames()
{
    static const QList<Named<DocAction>> names = {
        {DocAction::Edit, u"edit"_s}, {DocAction::Delete, u"delete"_s}, {DocAction::GiveBack, u"return"_s}};
    return names;
}

QString joinInts(const QList<int> &values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(u',');
}

Money units(qint64 n)
{
    return Money::fromUnits(n);
}

bool writeText(const QString &path, const QString &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

} // namespace

QList<DocKind> allDocKinds()
{
    QList<DocKind> kinds;
    for (const Named<DocKind> &k : kindNames())
        kinds << k.value;
    return kinds;
}

QString kindName(DocKind kind)
{
    return nameIn(kindNames(), kind);
}

std::optional<DocKind> kindFromName(const QString &name)
{
    return valueIn(kindNames(), name);
}

QString actionName(DocAction action)
{
    return nameIn(actionNames(), action);
}

std::optional<DocAction> actionFromName(const QString &name)
{
    return valueIn(actionNames(), name);
}

QList<DocAction> actionsOf(DocKind kind)
{
    switch (kind) {
    case DocKind::Visit:
        return {DocAction::Delete};
    case DocKind::Locker:
        return {DocAction::Edit, DocAction::Delete, DocAction::GiveBack};
    default:
        return {DocAction::Edit, DocAction::Delete};
    }
}

QString outcomeName(ActOutcome outcome)
{
    switch (outcome) {
    case ActOutcome::Stood:
        return u"stood"_s;
    case ActOutcome::Gone:
        return u"gone"_s;
    case ActOutcome::Changed:
        return u"changed"_s;
    case ActOutcome::Conflict:
        return u"conflict"_s;
    case ActOutcome::EngineText:
        return u"engine-text"_s;
    }
    return {};
}

QString DocumentKey::toArg() const
{
    return QString::number(id) + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(code)) + u'/'
        + QString::fromLatin1(QUrl::toPercentEncoding(part));
}

std::optional<DocumentKey> DocumentKey::fromArg(const QString &arg)
{
    const QStringList parts = arg.split(u'/');
    if (parts.size() != 3)
        return std::nullopt;
    DocumentKey key;
    bool ok = false;
    key.id = parts[0].toInt(&ok);
    if (!ok)
        return std::nullopt;
    key.code = QUrl::fromPercentEncoding(parts[1].toLatin1());
    key.part = QUrl::fromPercentEncoding(parts[2].toLatin1());
    return key;
}

// --- Fixture -------------------------------------------------------------------

QString Fixture::toArg() const
{
    return u"members=%1;visit=%2;program=%3;goods=%4;lockerKind=%5;lockers=%6;supplier=%7;title=%8;day=%9"_s
        .arg(joinInts(members))
        .arg(visitMember)
        .arg(program)
        .arg(joinInts(goods))
        .arg(lockerKind)
        .arg(lockers)
        .arg(supplier)
        .arg(title)
        .arg(day.toString(Qt::ISODate));
}

std::optional<Fixture> Fixture::fromArg(const QString &arg)
{
    QMap<QString, QString> v;
    for (const QString &part : arg.split(u';', Qt::SkipEmptyParts))
        v.insert(part.section(u'=', 0, 0), part.section(u'=', 1));
    const auto ints = [](const QString &text) {
        QList<int> out;
        for (const QString &p : text.split(u',', Qt::SkipEmptyParts))
            out << p.toInt();
        return out;
    };
    Fixture f;
    f.members = ints(v.value(u"members"_s));
    f.visitMember = v.value(u"visit"_s).toInt();
    f.program = v.value(u"program"_s).toInt();
    f.goods = ints(v.value(u"goods"_s));
    f.lockerKind = v.value(u"lockerKind"_s).toInt();
    f.lockers = v.value(u"lockers"_s).toInt();
    f.supplier = v.value(u"supplier"_s).toInt();
    f.title = v.value(u"title"_s).toInt();
    f.day = QDate::fromString(v.value(u"day"_s), Qt::ISODate);
    if (f.members.isEmpty() || f.visitMember < 1 || f.program < 1 || f.goods.size() < 3 || f.lockerKind < 1
        || f.lockers < 1 || f.supplier < 1 || f.title < 1 || !f.day.isValid())
        return std::nullopt;
    return f;
}

// --- Stored documents -------------------------------------------------------

QList<DocumentKey> documentsFor(const fb::Attachment &db, DocKind kind, DocAction action, const Fixture &fixture)
{
    const QString members = joinInts(fixture.members);
    QString sql;
    switch (kind) {
    case DocKind::ProgramSale:
    case DocKind::PauseRefund:
        // The visit member's two sales stay: only visits touch it.
        sql = u"SELECT PROGSALESIDNO, '', '' FROM TB_PROGSALES WHERE PGSCUSTIDNO IN (%1) AND PGSGJONG %2 '환불'"_s
                  .arg(members, kind == DocKind::ProgramSale ? u"<>"_s : u"="_s);
        break;
    case DocKind::GoodsSale:
    case DocKind::Payment:
        sql = u"SELECT SALESIDNO, SALECODE, '' FROM TB_SALES WHERE SCUSTIDNO IN (%1) AND SGJONG = '%2' "
              "AND SDATETIME >= :d0 AND SDATETIME < :d1"_s.arg(members, kind == DocKind::GoodsSale ? u"판매"_s
                                                                                                  : u"입금"_s);
        break;
    case DocKind::Locker:
        sql = action == DocAction::Delete
            ? u"SELECT LKSALESIDNO, '', '' FROM TB_LOCKERSALES WHERE LSCODE = %1"_s.arg(fixture.lockerKind)
            : u"SELECT LKNUMBER, '', '' FROM TB_LOCKERUSED WHERE LKCODE = %1 AND LKUSED = 1"_s.arg(fixture.lockerKind);
        break;
    case DocKind::Purchase:
    case DocKind::SupplierPayment:
        sql = u"SELECT BUYIDNO, BCODE, '' FROM TB_BUY WHERE BCOMPIDNO = %1 AND BITEMS %2 0 "
              "AND BDATE >= :d0 AND BDATE < :d1"_s.arg(fixture.supplier)
                  .arg(kind == DocKind::Purchase ? u">"_s : u"="_s);
        break;
    case DocKind::CashBook:
        sql = u"SELECT ACTIDNO, '', ACTBIGO FROM TB_ACCOUNT WHERE ACTGJIDNO = %1 "
              "AND ACTDATETIME >= :d0 AND ACTDATETIME < :d1"_s.arg(fixture.title);
        break;
    case DocKind::Visit:
        sql = u"SELECT PROGUSEDIDNO, '', PUDATETIME FROM TB_PROGUSED WHERE PUCUSTIDNO = %1"_s.arg(fixture.visitMember);
        break;
    }
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, sql + u" ORDER BY 1"_s);
    if (sql.contains(u":d0"_s))
        st.set(u"d0"_s, fixture.day.startOfDay()).set(u"d1"_s, fixture.day.addDays(1).startOfDay());
    QList<DocumentKey> keys;
    fb::ResultSet rs = st.query();
    while (rs.next()) {
        DocumentKey key;
        key.id = rs.value(0).toInt();
        key.code = rs.value(1).toText();
        key.part = kind == DocKind::Visit ? rs.value(2).toDateTime().toString(Qt::ISODate) : rs.value(2).toText();
        keys << key;
    }
    rs.close();
    tr.commit();
    return keys;
}

bool documentExists(const fb::Attachment &db, DocKind kind, DocAction action, const DocumentKey &key,
                    const Fixture &fixture)
{
    // The table and the column the key's id names (documentsFor).
    static const QMap<DocKind, std::pair<QString, QString>> rows = {
        {DocKind::ProgramSale, {u"TB_PROGSALES"_s, u"PROGSALESIDNO"_s}},
        {DocKind::PauseRefund, {u"TB_PROGSALES"_s, u"PROGSALESIDNO"_s}},
        {DocKind::GoodsSale, {u"TB_SALES"_s, u"SALESIDNO"_s}},
        {DocKind::Payment, {u"TB_SALES"_s, u"SALESIDNO"_s}},
        {DocKind::Purchase, {u"TB_BUY"_s, u"BUYIDNO"_s}},
        {DocKind::SupplierPayment, {u"TB_BUY"_s, u"BUYIDNO"_s}},
        {DocKind::CashBook, {u"TB_ACCOUNT"_s, u"ACTIDNO"_s}},
        {DocKind::Visit, {u"TB_PROGUSED"_s, u"PROGUSEDIDNO"_s}},
    };
    QString sql;
    if (kind == DocKind::Locker && action == DocAction::Delete)
        sql = u"SELECT 1 FROM TB_LOCKERSALES WHERE LKSALESIDNO = :id"_s;
    else if (kind == DocKind::Locker)
        sql = u"SELECT 1 FROM TB_LOCKERUSED WHERE LKCODE = %1 AND LKNUMBER = :id AND LKUSED = 1"_s.arg(
            fixture.lockerKind);
    else
        sql = u"SELECT 1 FROM %1 WHERE %2 = :id"_s.arg(rows.value(kind).first, rows.value(kind).second);
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, sql);
    const bool found = st.set(u"id"_s, key.id).executeReturning().has_value();
    tr.commit();
    return found;
}

TLogInInfo deskOperator()
{
    TLogInInfo op;
    op.FUserName = u"관리자"_s;
    op.FLevel = 1;
    op.FLogIn = true;
    return op;
}

Fixture setUpFixture(const fb::Attachment &db, int members, int lockers, const QDate &day)
{
    Fixture f;
    f.day = day;
    {
        fb::Transaction tr(db);
        const qint64 group = fb::generatorValue(tr, u"GEN_TB_CUSTGROUP_IDNO"_s);
        fb::Statement g(tr, u"INSERT INTO TB_CUSTOMERGROUP (CUSTGROUPIDNO, CUSTGROUPNAME, CUSTGROUPCASH, "
                            "CUSTGROUPCREDIT, CUSTGROUPETC, CUSTGROUPDC, CUSTGROUPPREPAID, CUSTGROUPDANGA, PROGPOINT, "
                            "CUSTGROUPYN) VALUES (:id, :name, 3, 1.5, 2, 10, 100, 2, 1, 0)"_s);
        g.set(u"id"_s, group).set(u"name"_s, u"신뢰성 %1"_s.arg(group)).execute();
        fb::Statement m(tr, u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPIDNO, CUSTNAME, TOTAMOUNT, MISUPAY, "
                            "BONUSPOINT, ORDCNT, ISSUEDCNT, REGDATE) VALUES (:id, :grp, :name, 0, 0, 0, 0, 0, :reg)"_s);
        for (int i = 0; i <= members; ++i) {
            const qint64 id = fb::generatorValue(tr, u"GEN_TB_CUSTOMER_IDNO"_s);
            m.set(u"id"_s, id).set(u"grp"_s, group).set(u"name"_s, u"회원%1"_s.arg(id)).set(u"reg"_s, day).execute();
            if (i < members)
                f.members << int(id);
            else
                f.visitMember = int(id);
        }
        f.program = int(fb::generatorValue(tr, u"GEN_TB_PROGRAMCODE_IDNO"_s));
        fb::Statement p(tr, u"INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME, PROGRAMSPEC, PROGRAMPAY, "
                            "PROGMONTHS, PROGCNTFLAG, PROGCNT, PROGWEEKS, PROGUYN) VALUES (:id, :name, '자유이용', "
                            "60000, 1, 0, 0, '월화수목금토일', 0)"_s);
        p.set(u"id"_s, f.program).set(u"name"_s, u"헬스 %1"_s.arg(f.program)).execute();
        fb::Statement gd(tr, u"INSERT INTO TB_GOODSCODE (GDIDNO, GOODSNAME, GDBARCODE, GDSPEC, GDINPAY, GDOUTPAY1, "
                             "GDOUTPAY2, GDOUTPAY3, GDINITQTY, GDUYN, AUTOBARCODE) VALUES (:id, :name, :bar, '', "
                             ":inpay, :out1, :out2, :out3, 100, 0, 0)"_s);
        for (int i = 0; i < 3; ++i) {
            const qint64 id = fb::generatorValue(tr, u"GEN_TB_GOODSCODE_IDNO"_s);
            gd.set(u"id"_s, id)
                .set(u"name"_s, u"상품%1"_s.arg(id))
                .set(u"bar"_s, u"R%1"_s.arg(id))
                .set(u"inpay"_s, units(1000 + 700 * i))
                .set(u"out1"_s, units(2000 + 1300 * i))
                .set(u"out2"_s, units(1900 + 1170 * i))
                .set(u"out3"_s, units(1800 + 1030 * i))
                .execute();
            f.goods << int(id);
        }
        tr.commit();
    }
    LockerCode kind;
    kind.name = u"신뢰성 사물함"_s;
    kind.deposit = units(10000);
    kind.rentpay = units(15000);
    kind.count = lockers;
    LockerCodes codes(db);
    f.lockerKind = codes.save(deskOperator(), kind);
    codes.createLockers(deskOperator(), f.lockerKind, lockers);
    f.lockers = lockers;
    SupplierRecord supplier;
    supplier.sangho = u"신뢰성상사"_s;
    f.supplier = Suppliers(db).save(supplier);
    AccountTitle title;
    title.name = u"잡수입"_s;
    title.kind = AccountTitle::kIncome();
    f.title = AccountTitles(db).save(deskOperator(), title);

    // The visit member's two sales, for a whole year, stored as the sale
    // screen stores them.
    const std::optional<TCustInfo> cust = CustGroups(db).readCustInfo(f.visitMember, CustInfoFor::ProgramSale);
    if (!cust)
        throw fb::Error(u"visit member %1 not found"_s.arg(f.visitMember));
    for (int i = 0; i < 2; ++i) {
        ProgramSaleEntry e;
        e.pay.programcode = f.program;
        applyWholePayment(e.pay, PayKind::Cash, units(60000), *cust);
        e.custNo = f.visitMember;
        e.lastOrdDate = cust->LastOrdDate;
        e.saleDateTime = QDateTime(day, QTime(8, i));
        e.startDate = day;
        e.endDate = day.addYears(1);
        e.damdang = deskOperator().FUserName;
        ProgramSales(db).store(e, deskOperator());
    }
    return f;
}

// --- Desk program ------------------------------------------------------------------

void QuietAsker::tell(Icon, const QString &title, const QString &text)
{
    QTextStream(stderr) << title << u": "_s << text << u'\n';
}

bool writeDeskFolder(const QString &root, const fb::ConnectParams &params)
{
    const QString bin = root + u"/bin"_s;
    if (!QDir().mkpath(bin) || !QDir().mkpath(root + u"/data"_s))
        return false;
    QString conf;
    if (params.embedded) {
        const QString link = AppPaths(bin).standaloneDatabase();
        QFile::remove(link);
        if (!QFile::link(QFileInfo(params.database).absoluteFilePath(), link))
            return false;
        conf = u"[APP]\nTYPE=1\n"_s;
    } else {
        const QString host = params.database.section(u'/', 0, 0);
        const QString port = params.database.section(u'/', 1).section(u':', 0, 0);
        if (params.database.section(u':', -1) != u"pomispt"_s || host.isEmpty() || port.isEmpty())
            return false;
        conf = u"[APP]\nTYPE=0\n[DBMS]\nIP=%1\nPORT=%2\nID=%3\nPW=%4\n"_s.arg(
            host, port, params.user, EncryptSetting(params.password, kKeyPhrase));
    }
    const QString password = params.password.isEmpty() ? u"embedded"_s : params.password;
    return writeText(bin + u"/install.conf"_s,
                     u"[Database]\nEmbeddedUser=%1\nEmbeddedPassword=%2\n[Cipher]\nKeyPhrase=%3\n"_s.arg(
                         params.user, password, kKeyPhrase))
           && writeText(bin + u"/pomispt.conf"_s, conf);
}

DeskProgram::DeskProgram() = default;
DeskProgram::~DeskProgram() = default;

std::unique_ptr<DeskProgram> startDesk(const QString &root)
{
    auto desk = std::make_unique<DeskProgram>();
    desk->dm = std::make_unique<TDm>(AppPaths(root + u"/bin"_s), desk->asker, desk->clock);
    if (!desk->dm->DataModuleCreate())
        return nullptr;
    return desk;
}

// --- Reports -----------------------------------------------------------------------

void MemberMoves::add(const MemberTotalsChange &c)
{
    totAmount += c.totAmount.wholeUnits();
    misuPay += c.misuPay.wholeUnits();
    bonusPoint += c.bonusPoint.wholeUnits();
    issuedCnt += c.issuedCnt;
    ordCnt += c.ordCnt;
}

QStringList DeskReport::toLines() const
{
    QStringList out;
    for (auto it = members.begin(); it != members.end(); ++it)
        out << u"member %1 %2 %3 %4 %5 %6"_s.arg(it.key())
                   .arg(it->totAmount)
                   .arg(it->misuPay)
                   .arg(it->bonusPoint)
                   .arg(it->issuedCnt)
                   .arg(it->ordCnt);
    for (const QString &c : salesCodes)
        out << u"sales-code "_s + c;
    for (const QString &c : buyCodes)
        out << u"buy-code "_s + c;
    for (auto it = lockers.begin(); it != lockers.end(); ++it)
        out << u"locker %1 %2 %3 %4 %5"_s.arg(it.key()).arg(it->rents).arg(it->changes).arg(it->returns).arg(it->taken);
    for (auto it = documents.begin(); it != documents.end(); ++it)
        out << u"documents %1 %2"_s.arg(it.key()).arg(it.value());
    for (auto it = refused.begin(); it != refused.end(); ++it)
        out << u"refused %1 %2"_s.arg(it.key()).arg(it.value());
    for (auto it = acts.begin(); it != acts.end(); ++it)
        out << u"acts %1 %2"_s.arg(it.key()).arg(it.value());
    out << u"code-failures %1"_s.arg(codeFailures);
    return out;
}

bool DeskReport::addLines(const QStringList &lines)
{
    for (const QString &line : lines) {
        const QStringList w = line.split(u' ', Qt::SkipEmptyParts);
        if (w.isEmpty())
            continue;
        if (w[0] == u"member"_s && w.size() == 7) {
            MemberMoves &m = members[w[1].toInt()];
            m.totAmount += w[2].toLongLong();
            m.misuPay += w[3].toLongLong();
            m.bonusPoint += w[4].toLongLong();
            m.issuedCnt += w[5].toLongLong();
            m.ordCnt += w[6].toLongLong();
        } else if (w[0] == u"sales-code"_s && w.size() == 2) {
            salesCodes << w[1];
        } else if (w[0] == u"buy-code"_s && w.size() == 2) {
            buyCodes << w[1];
        } else if (w[0] == u"locker"_s && w.size() == 6) {
            LockerMoves &l = lockers[w[1].toInt()];
            l.rents += w[2].toInt();
            l.changes += w[3].toInt();
            l.returns += w[4].toInt();
            l.taken += w[5].toInt();
        } else if (w[0] == u"documents"_s && w.size() == 3) {
            documents[w[1]] += w[2].toInt();
        } else if (w[0] == u"refused"_s && w.size() == 3) {
            refused[w[1]] += w[2].toInt();
        } else if (w[0] == u"acts"_s && w.size() == 5) {
            acts[w.mid(1, 3).join(u' ')] += w[4].toInt();
        } else if (w[0] == u"code-failures"_s && w.size() == 2) {
            codeFailures += w[1].toInt();
        } else {
            return false;
        }
    }
    return true;
}

// --- Documents ---------------------------------------------------------------------

namespace {

// The rental dialog's fields as it opened the rented locker.
LockerRentalEntry shownRental(const LockerRental &opened)
{
    LockerRentalEntry shown;
    shown.custId = opened.custId;
    shown.start = opened.start;
    shown.end = opened.end;
    shown.deposit = opened.deposit;
    shown.rent = opened.rentpay;
    shown.cash = opened.cash;
    shown.card = opened.card;
    shown.etc = opened.etc;
    shown.usePoint = opened.usePoint;
    shown.miPay = opened.miPay;
    return shown;
}

// The texts a service throws when another desk deleted or changed the
// document the screen opened.
bool isGoneText(const QString &text)
{
    static const QStringList gone = {
        ProgramSales::goneText(), ProgramPauseRefund::goneText(), GoodsSales::goneText(), CustInpay::goneText(),
        Lockers::rentalGoneText(), CashBook::goneText(), VisitStore::goneText(), Purchases::goneText()};
    return gone.contains(text);
}

bool isChangedText(const QString &text)
{
    static const QStringList changed = {ProgramSales::changedText(), ProgramPauseRefund::changedText(),
                                        GoodsSales::changedText(), CustInpay::changedText(),
                                        Purchases::changedText(), CashBook::changedText()};
    return changed.contains(text);
}

} // namespace

// The stored document as the kind's screen holds it after opening it.
struct OpenedDocument
{
    DocKind kind = DocKind::ProgramSale;
    DocAction action = DocAction::Edit;
    DocumentKey key;
    std::optional<TCustInfo> cust;
    std::optional<ProgramSaleRecord> programSale;
    std::optional<ProgramSaleRow> refunded;
    std::optional<GoodsSaleRecord> goodsSale;
    std::optional<CustPayment> payment;
    std::optional<LockerRental> locker;
    std::optional<PurchaseRecord> purchase;
    std::optional<CashEntry> cash;
};

DocumentDesk::DocumentDesk(TDm &dm, const Fixture &fixture, quint32 seed, int deskNo)
    : m_dm(dm), m_db(dm.Database()), m_f(fixture), m_random(seed), m_deskNo(deskNo)
{
    // Each visit gets a second of its own: a desk starts after the last visit
    // stored (a crashed desk's included) and clear of the other desks.
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT MAX(PUDATETIME) FROM TB_PROGUSED WHERE PUCUSTIDNO = :c"_s);
    const auto row = st.set(u"c"_s, m_f.visitMember).executeReturning();
    const QDateTime start = m_f.day.startOfDay();
    qint64 second = qint64(deskNo) * 200000;
    if (row && !row->at(0).isNull()) {
        const QDateTime last = row->at(0).toDateTime();
        const qint64 lastSecond = (start.daysTo(last) * 86000) + last.time().msecsSinceStartOfDay() / 1000;
        second = std::max(second, lastSecond + 1);
    }
    m_visitSecond = second;
    tr.commit();
}

int DocumentDesk::anyMember()
{
    return m_f.members[int(m_random.bounded(quint32(m_f.members.size())))];
}

qint64 DocumentDesk::amount(qint64 from, qint64 to, qint64 step)
{
    return from + qint64(m_random.bounded(quint32((to - from) / step + 1))) * step;
}

void DocumentDesk::think()
{
    if (m_thinkMs > 0)
        QThread::msleep(ulong(m_random.bounded(quint32(m_thinkMs) + 1)));
}

QDateTime DocumentDesk::now() const
{
    return QDateTime(m_f.day, m_dm.clock().now().time());
}

void DocumentDesk::save(DocKind kind)
{
    try {
        saveOne(kind);
    } catch (const fb::Error &e) {
        if (!e.isLockConflict())
            throw;
        ++m_report.refused[kindName(kind)];
    }
}

void DocumentDesk::saveOne(DocKind kind)
{
    switch (kind) {
    case DocKind::ProgramSale:
        programSale(anyMember());
        break;
    case DocKind::PauseRefund:
        pauseAndRefund();
        break;
    case DocKind::GoodsSale:
        goodsSale();
        break;
    case DocKind::Payment:
        payment();
        break;
    case DocKind::Locker:
        lockerStep();
        break;
    case DocKind::Purchase:
        purchase(true);
        break;
    case DocKind::SupplierPayment:
        purchase(false);
        break;
    case DocKind::CashBook:
        cashBook();
        break;
    case DocKind::Visit:
        visit();
        break;
    }
}

// The program sale screen: the program's price split over points used, card,
// cash and an unpaid part, points earned by the group's rates.
int DocumentDesk::programSale(int custNo)
{
    const std::optional<TCustInfo> cust = CustGroups(m_db).readCustInfo(custNo, CustInfoFor::ProgramSale);
    if (!cust)
        throw fb::Error(u"member %1 not found"_s.arg(custNo));
    const qint64 price = amount(30000, 90000);
    SplitPayment split;
    split.usePoint = units(amount(0, 500));
    split.card = units(amount(0, 20000));
    split.miPay = units(amount(0, 5000));
    split.cash = units(price) - split.usePoint - split.card - split.miPay;
    ProgramSaleEntry e;
    e.pay.programcode = m_f.program;
    applySplitPayment(e.pay, split, units(price), *cust);
    e.custNo = custNo;
    e.lastOrdDate = cust->LastOrdDate;
    e.saleDateTime = now();
    e.startDate = m_f.day;
    e.endDate = m_f.day.addMonths(1).addDays(-1);
    e.memo = u"신뢰성"_s;
    e.damdang = deskOperator().FUserName;
    think();
    const int id = ProgramSales(m_db).store(e, deskOperator());
    m_report.members[custNo].add(programSaleChange(e.pay, e.saleDateTime.date(), e.lastOrdDate));
    ++m_report.documents[kindName(DocKind::ProgramSale)];
    return id;
}

// A sale, then its pause on the pause screen, then its refund on the refund
// screen: three stores, each a document of its own.
void DocumentDesk::pauseAndRefund()
{
    const int custNo = anyMember();
    const int id = programSale(custNo);
    ProgramPauseRefund screens(m_db);
    PauseEntry pause;
    pause.paused = true;
    pause.pauseStart = m_f.day.addDays(3);
    pause.pauseEnd = m_f.day.addDays(9);
    pause.pauseDays = 7;
    pause.memo = u"보류"_s;
    screens.applyPause(id, pause);
    RefundRecord refund;
    refund.refundPay = units(amount(1000, 20000));
    refund.SALESCODE = id;
    screens.applyRefund(refund, m_f.day, u"환불"_s, deskOperator());
    m_report.members[custNo].add(refundChange(refund.orgrefundPay, refund.refundPay));
    ++m_report.documents[kindName(DocKind::PauseRefund)];
}

// The goods sale screen: a basket of one to three goods at the member's
// price, paid in parts; the code drawn first.
void DocumentDesk::goodsSale()
{
    const int custNo = anyMember();
    const std::optional<TCustInfo> cust = CustGroups(m_db).readCustInfo(custNo, CustInfoFor::GoodsSaleOrPayment);
    if (!cust)
        throw fb::Error(u"member %1 not found"_s.arg(custNo));
    GoodsSaleEntry e;
    const int lines = 1 + int(m_random.bounded(3u));
    const GoodsSales sales(m_db);
    for (int i = 0; i < lines; ++i) {
        const QList<SaleGoodsRow> rows = sales.findByBarcode(u"R%1"_s.arg(m_f.goods[i]), cust->DangaType);
        if (rows.isEmpty())
            throw fb::Error(u"goods %1 not found"_s.arg(m_f.goods[i]));
        GoodsSaleLine line{rows.front().id, rows.front().name, rows.front().standard,
                           goodsLinePrice(rows.front().prices, *cust), 1 + int(m_random.bounded(4u))};
        addToBasket(e.lines, line);
    }
    const Money total = saleTotal(e.lines);
    SplitPayment split;
    split.usePoint = units(amount(0, 300));
    split.card = units(amount(0, 1000));
    split.miPay = units(amount(0, 1000));
    split.cash = total - split.usePoint - split.card - split.miPay;
    applyGoodsSplitPayment(e.pay, split, total, *cust);
    e.custNo = custNo;
    e.lastOrdDate = cust->LastOrdDate;
    e.saleDateTime = now();
    e.damdang = deskOperator().FUserName;
    e.pay.SALESCODE = m_dm.CreateSalesCode(m_f.day);
    if (e.pay.SALESCODE.isEmpty()) {
        ++m_report.codeFailures;
        return;
    }
    sales.store(e);
    m_report.salesCodes << e.pay.SALESCODE;
    m_report.members[custNo].add(goodsSaleChange(e.pay, e.saleDateTime.date(), e.lastOrdDate));
    ++m_report.documents[kindName(DocKind::GoodsSale)];
}

// The payment on account: cash, card and points used, points earned with
// "포인트적립" ticked.
void DocumentDesk::payment()
{
    const int custNo = anyMember();
    const std::optional<TCustInfo> cust = CustGroups(m_db).readCustInfo(custNo, CustInfoFor::GoodsSaleOrPayment);
    if (!cust)
        throw fb::Error(u"member %1 not found"_s.arg(custNo));
    CustPayment p;
    p.custNo = custNo;
    p.payDateTime = now();
    p.cashPay = units(amount(0, 5000));
    p.cardPay = units(amount(100, 3000));
    p.usePoint = units(amount(0, 200));
    p.bonusPoint = paymentBonusPoint(p, *cust, true);
    p.damdang = deskOperator().FUserName;
    p.lastOrdDate = cust->LastOrdDate;
    p.saleCode = m_dm.CreateSalesCode(m_f.day);
    if (p.saleCode.isEmpty()) {
        ++m_report.codeFailures;
        return;
    }
    CustInpay(m_db).store(p);
    PaySplit split;
    split.cash = p.cashPay;
    split.card = p.cardPay;
    split.etc = p.etcPay;
    split.usePoint = p.usePoint;
    m_report.salesCodes << p.saleCode;
    m_report.members[custNo].add(newSaleChange(SaleKind::Payment, SaleFigures::payment(split, p.bonusPoint),
                                               p.payDateTime.date(), p.lastOrdDate));
    ++m_report.documents[kindName(DocKind::Payment)];
}

// The rental dialog of a locker picked at random: a free locker is rented, a
// rented one changed or given back, as the dialog opened it.
void DocumentDesk::lockerStep()
{
    const int number = 1 + int(m_random.bounded(quint32(m_f.lockers)));
    const Lockers lockers(m_db);
    const std::optional<LockerRental> opened = lockers.load(m_f.lockerKind, number);
    if (!opened)
        throw fb::Error(u"locker %1 not found"_s.arg(number));
    LockerMoves &moves = m_report.lockers[number];
    think();
    const QDateTime at = m_dm.clock().now();
    try {
        if (!opened->used) {
            LockerRentalEntry e;
            e.custId = anyMember();
            e.start = at.date();
            e.end = Lockers::proposedEnd(e.start);
            e.deposit = units(10000);
            e.rent = units(amount(10000, 20000));
            e.usePoint = units(amount(0, 300));
            e.miPay = units(amount(0, 2000));
            e.card = units(amount(0, 3000));
            e.cash = e.rent - e.usePoint - e.miPay - e.card;
            lockers.rent(m_f.lockerKind, number, e, at);
            MemberTotalsChange c;
            c.totAmount = units(e.rent.wholeUnits());
            c.misuPay = units(e.miPay.wholeUnits());
            c.bonusPoint = -units(e.usePoint.wholeUnits());
            m_report.members[e.custId].add(c);
            ++moves.rents;
        } else {
            const LockerRentalEntry shown = shownRental(*opened);
            if (m_random.bounded(2u) == 0) {
                const LockerRentalEntry e = longerRental(*opened);
                lockers.change(*opened, e);
                MemberTotalsChange c;
                c.totAmount = units(e.rent.wholeUnits() - opened->rentpay.wholeUnits());
                c.misuPay = units(e.miPay.wholeUnits() - opened->miPay.wholeUnits());
                c.bonusPoint = -units(e.usePoint.wholeUnits() - opened->usePoint.wholeUnits());
                m_report.members[opened->custId].add(c);
                ++moves.changes;
            } else {
                lockers.giveBack(*opened, shown, at);
                ++moves.returns;
            }
        }
        ++m_report.documents[kindName(DocKind::Locker)];
    } catch (const LockerChangedError &) {
        ++moves.taken;
    }
}

// The purchase screen (lines of two goods) or the supplier payment screen (no
// lines), each under a buy code drawn first.
void DocumentDesk::purchase(bool withLines)
{
    PurchaseEntry e;
    e.companyId = m_f.supplier;
    e.at = now();
    e.damdang = deskOperator().FUserName;
    if (withLines) {
        for (int i = 0; i < 2; ++i) {
            PurchaseLine line;
            line.goodsId = m_f.goods[i];
            line.name = u"상품%1"_s.arg(m_f.goods[i]);
            line.unitPrice = units(amount(500, 3000));
            line.qty = 1 + int(m_random.bounded(10u));
            e.lines << line;
        }
        e.paid = units(amount(0, 5000));
    } else {
        e.paid = units(amount(1000, 50000));
    }
    e.code = m_dm.CreateBuyCode(m_f.day);
    if (e.code.isEmpty()) {
        ++m_report.codeFailures;
        return;
    }
    Purchases(m_db).store(e);
    m_report.buyCodes << e.code;
    ++m_report.documents[kindName(withLines ? DocKind::Purchase : DocKind::SupplierPayment)];
}

// The cash book's batch entry: three prepared entries stored together; the
// remark names the batch so that the checker finds its entries.
void DocumentDesk::cashBook()
{
    const QString batch = u"batch %1-%2-%3"_s.arg(m_deskNo).arg(QCoreApplication::applicationPid()).arg(++m_batch);
    QList<CashEntry> entries;
    for (int i = 0; i < 3; ++i) {
        CashEntry e;
        e.titleId = m_f.title;
        e.at = now();
        e.income = units(amount(100, 10000));
        e.expense = i == 2 ? units(amount(100, 1000)) : Money();
        e.remark = batch;
        entries << e;
    }
    CashBook(m_db).store(deskOperator(), entries);
    ++m_report.documents[kindName(DocKind::CashBook)];
}

// The visit screen: the member's valid programs decided by the rules, the
// ticked rows recorded as one entry.
void DocumentDesk::visit()
{
    const qint64 second = m_visitSecond++;
    const QDateTime at(m_f.day.addDays(second / 86000), QTime(0, 0).addSecs(int(second % 86000)));
    const VisitStore store(m_db);
    const int custId = m_f.visitMember;
    QList<VisitEntryRow> rows;
    for (const VisitProgram &p : store.validPrograms(custId, at.date())) {
        const VisitVerdict verdict = decideBeforeCount(p, at);
        VisitRow row;
        if (verdict == VisitVerdict::NeedsCount) {
            const auto [from, to] = countWindow(p, at.date());
            row = rowWithCount(p, store.usesBetween(custId, p.salesId, from, to));
        } else {
            row = rowForVerdict(verdict, p);
        }
        if (row.ticked)
            rows.push_back({p.salesId, p.progCode, row.lastUse});
    }
    if (rows.size() != 2)
        throw fb::Error(u"visit at %1: %2 programs ticked, 2 expected"_s.arg(at.toString(Qt::ISODate)).arg(rows.size()));
    store.recordEntry(custId, rows, at);
    ++m_report.documents[kindName(DocKind::Visit)];
}

// --- Edits and deletes of stored documents -------------------------------------------

// The change of the rental dialog: a month longer, a higher rent, more owing.
LockerRentalEntry DocumentDesk::longerRental(const LockerRental &opened)
{
    LockerRentalEntry e = shownRental(opened);
    e.end = e.end.addMonths(1);
    e.rent = e.rent + units(amount(1000, 5000));
    e.miPay = e.miPay + units(amount(0, 1000));
    e.cash = e.rent - e.usePoint - e.miPay - e.card - e.etc;
    return e;
}

// A figure of this desk's own that an edit adds, so that two desks' edits of
// one document never store the same amounts.
qint64 DocumentDesk::editStep()
{
    return 100 * (m_deskNo + 1) + amount(0, 9000, 1000);
}

QDateTime DocumentDesk::editedAt(const QDateTime &stored) const
{
    return QDateTime(stored.date(), m_dm.clock().now().time());
}

std::shared_ptr<OpenedDocument> DocumentDesk::open(DocKind kind, DocAction action, const DocumentKey &key)
{
    auto o = std::make_shared<OpenedDocument>();
    o->kind = kind;
    o->action = action;
    o->key = key;
    switch (kind) {
    case DocKind::ProgramSale:
    case DocKind::PauseRefund:
        if (kind == DocKind::PauseRefund && action == DocAction::Edit) {
            o->refunded = ProgramPauseRefund(m_db).load(key.id);
            if (!o->refunded)
                return nullptr;
        } else {
            o->programSale = ProgramSales(m_db).load(key.id);
            if (!o->programSale)
                return nullptr;
            o->cust = CustGroups(m_db).readCustInfo(o->programSale->custNo, CustInfoFor::ProgramSale);
        }
        break;
    case DocKind::GoodsSale:
        o->goodsSale = GoodsSales(m_db).load(key.code);
        if (!o->goodsSale)
            return nullptr;
        o->cust = CustGroups(m_db).readCustInfo(o->goodsSale->custNo, CustInfoFor::GoodsSaleOrPayment);
        break;
    case DocKind::Payment:
        o->payment = CustInpay(m_db).load(key.code);
        if (!o->payment)
            return nullptr;
        o->cust = CustGroups(m_db).readCustInfo(o->payment->custNo, CustInfoFor::GoodsSaleOrPayment);
        break;
    case DocKind::Locker:
        // A returned rental is deleted from the member's history list by its id.
        if (action != DocAction::Delete) {
            o->locker = Lockers(m_db).load(m_f.lockerKind, key.id);
            if (!o->locker || !o->locker->used)
                return nullptr;
        }
        break;
    case DocKind::Purchase:
    case DocKind::SupplierPayment:
        o->purchase = Purchases(m_db).load(key.code);
        if (!o->purchase)
            return nullptr;
        break;
    case DocKind::CashBook: {
        // The row of the cash book's list that the change dialog opens.
        fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, u"SELECT ACTGJIDNO, ACTDATETIME, ACTINPAY, ACTOUTPAY, ACTBIGO FROM TB_ACCOUNT "
                             "WHERE ACTIDNO = :id"_s);
        const auto row = st.set(u"id"_s, key.id).executeReturning();
        tr.commit();
        if (!row)
            return nullptr;
        CashEntry e;
        e.id = key.id;
        e.titleId = row->at(0).toInt();
        e.at = row->at(1).toDateTime();
        e.income = row->at(2).toMoney();
        e.expense = row->at(3).toMoney();
        e.remark = row->at(4).toText();
        o->cash = e;
        break;
    }
    case DocKind::Visit:
        break;
    }
    if ((o->programSale || o->goodsSale || o->payment) && !o->cust)
        throw fb::Error(u"%1 %2: its member is gone"_s.arg(kindName(kind)).arg(key.id));
    return o;
}

ActOutcome DocumentDesk::act(const OpenedDocument &opened)
{
    ActOutcome outcome = ActOutcome::Stood;
    try {
        outcome = actOne(opened);
    } catch (const LockerChangedError &) {
        outcome = ActOutcome::Changed;
    } catch (const fb::Error &e) {
        if (e.isLockConflict())
            outcome = ActOutcome::Conflict;
        else if (isGoneText(e.text()))
            outcome = ActOutcome::Gone;
        else if (isChangedText(e.text()))
            outcome = ActOutcome::Changed;
        else if (e.text().contains(u"cannot update erased record"_s))
            outcome = ActOutcome::EngineText;
        else
            throw;
    }
    ++m_report.acts[u"%1 %2 %3"_s.arg(kindName(opened.kind), actionName(opened.action), outcomeName(outcome))];
    return outcome;
}

ActOutcome DocumentDesk::actOne(const OpenedDocument &o)
{
    const TLogInInfo by = deskOperator();
    const bool edit = o.action == DocAction::Edit;
    switch (o.kind) {
    case DocKind::ProgramSale:
    case DocKind::PauseRefund:
        if (o.refunded) {
            // The refund screen on a refunded sale: a higher refund, or the
            // refund taken back once it is large.
            RefundRecord r;
            r.isEdit = true;
            r.SALESCODE = o.key.id;
            r.orgrefundPay = o.refunded->refundPay;
            ProgramPauseRefund screen(m_db);
            if (r.orgrefundPay > units(20000)) {
                screen.cancelRefund(r, m_f.day, u"환불취소"_s, by);
            } else {
                r.refundPay = r.orgrefundPay + units(editStep());
                screen.applyRefund(r, m_f.day, u"환불수정"_s, by);
            }
        } else if (edit) {
            // The sale screen on a stored sale: a dearer program, the
            // difference paid in cash.
            const ProgramSaleRecord &sale = *o.programSale;
            ProgramSaleEntry e;
            e.pay = editPayInfo(sale);
            const Money price = sale.salePay + units(editStep());
            SplitPayment split;
            split.usePoint = sale.usePoint;
            split.card = sale.cardPay;
            split.etc = sale.etcPay;
            split.miPay = sale.miPay;
            split.cash = price - split.usePoint - split.card - split.etc - split.miPay;
            applySplitPayment(e.pay, split, price, *o.cust);
            e.custNo = sale.custNo;
            e.lastOrdDate = o.cust->LastOrdDate;
            e.saleDateTime = editedAt(sale.saleDateTime);
            e.startDate = sale.startDate;
            e.endDate = sale.endDate;
            e.startTime = sale.startTime;
            e.endTime = sale.endTime;
            e.memo = u"수정"_s;
            e.damdang = by.FUserName;
            ProgramSales(m_db).store(e, by);
        } else {
            ProgramSales(m_db).remove(o.key.id, by);
        }
        break;
    case DocKind::GoodsSale:
        if (edit) {
            // One more of the first line, the difference paid in cash.
            const GoodsSaleRecord &sale = *o.goodsSale;
            GoodsSaleEntry e;
            e.pay = editPayInfo(sale);
            e.lines = basketOf(sale);
            if (e.lines.isEmpty())
                throw fb::Error(u"goods sale %1 has no lines"_s.arg(sale.code));
            e.lines.first().qty += 1 + m_deskNo;
            const Money total = saleTotal(e.lines);
            SplitPayment split;
            split.usePoint = sale.usePoint;
            split.card = sale.cardPay;
            split.etc = sale.etcPay;
            split.miPay = sale.miPay;
            split.cash = total - split.usePoint - split.card - split.etc - split.miPay;
            applyGoodsSplitPayment(e.pay, split, total, *o.cust);
            e.custNo = sale.custNo;
            e.lastOrdDate = o.cust->LastOrdDate;
            e.saleDateTime = editedAt(sale.saleDateTime);
            e.memo = u"수정"_s;
            e.damdang = by.FUserName;
            GoodsSales(m_db).update(e, by);
        } else {
            GoodsSales(m_db).remove(o.key.id, by);
        }
        break;
    case DocKind::Payment:
        if (edit) {
            CustPayment p = *o.payment;
            p.cashPay = p.cashPay + units(editStep());
            p.bonusPoint = paymentBonusPoint(p, *o.cust, true);
            p.payDateTime = editedAt(p.payDateTime);
            p.lastOrdDate = o.cust->LastOrdDate;
            p.damdang = by.FUserName;
            if (!CustInpay(m_db).update(p, by, *o.payment))
                return ActOutcome::Gone;
        } else {
            CustInpay(m_db).remove(o.key.id, by);
        }
        break;
    case DocKind::Locker:
        if (o.action == DocAction::Delete)
            Lockers(m_db).removeRental(o.key.id, by);
        else if (edit)
            Lockers(m_db).change(*o.locker, longerRental(*o.locker));
        else
            Lockers(m_db).giveBack(*o.locker, shownRental(*o.locker), m_dm.clock().now());
        break;
    case DocKind::Purchase:
    case DocKind::SupplierPayment:
        if (edit) {
            const PurchaseRecord &r = *o.purchase;
            PurchaseEntry e;
            e.code = r.code;
            e.companyId = r.companyId;
            e.at = editedAt(r.at);
            e.paid = r.paid + units(editStep());
            e.memo = u"수정"_s;
            e.damdang = by.FUserName;
            e.lines = r.lines;
            if (!e.lines.isEmpty())
                e.lines.first().qty += 1 + m_deskNo;
            Purchases(m_db).update(by, e, o.purchase);
        } else {
            Purchases(m_db).remove(by, o.key.code);
        }
        break;
    case DocKind::CashBook:
        if (edit) {
            CashEntry e = *o.cash;
            e.income = e.income + units(editStep());
            CashBook(m_db).update(by, e, *o.cash);
        } else {
            if (m_beforeDelete)
                m_beforeDelete(o.kind, o.key.part);
            CashBook(m_db).remove(by, o.key.id);
        }
        break;
    case DocKind::Visit:
        if (m_beforeDelete)
            m_beforeDelete(o.kind, o.key.part);
        VisitStore(m_db).remove(o.key.id, by);
        break;
    }
    return ActOutcome::Stood;
}

bool DocumentDesk::actOnAny(DocKind kind, DocAction action)
{
    const QList<DocumentKey> keys = documentsFor(m_db, kind, action, m_f);
    if (keys.isEmpty())
        return false;
    const DocumentKey key = keys[int(m_random.bounded(quint32(keys.size())))];
    const std::shared_ptr<OpenedDocument> opened = open(kind, action, key);
    if (!opened) {
        ++m_report.acts[u"%1 %2 %3"_s.arg(kindName(kind), actionName(action), outcomeName(ActOutcome::Gone))];
        return true;
    }
    think();
    act(*opened);
    return true;
}
