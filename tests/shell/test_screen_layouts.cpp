// Every screen the navigator opens, at the smallest desk the program is made
// for (a main window of 1024×768): the child window fits in its window area,
// and nothing that carries a figure is clipped. Amount, total and date fields
// are given representative figures (a six-digit total, nine-digit amounts,
// dates) and their text is measured against the room the widget gives it; the
// money, date and code columns of every grid against the column's width.

#include "controls/GridFormat.h"
#include "controls/ui/DataGrid.h"
#include "shell/ui/BackupScreens.h"
#include "shell/ui/DeviceScreens.h"
#include "goods/GoodsCodes.h"
#include "goods/Suppliers.h"
#include "shell/ui/GoodsScreens.h"
#include "lockers/LockerCodes.h"
#include "programs/ProgramCodes.h"
#include "lockers/Lockers.h"
#include "shell/ui/LockerScreens.h"
#include "shell/ui/MemberScreens.h"
#include "shell/ui/OfficeScreens.h"
#include "shell/ui/ProgramScreens.h"
#include "shell/ui/ReportScreens.h"
#include "reports/ui/ReportWindow.h"
#include "shell/ui/ShellScreens.h"
#include "shell/ui/uMain.h"
#include "shell/ui/uMyMenu.h"
#include "store/DocumentCodes.h"
#include "store/uDm.h"
#include "support/MemberTotalsProbe.h"
#include "support/NavigatorDesk.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTableView>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QSize kSmallDesk(1024, 768);
const QString kAmount = u"123,456,789"_s; // nine digits
const QString kTotal = u"276,000"_s;      // six digits

// A text that is a figure: an amount ("-1,234", "(1,234)", "12.5"), a date or
// a date-time as the screens write them.
bool isFigure(const QString &text)
{
    static const QRegularExpression figure(uR"(^\(?-?[\d,]+(\.\d+)?\)?( ?원)?$|\d{4}-\d{2}-\d{2})"_s);
    return figure.match(text.trimmed()).hasMatch();
}

bool isDate(const QString &text)
{
    static const QRegularExpression date(uR"(\d{4}-\d{2}-\d{2})"_s);
    return date.match(text).hasMatch();
}

QString describe(const QWidget *w)
{
    QStringList path;
    for (const QWidget *p = w; p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(u"qt_"_s))
            path.prepend(p->objectName());
    return u"%1 %2"_s.arg(QString::fromLatin1(w->metaObject()->className()), path.join(u'/'));
}

// The width a line edit gives its text: its contents less the frame and the
// margins QLineEdit keeps on both sides.
int textRoom(const QLineEdit *edit)
{
    const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
    const QMargins margins = edit->textMargins();
    constexpr int kLineEditMargin = 2;
    return edit->contentsRect().width() - 2 * frame - margins.left() - margins.right() - 2 * kLineEditMargin;
}

bool insideScrollArea(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QScrollArea *>(p))
            return true;
    return false;
}

// Whether the widget's whole width is on the screen: not cut off by the edge
// of a parent (unless it scrolls there).
bool wholeWidthShown(const QWidget *w)
{
    if (insideScrollArea(w))
        return true;
    const QRegion shown = w->visibleRegion();
    return shown.boundingRect().width() >= w->width();
}

