/*
 * Shows the lockers of one kind page by page and lets the user open the rental of each. The
 * constructor builds the widgets, clears the kind in m_info and adds a button per kind. Choosing a
 * kind or paging changes m_info and then calls loadPage, which reads the database and refills the
 * board. A double click reads that locker again, runs the rental dialog on it and reloads the page
 * if the dialog was accepted. The current kind, its figures and the page position live in m_info,
 * the record the dialog also works on.
 */
#include "lockers/ui/uLockerRoom.h"

#include "controls/ui/ChildPlacement.h"
#include "store/DateText.h"
#include "store/FbError.h"
#include "store/uDm.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kErrorTitle = u"오류 알림"_s;
const QString kPlacementSection = u"TFrmLockerRoom"_s;
const char *const kCodeProperty = "lockerCode";

// The kind buttons in the right-hand column.
constexpr int kButtonWidth = 140;
constexpr int kButtonHeight = 40;
// One button's height plus a gap of 2 pixels, so a change to kButtonHeight has to be followed
// here.
constexpr int kButtonStep = 42;
constexpr int kButtonMargin = 4;

// The board panel keeps this much of its height for the kind's name and the paging buttons.
constexpr int kBoardReserve = 46;
// The bar's fixed height; the other 10 pixels of kBoardReserve cover the layout's margins and
// spacing.
constexpr int kBoardBar = 36;

QString buttonStyle(const QColor &colour)
{
    // QColor::name() gives the form a style sheet understands: (66, 131, 222) becomes #4283de.
    return u"QPushButton { background-color: %1; color: white; border: none; }"_s.arg(colour.name());
}

const QColor kNormalButton(103, 103, 103);
const QColor kChosenButton(66, 131, 222);

} // namespace

TFrmLockerRoom::TFrmLockerRoom(TDm &dm, TLockerInfo &info, QWidget *parent) : ChildWindow(parent), m_dm(dm), m_info(info)
{
    setWindowTitle(u"사물함 관리"_s);
    keepPlacement(dm.paths().iniFile(), kPlacementSection, FirstPlace::TopLeftThenKept);

    pnlBoard = new QWidget(this);
    pnlBoard->setObjectName(u"pnlBoard"_s);
    grdLocker = new QTableWidget(kRows, kColumns, pnlBoard);
    grdLocker->setObjectName(u"grdLocker"_s);
    grdLocker->horizontalHeader()->hide();
    grdLocker->verticalHeader()->hide();
    grdLocker->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLocker->setSelectionMode(QAbstractItemView::SingleSelection);
    grdLocker->setWordWrap(true);
    QFont small = grdLocker->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    grdLocker->setFont(small);
    connect(grdLocker, &QTableWidget::cellDoubleClicked, this, &TFrmLockerRoom::openLocker);

    lblKind = new QLabel(pnlBoard);
    lblKind->setObjectName(u"lblKind"_s);
    QFont bold = lblKind->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    lblKind->setFont(bold);
    btnPrev = new QPushButton(u"이전"_s, pnlBoard);
    btnPrev->setObjectName(u"btnPrev"_s);
    connect(btnPrev, &QPushButton::clicked, this, &TFrmLockerRoom::btnPrevClick);
    btnNext = new QPushButton(u"다음"_s, pnlBoard);
    btnNext->setObjectName(u"btnNext"_s);
    connect(btnNext, &QPushButton::clicked, this, &TFrmLockerRoom::btnNextClick);

    auto *bar = new QHBoxLayout;
    bar->addWidget(lblKind, 1);
    bar->addWidget(btnPrev);
    bar->addWidget(btnNext);
    auto *boardLayout = new QVBoxLayout(pnlBoard);
    boardLayout->setContentsMargins(2, 2, 2, 2);
    boardLayout->addWidget(grdLocker, 1);
    auto *barHolder = new QWidget(pnlBoard);
    barHolder->setFixedHeight(kBoardBar);
    barHolder->setLayout(bar);
    bar->setContentsMargins(0, 0, 0, 0);
    boardLayout->addWidget(barHolder);
    // The board's cells have fixed sizes, so they are fitted again in eventFilter whenever this
    // panel is resized.
    pnlBoard->installEventFilter(this);

    // Made without a parent because the scroll area takes ownership in setWidget. It has no
    // layout: readKinds places the buttons by hand and sizes the panel to match.
    pnlKinds = new QWidget;
    pnlKinds->setObjectName(u"pnlKinds"_s);
    auto *kindsArea = new QScrollArea(this);
    kindsArea->setWidget(pnlKinds);
    kindsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    kindsArea->setFixedWidth(kButtonWidth + 2 * kButtonMargin + 20);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(pnlBoard, 1);
    layout->addWidget(kindsArea);
    resize(1240, 760);

    // A new room shows no kind; the member preset stays as the opener set it.
    m_info.LockerCode = 0;
    m_info.LockerName.clear();
    m_info.Deposit = Money();
    m_info.Rentpay = Money();
    m_info.Count = 0;
    // CurPosition is the number of the first locker on the page, counted from 1: the pages start
    // at 1, 201, 401 and so on.
    m_info.CurPosition = 1;
    // With LockerCode 0 this disables both paging buttons until a kind is chosen.
    showPaging();
    readKinds();
}

