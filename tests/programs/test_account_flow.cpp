// A program sale followed through the member account screen from the sale to
// its deletion, with the real sale, pause and refund screens embedded, a real
// embedded database, a pinned clock, a recording asker and the receipt drawn
// into a PDF.

#include "controls/ui/DataGrid.h"
#include "goods/ui/uMiniPrn.h"
#include "members/CustGroups.h"
#include "members/Members.h"
#include "programs/ui/uProgramPause.h"
#include "programs/ui/uProgramRefund.h"
#include "programs/ui/uProgramSales.h"
#include "shell/ui/MemberScreens.h"
#include "shell/ui/uCustomSalesInfo.h"
#include "shell/ui/uMyMenu.h"
#include "store/uDm.h"
#include "support/MemberTotalsProbe.h"
#include "support/NavigatorDesk.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};

const QString kProgram = u"필라테스 1개월"_s;

// The totals a program sale moves.
constexpr unsigned kProgramTotals = MemberTotalsProbe::kAmounts | MemberTotalsProbe::IssuedCnt;


// The text of a PDF with its blanks squeezed (the fallback font draws a blank
// that reads back as a control code).
QString pdfText(const QString &pdf)
{
    // pdftotext is an outside program; the final "-" sends its text to standard output. If it is
    // missing, fails or needs more than 60 seconds, the result is empty and the receipt checks
    // fail with it.
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (QChar &c : text)
        if (c.unicode() < 0x20)
            c = u' ';
    return text.simplified();
}

} // namespace

class AccountFlow : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void programSaleFromSaleToDeletion();

private:
    void startDesk();
    int addMemberAndProgram();
    MemberTotalsProbe storedTotals() const;
    MemberTotalsProbe shownTotals() const;
    QStringList programRow() const;
    // Makes the only program sale current and runs the entry of its context menu.
    void runEntry(const QString &action);
    template <class Screen>
    Screen *embedded() const
    {
        // A wrong or absent screen ends the run through qFatal, because the steps use the pointer
        // at once and QVERIFY, which returns without a value, cannot be used in a function that
        // returns one.
        auto *screen = qobject_cast<Screen *>(m_account ? m_account->embedded() : nullptr);
        if (!screen)
            qFatal("the expected screen is not embedded");
        return screen;
    }

    QTemporaryDir m_pdfDir;
    std::unique_ptr<NavigatorDesk> m_desk;
    int m_memberId = 0;
    // QPointer turns null when the screen is destroyed, which lets the step loop test that the
    // account screen is still open.
    QPointer<TFrmCustomSalesInfo> m_account;
};

void AccountFlow::cleanup()
{
    m_desk.reset();
}

void AccountFlow::startDesk()
{
    m_desk = std::make_unique<NavigatorDesk>(NavigatorDesk::Options{.level = 1});
    QVERIFY(m_desk->dm);
    wireMemberScreens(*m_desk->nav, *m_desk->dm, m_desk->owner.get());
    m_desk->owner->show();
}