// The figure fields get representative figures: an amount field nine digits
// (as many as it takes), a label with a figure a six-digit total. Dates stay
// as the screen shows them (today of the fixed clock).
void fillFigures(QWidget *screen)
{
    for (QLineEdit *edit : screen->findChildren<QLineEdit *>()) {
        if (!edit->isVisible() || qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            continue;
        const QString shown = edit->text();
        const bool amountField = edit->alignment() & Qt::AlignRight;
        if (isDate(shown) || !(amountField || (!shown.isEmpty() && isFigure(shown))))
            continue;
        edit->setText(edit->maxLength() >= kAmount.size() ? kAmount : QString(edit->maxLength(), u'9'));
    }
    for (QLabel *label : screen->findChildren<QLabel *>()) {
        // An amount or a total (a year or a day of the month is no amount).
        const QString shown = label->text();
        if (label->isVisible() && !isDate(shown) && isFigure(shown) && (shown == u"0"_s || shown.contains(u',')))
            label->setText(kTotal);
    }
}

// Every clipped figure in the screen, one line each.
QStringList clippedFigures(QWidget *screen)
{
    QStringList problems;
    for (QLineEdit *edit : screen->findChildren<QLineEdit *>()) {
        if (!edit->isVisible() || !isFigure(edit->text()))
            continue;
        const int needed = edit->fontMetrics().horizontalAdvance(edit->text());
        if (needed > textRoom(edit))
            problems << u"%1: \"%2\" needs %3 px, has %4"_s.arg(describe(edit), edit->text()).arg(needed).arg(textRoom(edit));
        else if (!wholeWidthShown(edit))
            problems << u"%1: \"%2\" is cut off by its window"_s.arg(describe(edit), edit->text());
    }
    for (QLabel *label : screen->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->wordWrap() || !isFigure(label->text()))
            continue;
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        const int room = label->contentsRect().width() - 2 * label->margin();
        if (needed > room)
            problems << u"%1: \"%2\" needs %3 px, has %4"_s.arg(describe(label), label->text()).arg(needed).arg(room);
        else if (!wholeWidthShown(label))
            problems << u"%1: \"%2\" is cut off by its window"_s.arg(describe(label), label->text());
    }
    return problems;
}

// A column that shows purchase or sale codes ("20261216000001").
bool isCodeColumn(const GridColumn &c)
{
    return c.kind == GridColumn::Kind::Text && (c.caption == u"판매코드"_s || c.caption == u"매입코드"_s);
}

// Every money, date and code column of the screen's grids that cannot show
// its header and its widest figure, and every grid too wide for its place
// that cannot be scrolled.
QStringList clippedColumns(QWidget *screen)
{
    QStringList problems;
    const QString code = FormatDocumentCode(QDate(2026, 12, 28), 9'999);
    for (DataGrid *grid : screen->findChildren<DataGrid *>()) {
        if (!grid->isVisible())
            continue;
        QTableView *view = grid->view();
        const QFontMetrics cells(view->font());
        const QFontMetrics header(view->horizontalHeader()->font());
        const int cellPadding = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 2;
        const QList<GridColumn> &columns = grid->columns();
        int total = 0;
        for (int i = 0; i < columns.size(); ++i) {
            if (view->isColumnHidden(i))
                continue;
            const GridColumn &c = columns[i];
            total += view->columnWidth(i);
            QString widest;
            if (c.kind == GridColumn::Kind::Money)
                widest = gridDisplayText(c, QVariant::fromValue(Money::fromUnits(-123'456'789)));
            else if (c.kind == GridColumn::Kind::Date || c.kind == GridColumn::Kind::DateTime)
                widest = gridDisplayText(c, c.kind == GridColumn::Kind::Date
                                                ? QVariant(QDate(2026, 12, 28))
                                                : QVariant(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58))));
            else if (isCodeColumn(c))
                widest = code;
            else
                continue;
            const int needed = std::max(cells.horizontalAdvance(widest) + cellPadding,
                                        header.horizontalAdvance(c.caption) + 8);
            if (needed > view->columnWidth(i))
                problems << u"%1 column %2 (%3): \"%4\" needs %5 px, has %6"_s.arg(describe(grid), c.field, c.caption, widest)
                                .arg(needed)
                                .arg(view->columnWidth(i));
        }
        if (total > view->viewport()->width() && view->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            problems << u"%1: %2 px of columns in %3 px and no scroll bar"_s.arg(describe(grid)).arg(total).arg(
                view->viewport()->width());
        if (!wholeWidthShown(grid) && !insideScrollArea(grid))
            problems << u"%1 is cut off by its window"_s.arg(describe(grid));
    }
    return problems;
}

