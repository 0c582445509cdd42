/*
 * Finds a postal address on two tabs, a paged search through an address service and a favourites
 * list from the database, and offers the current row through the chosen getters. A search goes
 * from btnSearchClick() through request() and AddressFetch to answerArrived(), which adds each
 * page to m_results and fills the grid anew from it. m_resultsOpen and m_favouritesOpen tell
 * whether a page has a list to choose from or a layout to save. m_waiting keeps the busy cursor in
 * step with the running request. Changing the tab empties the page that was left, and done() stops
 * the request and saves layout and placement.
 */
#include "office/ui/uFindZipcode.h"

#include "controls/ui/ChildPlacement.h"
#include "controls/ui/DataGrid.h"
#include "office/Favourites.h"
#include "store/FbError.h"
#include "store/InstallSettings.h"
#include "store/uDm.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kPlacementSection = u"FrmFindZipcode"_s;
// Each grid has its own section in the ini file, so the two layouts do not overwrite each other.
const QString kSearchLayout = u"FINDZIPGOVD"_s;
const QString kFavouriteLayout = u"FINDZIPFAJ"_s;

QPushButton *plainButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Buttons in a QDialog are auto-default from the start; Enter in the search field would then
    // click one of them on top of the search that returnPressed starts.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

TFrmFindZipcode::TFrmFindZipcode(TDm &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_fetch(new AddressFetch(this))
{
    setWindowTitle(u"우편번호 검색"_s);

    PgMenu = new QTabWidget(this);
    PgMenu->setObjectName(u"PgMenu"_s);

    // Page 0: the address service.
    auto *searchPage = new QWidget(PgMenu);
    edtSearch = new QLineEdit(searchPage);
    edtSearch->setObjectName(u"edtSearch"_s);
    edtSearch->setPlaceholderText(u"도로명 + 건물번호, 읍면동+ 지번"_s);
    edtSearch->setAttribute(Qt::WA_InputMethodEnabled, true);
    btnSearch = plainButton(u"검색"_s, u"btnSearch"_s, searchPage);
    lblCount = new QLabel(u"검색 : 0 건"_s, searchPage);
    lblCount->setObjectName(u"lblCount"_s);
    lblPage = new QLabel(u"0/0 페이지"_s, searchPage);
    lblPage->setObjectName(u"lblPage"_s);
    btnNext = plainButton(u"다음 >"_s, u"btnNext"_s, searchPage);
    btnAdd = plainButton(u"등록"_s, u"btnAdd"_s, searchPage);
    btnAdd->setToolTip(u"자주 사용하는 주소로 등록"_s);
    // Both stay off until an answer arrives: answerArrived() switches them by the page numbers and
    // by the rows.
    btnNext->setEnabled(false);
    btnAdd->setEnabled(false);

    grdSearch = new DataGrid(searchPage);
    grdSearch->setObjectName(u"grdSearch"_s);
    grdSearch->setColumns({{u"Zipcode"_s, u"우편번호"_s, GridColumn::Kind::Text, 70},
                           {u"roadjuso"_s, u"도로명 주소"_s, GridColumn::Kind::Text, 330},
                           {u"bunjijuso"_s, u"지번주소"_s, GridColumn::Kind::Text, 250}});

    pnlError = new QWidget(searchPage);
    pnlError->setObjectName(u"pnlError"_s);
    memError = new QPlainTextEdit(pnlError);
    memError->setObjectName(u"memError"_s);
    memError->setReadOnly(true);
    memError->setMaximumHeight(70);
    auto *errorLayout = new QVBoxLayout(pnlError);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->addWidget(new QLabel(u"오류 내용"_s, pnlError));
    errorLayout->addWidget(memError);
    pnlError->hide();

    auto *searchBar = new QHBoxLayout;
    searchBar->addWidget(new QLabel(u"검색어"_s, searchPage));
    searchBar->addWidget(edtSearch, 1);
    searchBar->addWidget(btnSearch);
    auto *pageBar = new QHBoxLayout;
    pageBar->addWidget(lblCount);
    pageBar->addStretch(1);
    pageBar->addWidget(lblPage);
    pageBar->addWidget(btnNext);
    pageBar->addWidget(btnAdd);
    auto *searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addLayout(searchBar);
    searchLayout->addLayout(pageBar);
    searchLayout->addWidget(grdSearch, 1);
    searchLayout->addWidget(pnlError);
    PgMenu->addTab(searchPage, u"공공 데이터 검색"_s);

    // Page 1: the favourites.
    auto *favouritePage = new QWidget(PgMenu);
    btnJusorok = plainButton(u"주소록"_s, u"btnJusorok"_s, favouritePage);
    grdFavourite = new DataGrid(favouritePage);
    grdFavourite->setObjectName(u"grdFavourite"_s);
    grdFavourite->setColumns({{u"NUM"_s, u"일련번호"_s, GridColumn::Kind::Integer, 70},
                              {u"ZIPCODE"_s, u"우편번호"_s, GridColumn::Kind::Text, 70},
                              {u"JUSO1"_s, u"주소1"_s, GridColumn::Kind::Text, 300},
                              {u"JUSO2"_s, u"주소2"_s, GridColumn::Kind::Text, 200}});
    auto *favouriteBar = new QHBoxLayout;
    favouriteBar->addStretch(1);
    favouriteBar->addWidget(btnJusorok);
    auto *favouriteLayout = new QVBoxLayout(favouritePage);
    favouriteLayout->addLayout(favouriteBar);
    favouriteLayout->addWidget(grdFavourite, 1);
    PgMenu->addTab(favouritePage, u"즐겨찾기 주소"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PgMenu);
    resize(720, 480);

    // Both grids share the same two handlers, which find out through pageShown() which grid is
    // meant.
    for (DataGrid *grid : {grdSearch, grdFavourite}) {
        auto *keep = new QAction(u"필드 정보 저장"_s, grid);
        connect(keep, &QAction::triggered, this, [this] { saveLayout(); });
        grid->addContextAction(keep);
        connect(grid, &DataGrid::rowActivated, this, [this](int) { chooseRow(); });
    }

    connect(btnSearch, &QPushButton::clicked, this, &TFrmFindZipcode::btnSearchClick);
    connect(edtSearch, &QLineEdit::returnPressed, this, &TFrmFindZipcode::btnSearchClick);
    connect(btnNext, &QPushButton::clicked, this, &TFrmFindZipcode::btnNextClick);
    connect(btnAdd, &QPushButton::clicked, this, &TFrmFindZipcode::btnAddClick);
    connect(btnJusorok, &QPushButton::clicked, this, &TFrmFindZipcode::btnJusorokClick);
    // Connected only after the tabs exist, because the first addTab() makes page 0 current and
    // would already run pageChanged().
    connect(PgMenu, &QTabWidget::currentChanged, this, &TFrmFindZipcode::pageChanged);
    connect(m_fetch, &AddressFetch::finished, this, &TFrmFindZipcode::answerArrived);

    edtSearch->setFocus();
}

TFrmFindZipcode::~TFrmFindZipcode()
{
    // The dialog can be destroyed without passing through done(). The request is stopped while the
    // object is still whole, and the application-wide busy cursor is taken back; after done() the
    // second call changes nothing.
    m_fetch->abort();
    setWaiting(false);
}

QString TFrmFindZipcode::iniFile() const
{
    return m_dm.paths().iniFile();
}

void TFrmFindZipcode::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show restores the placement; a later one would undo the user's own moves.
    if (m_placed)
        return;
    m_placed = true;
    restoreChildPlacement(this, iniFile(), kPlacementSection);
    edtSearch->setFocus();
}

