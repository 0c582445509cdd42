/*
 * Sells a program to a customer or changes a stored sale. Two ways lead in: choosing a row of the
 * searched program list, or loadSale for an existing sale; both fill m_pay, m_months and the
 * fields. Paying whole or split then works on a copy of m_pay, and storeSale writes it, prints the
 * receipt if asked and ends the screen through finish. setCustInfo has to come before a payment,
 * since the customer's number and points are used for it. The two option boxes are kept in the ini
 * file between uses.
 */
#include "programs/ui/uProgramSales.h"

#include "controls/ui/AmountEdit.h"
#include "controls/ui/DataGrid.h"
#include "goods/ui/PayButtons.h"
#include "goods/ui/SplitPaymentPanel.h"
#include "store/AppSettings.h"
#include "store/DateText.h"
#include "store/IniFile.h"
#include "store/SavingDocument.h"
#include "store/StorableAmount.h"
#include "store/uDm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kErrorTitle = u"오류 메세지"_s;
const QString kPrintSection = u"PrnRecipt"_s;
const QString kCloseSection = u"PARENTSCLOSE"_s;
const QString kEnabled = u"ENABLED"_s;
const QString kLayoutSection = u"SALESPROG"_s;

const QString kId = u"PGCODEIDNO"_s;
constexpr int kMemoLength = 100;

// The field's amount; a store refuses a text that gives none first.
Money moneyOf(const QLineEdit *edit)
{
    return readAmount(edit).value_or(Money());
}

QLineEdit *moneyEdit(QWidget *parent, const QString &name)
{
    return newAmountEdit(parent, name);
}

QDateEdit *dateEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(kDateFormat.toString());
    edit->setCalendarPopup(true);
    return edit;
}

QTimeEdit *timeEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QTimeEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(u"HH:mm"_s);
    return edit;
}

} // namespace