// Every cell of a board (a QTableWidget such as the lockers) whose figures do
// not fit it, wrapped as the board wraps them, where the board cannot scroll.
QStringList clippedCells(QWidget *screen)
{
    QStringList problems;
    for (QTableWidget *board : screen->findChildren<QTableWidget *>()) {
        if (!board->isVisible())
            continue;
        const QFontMetrics fm(board->font());
        constexpr int kCellPadding = 6;
        for (int r = 0; r < board->rowCount(); ++r) {
            for (int c = 0; c < board->columnCount(); ++c) {
                const QTableWidgetItem *item = board->item(r, c);
                if (!item || !isFigure(item->text().section(u'\n', -1)))
                    continue;
                const QRect room(0, 0, board->columnWidth(c) - kCellPadding, board->rowHeight(r));
                const QRect needed = fm.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, item->text());
                if (needed.width() > room.width() || needed.height() > room.height())
                    problems << u"%1 cell %2,%3: \"%4\" needs %5×%6 px, has %7×%8"_s.arg(describe(board))
                                    .arg(r)
                                    .arg(c)
                                    .arg(item->text())
                                    .arg(needed.width())
                                    .arg(needed.height())
                                    .arg(room.width())
                                    .arg(room.height());
            }
        }
        const int columns = board->horizontalHeader()->length();
        if (columns > board->viewport()->width() && board->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            problems << u"%1: %2 px of columns in %3 px and no scroll bar"_s.arg(describe(board)).arg(columns).arg(
                board->viewport()->width());
        const int rows = board->verticalHeader()->length();
        if (rows > board->viewport()->height() && board->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            problems << u"%1: %2 px of rows in %3 px and no scroll bar"_s.arg(describe(board)).arg(rows).arg(
                board->viewport()->height());
    }
    return problems;
}

// Opens a screen; a modal one is checked while it runs.
using Opener = std::function<void(TMyMenu &nav, int memberId, int)>;

} // namespace

Q_DECLARE_METATYPE(Opener)

class ScreenLayouts : public QObject
{
    Q_OBJECT

private slots:
    void figuresFitAtTheSmallestDesk_data();
    void figuresFitAtTheSmallestDesk();
};