void TFrmFindZipcode::done(int result)
{
    // Accepting, rejecting and closing the window all end here. The rows stay in the grids, so the
    // chosen getters still answer after exec() has returned.
    m_fetch->abort();
    setWaiting(false);
    saveLayout();
    // Without a show there is no placement of the user's to keep.
    if (m_placed)
        saveChildPlacement(this, iniFile(), kPlacementSection);
    QDialog::done(result);
}

int TFrmFindZipcode::pageShown() const
{
    return PgMenu->currentIndex();
}

void TFrmFindZipcode::restoreLayout(DataGrid *grid, const QString &section) const
{
    if (QFile::exists(iniFile()))
        grid->restoreLayoutFrom(iniFile(), section);
}

void TFrmFindZipcode::saveLayout() const
{
    // The layout goes only into an ini file that is already there; this method does not create
    // one.
    if (!QFile::exists(iniFile()))
        return;
    // Only the visible grid is saved, and only while its list is open, so a page that never loaded
    // cannot overwrite a stored layout.
    if (pageShown() == 0 && m_resultsOpen)
        grdSearch->saveLayoutTo(iniFile(), kSearchLayout);
    else if (pageShown() == 1 && m_favouritesOpen)
        grdFavourite->saveLayoutTo(iniFile(), kFavouriteLayout);
}

