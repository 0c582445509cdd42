/*
 * Shows one member in a tabbed window for entering, changing, saving and deleting. openNew and
 * openExisting both go through showRecord, which keeps the record in m_member and copies it into
 * the fields; record() copies the fields back over that record when btnSaveClick stores it. The
 * enabled state of the save button doubles as the mark for unsaved changes: setChanged sets it,
 * and closeEvent asks before closing while it is on. m_loading holds setChanged off while code
 * fills the fields. Opening the barcode, the text message and the account goes through replaceable
 * functions.
 */
#include "members/ui/uCustomInfo.h"

#include "controls/ui/AmountEdit.h"
#include "controls/ui/FieldWidths.h"
#include "controls/ui/MainMessage.h"
#include "members/MemberContext.h"
#include "members/MemberRemoval.h"
#include "members/ui/uCapture.h"
#include "members/ui/uCustNoBarcode.h"
#include "office/ui/uFindZipcode.h"
#include "reports/uSendSms.h"
#include "store/AppSettings.h"
#include "store/DateText.h"
#include "store/IniFile.h"
#include "store/TextWidths.h"
#include "store/uDm.h"
#include "store/uSolarLunar.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kPlacementSection = u"FrmCustomInfo"_s;
const QString kErrorTitle = u"오류 메세지"_s;
// The counts of registrations and purchases: whole numbers.
const AmountRules kCountRules{.decimals = 0, .wholeDigits = 9};

QPushButton *plainButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Enter in a field moves on; it must not press a button.
    button->setAutoDefault(false);
    return button;
}

// An invalid date gives empty text, so a date the record does not have shows as an empty field.
QString dateText(const QDate &d)
{
    return d.isValid() ? d.toString(kDateFormat) : QString();
}

// The way back from dateText: text that IsDateText refuses, such as letters, gives an invalid
// date. Spaces are taken out before parsing, as the typed text may contain them.
QDate textDate(const QString &text)
{
    if (!IsDateText(text))
        return {};
    QString compact = text;
    compact.remove(u' ');
    return QDate::fromString(compact, kDateFormat);
}

} // namespace

TFrmCustomInfo::TFrmCustomInfo(TDm &dm, QObject *mainWindow, QWidget *parent)
    : ChildWindow(parent), m_dm(dm), m_mainWindow(mainWindow)
{
    setWindowTitle(u"고객정보"_s);
    keepPlacement(dm.paths().iniFile(), kPlacementSection);
    // The length serves both padding a typed card number (cardFieldLeft) and making a new one
    // (btnCardNoClick), so the two agree.
    m_cardNoLength = ConfSettings::read(m_dm.paths().confFile()).readerLength;

    // Default opener, in use until setBarcodeOpener replaces it. The member must be set before
    // btnMakeClick, which draws from it; drawing before exec lets the dialog open with the card
    // already made.
    m_openBarcode = [this](const QString &cardNo, const QString &name, const QString &hp) {
        TFrmCustNoBarcode barcode(m_dm, this);
        barcode.setMember(cardNo, name, hp);
        barcode.btnMakeClick();
        barcode.exec();
    };
    m_smsHandOff = [this](const QString &name, const QString &hp) { TSendSms(m_dm).SendOneceSms(name, hp); };

    // The order matters: buildButtons connects buttons and lays out tabs that buildFields made,
    // the column limits need the named fields, loadGroups fills m_group, and applyLevel touches
    // the delete button and the photo panel.
    buildFields();
    buildButtons();
    limitFieldsToColumns();
    loadGroups();
    applyLevel();
}

TFrmCustomInfo::~TFrmCustomInfo()
{
    postMainMessage(m_mainWindow, MainMessageEvent::FocusSearch);
}

// ---------------------------------------------------------------- layout

QLineEdit *TFrmCustomInfo::line(const QString &column, bool tabStop)
{
    // The object name is the column name, which limitFieldsToColumns uses to find the width for
    // the field; renaming one loses its limit.
    auto *edit = new QLineEdit(this);
    edit->setObjectName(column);
    // Without a tab stop the field can still be clicked, but Tab and the Enter key, which moves on
    // through focusNextChild, pass over it.
    if (!tabStop)
        edit->setFocusPolicy(Qt::ClickFocus);
    edit->installEventFilter(this);
    // textEdited reports typing but not setText, so filling a field from code does not mark a
    // change. Code that fills a field on the user's behalf has to call setChanged itself.
    connect(edit, &QLineEdit::textEdited, this, [this] { setChanged(); });
    return edit;
}

