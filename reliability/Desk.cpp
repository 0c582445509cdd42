/*
 * Sets up the small centre the desks work on, finds its stored documents again, and turns kinds,
 * actions, keys, fixtures and reports into text and back. setUpFixture comes first, because the
 * other steps need the ids it collects in a Fixture; toArg and fromArg carry that Fixture as one
 * argument. documentsFor lists keys that documentExists can look up later, provided both get the
 * same kind and action. writeDeskFolder must succeed for a root before startDesk opens a data
 * module on it. Each desk's figures gather in a DeskReport, whose toLines and addLines must keep
 * to the same line layout.
 */
#include "Desk.h"

#include "DeskParts.h"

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
using desk::units;

namespace {

// One phrase serves twice in writeDeskFolder: it encrypts the server password in pomispt.conf and
// is written to install.conf as KeyPhrase. Both uses must stay on the same value, or the stored
// password no longer matches the phrase beside it.
const QString kKeyPhrase = u"00112233445566778899AABBCCDDEEFF"_s;

// The names of an enumeration's values on the command line and in reports.
template <typename T>
struct Named
{
    T value;
    QString name;
};

// Linear search over a short table. A value the table lacks gives an empty name, not an error.
template <typename T>
QString nameIn(const QList<Named<T>> &names, T value)
{
    for (const Named<T> &n : names)
        if (n.value == value)
            return n.name;
    return {};
}

// The reverse of nameIn. The comparison is exact, including upper and lower case, and an unknown
// name gives nullopt so that the caller can refuse it.
template <typename T>
std::optional<T> valueIn(const QList<Named<T>> &names, const QString &name)
{
    for (const Named<T> &n : names)
        if (n.name == name)
            return n.value;
    return std::nullopt;
}

// The one table behind kindName, kindFromName and allDocKinds; a new kind has to be added here to
// be listed or named at all. Names are hyphenated, without spaces, because DeskReport::addLines
// splits its lines at spaces and counts the words.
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

// The names follow the same rule as the kind names: one word each, since an "acts" line holds
// kind, action and outcome as three separate words.
const QList<Named<DocAction>> &actionNames()
{
    static const QList<Named<DocAction>> names = {
        {DocAction::Edit, u"edit"_s}, {DocAction::Delete, u"delete"_s}, {DocAction::GiveBack, u"return"_s}};
    return names;
}

// Used both for the fixture argument and inside SQL IN lists, where plain integers need no
// quoting. The list 3, 5, 8 becomes "3,5,8"; an empty list gives empty text.
QString joinInts(const QList<int> &values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(u',');
}

// Replaces the whole file with the text in UTF-8. Empty text counts as written, since write then
// returns 0 and only a negative result means failure.
bool writeText(const QString &path, const QString &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

} // namespace

// Follows the order of the name table, not that of the enumeration.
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

// Kinds without a case of their own get edit and delete, so a new kind whose screens offer
// anything else needs its own case here.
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
    // No default branch, so that a compiler can warn when a new outcome is left out. The empty
    // text after the switch is reached only by a value outside the enumeration.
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

// Percent-encoding also covers slashes and spaces, so the two separators stay the only slashes and
// the result stays one word. Id 12 with an empty code and the part "a/b c" becomes
// "12//a%2Fb%20c".
QString DocumentKey::toArg() const
{
    return QString::number(id) + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(code)) + u'/'
        + QString::fromLatin1(QUrl::toPercentEncoding(part));
}

std::optional<DocumentKey> DocumentKey::fromArg(const QString &arg)
{
    const QStringList parts = arg.split(u'/');
    // Empty fields are kept by the split, so a key without code and part ("12//") still has three
    // parts. Any other count means the text was not made by toArg.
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
    // The arguments are filled in one after another, which is sound because none of them can
    // contain a percent sign: they are numbers, comma lists and an ISO date.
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

// Reads the fields by name, so their order does not matter. A missing or unreadable number becomes
// 0 and a bad date becomes invalid, and the check at the end turns either into nullopt for the
// single fields.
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
    // Ids and the locker count start at 1, so 0 stands for "not given". Three goods are required
    // because setUpFixture creates three.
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
        // A delete works on the rental history, so its key holds LKSALESIDNO. Edit and return work
        // on lockers rented now, so their key holds the locker number; documentExists makes the
        // same distinction.
        sql = action == DocAction::Delete
            ? u"SELECT LKSALESIDNO, '', '' FROM TB_LOCKERSALES WHERE LSCODE = %1"_s.arg(fixture.lockerKind)
            : u"SELECT LKNUMBER, '', '' FROM TB_LOCKERUSED WHERE LKCODE = %1 AND LKUSED = 1"_s.arg(fixture.lockerKind);
        break;
    case DocKind::Purchase:
    case DocKind::SupplierPayment:
        // Purchases and supplier payments share TB_BUY and are told apart by the line count:
        // BITEMS above 0 is a purchase, 0 a payment.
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
    // Only the goods, buy and cash-book queries have the date parameters; setting them on the
    // others would name parameters the statement lacks. The range is half open: 23:59:59 of the
    // fixture's day is inside, midnight of the next day is outside.
    if (sql.contains(u":d0"_s))
        st.set(u"d0"_s, fixture.day.startOfDay()).set(u"d1"_s, fixture.day.addDays(1).startOfDay());
    QList<DocumentKey> keys;
    fb::ResultSet rs = st.query();
    while (rs.next()) {
        DocumentKey key;
        key.id = rs.value(0).toInt();
        key.code = rs.value(1).toText();
        // The visit time is written in ISO form so that it compares as text with the times in
        // DeletedParts::visits. For the kinds with no part the query selects empty text.
        key.part = kind == DocKind::Visit ? rs.value(2).toDateTime().toString(Qt::ISODate) : rs.value(2).toText();
        keys << key;
    }
    rs.close();
    tr.commit();
    return keys;
}