TFrmLockerRoom::~TFrmLockerRoom() = default;

void TFrmLockerRoom::readKinds()
{
    QList<LockerKindChoice> kinds;
    try {
        kinds = Lockers(m_dm.Database()).kindsInUse();
    } catch (const fb::Error &e) {
        // After an error the list stays empty and the room still opens, only without kind buttons.
        m_dm.ShowError(e, kErrorTitle);
    }
    for (const LockerKindChoice &kind : std::as_const(kinds)) {
        auto *b = new QPushButton(kind.name, pnlKinds);
        b->setObjectName(u"btnKind"_s + QString::number(kind.id));
        b->setProperty(kCodeProperty, kind.id);
        // The list's size before the append is the new button's index: the third button sits at 4
        // + 2 × 42 = 88 pixels from the top.
        b->setGeometry(kButtonMargin, kButtonMargin + int(m_kindButtons.size()) * kButtonStep, kButtonWidth,
                       kButtonHeight);
        b->setStyleSheet(buttonStyle(kNormalButton));
        b->setToolTip(kind.name);
        const int code = kind.id;
        connect(b, &QPushButton::clicked, this, [this, code] { chooseKind(code); });
        m_kindButtons.append(b);
    }
    // Without this the scroll area would not know how far to scroll; five kinds need 2 × 4 + 5 ×
    // 42 = 218 pixels.
    pnlKinds->resize(kButtonWidth + 2 * kButtonMargin,
                     2 * kButtonMargin + int(m_kindButtons.size()) * kButtonStep);
}

void TFrmLockerRoom::chooseKind(int code)
{
    QPushButton *chosen = nullptr;
    for (QPushButton *b : std::as_const(m_kindButtons))
        if (b->property(kCodeProperty).toInt() == code)
            chosen = b;
    // A code without a button is ignored, and a click on the current kind neither reloads the
    // board nor goes back to its first page.
    if (!chosen || chosen == m_chosen)
        return;
    if (m_chosen)
        m_chosen->setStyleSheet(buttonStyle(kNormalButton));
    chosen->setStyleSheet(buttonStyle(kChosenButton));
    m_chosen = chosen;

    // Until the first page is read the kind's figures are those of nothing.
    m_info.LockerCode = code;
    m_info.LockerName = chosen->text();
    m_info.Deposit = Money();
    m_info.Rentpay = Money();
    m_info.Count = 0;
    m_info.CurPosition = 1;
    loadPage();
}