void TFrmCustomInfo::limitFieldsToColumns()
{
    // A field takes no more than its column holds (the fields are named after
    // their columns); the store checks again and names the field.
    QHash<QString, int> widths;
    try {
        widths = textColumnWidths(m_dm.Database(), u"TB_CUSTOMER"_s);
    } catch (const fb::Error &) {
        return; // the store still refuses a text that does not fit
    }
    ::limitFieldsToColumns(this, widths);
}

// The telField property is what eventFilter looks for to keep letters out. textChanged is used
// here rather than textEdited, so that numbers set from a record or pasted in are grouped as well.
QLineEdit *TFrmCustomInfo::telLine(const QString &column)
{
    QLineEdit *edit = line(column);
    edit->setProperty("telField", true);
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { telChanged(edit); });
    return edit;
}

void TFrmCustomInfo::buildFields()
{
    m_custName = line(u"CUSTNAME"_s);
    m_cardNo = line(u"CARDNO"_s);
    m_group = new QComboBox(this);
    m_group->setObjectName(u"GROUPIDNO"_s);
    m_hp = telLine(u"HP"_s);
    m_homeTel = telLine(u"HOMETEL"_s);
    m_homeZip = line(u"HOMEZIPCODE"_s);
    m_homeJuso1 = line(u"HOMEJUSO1"_s);
    m_homeJuso2 = line(u"HOMEJUSO2"_s);
    m_carNumber = line(u"CARNUMBER"_s);
    m_birthday = line(u"BIRTHDAY"_s);
    m_bsl = new QComboBox(this);
    m_bsl->setObjectName(u"BSL"_s);
    m_yBirthday = line(u"YBIRTHDAY"_s, false);
    m_yBirthday->setReadOnly(true);
    m_marryDay = line(u"MARRYDAY"_s);
    m_msl = new QComboBox(this);
    m_msl->setObjectName(u"MSL"_s);
    m_yMarryDay = line(u"YMARRYDAY"_s, false);
    m_yMarryDay->setReadOnly(true);
    // These texts are the stored values themselves: showRecord looks them up with findText and
    // record() reads them back with currentText. calendarChanged compares with the second one to
    // recognise the lunar calendar.
    for (QComboBox *calendar : {m_bsl, m_msl})
        calendar->addItems({u"양"_s, u"음"_s});
    m_nai = line(u"NAI"_s, false);
    m_fm = new QComboBox(this);
    m_fm->setObjectName(u"FM"_s);
    m_fm->addItems({u"남"_s, u"여"_s});
    m_email = line(u"EMAIL"_s);
    m_dmSms = new QCheckBox(u"문자"_s, this);
    m_dmSms->setObjectName(u"DMSMS"_s);
    m_dmEmail = new QCheckBox(u"메일"_s, this);
    m_dmEmail->setObjectName(u"DMEMAIL"_s);
    m_dmPost = new QCheckBox(u"우편"_s, this);
    m_dmPost->setObjectName(u"DMPOST"_s);
    m_dmTo = new QComboBox(this);
    m_dmTo->setObjectName(u"DMTO"_s);
    m_dmTo->addItems({u"자택"_s, u"직장"_s});
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(u"MEMO1"_s);
    // Tab leaves the memo instead of inserting a tab. Enter still starts a new line there, because
    // the memo does not get the event filter that moves the focus on.
    m_memo->setTabChangesFocus(true);
    m_officeName = line(u"OFFICENAME"_s);
    m_offPosition = line(u"OFFPOSITION"_s);
    m_officeTel = telLine(u"OFFICETEL"_s);
    m_officeEx = line(u"OFFICEEX"_s);
    m_officeZip = line(u"OFFICEZIPCODE"_s);
    m_officeJuso1 = line(u"OFFICEJUSO1"_s);
    m_officeJuso2 = line(u"OFFICEJUSO2"_s);
    m_totAmount = line(u"TOTAMOUNT"_s);
    m_misuPay = line(u"MISUPAY"_s);
    m_bonusPoint = line(u"BONUSPOINT"_s);
    m_issuedCnt = line(u"ISSUEDCNT"_s);
    m_ordCnt = line(u"ORDCNT"_s);
    for (QLineEdit *e : {m_totAmount, m_misuPay, m_bonusPoint})
        makeAmountField(e);
    for (QLineEdit *e : {m_issuedCnt, m_ordCnt})
        makeAmountField(e, kCountRules);
    m_regDate = line(u"REGDATE"_s);
    m_regDate->setReadOnly(true);
    m_lastOrder = line(u"LASTORDER"_s);
    m_lastOrder->setReadOnly(true);

    // The duplicate check in btnSaveClick depends on this flag. Padding by cardFieldLeft uses
    // setText and so does not raise it.
    connect(m_cardNo, &QLineEdit::textEdited, this, [this] { m_isCardChanged = true; });
    connect(m_cardNo, &QLineEdit::editingFinished, this, &TFrmCustomInfo::cardFieldLeft);
    // textChanged also comes when showRecord sets the text, so a change counts only while the memo
    // has the focus.
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        if (m_memo->hasFocus())
            setChanged();
    });
    for (QCheckBox *box : {m_dmSms, m_dmEmail, m_dmPost})
        connect(box, &QCheckBox::clicked, this, [this, box] {
            if (box->hasFocus())
                setChanged();
        });
    // The filter lets Enter move on from these boxes. currentIndexChanged also comes when code
    // selects an entry, which is why showRecord and loadGroups run with m_loading set.
    for (QComboBox *box : {m_dmTo, m_group, m_fm}) {
        box->installEventFilter(this);
        connect(box, &QComboBox::currentIndexChanged, this, [this] { setChanged(); });
    }
    // The calendar boxes go through calendarChanged instead, since a switch between solar and
    // lunar also moves this year's date.
    connect(m_bsl, &QComboBox::currentIndexChanged, this,
            [this] { calendarChanged(m_bsl, m_birthday, m_yBirthday); });
    connect(m_msl, &QComboBox::currentIndexChanged, this,
            [this] { calendarChanged(m_msl, m_marryDay, m_yMarryDay); });

    m_btnCardNo = plainButton(u"카드번호만들기"_s, u"btnCardNo"_s, this);
    m_btnCardNo->setToolTip(u"카드번호 자동으로 만들기"_s);
    m_btnBarcode = plainButton(u"바코드"_s, u"btnBarcode"_s, this);
    m_btnSms = plainButton(u"문자"_s, u"btnSms"_s, this);
    m_btnHomeSearch = plainButton(u"검색"_s, u"btnHomeSearch"_s, this);
    m_btnOfficeSearch = plainButton(u"검색"_s, u"btnOfficeSearch"_s, this);

    // Puts several widgets on one form row. Buttons and combo boxes get stretch 0 and keep their
    // size, the rest share the spare width: in the card number row the edit field takes it and the
    // two buttons do not grow.
    const auto row = [this](std::initializer_list<QWidget *> widgets) {
        auto *box = new QHBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        for (QWidget *w : widgets)
            box->addWidget(w, qobject_cast<QPushButton *>(w) || qobject_cast<QComboBox *>(w) ? 0 : 1);
        return box;
    };

    auto *basic = new QWidget(this);
    auto *form = new QFormLayout(basic);
    form->addRow(u"고객성명"_s, m_custName);
    form->addRow(u"카드번호"_s, row({m_cardNo, m_btnCardNo, m_btnBarcode}));
    form->addRow(u"그룹선택"_s, m_group);
    form->addRow(u"이동전화"_s, row({m_hp, m_btnSms}));
    form->addRow(u"자택전화"_s, m_homeTel);
    form->addRow(u"자택주소"_s, row({m_homeZip, m_btnHomeSearch}));
    form->addRow(QString(), m_homeJuso1);
    form->addRow(QString(), m_homeJuso2);
    form->addRow(u"생년월일"_s, row({m_birthday, m_bsl, m_yBirthday}));
    form->addRow(u"기념일"_s, row({m_marryDay, m_msl, m_yMarryDay}));
    form->addRow(u"나이"_s, row({m_nai, new QLabel(u"성별"_s, this), m_fm}));
    form->addRow(u"차번"_s, m_carNumber);
    form->addRow(u"전자우편"_s, m_email);
    form->addRow(u"수신 거부"_s, row({m_dmSms, m_dmEmail, m_dmPost}));
    form->addRow(u"우편 수신처"_s, m_dmTo);
    form->addRow(u"메모"_s, m_memo);

    auto *office = new QWidget(this);
    auto *officeForm = new QFormLayout(office);
    officeForm->addRow(u"직장명"_s, m_officeName);
    officeForm->addRow(u"직위"_s, m_offPosition);
    officeForm->addRow(u"직장전화"_s, row({m_officeTel, new QLabel(u"내선"_s, this), m_officeEx}));
    officeForm->addRow(u"직장주소"_s, row({m_officeZip, m_btnOfficeSearch}));
    officeForm->addRow(QString(), m_officeJuso1);
    officeForm->addRow(QString(), m_officeJuso2);

    // The amount and count fields are added straight to this form, so the page becomes their
    // parent; btnSaveClick uses that parent to turn to the right tab.
    auto *sales = new QWidget(this);
    auto *salesForm = new QFormLayout(sales);
    salesForm->addRow(u"매출합계"_s, m_totAmount);
    salesForm->addRow(u"미수금액"_s, m_misuPay);
    salesForm->addRow(u"적립잔액"_s, m_bonusPoint);
    salesForm->addRow(u"등록횟수"_s, m_issuedCnt);
    salesForm->addRow(u"구매횟수"_s, m_ordCnt);
    salesForm->addRow(u"등록일"_s, m_regDate);
    salesForm->addRow(u"최종매출"_s, m_lastOrder);

    m_tabs = new QTabWidget(this);
    m_tabs->addTab(basic, u"기본정보"_s);
    m_tabs->addTab(office, u"직장정보"_s);
    m_tabs->addTab(sales, u"거래정보"_s);
}

