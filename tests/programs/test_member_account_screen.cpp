// The member account screen, opened through the navigator as the desk wires
// it, driven offscreen against a real embedded database with a recording
// asker and a pinned clock.

#include "controls/ui/DataGrid.h"
#include "members/Members.h"
#include "members/ui/MemberScreens.h"
#include "members/ui/uCustomInfo.h"
#include "programs/ui/uCustomSalesInfo.h"
#include "programs/ui/uProgramSales.h"
#include "shell/ui/uMyMenu.h"
#include "store/uDm.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestMemberAccountScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DeskFolder> desk;
    std::unique_ptr<RecordingAsker> asker;
    std::unique_ptr<FixedClock> clock;
    std::unique_ptr<TDm> dm;
    std::unique_ptr<QWidget> owner;
    QMdiArea *mdi = nullptr;
    std::unique_ptr<TMyMenu> nav;

    void startDesk(int level)
    {
        desk = std::make_unique<DeskFolder>();
        desk->makeStandalone();
        desk->writeConf(u"[APP]\nTYPE=1\n"_s);
        asker = std::make_unique<RecordingAsker>();
        clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
        dm = std::make_unique<TDm>(AppPaths(desk->bin()), *asker, *clock);
        QVERIFY(dm->DataModuleCreate());
        dm->LogInInfo().FLevel = level;
        dm->LogInInfo().FUserName = u"desk"_s;
        owner = std::make_unique<QWidget>();
        owner->resize(1200, 900);
        mdi = new QMdiArea(owner.get());
        mdi->resize(1200, 900);
        nav = std::make_unique<TMyMenu>(*dm, mdi, owner.get());
        wireMemberScreens(*nav, *dm, owner.get());
        owner->show();
    }

    // A member with one program sale in the given state (sale id 100 + member id).
    int addMember(const QString &name, const QString &saleState = u"정상"_s)
    {
        MemberRecord m;
        m.custName = name;
        m.totAmount = Money::fromUnits(300'000);
        m.issuedCnt = 1;
        Members(dm->Database()).save(m);
        fb::runScript(dm->Database(),
                      u"INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSDATETIME, PGSSALEPAY) "
                      "VALUES (%1, %2, '%3', '2026-12-01 10:00:00', 100000);"_s.arg(100 + m.id)
                          .arg(m.id)
                          .arg(saleState));
        return m.id;
    }

    TFrmCustomSalesInfo *open(int id)
    {
        nav->ViewCustomer(id);
        QMdiSubWindow *w = nav->findChild(MenuOp::ViewCustomer, id);
        return w ? qobject_cast<TFrmCustomSalesInfo *>(w->widget()) : nullptr;
    }

    static QAction *action(TFrmCustomSalesInfo *f, const QString &name) { return f->findChild<QAction *>(name); }
    static DataGrid *grid(TFrmCustomSalesInfo *f, const QString &name) { return f->findChild<DataGrid *>(name); }
    static QPushButton *button(TFrmCustomSalesInfo *f, const QString &name)
    {
        return f->findChild<QPushButton *>(name);
    }

private slots:
    void cleanup()
    {
        nav.reset();
        owner.reset();
        dm.reset();
    }

    void levelDecidesTheEntries_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("manager");
        QTest::newRow("level 1") << 1 << true;
        QTest::newRow("level 2") << 2 << false;
    }

    void levelDecidesTheEntries()
    {
        QFETCH(int, level);
        QFETCH(bool, manager);
        startDesk(level);
        TFrmCustomSalesInfo *f = open(addMember(u"홍길동"_s));
        QVERIFY(f);
        grid(f, u"grdPrograms"_s)->setCurrentRow(0);

        for (const QString &name : {u"actProgramEdit"_s, u"actProgramDelete"_s, u"actProgramRefund"_s})
            QVERIFY2(action(f, name)->isEnabled() == manager, qPrintable(name));
        QVERIFY(action(f, u"actProgramPause"_s)->isEnabled());
        QCOMPARE(button(f, u"btnDormancy"_s)->isEnabled(), manager);
        // Lists without rows offer nothing to change.
        QVERIFY(!action(f, u"actSalesDelete"_s)->isEnabled());
        QVERIFY(!action(f, u"actVisitDelete"_s)->isEnabled());
    }

    void refundedSaleIsNeitherEditedNorPaused()
    {
        startDesk(1);
        TFrmCustomSalesInfo *f = open(addMember(u"환불고객"_s, u"환불"_s));
        QVERIFY(f);
        grid(f, u"grdPrograms"_s)->setCurrentRow(0);

        f->programEdit();
        f->programPause();

        QCOMPARE(asker->messages.size(), size_t(2));
        for (const auto &m : asker->messages) {
            QCOMPARE(m.title, u"알림"_s);
            QCOMPARE(m.text, u"환불처리된 거래건입니다."_s);
        }
        QVERIFY(!f->embedded());
        QVERIFY(f->isTopPanelVisible());
    }

    void oneWindowPerMember()
    {
        startDesk(1);
        const int first = addMember(u"첫째"_s);
        const int second = addMember(u"둘째"_s);
        TFrmCustomSalesInfo *f = open(first);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), u"첫째"_s);
        nav->findChild(MenuOp::ViewCustomer, first)->showMinimized();

        QCOMPARE(open(first), f);
        QVERIFY(!nav->findChild(MenuOp::ViewCustomer, first)->isMinimized());
        QCOMPARE(mdi->subWindowList().size(), 1);
        QVERIFY(open(second) != f);
        QCOMPARE(mdi->subWindowList().size(), 2);
        // A member that does not exist opens nothing.
        QVERIFY(!open(9999));
        QCOMPARE(mdi->subWindowList().size(), 2);
    }

    void newProgramSaleIsEmbeddedAndCancelBringsThePanelBack()
    {
        startDesk(2);
        TFrmCustomSalesInfo *f = open(addMember(u"등록고객"_s));
        QVERIFY(f);
        QVERIFY(button(f, u"btnProgram"_s)->isEnabled());

        button(f, u"btnProgram"_s)->click();
        auto *sale = qobject_cast<TFrmProgramSales *>(f->embedded());
        QVERIFY(sale);
        QVERIFY(!f->isTopPanelVisible());
        QVERIFY(sale->isVisible());

        QPushButton *cancel = sale->findChild<QPushButton *>(u"btnCancel"_s);
        QVERIFY(cancel);
        cancel->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f->embedded());
        QVERIFY(f->isTopPanelVisible());
        QCOMPARE(f->findChildren<TFrmProgramSales *>().size(), 0);
    }

    void deletingAProgramSaleAsksAndShowsTheNewTotals()
    {
        startDesk(1);
        const int id = addMember(u"삭제고객"_s);
        TFrmCustomSalesInfo *f = open(id);
        QVERIFY(f);
        DataGrid *programs = grid(f, u"grdPrograms"_s);
        programs->setCurrentRow(0);

        asker->answer(false);
        f->programDelete();
        QCOMPARE(programs->rowCount(), 1);

        asker->answer(true);
        f->programDelete();
        QCOMPARE(asker->messages.size(), size_t(2)); // the two questions, no error
        QCOMPARE(asker->messages.back().text, u"선택한 매출을 정말로 삭제하시겠습니까?"_s);
        QCOMPARE(programs->rowCount(), 0);
        QCOMPARE(f->findChild<QLineEdit *>(u"TOTAMOUNT"_s)->text(), u"200,000"_s);
        QCOMPARE(Members(dm->Database()).load(id)->issuedCnt, 0);
    }

    void editOpensTheRecordOnceAndItsSaveRenamesTheAccount()
    {
        startDesk(1);
        const int id = addMember(u"Kim"_s);
        TFrmCustomSalesInfo *f = open(id);
        QVERIFY(f);
        f->btnEditClick();
        f->btnEditClick();
        QCOMPARE(mdi->subWindowList().size(), 2);
        auto *record = qobject_cast<TFrmCustomInfo *>(mdi->activeSubWindow()->widget());
        QVERIFY(record);
        QCOMPARE(record->memberId(), id);

        QLineEdit *name = record->findChild<QLineEdit *>(u"CUSTNAME"_s);
        name->clear();
        QTest::keyClicks(name, u"Lee"_s);
        record->findChild<QPushButton *>(u"btnSave"_s)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(mdi->subWindowList().size(), 1); // the record closed after saving
        QCOMPARE(nav->findChild(MenuOp::ViewCustomer, id)->windowTitle(), u"Lee"_s);
        QCOMPARE(f->findChild<QLineEdit *>(u"CUSTNAME"_s)->text(), u"Lee"_s);
    }

    void dormancyClosesTheScreen()
    {
        startDesk(1);
        const int id = addMember(u"휴면고객"_s);
        QVERIFY(open(id));
        asker->answer(true);
        open(id)->btnDormancyClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!nav->findChild(MenuOp::ViewCustomer, id));

        fb::Transaction tr(dm->Database());
        fb::Statement st(tr, u"SELECT DORMANCY, LOGIN, DORMTIME FROM TB_CUSTOMER WHERE CUSTOMERIDNO = :id"_s);
        st.set(u"id"_s, id);
        auto rs = st.query();
        QVERIFY(rs.next());
        QCOMPARE(rs.value(0).toInt(), 1);
        QCOMPARE(rs.value(1).toText(), u"desk"_s);
        QCOMPARE(rs.value(2).toDateTime(), QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    }
};

QTEST_MAIN(TestMemberAccountScreen)
#include "test_member_account_screen.moc"