TFrmProgramSales::TFrmProgramSales(TDm &dm, QWidget *parent) : EmbeddedSale(parent), m_dm(dm)
{
    setWindowTitle(u"프로그램 판매/수정"_s);

    QLabel *lblCaption = saleCaption(windowTitle(), this);

    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(u"edtSearch"_s);
    edtSearch->setPlaceholderText(u"프로그램을 입력하세요."_s);
    connect(edtSearch, &QLineEdit::returnPressed, this, &TFrmProgramSales::edtSearchReturnPressed);

    grdProgram = new DataGrid(this);
    grdProgram->setObjectName(u"grdProgram"_s);
    using Kind = GridColumn::Kind;
    grdProgram->setColumns({
        {kId, u"코드"_s, Kind::Integer, 50},
        {u"PROGRAMNAME"_s, u"프로그램명"_s, Kind::Text, 180},
        {u"PROGRAMSPEC"_s, u"규격"_s, Kind::Text, 140},
        {u"PROGRAMPAY"_s, u"금액"_s, Kind::Money, 90},
        {u"PROGMONTHS"_s, u"개월"_s, Kind::Integer, 50},
        {u"PROGWEEKS"_s, u"허용요일"_s, Kind::Text, 90},
        {u"PG"_s, u"구분"_s, Kind::Text, 50},
        {u"PROGCNT"_s, u"허용횟수"_s, Kind::Integer, 70},
    });
    grdProgram->setLayoutSection(m_dm.paths().iniFile(), kLayoutSection);
    // The keys go to the table view inside the grid, so the filter sits on the view and not on
    // grdProgram.
    grdProgram->view()->installEventFilter(this);
    connect(grdProgram, &DataGrid::rowActivated, this, &TFrmProgramSales::grdProgramActivated);

    // The sale.
    auto *pnlSale = new QGroupBox(this);
    edtProgramName = new QLineEdit(pnlSale);
    edtProgramName->setObjectName(u"edtProgramName"_s);
    edtProgramName->setReadOnly(true);
    edtMonths = new QLineEdit(pnlSale);
    edtMonths->setObjectName(u"edtMonths"_s);
    edtMonths->setReadOnly(true);
    edtPrice = moneyEdit(pnlSale, u"edtPrice"_s);
    dtStart = dateEdit(pnlSale, u"dtStart"_s);
    connect(dtStart, &QDateEdit::dateChanged, this, &TFrmProgramSales::dtStartDateChanged);
    dtEnd = dateEdit(pnlSale, u"dtEnd"_s);
    tmStart = timeEdit(pnlSale, u"tmStart"_s);
    tmEnd = timeEdit(pnlSale, u"tmEnd"_s);
    dtSaleDate = dateEdit(pnlSale, u"dtSaleDate"_s);
    edtMemo = new QLineEdit(pnlSale);
    edtMemo->setObjectName(u"edtMemo"_s);
    edtMemo->setMaxLength(kMemoLength);

    const QDate today = m_dm.clock().today();
    for (QDateEdit *d : {dtStart, dtEnd, dtSaleDate}) {
        const QSignalBlocker block(d);
        d->setDate(today);
    }
    // storeSale later asks m_saleDay for the moment to store, so it must be told where the sale
    // date came from: today here, the stored sale in loadSale.
    m_saleDay.filledWithToday(today);
    tmStart->setTime(QTime(0, 0));
    tmEnd->setTime(QTime(23, 59));

    auto *saleForm = new QGridLayout(pnlSale);
    // A column here is a label and its field, two grid columns: column 1 puts the label in grid
    // column 2 and the field in 3.
    const auto addField = [saleForm, pnlSale](int row, int column, const QString &label, QWidget *field) {
        saleForm->addWidget(new QLabel(label, pnlSale), row, column * 2);
        saleForm->addWidget(field, row, column * 2 + 1);
    };
    addField(0, 0, u"프로그램"_s, edtProgramName);
    addField(0, 1, u"개월수"_s, edtMonths);
    addField(1, 0, u"판매금액"_s, edtPrice);
    addField(1, 1, u"매출일"_s, dtSaleDate);
    addField(2, 0, u"시작일"_s, dtStart);
    addField(2, 1, u"종료일"_s, dtEnd);
    addField(3, 0, u"시작시간"_s, tmStart);
    addField(3, 1, u"종료시간"_s, tmEnd);
    addField(4, 0, u"비고"_s, edtMemo);

    // Pause and refund of an edited sale: shown, never changed here.
    pnlPauseRefund = new QGroupBox(u"보류 / 환불"_s, this);
    pnlPauseRefund->setObjectName(u"pnlPauseRefund"_s);
    chkPauseState = new QCheckBox(u"보류"_s, pnlPauseRefund);
    chkPauseState->setObjectName(u"chkPauseState"_s);
    dtPauseStart = dateEdit(pnlPauseRefund, u"dtPauseStart"_s);
    dtPauseEnd = dateEdit(pnlPauseRefund, u"dtPauseEnd"_s);
    dtRefundDate = dateEdit(pnlPauseRefund, u"dtRefundDate"_s);
    edtRefundPay = moneyEdit(pnlPauseRefund, u"edtRefundPay"_s);
    auto *pauseForm = new QHBoxLayout(pnlPauseRefund);
    pauseForm->addWidget(chkPauseState);
    for (const auto &[label, field] : {std::pair<QString, QWidget *>{u"보류시작"_s, dtPauseStart},
                                       {u"보류종료"_s, dtPauseEnd},
                                       {u"환불일"_s, dtRefundDate},
                                       {u"환불액"_s, edtRefundPay}}) {
        pauseForm->addWidget(new QLabel(label, pnlPauseRefund));
        pauseForm->addWidget(field);
        field->setEnabled(false);
    }
    chkPauseState->setEnabled(false);
    pnlPauseRefund->hide();

    const auto button = [this](const QString &caption, const QString &name, void (TFrmProgramSales::*slot)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        // In a dialog an auto-default button takes the Enter key, which this screen needs for the
        // search field and the program list.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    m_payButtons = new PayButtons(this);
    connect(m_payButtons, &PayButtons::payWholeClicked, this, &TFrmProgramSales::payWhole);

    pnlSplit = new SplitPaymentPanel(m_dm.asker(), this);
    // Passed as a function, so the panel can work with the price as it stands when it asks, after
    // later edits too.
    pnlSplit->setAmount([this] { return price(); });
    connect(pnlSplit, &SplitPaymentPanel::applyClicked, this, &TFrmProgramSales::btnSplitApplyClick);
    // Both answers are looked up when asked for: the program and the customer are not known yet
    // while the constructor runs.
    m_payButtons->setSplitPanel(
        pnlSplit, [this] { return m_pay.programcode != 0; }, [this] { return m_cust.orgBonusPoint; });
    connect(m_payButtons, &PayButtons::splitCancelled, this, [this] { edtSearch->setFocus(); });

    chkPrintReceipt = new QCheckBox(u"영수증 인쇄"_s, this);
    chkPrintReceipt->setObjectName(u"chkPrintReceipt"_s);
    chkCloseParent = new QCheckBox(u"완료후 고객화면 닫기"_s, this);
    chkCloseParent->setObjectName(u"chkCloseParent"_s);
    const IniOptions defaults;
    chkPrintReceipt->setChecked(defaults.printReceipt);
    chkCloseParent->setChecked(defaults.closeMemberAfterSale);
    btnCancel = button(u"취소"_s, u"btnCancel"_s, &TFrmProgramSales::btnCancelClick);

    QHBoxLayout *payButtons = m_payButtons->row();
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(chkPrintReceipt);
    bottom->addWidget(chkCloseParent);
    bottom->addStretch();
    bottom->addWidget(btnCancel);

    auto *right = new QVBoxLayout;
    right->addWidget(pnlSale);
    right->addWidget(pnlPauseRefund);
    right->addLayout(payButtons);
    right->addWidget(pnlSplit);
    right->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(edtSearch);
    left->addWidget(grdProgram, 1);
    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right, 1);
    auto *main = new QVBoxLayout(this);
    main->addWidget(lblCaption);
    main->addLayout(body, 1);
    main->addLayout(bottom);
}