void TFrmCustomInfo::buildButtons()
{
    m_photoPanel = new MemberPhotoPanel(m_dm, this);

    m_btnSave = plainButton(u"저장"_s, u"btnSave"_s, this);
    m_btnDelete = plainButton(u"삭제"_s, u"btnDelete"_s, this);
    m_btnRegister = plainButton(u"등록"_s, u"btnRegister"_s, this);
    m_btnClose = plainButton(u"닫기"_s, u"btnClose"_s, this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnDelete);
    buttons->addStretch();
    buttons->addWidget(m_btnRegister);
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnClose);

    auto *top = new QHBoxLayout;
    top->addWidget(m_tabs, 1);
    top->addWidget(m_photoPanel, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    // Disabled means nothing to save; closeEvent reads the same state.
    m_btnSave->setEnabled(false);
    // Stays hidden until afterFirstSave, because an account can be opened only for a member that
    // is stored.
    m_btnRegister->hide();
    m_btnRegister->setEnabled(false);

    connect(m_btnSave, &QPushButton::clicked, this, &TFrmCustomInfo::btnSaveClick);
    connect(m_btnDelete, &QPushButton::clicked, this, &TFrmCustomInfo::btnDeleteClick);
    connect(m_btnRegister, &QPushButton::clicked, this, &TFrmCustomInfo::btnRegisterClick);
    connect(m_btnClose, &QPushButton::clicked, this, &TFrmCustomInfo::closeWindow);
    connect(m_btnCardNo, &QPushButton::clicked, this, &TFrmCustomInfo::btnCardNoClick);
    connect(m_btnBarcode, &QPushButton::clicked, this, &TFrmCustomInfo::btnBarcodeClick);
    connect(m_btnSms, &QPushButton::clicked, this, &TFrmCustomInfo::btnSmsClick);
    // The address search: the chosen address goes into the home or the workplace fields.
    const auto searchAddress = [this](QLineEdit *zip, QLineEdit *juso1, QLineEdit *juso2) {
        TFrmFindZipcode dialog(m_dm, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        zip->setText(dialog.chosenZipcode());
        juso1->setText(dialog.chosenLine1());
        juso2->setText(dialog.chosenLine2());
        // The cursor goes behind the found address with nothing selected, so typing adds to it
        // instead of replacing it.
        juso1->setFocus();
        juso1->end(false);
        // setText raises no textEdited, so the change has to be marked here.
        setChanged();
    };
    // The lambda is captured by value, as the local one is gone when buildButtons returns.
    connect(m_btnHomeSearch, &QPushButton::clicked, this,
            [this, searchAddress] { searchAddress(m_homeZip, m_homeJuso1, m_homeJuso2); });
    connect(m_btnOfficeSearch, &QPushButton::clicked, this,
            [this, searchAddress] { searchAddress(m_officeZip, m_officeJuso1, m_officeJuso2); });
}

void TFrmCustomInfo::loadGroups()
{
    // Adding the first group makes it the current one and raises currentIndexChanged; without the
    // flag the save button would come on before a member is shown.
    const QScopedValueRollback loading(m_loading, true);
    try {
        for (const MemberGroupChoice &g : Members(m_dm.Database()).groupChoices())
            m_group->addItem(g.name, g.id);
    } catch (const fb::Error &e) {
        // A lost connection gives no message here. In either case the window opens with the groups
        // read so far, possibly none.
        if (!e.isLostConnection())
            m_dm.asker().warning(kErrorTitle, u"그룹 가져오기 오류."_s);
    }
}

// Only level 1 may change the running totals, delete the member and delete the photo.
void TFrmCustomInfo::applyLevel()
{
    const bool manager = m_dm.LogInInfo().FLevel == 1;
    for (QLineEdit *e : {m_totAmount, m_misuPay, m_bonusPoint, m_issuedCnt, m_ordCnt})
        e->setReadOnly(!manager);
    // Id 0 stands for a member not stored yet, for which there is nothing to delete.
    const bool stored = m_member.id != 0;
    m_btnDelete->setEnabled(stored && manager);
    // Runs again after a load or a first save, so that the panel works with the id then in
    // m_member.
    m_photoPanel->setMember(m_member.id, manager);
}

// ---------------------------------------------------------------- opening

void TFrmCustomInfo::openNew(const QString &name, const QString &cardNo)
{
    // Makes btnSaveClick go through afterFirstSave.
    m_isNewCust = true;
    MemberRecord m;
    m.regDate = m_dm.clock().today();
    m.lastOrder = m.regDate;
    m.cardNo = cardNo;
    m.custName = name;
    // The first group is the default for a new member; with an empty list the record keeps its own
    // default.
    if (m_group->count() > 0)
        m.groupId = m_group->itemData(0).toInt();
    showRecord(m);
    m_group->setCurrentIndex(m_group->count() > 0 ? 0 : -1);
    setWindowTitle(u"신규 등록 ["_s + cardNo + u']');
    m_btnDelete->hide();
    m_btnDelete->setEnabled(false);
    m_btnRegister->hide();
    m_btnRegister->setEnabled(false);
    // A new member counts as unsaved from the start: it can be saved at once, and closing asks
    // even when nothing was typed. This must follow showRecord, during which setChanged does
    // nothing.
    setChanged(true);
    m_custName->setFocus();
}

// Returns false both after a database error, which has been shown by then, and when load finds no
// member, which gives no message of its own.
bool TFrmCustomInfo::openExisting(int memberId)
{
    std::optional<MemberRecord> m;
    try {
        m = Members(m_dm.Database()).load(memberId);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
    }
    if (!m)
        return false;
    showRecord(*m);
    setWindowTitle(m->custName);
    m_btnRegister->hide();
    // Needs the id showRecord has put into m_member, and must come before the photo is loaded,
    // since it tells the panel which member to use.
    applyLevel();
    m_photoPanel->load();
    setChanged(false);
    return true;
}

// The fields that show a column of the record one to one.
std::vector<std::pair<QLineEdit *, QString MemberRecord::*>> TFrmCustomInfo::textFields() const
{
    // showRecord and record() both walk this table, so a text column added here is shown and
    // stored alike. The pairs hold pointers to members, applied to whichever record is at hand.
    // The date and amount tables below work the same way.
    return {{m_custName, &MemberRecord::custName},       {m_cardNo, &MemberRecord::cardNo},
            {m_hp, &MemberRecord::hp},                   {m_homeTel, &MemberRecord::homeTel},
            {m_homeZip, &MemberRecord::homeZipCode},     {m_homeJuso1, &MemberRecord::homeJuso1},
            {m_homeJuso2, &MemberRecord::homeJuso2},     {m_carNumber, &MemberRecord::carNumber},
            {m_email, &MemberRecord::email},             {m_officeName, &MemberRecord::officeName},
            {m_offPosition, &MemberRecord::offPosition}, {m_officeTel, &MemberRecord::officeTel},
            {m_officeEx, &MemberRecord::officeEx},       {m_officeZip, &MemberRecord::officeZipCode},
            {m_officeJuso1, &MemberRecord::officeJuso1}, {m_officeJuso2, &MemberRecord::officeJuso2}};
}

std::vector<std::pair<QLineEdit *, QDate MemberRecord::*>> TFrmCustomInfo::dateFields() const
{
    return {{m_birthday, &MemberRecord::birthday}, {m_yBirthday, &MemberRecord::yBirthday},
            {m_marryDay, &MemberRecord::marryDay}, {m_yMarryDay, &MemberRecord::yMarryDay},
            {m_regDate, &MemberRecord::regDate},   {m_lastOrder, &MemberRecord::lastOrder}};
}

std::vector<std::pair<QLineEdit *, Money MemberRecord::*>> TFrmCustomInfo::amountFields() const
{
    return {{m_totAmount, &MemberRecord::totAmount},
            {m_misuPay, &MemberRecord::misuPay},
            {m_bonusPoint, &MemberRecord::bonusPoint}};
}

// The flag goes back to its former value when the method returns, so changes after that count
// again.
void TFrmCustomInfo::showRecord(const MemberRecord &m)
{
    const QScopedValueRollback loading(m_loading, true);
    // The whole record is kept, not just what has a field: record() starts from it, and the id
    // lives on here.
    m_member = m;
    for (const auto &[edit, column] : textFields())
        edit->setText(m.*column);
    for (const auto &[edit, column] : dateFields())
        edit->setText(dateText(m.*column));
    for (const auto &[edit, column] : amountFields())
        edit->setText((m.*column).display());
    // The counts are integers in the record; going through Money gives them the same display form
    // as the amounts, which readAmount reads back.
    m_issuedCnt->setText(Money::fromUnits(m.issuedCnt).display());
    m_ordCnt->setText(Money::fromUnits(m.ordCnt).display());
    // A group missing from the list leaves the selection as it was.
    if (const int i = m_group->findData(m.groupId); i >= 0)
        m_group->setCurrentIndex(i);
    // A stored text that is not in the list gives index -1, an empty box, and record() then reads
    // empty text back.
    m_bsl->setCurrentIndex(m_bsl->findText(m.bsl));
    m_msl->setCurrentIndex(m_msl->findText(m.msl));
    m_fm->setCurrentIndex(m_fm->findText(m.fm));
    m_nai->setText(QString::number(m.nai));
    m_dmSms->setChecked(m.dmSms);
    m_dmEmail->setChecked(m.dmEmail);
    m_dmPost->setChecked(m.dmPost);
    // Only 1 means the workplace; other values show as home. record() stores the index, so 0 or 1
    // comes back.
    m_dmTo->setCurrentIndex(m.dmTo == 1 ? 1 : 0);
    m_memo->setPlainText(m.memo1);
    m_tabs->setCurrentIndex(0);
}

// Builds a new record from the fields and leaves m_member alone, so a failed save does not disturb
// the base.
MemberRecord TFrmCustomInfo::record() const
{
    MemberRecord m = m_member;
    for (const auto &[edit, column] : textFields())
        m.*column = edit->text();
    for (const auto &[edit, column] : dateFields())
        m.*column = textDate(edit->text());
    // btnSaveClick has refused a field that gives no amount.
    for (const auto &[edit, column] : amountFields())
        m.*column = readAmount(edit).value_or(m.*column);
    // An unreadable count falls back to the stored one. With nine whole digits the largest count
    // is 999,999,999, which fits an int.
    m.issuedCnt = int(readAmount(m_issuedCnt).value_or(Money::fromUnits(m.issuedCnt)).wholeUnits());
    m.ordCnt = int(readAmount(m_ordCnt).value_or(Money::fromUnits(m.ordCnt)).wholeUnits());
    // Without a selection the stored group stays.
    if (m_group->currentIndex() >= 0)
        m.groupId = m_group->currentData().toInt();
    m.bsl = m_bsl->currentText();
    m.msl = m_msl->currentText();
    m.fm = m_fm->currentText();
    // Empty or non-numeric text gives 0.
    m.nai = m_nai->text().toInt();
    m.dmSms = m_dmSms->isChecked();
    m.dmEmail = m_dmEmail->isChecked();
    m.dmPost = m_dmPost->isChecked();
    m.dmTo = m_dmTo->currentIndex();
    m.memo1 = m_memo->toPlainText();
    return m;
}

// ---------------------------------------------------------------- editing

void TFrmCustomInfo::setChanged(bool changed)
{
    // Calls made while fields are being filled are dropped, including those that would clear the
    // mark.
    if (m_loading)
        return;
    m_btnSave->setEnabled(changed);
}

// Runs when the field is left, on Enter and again before saving, so the stored number has the
// padded form. The text is set only when it differs.
void TFrmCustomInfo::cardFieldLeft()
{
    const QString padded = padCardNo(m_cardNo->text(), m_cardNoLength);
    if (padded != m_cardNo->text())
        m_cardNo->setText(padded);
}

// Telephone fields keep only digits, grouped by their number.
void TFrmCustomInfo::telChanged(QLineEdit *edit)
{
    QString digits;
    for (const QChar c : edit->text()) {
        // isDigit also accepts digits of other scripts; the limit of 128 leaves 0 to 9. A pasted
        // "010 1234-5678" is cut down to "01012345678" before grouping.
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
    }
    const QString formatted = formatTelNo(digits);
    if (formatted != edit->text()) {
        // Without the blocker, setText would raise textChanged and call this method again from
        // within itself.
        const QSignalBlocker block(edit);
        edit->setText(formatted);
    }
    // The cursor goes to the end after each change, wherever the edit was made, as grouping can
    // shift the characters.
    edit->setCursorPosition(int(edit->text().size()));
}

// Works out this year's date from the entered one and the chosen calendar, and puts it into the
// derived field. With no calendar chosen or no readable date it leaves without a message.
void TFrmCustomInfo::calendarChanged(QComboBox *choice, QLineEdit *date, QLineEdit *derived)
{
    if (m_loading || choice->currentIndex() < 0 || !IsDateText(date->text()))
        return;
    QString text = date->text();
    text.remove(u' ');
    const QDate thisYear = ThisYearDate(text, choice->currentText() == u"음"_s, m_dm.clock().today());
    // A date with no valid counterpart this year is reported; the derived field keeps its former
    // text.
    if (!thisYear.isValid()) {
        m_dm.asker().error(u"오류"_s, u"입력된 날자가 올바르지 않습니다."_s);
        return;
    }
    derived->setText(dateText(thisYear));
    // The derived field was set by code, which does not mark a change by itself.
    setChanged();
}

bool TFrmCustomInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool singleLine = qobject_cast<QLineEdit *>(watched) != nullptr;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Pads before the focus moves, so the number is complete by the time the next field is
        // active.
        if (watched == m_cardNo)
            cardFieldLeft();
        focusNextChild();
        // The key ends here and does not travel on to the field or the dialog.
        return true;
    case Qt::Key_Up:
        // Up and Down move between single-line fields; a combo box keeps them for changing its
        // choice.
        if (singleLine) {
            focusPreviousChild();
            return true;
        }
        break;
    case Qt::Key_Down:
        if (singleLine) {
            focusNextChild();
            return true;
        }
        break;
    default:
        break;
    }
    // Telephone fields take digits only; control keys pass.
    if (watched->property("telField").toBool()) {
        const QString text = key->text();
        // Drops printable ASCII other than digits: "a" (0x61) and "-" (0x2d) are swallowed, "5"
        // passes, and Backspace (0x08) lies below the range. Characters from 0x7f up pass here and
        // are taken out by telChanged.
        if (text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() < 0x7f && !text[0].isDigit())
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- buttons

void TFrmCustomInfo::btnCardNoClick()
{
    // An existing number is replaced only after the user agrees; an empty field needs no question.
    if (!m_cardNo->text().isEmpty()
        && !m_dm.asker().confirmLoss(u"카드번호 만들기 확인"_s, u"이미 카드번호가 존재합니다.\r\n새로 만들겠습니까?"_s))
        return;
    m_cardNo->setText(newCardNumber(m_dm, m_cardNoLength));
    // setText does not raise textEdited, so both marks are set by hand; without this one the new
    // number would skip the duplicate check.
    m_isCardChanged = true;
    setChanged();
}

void TFrmCustomInfo::btnSaveClick()
{
    // A name of blanks counts as missing. Trimming serves the test alone; the name is stored as
    // typed.
    if (m_custName->text().trimmed().isEmpty()) {
        m_dm.asker().error(kErrorTitle, u"성명은 반드시 입력해야합니다."_s);
        m_custName->setFocus();
        return;
    }
    const std::pair<QString, QLineEdit *> amounts[] = {{u"매출합계"_s, m_totAmount}, {u"미수금액"_s, m_misuPay},
                                                       {u"적립잔액"_s, m_bonusPoint}, {u"등록횟수"_s, m_issuedCnt},
                                                       {u"구매횟수"_s, m_ordCnt}};
    // Stops at the first amount that cannot be read, before anything is stored. record() relies on
    // this, as it would quietly keep the old value.
    for (const auto &[caption, edit] : amounts) {
        if (!readAmount(edit)) {
            // The field may be on a tab that is not showing, so its page is brought up before the
            // refusal.
            m_tabs->setCurrentWidget(edit->parentWidget());
            refuseUnreadable(m_dm.asker(), caption, edit);
            return;
        }
    }
    // Must come before record(), which takes the number from the field.
    cardFieldLeft();
    MemberRecord m = record();
    try {
        Members(m_dm.Database()).save(m);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    // From here on the saved record is the base for the next record() and for the tests on the id.
    // After a failed save this is not reached and the save button stays on.
    m_member = m;
    // Also keeps closeWindow below from asking about unsaved data.
    m_btnSave->setEnabled(false);

    // The member is already stored at this point. A duplicate number is reported and the window
    // stays open with the focus on the number, so it can be changed and saved again.
    if (!m.cardNo.isEmpty() && m_isCardChanged) {
        bool duplicate = false;
        // If the check itself fails, the user gets a warning and the number counts as not
        // duplicated; the save has already gone through.
        try {
            duplicate = Members(m_dm.Database()).isCardHeldByAnother(m.cardNo);
        } catch (const fb::Error &e) {
            m_dm.ShowError(e, u"카드 중복 확인 오류"_s, Asker::Icon::Warning);
        }
        if (duplicate) {
            m_dm.asker().error(u"카드번호 입력 오류"_s, u"입력한 카드 번호가  중복되었습니다.\r\n\r\n확인 후 변경하세요.. "_s);
            m_cardNo->setFocus();
            return;
        }
    }

    if (m_isNewCust)
        afterFirstSave();
    // With a handler set, the window closes after a successful save; without one it stays open.
    if (m_saved) {
        m_saved(m.id, m.custName);
        closeWindow();
    }
}

// Moves a new member's window over to the state for a stored one. applyLevel reads the id from
// m_member, so this has to follow the assignment there. The register button appears, but works
// only if an opener has been set.
void TFrmCustomInfo::afterFirstSave()
{
    setWindowTitle(m_member.custName);
    m_btnDelete->show();
    applyLevel();
    m_btnRegister->show();
    m_btnRegister->setEnabled(bool(m_openAccount));
}

void TFrmCustomInfo::btnDeleteClick()
{
    if (m_member.id == 0 || !m_dm.asker().confirmLoss(u"확인"_s, u"고객을 정말로 삭제하시겠습니까?"_s))
        return;
    try {
        MemberRemoval(m_dm.Database()).remove(m_member.id, m_dm.LogInInfo());
    } catch (const NoRightError &) {
        m_dm.ShowNoRight();
        return;
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"고객 삭제 오류"_s);
        return;
    }
    // Nothing left to save.
    m_btnSave->setEnabled(false);
    closeWindow();
}

void TFrmCustomInfo::btnRegisterClick()
{
    if (!m_openAccount || m_member.id == 0)
        return;
    // Only notes the wish: closeEvent opens the account, and only once the closing goes ahead.
    m_isShowSalesForm = true;
    closeWindow();
}

void TFrmCustomInfo::btnBarcodeClick()
{
    if (m_cardNo->text().isEmpty()) {
        m_dm.asker().error(u"알림"_s, u"카드번호가 없습니다."_s);
        return;
    }
    // Passes on what the fields hold now, saved or not.
    if (m_openBarcode)
        m_openBarcode(m_cardNo->text(), m_custName->text(), m_hp->text());
}

void TFrmCustomInfo::btnSmsClick()
{
    if (m_smsHandOff)
        m_smsHandOff(m_custName->text(), m_hp->text());
}

void TFrmCustomInfo::setOpenAccount(std::function<void(int)> open)
{
    m_openAccount = std::move(open);
    // isVisibleTo asks whether the button would show if this window were shown, so the test also
    // works before the window is on screen, where isVisible would be false.
    m_btnRegister->setEnabled(m_btnRegister->isVisibleTo(this) && m_openAccount);
}

void TFrmCustomInfo::setSavedHandler(std::function<void(int, const QString &)> saved)
{
    m_saved = std::move(saved);
}

// Replaces the default from the constructor; an empty function makes the button do nothing once a
// card number is there.
void TFrmCustomInfo::setBarcodeOpener(std::function<void(const QString &, const QString &, const QString &)> open)
{
    m_openBarcode = std::move(open);
}

// Takes the place of the TSendSms default; with an empty function btnSmsClick does nothing.
void TFrmCustomInfo::setSmsHandOff(std::function<void(const QString &, const QString &)> handOff)
{
    m_smsHandOff = std::move(handOff);
}

// ---------------------------------------------------------------- window

void TFrmCustomInfo::closeEvent(QCloseEvent *event)
{
    // The question comes first, so a refused close opens no account and leaves the window as it
    // is.
    if (m_btnSave->isEnabled()
        && !m_dm.asker().confirmLoss(u"종료 확인"_s, u"저장하지 않은 고객정보가 있습니다.\r\n그냥 종료 할까요?"_s)) {
        event->ignore();
        return;
    }
    // A further close event must not open the account a second time.
    if (!m_closing) {
        m_closing = true;
        if (m_isShowSalesForm && m_openAccount)
            m_openAccount(m_member.id);
    }
    ChildWindow::closeEvent(event);
}