void ScreenLayouts::figuresFitAtTheSmallestDesk_data()
{
    QTest::addColumn<Opener>("open");
    const auto single = [](MenuOp op) { return Opener([op](TMyMenu &nav, int, int) { nav.open(op); }); };
    for (MenuOp op : {MenuOp::GoodsCode, MenuOp::GoodsReport, MenuOp::ReportJaego, MenuOp::PayReport,
                      MenuOp::ProgramCode, MenuOp::ProgReport, MenuOp::LockerCode, MenuOp::LockerRoom,
                      MenuOp::LockerReport, MenuOp::CustReport, MenuOp::DormancyReport, MenuOp::ZipcodeFJuso,
                      MenuOp::Employee, MenuOp::TimeSheet, MenuOp::Schedule, MenuOp::Account, MenuOp::CustGroupCode,
                      MenuOp::UserList, MenuOp::UserInfo, MenuOp::Reader, MenuOp::Login, MenuOp::LocalBackup,
                      MenuOp::Backup, MenuOp::DayBoard})
        QTest::newRow(qPrintable(menuOpName(op))) << single(op);
    // The goods report's purchases, sales and sale lines.
    for (int selection : {1, 4, 5}) {
        QTest::newRow(qPrintable(u"GoodsReport %1"_s.arg(selection))) << Opener([selection](TMyMenu &nav, int, int) {
            nav.open(MenuOp::GoodsReport);
            qobject_cast<ReportWindow *>(nav.mdiArea()->activeSubWindow()->widget())->choose(selection);
        });
    }
    QTest::newRow("LockerRoom rented") << Opener([](TMyMenu &nav, int, int) {
        nav.open(MenuOp::LockerRoom);
        QWidget *room = nav.mdiArea()->activeSubWindow()->widget();
        const QList<QPushButton *> kinds = room->findChildren<QPushButton *>(QRegularExpression(u"^btnKind"_s));
        QCOMPARE(kinds.size(), 1);
        kinds.first()->click();
    });
    QTest::newRow("NoneCustSales") << Opener([](TMyMenu &nav, int, int) {
        nav.NoneCustSales();
        // A total of six digits in the basket, goods of nine digits in the list.
        QWidget *sale = nav.mdiArea()->activeSubWindow()->widget();
        enter(sale, u"edtSearch"_s, u"수건"_s);
        QTest::keyClick(child<DataGrid>(sale, u"grdGoods"_s)->view(), Qt::Key_Return);
        enter(sale, u"edtSearch"_s, u"수건"_s);
    });
    QTest::newRow("ViewCustomer") << Opener([](TMyMenu &nav, int memberId, int) { nav.ViewCustomer(memberId); });
    // The visit screen opens in front of the main window, not inside it.
    QTest::newRow("VisitCustomer") << Opener([](TMyMenu &nav, int memberId, int) { nav.VisitCustomer(memberId); });
    QTest::newRow("ViewCompany") << Opener([](TMyMenu &nav, int, int supplierId) { nav.ViewCompany(supplierId); });
    // The program sale and the payment on account inside the member account.
    for (const char *button : {"btnProgram", "btnPayment"}) {
        QTest::newRow(qPrintable(u"ViewCustomer "_s + QString::fromLatin1(button))) << Opener(
            [button](TMyMenu &nav, int memberId, int) {
                nav.ViewCustomer(memberId);
                click(nav.mdiArea()->activeSubWindow()->widget(), QString::fromLatin1(button));
            });
    }
    QTest::newRow("ViewCustomer goods sale") << Opener([](TMyMenu &nav, int memberId, int) {
        nav.ViewCustomer(memberId);
        // The goods sale inside the member account, a six-digit total in its basket.
        QWidget *account = nav.mdiArea()->activeSubWindow()->widget();
        click(account, u"btnGoods"_s);
        QWidget *sale = account->findChild<QWidget *>(u"pnlBasket"_s)->parentWidget();
        enter(sale, u"edtSearch"_s, u"수건"_s);
        QTest::keyClick(child<DataGrid>(sale, u"grdGoods"_s)->view(), Qt::Key_Return);
        enter(sale, u"edtSearch"_s, u"수건"_s);
    });
}