// Checks the id alone; the key's code and part play no role. The action matters only for lockers,
// where it decides which table the id belongs to.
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
    // Lockers are handled before the table lookup because one table and column cannot serve them:
    // a returned rental has an id of its own, while a rented locker is found by kind and number
    // together and must still be marked as used.
    if (kind == DocKind::Locker && action == DocAction::Delete)
        sql = u"SELECT 1 FROM TB_LOCKERSALES WHERE LKSALESIDNO = :id"_s;
    else if (kind == DocKind::Locker)
        sql = u"SELECT 1 FROM TB_LOCKERUSED WHERE LKCODE = %1 AND LKNUMBER = :id AND LKUSED = 1"_s.arg(
            fixture.lockerKind);
    else
        sql = u"SELECT 1 FROM %1 WHERE %2 = :id"_s.arg(rows.value(kind).first, rows.value(kind).second);
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, sql);
    // The query selects a constant, so the presence of a row is the whole answer.
    const bool found = st.set(u"id"_s, key.id).executeReturning().has_value();
    tr.commit();
    return found;
}

// The same operator is used for the set-up services and, by name, as the person in charge of the
// visit member's sales.
TLogInInfo deskOperator()
{
    TLogInInfo op;
    op.FUserName = u"관리자"_s;
    op.FLevel = 1;
    op.FLogIn = true;
    return op;
}