// finish already writes the options; this covers a screen destroyed without it.
TFrmProgramSales::~TFrmProgramSales()
{
    if (!m_finished)
        writeOptions();
}

void TFrmProgramSales::setCustInfo(const TCustInfo &info)
{
    m_cust = info;
    pnlSplit->setPointBalance(m_cust.orgBonusPoint);
}

// Takes the sale over for editing. Returns false with the screen unchanged when the read fails,
// which is reported, or when no sale has the id, which is not.
bool TFrmProgramSales::loadSale(int salesCode)
{
    std::optional<ProgramSaleRecord> sale;
    try {
        sale = ProgramSales(m_dm.Database()).load(salesCode);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return false;
    }
    if (!sale)
        return false;

    m_pay = editPayInfo(*sale);
    // The length and the name are kept beside the fields: a later change of the start date and the
    // receipt use them without a row being chosen in the list.
    m_months = sale->months;
    m_programName = sale->programName;
    edtProgramName->setText(sale->programName);
    edtMonths->setText(QString::number(sale->months));
    edtPrice->setText(sale->salePay.display());
    edtMemo->setText(sale->memo);
    m_saleDay.filledWithStored();
    for (const auto &[edit, date] : {std::pair<QDateEdit *, QDate>{dtSaleDate, sale->saleDateTime.date()},
                                     {dtStart, sale->startDate},
                                     {dtEnd, sale->endDate},
                                     {dtPauseStart, sale->pauseStart},
                                     {dtPauseEnd, sale->pauseEnd},
                                     {dtRefundDate, sale->refundDate}}) {
        // Blocked, because a change of dtStart would work out a new end date, while the stored end
        // may differ, for example after a pause extended it.
        const QSignalBlocker block(edit);
        // A date that is not stored, such as the refund date of a sale without a refund, leaves
        // the field at what it showed.
        if (date.isValid())
            edit->setDate(date);
    }
    tmStart->setTime(sale->startTime);
    tmEnd->setTime(sale->endTime);
    SplitPayment split;
    split.usePoint = sale->usePoint;
    split.card = sale->cardPay;
    split.cash = sale->cashPay;
    split.miPay = sale->miPay;
    split.etc = sale->etcPay;
    pnlSplit->showSplit(split);
    chkPauseState->setChecked(sale->paused);
    edtRefundPay->setText(sale->refundPay.display());
    pnlPauseRefund->show();
    return true;
}