void ScreenLayouts::figuresFitAtTheSmallestDesk()
{
    QFETCH(Opener, open);
    // The desk's data module under the real main window, whose side menu,
    // tool bar and status bar leave the child windows what they leave on a
    // desk PC; the child windows fill its window area as tabs.
    NavigatorDesk desk(NavigatorDesk::Options{.level = 1});
    QVERIFY(desk.dm);
    TDm &dm = *desk.dm;
    TFrmMain main(dm);
    TMyMenu &nav = main.navigator();
    wireShellScreens(nav, dm);
    wireDeviceScreens(nav, dm);
    wireMemberScreens(nav, dm, &main);
    wireProgramScreens(nav, dm, &main);
    wireLockerScreens(nav, dm);
    wireGoodsScreens(nav, dm);
    wireReportScreens(nav, dm);
    wireOfficeScreens(nav, dm);
    wireBackupScreens(nav, dm);

    const TLogInInfo manager{u"마스터"_s, 1, true};
    GoodsCode towel;
    towel.name = u"수건"_s;
    towel.outPay1 = towel.outPay2 = towel.outPay3 = Money::fromUnits(276'000);
    GoodsCodes(dm.Database()).save(manager, towel);
    GoodsCode robe = towel;
    robe.name = u"수건 가운"_s;
    robe.outPay1 = robe.outPay2 = robe.outPay3 = Money::fromUnits(123'456'789);
    GoodsCodes(dm.Database()).save(manager, robe);
    const MemberTotalsProbe totals(Money::fromUnits(123'456'789), Money::fromUnits(123'456'789), Money());
    const int memberId = addMember(dm.Database(), totals, u"김영희"_s);
    // A locker kind with the member's rental on the first locker.
    LockerCode lockers;
    lockers.name = u"남자 사물함"_s;
    lockers.count = 40;
    const int lockerKind = LockerCodes(dm.Database()).save(manager, lockers);
    LockerCodes(dm.Database()).createLockers(manager, lockerKind, lockers.count);
    LockerRentalEntry rental;
    rental.custId = memberId;
    rental.start = QDate(2026, 12, 16);
    rental.end = QDate(2027, 12, 15);
    Lockers(dm.Database()).rent(lockerKind, 1, rental, QDateTime(QDate(2026, 12, 16), QTime(9, 30)));
    // A program valid today for the visit screen's list.
    ProgramCode pilates;
    pilates.name = u"필라테스 개인레슨 30회 (평일 오전)"_s;
    pilates.price = Money::fromUnits(1'200'000);
    pilates.months = 12;
    pilates.count = 30;
    pilates.countFlag = 3;
    const int programCode = ProgramCodes(dm.Database()).save(manager, pilates);
    {
        fb::Transaction tr(dm.Database());
        fb::Statement st(tr, u"INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSPROGCODE, "
                             "PGSTARTDATE, PGENDDATE) VALUES (1, :cust, '정상', :code, "
                             ":sdate, :edate)"_s);
        st.set(u"cust"_s, memberId).set(u"code"_s, programCode);
        st.set(u"sdate"_s, QDate(2026, 12, 1)).set(u"edate"_s, QDate(2027, 11, 30)).execute();
        tr.commit();
    }
    SupplierRecord supplier;
    supplier.sangho = u"(주)한빛스포츠용품"_s;
    const int supplierId = Suppliers(dm.Database()).save(supplier);

    main.resize(kSmallDesk);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QCOMPARE(main.size(), kSmallDesk);

    QStringList problems;
    int checked = 0;
    const auto check = [&problems, &checked](QWidget *screen, QSize room) {
        QCoreApplication::processEvents();
        if (!qEnvironmentVariableIsEmpty("POMI_LAYOUT_SHOTS") && screen->isWindow())
            screen->grab().save(qEnvironmentVariable("POMI_LAYOUT_SHOTS") + u"/"_s
                                + QString::fromLatin1(QTest::currentDataTag()) + u" window "_s
                                + QString::number(checked) + u".png"_s);
        ++checked;
        if (screen->width() > room.width() || screen->height() > room.height())
            problems << u"the window is %1×%2 in %3×%4"_s.arg(screen->width())
                            .arg(screen->height())
                            .arg(room.width())
                            .arg(room.height());
        fillFigures(screen);
        QCoreApplication::processEvents();
        problems << clippedFigures(screen) << clippedColumns(screen) << clippedCells(screen);
    };
    nav.setDialogRunner([&](QDialog &dialog) {
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog))
            problems << u"the dialog did not show"_s;
        check(&dialog, kSmallDesk);
        return int(QDialog::Rejected);
    });
    open(nav, memberId, supplierId);
    if (QMdiSubWindow *window = main.mdiArea()->activeSubWindow())
        check(window, main.mdiArea()->viewport()->size());
    // A window in front of the main window (the visit screen).
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != &main && window->isVisible() && !qobject_cast<QDialog *>(window))
            check(window, kSmallDesk);
    }
    if (checked == 0)
        problems << u"no screen opened"_s;
    if (!qEnvironmentVariableIsEmpty("POMI_LAYOUT_SHOTS"))
        main.grab().save(qEnvironmentVariable("POMI_LAYOUT_SHOTS") + u"/"_s + QString::fromLatin1(QTest::currentDataTag())
                         + u".png"_s);
    // Windows in front of the main window close with their row.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != &main && window->isVisible())
            window->close();
    }
    if (!problems.isEmpty())
        QFAIL(qPrintable(problems.join(u"\n"_s)));
}

QTEST_MAIN(ScreenLayouts)
#include "test_screen_layouts.moc"