void TFrmLockerRoom::loadPage()
{
    if (m_info.LockerCode == 0)
        return;
    LockerPage page;
    try {
        page = Lockers(m_dm.Database()).page(m_info.LockerCode, m_info.CurPosition);
    } catch (const fb::Error &e) {
        // The board keeps what it shows.
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    // The kind's name and figures come along with the cells, so an empty page leaves those in
    // m_info as they are, while the board below is still cleared.
    if (!page.cells.isEmpty()) {
        m_info.LockerName = page.name;
        m_info.Deposit = page.deposit;
        m_info.Rentpay = page.rentpay;
        m_info.Count = page.count;
    }
    lblKind->setText(m_info.LockerName);

    // Deletes the old items but keeps the 10 rows and 20 columns; a position that gets no new item
    // then counts as no locker in openLocker.
    grdLocker->clearContents();
    const QDate today = m_dm.clock().today();
    for (const LockerCell &cell : std::as_const(page.cells)) {
        // A number below 1 has no place on the board: 0 would give column -1.
        if (cell.number < 1)
            continue;
        // At least three digits, filled with zeros: 7 shows as 007, while 1200 keeps its four
        // digits.
        QString text = u"%1"_s.arg(cell.number, 3, 10, QChar(u'0'));
        auto *item = new QTableWidgetItem;
        if (cell.used) {
            text += u'\n' + cell.custName + u'\n' + cell.start.toString(kDateFormat) + u" ~ "_s +
                    cell.end.toString(kDateFormat);
            // A rental that ends today is not overdue yet, and one without a valid end date gets
            // the plain rented colour.
            const bool overdue = cell.end.isValid() && cell.end < today;
            item->setBackground(overdue ? overdueColour() : rentedColour());
        }
        item->setText(text);
        item->setToolTip(text);
        // openLocker takes the locker's number from here, not from the cell's text or position.
        item->setData(Qt::UserRole, cell.number);
        item->setTextAlignment(Qt::AlignCenter);
        // Locker 245 is the 45th of its page: 244 % 200 = 44, which gives row 2 and column 4, both
        // counted from 0. The table owns the item from here on.
        grdLocker->setItem(rowOf(cell.number), columnOf(cell.number), item);
    }
    showPaging();
}

void TFrmLockerRoom::showPaging()
{
    btnPrev->setEnabled(m_info.LockerCode != 0 && m_info.CurPosition > 1);
    // There is a next page only if its first locker exists. With 400 lockers, position 201 is the
    // last page since 401 > 400; with 450, position 401 can still be reached.
    btnNext->setEnabled(m_info.LockerCode != 0 && m_info.CurPosition + kPageSize <= m_info.Count);
}

void TFrmLockerRoom::btnPrevClick()
{
    // The slot is public and may be called without the button, so it checks for itself that the
    // position cannot fall below 1.
    if (m_info.LockerCode == 0 || m_info.CurPosition <= kPageSize)
        return;
    m_info.CurPosition -= kPageSize;
    loadPage();
}

void TFrmLockerRoom::btnNextClick()
{
    if (m_info.LockerCode == 0 || m_info.CurPosition + kPageSize > m_info.Count)
        return;
    m_info.CurPosition += kPageSize;
    loadPage();
}

void TFrmLockerRoom::openLocker(int row, int column)
{
    const QTableWidgetItem *item = grdLocker->item(row, column);
    // A cell without an item gives 0, which is no locker's number.
    const int number = item ? item->data(Qt::UserRole).toInt() : 0;
    if (number == 0 || m_info.LockerCode == 0)
        return;
    std::optional<LockerRental> locker;
    try {
        // Read again rather than taken from the board, which may have gone stale since the page
        // was loaded; the dialog compares against this state later.
        locker = Lockers(m_dm.Database()).load(m_info.LockerCode, number);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    if (!locker) {
        // The kind's lockers went away meanwhile.
        loadPage();
        return;
    }
    TFrmLockerInput dialog(m_dm, m_info, *locker, this);
    // Without a finder set on the room the dialog keeps its own default search.
    if (m_findMember)
        dialog.setMemberFinder(m_findMember);
    const int result = m_runRental ? m_runRental(dialog) : dialog.exec();
    // A dialog that was cancelled leaves the board as it is, without another read.
    if (result == QDialog::Accepted)
        loadPage();
}

void TFrmLockerRoom::fitCells()
{
    // The board's room shared out, but never less than a cell's figures need:
    // a rented cell shows its number, the member and the period, which wraps
    // after its "~"; on a small desk the board scrolls instead.
    const QFontMetrics fm(grdLocker->font());
    constexpr int kCellPadding = 8;
    const int fullWidth = fm.horizontalAdvance(u"0000-00-00 ~"_s) + kCellPadding;
    // Four lines: the number, the member and the period broken over two.
    const int fullHeight = 4 * fm.lineSpacing() + kCellPadding;
    const int frame = 2 * grdLocker->frameWidth();
    // The 4 is the layout's left and right margin of 2 pixels each. The division rounds down, so
    // the columns together never exceed the shared width unless the minimum takes over.
    const int width = std::max(fullWidth, (pnlBoard->width() - 4 - frame) / kColumns);
    const int height = std::max(fullHeight, (pnlBoard->height() - kBoardReserve - frame) / kRows);
    for (int c = 0; c < kColumns; ++c)
        grdLocker->setColumnWidth(c, width);
    for (int r = 0; r < kRows; ++r)
        grdLocker->setRowHeight(r, height);
}

bool TFrmLockerRoom::eventFilter(QObject *watched, QEvent *event)
{
    // The panel already has its new size when this event arrives, so fitCells can use its width
    // and height. The event is not consumed and still reaches the panel.
    if (watched == pnlBoard && event->type() == QEvent::Resize)
        fitCells();
    return QWidget::eventFilter(watched, event);
}

void TFrmLockerRoom::closeEvent(QCloseEvent *event)
{
    // The member preset ends with the room.
    m_info.lcCustNo = 0;
    m_info.lcCustName.clear();
    ChildWindow::closeEvent(event);
}