void TFrmProgramSales::firstShown()
{
    readOptions();
    readPrograms();
}

bool TFrmProgramSales::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdProgram->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            edtSearch->setFocus();
            return true;
        }
        // With no rows there is nothing for Enter to choose, so it leads back to the search field
        // for another text.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && grdProgram->rowCount() == 0) {
            edtSearch->setFocus();
            return true;
        }
    }
    return EmbeddedSale::eventFilter(watched, event);
}

// m_programs and the grid are replaced together, because grdProgramActivated looks up the chosen
// id in m_programs. After an error both end up empty and do not keep the previous search.
void TFrmProgramSales::readPrograms()
{
    try {
        m_programs = ProgramSales(m_dm.Database()).programs(edtSearch->text());
    } catch (const fb::Error &e) {
        m_programs.clear();
        m_dm.ShowError(e, kErrorTitle);
    }
    QList<QVariantList> rows;
    rows.reserve(m_programs.size());
    // The values follow the column order set in the constructor, where the weekdays come before
    // the counting period.
    for (const SaleProgramRow &p : m_programs)
        rows.append({p.id, p.name, p.description, QVariant::fromValue(p.pay), p.months, p.weeks, p.periodName, p.cnt});
    grdProgram->setRows(rows);
    if (!rows.isEmpty())
        grdProgram->setCurrentRow(0);
    grdProgram->view()->setFocus();
}

void TFrmProgramSales::edtSearchReturnPressed()
{
    readPrograms();
}

// Turns the chosen row into the program being sold. Price, dates and times are overwritten with
// the program's price and the default period, also when a stored sale is being edited.
void TFrmProgramSales::grdProgramActivated(int row)
{
    if (row < 0 || row >= grdProgram->rowCount()) {
        edtSearch->setFocus();
        return;
    }
    // Looked up by id and not by row number, so the grid's order need not match that of
    // m_programs.
    const int id = grdProgram->value(row, kId).toInt();
    const auto chosen = std::find_if(m_programs.cbegin(), m_programs.cend(),
                                     [id](const SaleProgramRow &p) { return p.id == id; });
    if (chosen == m_programs.cend())
        return;

    // Set before dtStartDateChanged is called below, since that does nothing while the code is 0.
    m_pay.programcode = chosen->id;
    m_months = chosen->months;
    m_programName = chosen->name;
    edtProgramName->setText(chosen->name);
    edtMonths->setText(QString::number(chosen->months));
    edtPrice->setText(chosen->pay.display());
    {
        // QDateEdit signals a change just when the date differs. With today already set, a switch
        // from a 1-month to a 3-month program would keep the old end, so the signal is blocked and
        // dtStartDateChanged is called once directly.
        const QSignalBlocker block(dtStart);
        dtStart->setDate(m_dm.clock().today());
    }
    dtStartDateChanged();
    tmStart->setTime(QTime(0, 0));
    tmEnd->setTime(QTime(23, 59));
    dtStart->setFocus();
}

// Moves the end date along with the start. Without a program there is no length to count, and an
// invalid result leaves the end date as it is. The user can still change the end afterwards.
void TFrmProgramSales::dtStartDateChanged()
{
    if (m_pay.programcode == 0)
        return;
    const QDate end = programEndDate(dtStart->date(), m_months);
    if (end.isValid())
        dtEnd->setDate(end);
}

Money TFrmProgramSales::price() const
{
    return moneyOf(edtPrice);
}

void TFrmProgramSales::payWhole(PayKind kind)
{
    // The text is checked first, because price() gives zero for a text that is no amount and would
    // hide the mistake.
    if (refuseUnreadable(m_dm.asker(), u"판매금액"_s, edtPrice))
        return;
    if (refuseUnstorable(m_dm.asker(), u"판매금액"_s, price()))
        return;
    // A copy takes the payment, so a refused payment or a failed save leaves m_pay as it was for
    // the next try.
    TPayInfo pay = m_pay;
    if (!applyWholePayment(pay, kind, price(), m_cust))
        return;
    storeSale(pay);
}