// Works in two stages: group, members, program and goods go in directly within one transaction,
// then lockers, supplier, account title and the two sales go through their services. Ids come from
// the database's generators, so a second call adds another centre beside the first. A failure in
// the second stage leaves the rows of the first stored.
Fixture setUpFixture(const fb::Attachment &db, int members, int lockers, const QDate &day)
{
    Fixture f;
    f.day = day;
    {
        // The block ends with the commit before any service is called. The services receive the
        // connection, not this transaction, so they could not count on seeing uncommitted rows.
        fb::Transaction tr(db);
        // The id is drawn before the insert because the group row and every member row need it.
        const qint64 group = fb::generatorValue(tr, u"GEN_TB_CUSTGROUP_IDNO"_s);
        fb::Statement g(tr, u"INSERT INTO TB_CUSTOMERGROUP (CUSTGROUPIDNO, CUSTGROUPNAME, CUSTGROUPCASH, "
                            "CUSTGROUPCREDIT, CUSTGROUPETC, CUSTGROUPDC, CUSTGROUPPREPAID, CUSTGROUPDANGA, PROGPOINT, "
                            "CUSTGROUPYN) VALUES (:id, :name, 3, 1.5, 2, 10, 100, 2, 1, 0)"_s);
        g.set(u"id"_s, group).set(u"name"_s, u"신뢰성 %1"_s.arg(group)).execute();
        fb::Statement m(tr, u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPIDNO, CUSTNAME, TOTAMOUNT, MISUPAY, "
                            "BONUSPOINT, ORDCNT, ISSUEDCNT, REGDATE) VALUES (:id, :grp, :name, 0, 0, 0, 0, 0, :reg)"_s);
        // Runs once more than the number of members: with 4, rounds 0 to 3 fill the shared list
        // and round 4 creates the visit member. That one stays out of f.members, so queries over
        // the members never touch its sales.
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
        // Purchase and sale prices differ for each item and each price level, so a mix-up changes
        // the sums. The purchase price and the three sale prices are 1000, 2000, 1900, 1800 for
        // the first item, 1700, 3300, 3070, 2830 for the second and 2400, 4600, 4240, 3860 for the
        // third.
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
    // The kind has to be saved first, because createLockers needs the id that save returns.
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
    // Without the member's record there is neither a payment basis nor a last order date for the
    // sales, so the set-up stops here.
    if (!cust)
        throw fb::Error(u"visit member %1 not found"_s.arg(f.visitMember));
    // Both sales cover the same year and are paid in full in cash, 60000 each, the price given to
    // the program above. The loop index becomes the minute, which puts them at 08:00 and 08:01.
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
    // The temporary stream is flushed when it is destroyed at the end of the statement, so each
    // message is out before tell returns.
    QTextStream(stderr) << title << u": "_s << text << u'\n';
}

// The folders come first, since the link and both settings files are placed in them. A false
// result can leave some of these behind; a further call on the same root replaces the link and
// overwrites the files.
bool writeDeskFolder(const QString &root, const fb::ConnectParams &params)
{
    const QString bin = root + u"/bin"_s;
    if (!QDir().mkpath(bin) || !QDir().mkpath(root + u"/data"_s))
        return false;
    QString conf;
    if (params.embedded) {
        const QString link = AppPaths(bin).standaloneDatabase();
        // QFile::link does not replace an existing file, so the link of an earlier run has to go
        // first. A failed removal is not checked here, because link then fails and reports it.
        QFile::remove(link);
        // The target is made absolute because a relative one would be resolved from the link's own
        // folder, not from the working directory.
        if (!QFile::link(QFileInfo(params.database).absoluteFilePath(), link))
            return false;
        conf = u"[APP]\nTYPE=1\n"_s;
    } else {
        // Takes apart the form "host/port:alias". From "dbhost/3051:pomispt" come the host
        // "dbhost", the port "3051" and, after the last colon, the alias. Text without a port
        // leaves it empty and is refused below.
        const QString host = params.database.section(u'/', 0, 0);
        const QString port = params.database.section(u'/', 1).section(u':', 0, 0);
        if (params.database.section(u':', -1) != u"pomispt"_s || host.isEmpty() || port.isEmpty())
            return false;
        // All four values go into a single arg call, which fills the places in one pass; a percent
        // sign in a name or password is therefore not taken for another place marker. The same
        // holds for install.conf below.
        conf = u"[APP]\nTYPE=0\n[DBMS]\nIP=%1\nPORT=%2\nID=%3\nPW=%4\n"_s.arg(
            host, port, params.user, EncryptSetting(params.password, kKeyPhrase));
    }
    // Keeps the EmbeddedPassword entry from being empty when the connection has no password.
    const QString password = params.password.isEmpty() ? u"embedded"_s : params.password;
    return writeText(bin + u"/install.conf"_s,
                     u"[Database]\nEmbeddedUser=%1\nEmbeddedPassword=%2\n[Cipher]\nKeyPhrase=%3\n"_s.arg(
                         params.user, password, kKeyPhrase))
           && writeText(bin + u"/pomispt.conf"_s, conf);
}

// Defined here and not in the header, where TDm is only declared: destroying the unique_ptr needs
// the complete type.
DeskProgram::DeskProgram() = default;
DeskProgram::~DeskProgram() = default;

// The asker and the clock live in the same DeskProgram as the data module that is given them. The
// module is the last member and so is destroyed first, while both still exist. When the start
// fails, the whole program is released and null is returned.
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

// Writes one record per line, a leading word and then its values separated by spaces. The number
// and order of the words are what addLines checks and reads, so both have to change together.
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
    // The map key already holds three words, so a line such as "acts goods-sale edit stood 3" has
    // five.
    for (auto it = acts.begin(); it != acts.end(); ++it)
        out << u"acts %1 %2"_s.arg(it.key()).arg(it.value());
    out << u"code-failures %1"_s.arg(codeFailures);
    return out;
}

// Adds to what the report already holds, so calling it once per desk gives the sum over the desks.
// "member 7 1000 0 10 1 1" followed by "member 7 500 200 5 0 1" leaves member 7 at 1500, 200, 15,
// 1 and 2.
bool DeskReport::addLines(const QStringList &lines)
{
    for (const QString &line : lines) {
        const QStringList w = line.split(u' ', Qt::SkipEmptyParts);
        if (w.isEmpty())
            continue;
        if (w[0] == u"member"_s && w.size() == 7) {
            // The map creates a zeroed entry for a member seen for the first time, so the
            // additions need no special case.
            MemberMoves &m = members[w[1].toInt()];
            m.totAmount += w[2].toLongLong();
            m.misuPay += w[3].toLongLong();
            m.bonusPoint += w[4].toLongLong();
            m.issuedCnt += w[5].toLongLong();
            m.ordCnt += w[6].toLongLong();
        } else if (w[0] == u"sales-code"_s && w.size() == 2) {
            // Codes are appended without removing duplicates, so a code reported by two desks
            // remains in the list twice.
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
            // Words 1 to 3 are joined again into the key toLines wrote, and the count follows as
            // word 4.
            acts[w.mid(1, 3).join(u' ')] += w[4].toInt();
        } else if (w[0] == u"code-failures"_s && w.size() == 2) {
            codeFailures += w[1].toInt();
        } else {
            // An unknown leading word or a wrong word count ends the reading. The lines before it
            // have already been added, so after false the report holds only part of the desk's
            // figures.
            return false;
        }
    }
    return true;
}
