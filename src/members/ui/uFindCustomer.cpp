#include "members/ui/uFindCustomer.h"

#include "controls/ui/DataGrid.h"
#include "controls/ui/MainMessage.h"
#include "store/IniFile.h"
#include "store/uDm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kIniSection = u"FINDCUST"_s;
const QString kIniKey = u"INDX"_s;

// The order must match gridRow, which fills the cells by position. chooseRow reads the id and name
// back by column key.
QList<GridColumn> resultColumns()
{
    using K = GridColumn::Kind;
    return {
        {u"CUSTOMERIDNO"_s, u"일련번호"_s, K::Integer, 70},
        {u"CUSTNAME"_s, u"고객성명"_s, K::Text, 90},
        {u"HOMETEL"_s, u"자택전화"_s, K::Text, 110},
        {u"HP"_s, u"이동전화"_s, K::Text, 110},
        // Shown as "yyyy.mm.dd"; as text it still sorts by date.
        {u"BIRTHDAY"_s, u"생년월일"_s, K::Text, 90},
        {u"CARNUMBER"_s, u"차량번호"_s, K::Text, 90},
        {u"OFFICENAME"_s, u"직장명"_s, K::Text, 120},
        {u"OFFICETEL"_s, u"직장전화"_s, K::Text, 110},
        {u"HOMEJUSO"_s, u"집주소"_s, K::Text, 220},
        {u"OFFICEJUSO"_s, u"직장주소"_s, K::Text, 220},
    };
}

// One cell per entry of resultColumns, in the same order. A birthday of 5 March 1980 becomes
// "1980.03.05"; with year, month and day zero-padded, text order equals date order. An invalid
// date gives an empty cell.
QVariantList gridRow(const MemberSearchRow &r)
{
    return {r.id,
            r.name,
            r.homeTel,
            r.hp,
            r.birthday.isValid() ? r.birthday.toString(u"yyyy.MM.dd"_s) : QString(),
            r.carNumber,
            r.officeName,
            r.officeTel,
            r.homeJuso,
            r.officeJuso};
}

} // namespace

TFrmFindCustomer::TFrmFindCustomer(TDm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(u"검색"_s);
    resize(900, 460);

    m_kind = new QComboBox(this);
    // The item order must follow the values of MemberSearchKind, because searchKind and
    // setSearchKind cast between index and enum.
    m_kind->addItems({u"성명"_s, u"전화"_s, u"직장명"_s, u"차량번호"_s});
    m_edit = new QLineEdit(this);
    m_search = new QPushButton(u"검색"_s, this);
    m_close = new QPushButton(u"닫기"_s, this);
    // Enter belongs to the search box and the list, never to a default button.
    for (QPushButton *b : {m_search, m_close}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    m_grid = new DataGrid(this);
    m_grid->setColumns(resultColumns());

    auto *top = new QHBoxLayout;
    top->addWidget(m_kind);
    top->addWidget(m_edit, 1);
    top->addWidget(m_search);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);

    connect(m_search, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { btnSearchClick(); });
    connect(m_close, &QPushButton::clicked, this, &TFrmFindCustomer::reject);
    connect(m_grid, &DataGrid::rowActivated, this, [this](int) { chooseRow(); });

    const int stored = IniFile::fromFile(m_dm.paths().iniFile()).readInteger(kIniSection, kIniKey, 0);
    // Needs the items added above, since the range check uses their count. With four items, a
    // stored 4 or -1 falls back to 0.
    m_kind->setCurrentIndex(stored >= 0 && stored < m_kind->count() ? stored : 0);
    m_edit->setFocus();
}

TFrmFindCustomer::~TFrmFindCustomer() = default;

// The preset comes after construction, so it overrides the kind restored from the ini file, and
// before the dialog runs, so showEvent finds the text and searches at once. A given run replaces
// exec, and its result is judged the same way.
int TFrmFindCustomer::findMember(TDm &dm, const QString &text, QWidget *owner, const DialogRunner &run)
{
    TFrmFindCustomer dialog(dm, owner);
    if (!text.isEmpty())
        dialog.presetTelephone(text);
    const int result = run ? run(dialog) : dialog.exec();
    return result == QDialog::Accepted ? dialog.CustomerId() : 0;
}