void TFrmProgramSales::btnSplitApplyClick()
{
    if (refuseUnreadable(m_dm.asker(), u"판매금액"_s, edtPrice))
        return;
    TPayInfo pay = m_pay;
    if (!applySplitPayment(pay, pnlSplit->split(), price(), m_cust))
        return;
    storeSale(pay);
}

void TFrmProgramSales::btnCancelClick()
{
    finish(SaleFinish::Cancelled);
}

// Reached from both ways of paying, after the payment has been accepted. Returning after an error
// skips the receipt and finish, so the input stays for another try.
void TFrmProgramSales::storeSale(const TPayInfo &pay)
{
    ProgramSaleEntry entry;
    entry.pay = pay;
    entry.custNo = m_cust.CustNo;
    entry.lastOrdDate = m_cust.LastOrdDate;
    // Worked out once and used for the receipt too, so the paper and the stored sale get the same
    // moment.
    entry.saleDateTime = m_saleDay.savingMoment(dtSaleDate->date(), m_dm.clock());
    entry.startDate = dtStart->date();
    entry.endDate = dtEnd->date();
    entry.startTime = tmStart->time();
    entry.endTime = tmEnd->time();
    entry.memo = edtMemo->text();
    entry.damdang = m_dm.LogInInfo().FUserName;
    try {
        // Exists for the length of the try block, so it is gone before the receipt is printed or
        // an error is shown.
        const SavingDocument saving(m_cust.CustName, pay.isEdit ? u"프로그램 판매 수정"_s : u"프로그램 판매"_s,
                                    pay.Salepay);
        ProgramSales(m_dm.Database()).store(entry, m_dm.LogInInfo());
    } catch (const NoRightError &) {
        m_dm.ShowNoRight();
        return;
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    // Taken over after the store succeeded and before printing, because printReceipt reads the
    // amounts from m_pay.
    m_pay = pay;
    if (chkPrintReceipt->isChecked())
        printReceipt(entry.saleDateTime);
    // For a customer who is no member the close box is not looked at; the result is plain Saved.
    if (!m_cust.isMember())
        finish(SaleFinish::Saved);
    else
        finish(chkCloseParent->isChecked() ? SaleFinish::SavedCloseOwner : SaleFinish::Saved);
}

// Runs after the sale is stored, so the balances are read afresh, and a failed read costs the
// receipt but not the sale.
void TFrmProgramSales::printReceipt(const QDateTime &saleDateTime)
{
    Money bonusPoint;
    Money misupay;
    if (!m_dm.GetCustPointAndMisupay(m_cust.CustNo, bonusPoint, misupay))
        return;
    const TPrnInfo info = memberReceiptInfo(m_cust, misupay, bonusPoint, m_pay.Salepay, paySplitOf(m_pay),
                                            m_dm.LogInInfo().FUserName, saleDateTime);
    TPrnProgramInfo program;
    program.FProgramName = m_programName;
    program.FStartDate = dtStart->date();
    program.FEndDate = dtEnd->date();
    printReceiptOf(info, program);
}

// The flag is set first, so a second call, such as a repeated click, emits nothing more and the
// destructor does not write the options again. The signal comes last, when the options and the
// grid layout have been written.
void TFrmProgramSales::finish(SaleFinish how)
{
    if (m_finished)
        return;
    m_finished = true;
    writeOptions();
    grdProgram->saveLayout();
    emit finished(how);
}

void TFrmProgramSales::readOptions()
{
    const IniOptions options = IniOptions::read(m_dm.paths().iniFile());
    chkPrintReceipt->setChecked(options.printReceipt);
    chkCloseParent->setChecked(options.closeMemberAfterSale);
    // Allows writeOptions to save. A screen destroyed before it was shown holds just the defaults,
    // which would otherwise overwrite the user's stored choices.
    m_optionsRead = true;
}

void TFrmProgramSales::writeOptions()
{
    if (!m_optionsRead)
        return;
    const QString path = m_dm.paths().iniFile();
    // The file is read again and two values are replaced in it, so that its other entries are
    // carried over into the saved file.
    IniFile ini = IniFile::fromFile(path);
    ini.writeBool(kPrintSection, kEnabled, chkPrintReceipt->isChecked());
    ini.writeBool(kCloseSection, kEnabled, chkCloseParent->isChecked());
    ini.save(path);
}
