// The date of the document screens across midnight, over the goods sale, the
// program sale, the purchase, the payment on account and the supplier
// payment, each through its real screen on a fresh embedded database: opened
// for a new document at 23:58:30 and saved at 00:00:40, a date the screen
// filled in with today is stored as the moment of saving (and the document
// code is the one of that day); a day the operator chose is kept, with the
// time of saving.

#include "controls/ui/DataGrid.h"
#include "goods/Purchases.h"
#include "goods/Suppliers.h"
#include "goods/ui/uBuy.h"
#include "goods/ui/uCompanyOutpay.h"
#include "goods/ui/uCustInpay.h"
#include "goods/ui/uSales.h"
#include "members/Members.h"
#include "programs/MemberAccount.h"
#include "programs/ProgramCodes.h"
#include "programs/ui/uProgramSales.h"
#include "store/DocumentCodes.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};

const QDateTime kOpened(QDate(2027, 1, 3), QTime(23, 58, 30));
const QDateTime kSaved(QDate(2027, 1, 4), QTime(0, 0, 40));

// A desk on a fresh database with a member, a supplier and a program to sell.
struct Desk
{
    TestDesk desk{kOpened};
    int memberId = 0;
    int supplierId = 0;

    const fb::Attachment &db() const { return desk.dm->Database(); }
    TCustInfo member() const
    {
        TCustInfo info;
        info.CustNo = memberId;
        info.CardNo = u"0000042"_s;
        info.CustName = u"김회원"_s;
        return info;
    }
};

// One kind of document: its screen opened for a new document and filled in,
// the field with its date, the button that saves it, and the list its
// service reads it back from (the code column empty where the document has
// no code of its day).
struct DocumentKind
{
    QString name;
    std::function<std::unique_ptr<EmbeddedSale>(Desk &)> open;
    QString dateField;
    QString saveButton;
    std::function<GridRows(Desk &)> stored;
    QString dateColumn;
    QString codeColumn;
};

GridRows supplierDocuments(Desk &d)
{
    return Purchases(d.db()).account(d.supplierId, QDate(2027, 1, 1), QDate(2027, 1, 31)).rows;
}

const QList<DocumentKind> &documentKinds()
{
    static const QList<DocumentKind> kinds{
        {u"goods sale"_s,
         [](Desk &d) {
             auto sale = std::make_unique<TFrmSales>(*d.desk.dm);
             sale->setCustInfo(d.member());
             sale->show();
             child<QCheckBox>(sale.get(), u"chkUnregistered"_s)->setChecked(true);
             enter(sale.get(), u"edtSearch"_s, u"행사 음료"_s);
             enter(sale.get(), u"edtPrice"_s, u"1000"_s);
             return std::unique_ptr<EmbeddedSale>(std::move(sale));
         },
         u"dtSaleDate"_s, u"btnCash"_s, [](Desk &d) { return MemberAccount(d.db()).goodsSales(d.memberId); },
         u"SDATETIME"_s, u"SALECODE"_s},
        {u"program sale"_s,
         [](Desk &d) {
             auto sale = std::make_unique<TFrmProgramSales>(*d.desk.dm);
             sale->setCustInfo(d.member());
             sale->show();
             enter(sale.get(), u"edtSearch"_s, u"헬스"_s);
             sale->grid()->setCurrentRow(0);
             QTest::keyClick(sale->grid()->view(), Qt::Key_Return);
             return std::unique_ptr<EmbeddedSale>(std::move(sale));
         },
         u"dtSaleDate"_s, u"btnCash"_s, [](Desk &d) { return MemberAccount(d.db()).programSales(d.memberId); },
         u"PGSDATETIME"_s, QString()},
        {u"purchase"_s,
         [](Desk &d) {
             auto buy = std::make_unique<TFrmBuy>(*d.desk.dm);
             buy->setNew(d.supplierId);
             buy->show();
             child<QCheckBox>(buy.get(), u"chkUnregistered"_s)->setChecked(true);
             enter(buy.get(), u"edtSearch"_s, u"생수"_s);
             enter(buy.get(), u"edtPrice"_s, u"1500"_s);
             return std::unique_ptr<EmbeddedSale>(std::move(buy));
         },
         u"dtBuyDate"_s, u"btnApply"_s, supplierDocuments, u"BDATE"_s, u"BCODE"_s},
        {u"payment on account"_s,
         [](Desk &d) {
             auto pay = std::make_unique<TFrmCustInpay>(*d.desk.dm);
             pay->setCustInfo(d.member());
             pay->setReceivable(Money::fromUnits(10'000));
             pay->show();
             return std::unique_ptr<EmbeddedSale>(std::move(pay));
         },
         u"dtInDate"_s, u"btnApply"_s, [](Desk &d) { return MemberAccount(d.db()).goodsSales(d.memberId); },
         u"SDATETIME"_s, u"SALECODE"_s},
        {u"supplier payment"_s,
         [](Desk &d) {
             auto pay = std::make_unique<TFrmCompanyOutpay>(*d.desk.dm);
             pay->setNew(d.supplierId);
             pay->show();
             setText(pay.get(), u"edtOutPay"_s, u"20000"_s);
             return std::unique_ptr<EmbeddedSale>(std::move(pay));
         },
         u"dtBuyDate"_s, u"btnApply"_s, supplierDocuments, u"BDATE"_s, u"BCODE"_s},
    };
    return kinds;
}

} // namespace

class DocumentDates : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void savedAcrossMidnight_data();
    void savedAcrossMidnight();

private:
    std::unique_ptr<Desk> m_desk;
};