void TFrmFindCustomer::setSearchText(const QString &text)
{
    m_edit->setText(text);
}

QString TFrmFindCustomer::searchText() const
{
    return m_edit->text();
}

void TFrmFindCustomer::setSearchKind(MemberSearchKind kind)
{
    m_kind->setCurrentIndex(int(kind));
}

MemberSearchKind TFrmFindCustomer::searchKind() const
{
    // A box with no current item reports -1, which is raised to 0 so the cast gives the first
    // kind.
    return MemberSearchKind(std::max(0, m_kind->currentIndex()));
}

void TFrmFindCustomer::presetTelephone(const QString &text)
{
    setSearchText(text);
    setSearchKind(MemberSearchKind::Phone);
}

void TFrmFindCustomer::btnSearchClick()
{
    const int search = ++m_searches;
    const MemberSearchKind kind = searchKind();
    const QString text = m_edit->text();
    QList<MemberSearchRow> rows;
    try {
        rows = MemberSearch(m_dm.Database()).search(kind, text, kFirstRows);
    } catch (const fb::Error &e) {
        // The list keeps what it showed.
        m_dm.ShowError(e, u"오류 알림"_s);
        return;
    }
    showRows(rows);
    if (!rows.isEmpty()) {
        m_grid->setCurrentRow(0);
        m_grid->view()->setFocus();
    }
    if (rows.size() == kFirstRows)
        QTimer::singleShot(0, this, [this, search, kind, text] { readRest(search, kind, text); });
}

void TFrmFindCustomer::readRest(int search, MemberSearchKind kind, const QString &text)
{
    if (search != m_searches)
        return;
    QList<MemberSearchRow> rows;
    try {
        rows = MemberSearch(m_dm.Database()).search(kind, text);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"오류 알림"_s);
        return;
    }
    const int current = m_grid->currentRow();
    const QVariant currentId = current >= 0 ? m_grid->value(current, u"CUSTOMERIDNO"_s) : QVariant();
    showRows(rows);
    for (int row = 0; currentId.isValid() && row < m_grid->rowCount(); ++row) {
        if (m_grid->value(row, u"CUSTOMERIDNO"_s) == currentId) {
            m_grid->setCurrentRow(row);
            break;
        }
    }
}

void TFrmFindCustomer::showRows(const QList<MemberSearchRow> &rows)
{
    QList<QVariantList> gridRows;
    gridRows.reserve(rows.size());
    for (const MemberSearchRow &r : rows)
        gridRows << gridRow(r);
    m_grid->setRows(gridRows);
}

// Reached through the grid's rowActivated. The id and name are stored before accept, since
// findMember reads the id once the dialog has ended.
void TFrmFindCustomer::chooseRow()
{
    const int row = m_grid->currentRow();
    if (m_grid->rowCount() == 0 || row < 0)
        return;
    m_customerId = m_grid->value(row, u"CUSTOMERIDNO"_s).toInt();
    m_customerName = m_grid->value(row, u"CUSTNAME"_s).toString();
    accept();
}

void TFrmFindCustomer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a telephone search that already has text starts by itself. A telephone kind restored
    // from the ini file with an empty box waits for the user.
    if (searchKind() == MemberSearchKind::Phone && !m_edit->text().isEmpty())
        btnSearchClick();
}

// Accepting and rejecting both pass through here, so the kind is remembered either way, including
// one preset by findMember. The file is loaded again before writing so that its other entries are
// carried over.
void TFrmFindCustomer::done(int result)
{
    const QString file = m_dm.paths().iniFile();
    IniFile ini = IniFile::fromFile(file);
    ini.writeInteger(kIniSection, kIniKey, m_kind->currentIndex());
    ini.save(file);
    QDialog::done(result);
}

// Only leaving without a choice asks the owner's top-level window to focus its search box; accept
// does not come this way. Without an owner nothing is posted.
void TFrmFindCustomer::reject()
{
    if (QWidget *owner = parentWidget())
        postMainMessage(owner->window(), MainMessageEvent::FocusSearch);
    QDialog::reject();
}