// A member of a group earning program points (1 % on cash, 2 % on card) with
// totals from earlier business, and the program for sale.
int AccountFlow::addMemberAndProgram()
{
    CustGroup group;
    group.name = u"정회원"_s;
    group.cashRate = 1;
    group.creditRate = 2;
    group.etcRate = 0;
    group.progPoint = true;
    const int groupId = CustGroups(m_desk->dm->Database()).save(kManager, group);

    MemberRecord m;
    m.custName = u"김회원"_s;
    m.cardNo = u"0000042"_s;
    m.groupId = groupId;
    m.totAmount = Money::fromUnits(50'000);
    m.misuPay = Money::fromUnits(5'000);
    m.bonusPoint = Money::fromUnits(10'000);
    m.issuedCnt = 2;
    Members(m_desk->dm->Database()).save(m);

    // PROGRAMPAY is 100,000 and PROGMONTHS 1, which gives the first step its price and its end
    // date, 2027-01-15 for a start on 2026-12-16.
    fb::runScript(m_desk->dm->Database(),
                  u"INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME, PROGRAMPAY, PROGMONTHS, PROGCNTFLAG, "
                  "PROGUYN) VALUES (1, '%1', 100000, 1, 2, 0);"_s.arg(kProgram));
    return m.id;
}

MemberTotalsProbe AccountFlow::storedTotals() const
{
    // only() cuts the probe down to the totals that a program sale moves, so it compares equal to
    // the expected values. A member that is not found gives −1 throughout, which matches no step.
    const std::optional<MemberTotalsProbe> found = findTotals(m_desk->dm->Database(), m_memberId);
    return found ? found->only(kProgramTotals) : MemberTotalsProbe{won(-1), won(-1), won(-1), -1};
}

MemberTotalsProbe AccountFlow::shownTotals() const
{
    // Amounts are read from the text of the account screen, so a stale display shows up even when
    // the database is right; text that does not parse becomes −1. The sale count comes from the
    // member record the screen holds.
    const auto shown = [this](const QString &field) {
        return Money::parse(child<QLineEdit>(m_account, field)->text()).value_or(won(-1));
    };
    return {shown(u"TOTAMOUNT"_s), shown(u"MISUPAY"_s), shown(u"BONUSPOINT"_s), m_account->member().issuedCnt};
}

QStringList AccountFlow::programRow() const
{
    const auto *programs = child<DataGrid>(m_account, u"grdPrograms"_s);
    // Any count but one is returned as text in place of the row. The last step relies on this and
    // expects "0 rows" after the delete; elsewhere the mismatch shows the count in the failure
    // message.
    if (programs->rowCount() != 1)
        return {u"%1 rows"_s.arg(programs->rowCount())};
    QStringList row;
    // The order here is the order of the row lists in the steps table; both must change together.
    for (const QString &column : {u"PGSGJONG"_s, u"PGSSALEPAY"_s, u"PGSCASHPAY"_s, u"PGSCARDPAY"_s,
                                  u"PGSUSEPOINT"_s, u"PGSMIPAY"_s, u"PGSBONUSPOINT"_s, u"PGSTARTDATE"_s,
                                  u"PGENDDATE"_s, u"PGPAUSESTART"_s, u"PGPAUESEEND"_s, u"PGREFUNDPAY"_s})
        row << programs->displayText(0, column);
    return row;
}

void AccountFlow::runEntry(const QString &action)
{
    child<DataGrid>(m_account, u"grdPrograms"_s)->setCurrentRow(0);
    auto *entry = child<QAction>(m_account, action);
    // trigger() does not go through the menu, so the enabled state is checked apart: an operator
    // could not choose a greyed entry.
    QVERIFY2(entry->isEnabled(), qPrintable(action));
    entry->trigger();
}

void AccountFlow::programSaleFromSaleToDeletion()
{
    QVERIFY(m_pdfDir.isValid());
    const QString pdf = m_pdfDir.filePath(u"receipt.pdf"_s);
    startDesk();
    m_memberId = addMemberAndProgram();
    const MemberTotalsProbe before{won(50'000), won(5'000), won(10'000), 2};

    m_desk->nav->ViewCustomer(m_memberId);
    QMdiSubWindow *window = m_desk->nav->findChild(MenuOp::ViewCustomer, m_memberId);
    QVERIFY(window);
    m_account = qobject_cast<TFrmCustomSalesInfo *>(window->widget());
    QVERIFY(m_account);
    QCOMPARE(storedTotals(), before);
    QCOMPARE(shownTotals(), before);

    // The desk's sale screen, its receipts drawn into the PDF.
    m_account->setProgramSaleFactory([this, pdf](const TCustInfo &info, int salesCode, QWidget *parent)
                                         -> EmbeddedSale * {
        // The unique_ptr owns the screen until release() hands it to the caller, so a sale that
        // cannot be loaded destroys it and yields null. Code 0 stands for a new sale; any other
        // code is an edit and loads that sale.
        auto screen = std::make_unique<TFrmProgramSales>(*m_desk->dm, parent);
        screen->setCustInfo(info);
        screen->setReceiptPrinter([this, pdf](const TPrnInfo &sale, const TPrnProgramInfo &program) {
            TMiniPrnter printer(m_desk->dm->paths(), m_desk->dm->UserInfo());
            printer.setPdfOutput(pdf);
            QVERIFY2(printer.DoMiniPrnter(sale, program), qPrintable(printer.errorText()));
        });
        if (salesCode != 0 && !screen->loadSale(salesCode))
            return nullptr;
        return screen.release();
    });

    // The steps build on one another: each starts from the sale and totals that the one before
    // left, so they cannot be reordered or run alone.
    const struct
    {
        const char *what;
        std::function<void()> act; // drives the embedded screen until it is done
        QStringList row;           // the program list afterwards (kind, paid, points, dates, refund)
        MemberTotalsProbe totals;
    } steps[] = {
        {"sold: 3,000 in points, 40,000 by card, 50,000 in cash, 7,000 unpaid",
         [this] {
             click(m_account, u"btnProgram"_s);
             auto *sale = embedded<TFrmProgramSales>();
             QVERIFY(!m_account->isTopPanelVisible());
             // The receipt is needed by the check after this step. chkCloseParent is cleared
             // because the later steps go on in the same account screen.
             child<QCheckBox>(sale, u"chkPrintReceipt"_s)->setChecked(true);
             child<QCheckBox>(sale, u"chkCloseParent"_s)->setChecked(false);
             enter(sale, u"edtSearch"_s, u"필라테스"_s);
             QCOMPARE(sale->grid()->rowCount(), 1);
             sale->grid()->setCurrentRow(0);
             QTest::keyClick(sale->grid()->view(), Qt::Key_Return);
             click(sale, u"btnSplit"_s);
             // 3,000 + 40,000 + 50,000 + 7,000 = 100,000, so nothing is left for edtSplitEtc. The
             // member goes from 50,000 to 150,000 in sales, from 5,000 to 12,000 unpaid and from
             // 10,000 to 10,000 − 3,000 + 1,300 = 8,300 points.
             enter(sale, u"edtUsePoint"_s, u"3000"_s);
             enter(sale, u"edtSplitCard"_s, u"40000"_s);
             enter(sale, u"edtSplitCash"_s, u"50000"_s);
             enter(sale, u"edtSplitMiPay"_s, u"7000"_s);
             QCOMPARE(child<QLineEdit>(sale, u"edtSplitEtc"_s)->text(), u"0"_s);
             click(sale, u"btnSplitApply"_s);
         },
         {u"정상"_s, u"100,000"_s, u"50,000"_s, u"40,000"_s, u"3,000"_s, u"7,000"_s, u"1,300"_s, u"2026-12-16"_s,
          u"2027-01-15"_s, QString(), QString(), u"0"_s},
         // 50,000 × 1 % + 40,000 × 2 % earned, 3,000 used.
         {won(150'000), won(12'000), won(8'300), 3}},

        {"edited: 90,000 in cash",
         [this] {
             runEntry(u"actProgramEdit"_s);
             auto *sale = embedded<TFrmProgramSales>();
             QCOMPARE(child<QLineEdit>(sale, u"edtPrice"_s)->text(), u"100,000"_s);
             // All in cash now: 1 % of 90,000 earns 900 points. The old 1,300 are taken back and
             // the 3,000 used are returned, so 8,300 − 1,300 + 3,000 + 900 = 10,900.
             setText(sale, u"edtPrice"_s, u"90000"_s);
             click(sale, u"btnCash"_s);
         },
         {u"정상"_s, u"90,000"_s, u"90,000"_s, u"0"_s, u"0"_s, u"0"_s, u"900"_s, u"2026-12-16"_s, u"2027-01-15"_s,
          QString(), QString(), u"0"_s},
         // −10,000 sold, −7,000 unpaid, points 900 instead of 1,300 − 3,000; still one sale.
         {won(140'000), won(5'000), won(10'900), 3}},

        {"paused for 7 days",
         [this] {
             runEntry(u"actProgramPause"_s);
             auto *pause = embedded<TFrmProgramPause>();
             child<QCheckBox>(pause, u"chkPause"_s)->setChecked(true);
             setText(pause, u"edtPauseStart"_s, u"2026-12-20"_s);
             // Seven days from 2026-12-20 put the pause end at 2026-12-27 and move the program's
             // end from 2027-01-15 to 2027-01-22. No money moves.
             child<QSpinBox>(pause, u"edtPauseDays"_s)->setValue(7);
             click(pause, u"btnApply"_s);
         },
         {u"보류"_s, u"90,000"_s, u"90,000"_s, u"0"_s, u"0"_s, u"0"_s, u"900"_s, u"2026-12-16"_s, u"2027-01-22"_s,
          u"2026-12-20"_s, u"2026-12-27"_s, u"0"_s},
         {won(140'000), won(5'000), won(10'900), 3}},

        {"refunded 30,000",
         [this] {
             runEntry(u"actProgramRefund"_s);
             auto *refund = embedded<TFrmProgramRefund>();
             QCOMPARE(child<QLineEdit>(refund, u"edtRefundDate"_s)->text(), u"2026-12-16"_s);
             // The refund lowers the total from 140,000 to 110,000; the paid amount, the 900
             // points and the pause dates in the row stay.
             setText(refund, u"edtRefundPay"_s, u"30000"_s);
             click(refund, u"btnApply"_s);
         },
         {u"환불"_s, u"90,000"_s, u"90,000"_s, u"0"_s, u"0"_s, u"0"_s, u"900"_s, u"2026-12-16"_s, u"2027-01-22"_s,
          u"2026-12-20"_s, u"2026-12-27"_s, u"30,000"_s},
         {won(110'000), won(5'000), won(10'900), 3}},

        {"a refunded sale is neither edited nor paused",
         [this] {
             // Both entries stay enabled, as runEntry demands, but each answers with the notice
             // and opens no screen.
             runEntry(u"actProgramEdit"_s);
             runEntry(u"actProgramPause"_s);
             QVERIFY(!m_account->embedded());
             QCOMPARE(m_desk->asker.messages.size(), size_t(2));
             for (const auto &m : m_desk->asker.messages) {
                 QCOMPARE(m.title, u"알림"_s);
                 QCOMPARE(m.text, u"환불처리된 거래건입니다."_s);
             }
             m_desk->asker.messages.clear();
         },
         {u"환불"_s, u"90,000"_s, u"90,000"_s, u"0"_s, u"0"_s, u"0"_s, u"900"_s, u"2026-12-16"_s, u"2027-01-22"_s,
          u"2026-12-20"_s, u"2026-12-27"_s, u"30,000"_s},
         {won(110'000), won(5'000), won(10'900), 3}},

        {"refund cancelled",
         [this] {
             // Cancelling reopens the refund with its 30,000 and adds it back to the total. The
             // kind returns to 정상, not to 보류, while the pause dates and the extended end stay.
             runEntry(u"actProgramRefund"_s);
             auto *refund = embedded<TFrmProgramRefund>();
             QCOMPARE(child<QLineEdit>(refund, u"edtRefundPay"_s)->text(), u"30,000"_s);
             child<QCheckBox>(refund, u"chkRefundCancel"_s)->setChecked(true);
             click(refund, u"btnApply"_s);
         },
         {u"정상"_s, u"90,000"_s, u"90,000"_s, u"0"_s, u"0"_s, u"0"_s, u"900"_s, u"2026-12-16"_s, u"2027-01-22"_s,
          u"2026-12-20"_s, u"2026-12-27"_s, u"0"_s},
         {won(140'000), won(5'000), won(10'900), 3}},

        {"deleted",
         [this] {
             // The answer is set before the entry runs because the question comes up inside the
             // trigger. Deleting takes back 90,000, 900 points and one sale, which restores the
             // starting totals.
             m_desk->asker.answer(true);
             runEntry(u"actProgramDelete"_s);
             QCOMPARE(m_desk->asker.messages.size(), size_t(1));
             QCOMPARE(m_desk->asker.messages[0].text, u"선택한 매출을 정말로 삭제하시겠습니까?"_s);
             QVERIFY(m_desk->asker.messages[0].enterSaysNo);
             m_desk->asker.messages.clear();
         },
         {u"0 rows"_s},
         before},
    };

    for (const auto &step : steps) {
        // QCOMPARE and QVERIFY leave the function on failure; the guard still runs then and names
        // the step.
        const auto where = qScopeGuard([&step] {
            if (QTest::currentTestFailed())
                qWarning("at the step: %s", step.what);
        });
        step.act();
        // A failed check inside act only leaves that lambda, so the flag is asked here before the
        // next checks pile up on it.
        if (QTest::currentTestFailed())
            return;
        // Objects given to deleteLater are destroyed only when control returns to an event loop;
        // sending these events by hand makes closed screens vanish before the checks for
        // leftovers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(m_account); // the account screen stays open
        QVERIFY(!m_account->embedded());
        QVERIFY(m_account->isTopPanelVisible());
        QVERIFY(m_account->findChildren<EmbeddedSale *>().isEmpty());
        QVERIFY2(m_desk->asker.messages.empty(), qPrintable(m_desk->asker.messages.empty() ? QString()
                                                                                   : m_desk->asker.messages[0].text));
        QCOMPARE(programRow(), step.row);
        QCOMPARE(storedTotals(), step.totals);
        QCOMPARE(shownTotals(), step.totals);

        if (&step == &steps[0]) {
            // The receipt of the sale.
            const QString receipt = pdfText(pdf);
            QVERIFY2(receipt.contains(u"프로그램 : "_s + kProgram), qPrintable(receipt));
            QVERIFY2(receipt.contains(u"등록금액 : 100,000"_s), qPrintable(receipt));
        }
    }
}

QTEST_MAIN(AccountFlow)
#include "test_account_flow.moc"