void TFrmFindZipcode::setWaiting(bool on)
{
    // Override cursors form a stack, and each set needs exactly one restore. Without this test, a
    // second setWaiting(false) would take away a cursor set by other code.
    if (on == m_waiting)
        return;
    m_waiting = on;
    if (on)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TFrmFindZipcode::closeResults()
{
    // The request is stopped before the list is emptied, because its rows belong to the old search
    // and answerArrived() would append them to the new one.
    m_fetch->abort();
    setWaiting(false);
    m_results.clear();
    grdSearch->setRows({});
    m_resultsOpen = false;
    btnAdd->setEnabled(false);
}

void TFrmFindZipcode::btnSearchClick()
{
    closeResults();
    // closeResults() has just cleared the flag; it must be set again before the answer, since
    // btnNextClick() and btnAddClick() do nothing without it.
    m_resultsOpen = true;
    request(1);
}

void TFrmFindZipcode::btnNextClick()
{
    // closeResults() does not switch the button off, so the flag is tested here too. The test of
    // m_waiting keeps a second request from starting before the first is answered.
    if (!m_resultsOpen || m_waiting)
        return;
    request(fcurrentpage + 1);
}

void TFrmFindZipcode::showError(const QString &text)
{
    memError->appendPlainText(text);
    pnlError->show();
}

void TFrmFindZipcode::request(int page)
{
    memError->clear();
    // The numbers are put aside before they are zeroed, and the button state before it is switched
    // off below. With page 2 of 5 listed, a failed request for page 3 brings back 2 and 5, and the
    // next click asks for page 3 again.
    m_lastCount = ftotalCount;
    m_lastPages = ftotalpage;
    m_lastPage = fcurrentpage;
    m_lastNext = btnNext->isEnabled();
    ftotalCount = ftotalpage = fcurrentpage = 0;
    pnlError->hide();

    const QString words = edtSearch->text();
    if (words.isEmpty()) {
        keepLastNumbers();
        m_dm.asker().error(u"검색어 미입력"_s, u"도로명 + 건물번호, 읍면동 +지번를 입력하세요."_s);
        edtSearch->setFocus();
        return;
    }
    AddressService service;
    try {
        // A service set in m_service takes precedence over the one built from the installation's
        // settings.
        service = m_service ? *m_service : AddressService::fromInstall(m_dm.install());
    } catch (const MissingSetting &e) {
        // A missing setting ends like a failed answer, with the old numbers back, the text in the
        // error panel and answered() emitted, although nothing was sent.
        keepLastNumbers();
        showError(e.text());
        emit answered();
        return;
    }
    // Stays off while the request runs; answerArrived() sets it again, on failure through
    // keepLastNumbers().
    btnNext->setEnabled(false);
    setWaiting(true);
    m_fetch->start(service, page, words);
}

// A request that lists nothing keeps the numbers of the last answer, so that
// "다음 >" asks for the page that failed again instead of page 1 below the rows.
void TFrmFindZipcode::keepLastNumbers()
{
    ftotalCount = m_lastCount;
    ftotalpage = m_lastPages;
    fcurrentpage = m_lastPage;
    btnNext->setEnabled(m_lastNext);
}

void TFrmFindZipcode::answerArrived(const AddressAnswer &answer)
{
    setWaiting(false);
    // A failure leaves the rows listed so far untouched. A refusal by the service shows the
    // service's own message, any other failure the text of the fetch.
    if (!answer.ok()) {
        keepLastNumbers();
        showError(answer.refused ? answer.serviceMessage : answer.failure);
        emit answered();
        return;
    }
    ftotalCount = answer.totalCount;
    ftotalpage = answer.totalPage;
    fcurrentpage = answer.currentPage;
    lblCount->setText(u"검색 : %1 건"_s.arg(ftotalCount));
    lblPage->setText(u"%1 / %2 페이지"_s.arg(fcurrentpage).arg(ftotalpage));
    // Page 2 of 5 leaves the button on; 5 of 5 and 0 of 0 switch it off.
    btnNext->setEnabled(fcurrentpage < ftotalpage);

    // setRows() takes the whole list, so it is built from all pages so far: 10 rows and then 10
    // more give a grid of 20. The values must follow the column order of the constructor.
    m_results.append(answer.rows);
    QList<QVariantList> rows;
    rows.reserve(m_results.size());
    for (const AddressRow &r : std::as_const(m_results))
        rows.append({r.zipcode, r.roadJuso, r.bunjiJuso});
    // Read before setRows() replaces the rows. New rows are only appended, so the same index still
    // means the same address; without a current row the first one is taken.
    const int current = grdSearch->currentRow();
    grdSearch->setRows(rows);
    if (!rows.isEmpty())
        grdSearch->setCurrentRow(current >= 0 ? current : 0);
    restoreLayout(grdSearch, kSearchLayout);
    btnAdd->setEnabled(!m_results.isEmpty());
    grdSearch->view()->setFocus();
    emit answered();
}

void TFrmFindZipcode::btnAddClick()
{
    const int row = grdSearch->currentRow();
    // The row is tested as well, because a list can be open without a current row.
    if (!m_resultsOpen || m_results.isEmpty() || row < 0)
        return;
    const QString zipcode = grdSearch->value(row, u"Zipcode"_s).toString();
    // A favourite has two address lines, while the service gives the road address as one text, so
    // it is split before it is stored.
    const AddressLines lines = splitRoadAddress(grdSearch->value(row, u"roadjuso"_s).toString());
    try {
        Favourites(m_dm.Database()).add(zipcode, lines.line1, lines.line2);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"오류 메세지"_s);
        return;
    }
    m_dm.asker().information(u"알림"_s, u"등록되었습니다"_s);
}