void DocumentDates::init()
{
    m_desk = std::make_unique<Desk>();
    QVERIFY(m_desk->desk.dm);
    TDm &dm = *m_desk->desk.dm;
    dm.LogInInfo().FLevel = 1;
    dm.LogInInfo().FUserName = u"desk"_s;

    MemberRecord member;
    member.custName = u"김회원"_s;
    member.cardNo = u"0000042"_s;
    member.misuPay = Money::fromUnits(10'000);
    Members(dm.Database()).save(member);
    m_desk->memberId = member.id;

    SupplierRecord supplier;
    supplier.sangho = u"대한상사"_s;
    m_desk->supplierId = Suppliers(dm.Database()).save(supplier);

    ProgramCode program;
    program.name = u"헬스 1개월"_s;
    program.price = Money::fromUnits(40'000);
    program.months = 1;
    program.countFlag = 2;
    ProgramCodes(dm.Database()).save(kManager, program);
}

void DocumentDates::cleanup()
{
    m_desk.reset();
}

void DocumentDates::savedAcrossMidnight_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QDate>("chosen"); // invalid: the field is left as the screen filled it
    QTest::addColumn<QDateTime>("storedAt");

    for (int kind = 0; kind < documentKinds().size(); ++kind) {
        const QString &name = documentKinds()[kind].name;
        QTest::addRow("%s, today as filled in", qPrintable(name)) << kind << QDate() << kSaved;
        QTest::addRow("%s, a day chosen", qPrintable(name))
            << kind << QDate(2027, 1, 2) << QDateTime(QDate(2027, 1, 2), kSaved.time());
    }
}

void DocumentDates::savedAcrossMidnight()
{
    QFETCH(int, kind);
    QFETCH(QDate, chosen);
    QFETCH(QDateTime, storedAt);
    const DocumentKind &k = documentKinds()[kind];

    const std::unique_ptr<EmbeddedSale> screen = k.open(*m_desk);
    std::optional<SaleFinish> finish;
    connect(screen.get(), &EmbeddedSale::finished, this, [&finish](SaleFinish how) { finish = how; });
    auto *date = child<QDateEdit>(screen.get(), k.dateField);
    QCOMPARE(date->date(), kOpened.date());
    if (chosen.isValid())
        date->setDate(chosen);

    m_desk->desk.clock.set(kSaved);
    click(screen.get(), k.saveButton);
    QVERIFY(finish && *finish != SaleFinish::Cancelled);
    QVERIFY(m_desk->desk.asker.messages.empty());

    const GridRows rows = k.stored(*m_desk);
    QCOMPARE(rows.rows.size(), 1);
    QCOMPARE(rows.value(0, k.dateColumn).toDateTime(), storedAt);
    if (!k.codeColumn.isEmpty())
        QCOMPARE(rows.value(0, k.codeColumn).toString(), FormatDocumentCode(storedAt.date(), 1));
}

QTEST_MAIN(DocumentDates)
#include "test_document_dates.moc"