void TFrmFindZipcode::openFavourites()
{
    // The flag stays off until the list has been read. After an error the page is therefore empty,
    // cannot be chosen from and does not save its layout.
    m_favouritesOpen = false;
    grdFavourite->setRows({});
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QList<FavouriteAddress> favourites;
    try {
        favourites = Favourites(m_dm.Database()).list();
    } catch (const fb::Error &e) {
        // The wait cursor has to go before the message appears, and this early return needs its
        // own restore to match the set above.
        QApplication::restoreOverrideCursor();
        m_dm.ShowError(e, u"오류 메세지"_s);
        return;
    }
    QList<QVariantList> rows;
    // The values follow the order of the columns NUM, ZIPCODE, JUSO1, JUSO2 set in the
    // constructor.
    for (const FavouriteAddress &f : std::as_const(favourites))
        rows.append({f.num, f.zipcode, f.juso1, f.juso2});
    grdFavourite->setRows(rows);
    m_favouritesOpen = true;
    restoreLayout(grdFavourite, kFavouriteLayout);
    if (!rows.isEmpty()) {
        grdFavourite->setCurrentRow(0);
        grdFavourite->view()->setFocus();
    }
    QApplication::restoreOverrideCursor();
}

// Runs on the button and on every change to page 1, so the list is read again each time and shows
// favourites added meanwhile on the search page.
void TFrmFindZipcode::btnJusorokClick()
{
    btnAdd->setEnabled(false);
    closeResults();
    openFavourites();
}

void TFrmFindZipcode::pageChanged(int page)
{
    if (page == 1) {
        btnJusorokClick();
    } else {
        // Going back to the search page drops the favourites and starts with an empty result list;
        // the words in the search field stay.
        m_favouritesOpen = false;
        grdFavourite->setRows({});
        closeResults();
    }
}

void TFrmFindZipcode::chooseRow()
{
    // The conditional binds weaker than &&, so each page is judged by its own flag and row count.
    // An activation without an open list does not close the dialog.
    const bool open = pageShown() == 0 ? m_resultsOpen && grdSearch->rowCount() > 0
                                       : m_favouritesOpen && grdFavourite->rowCount() > 0;
    if (open)
        accept();
}

QString TFrmFindZipcode::chosenZipcode() const
{
    // The page shown decides which grid is read, also after the dialog has closed. Without a
    // current row the result is an empty string, as in the two getters below.
    if (pageShown() == 0) {
        const int row = grdSearch->currentRow();
        return row < 0 ? QString() : grdSearch->value(row, u"Zipcode"_s).toString();
    }
    const int row = grdFavourite->currentRow();
    return row < 0 ? QString() : grdFavourite->value(row, u"ZIPCODE"_s).toString();
}

QString TFrmFindZipcode::chosenLine1() const
{
    if (pageShown() == 0) {
        const int row = grdSearch->currentRow();
        // Split by the same function as in btnAddClick(), so a search result taken directly gives
        // the same lines as those stored for a favourite.
        return row < 0 ? QString() : splitRoadAddress(grdSearch->value(row, u"roadjuso"_s).toString()).line1;
    }
    const int row = grdFavourite->currentRow();
    return row < 0 ? QString() : grdFavourite->value(row, u"JUSO1"_s).toString();
}

QString TFrmFindZipcode::chosenLine2() const
{
    if (pageShown() == 0) {
        const int row = grdSearch->currentRow();
        // The address is split anew for the second line, so both lines belong together only while
        // the current row stays the same between the two calls.
        return row < 0 ? QString() : splitRoadAddress(grdSearch->value(row, u"roadjuso"_s).toString()).line2;
    }
    const int row = grdFavourite->currentRow();
    return row < 0 ? QString() : grdFavourite->value(row, u"JUSO2"_s).toString();
}
