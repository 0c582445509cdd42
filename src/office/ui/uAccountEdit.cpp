/*
 * Changes one stored cash book entry in a modal dialog. The constructor copies the entry twice,
 * into m_entry, which takes a newly picked title, and into m_opened, which stays as it was. Time,
 * amounts and remark live only in their fields until saving, when they are read onto a copy of
 * m_entry. That copy goes to CashBook::update together with m_opened, and the dialog accepts only
 * after the update has returned without an exception.
 */
#include "office/ui/uAccountEdit.h"

#include "controls/ui/DataGrid.h"
#include "office/AccountTitles.h"
#include "office/ui/CashBookFields.h"
#include "store/FbError.h"
#include "store/SavingDocument.h"
#include "store/uDm.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmAccountEdit::TFrmAccountEdit(TDm &dm, const CashEntry &entry, const QString &titleName, const QString &kind,
                                 QWidget *parent)
    : QDialog(parent), m_dm(dm), m_entry(entry), m_opened(entry), m_kind(kind)
{
    setWindowTitle(u"출납 수정"_s);
    setModal(true);

    grdTitle = new DataGrid(this);
    grdTitle->setObjectName(u"grdTitle"_s);
    grdTitle->setColumns(titleColumns());

    const auto readOnly = [this](const QString &name, const QString &text) {
        auto *edit = new QLineEdit(text, this);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        return edit;
    };
    edtCode = readOnly(u"edtCode"_s, QString::number(entry.titleId));
    edtName = readOnly(u"edtName"_s, titleName);
    dtpDateTime = new QDateTimeEdit(entry.at, this);
    dtpDateTime->setObjectName(u"dtpDateTime"_s);
    dtpDateTime->setDisplayFormat(u"yyyy-MM-dd hh:mm:ss"_s);
    dtpDateTime->setCalendarPopup(true);
    edtInPay = newAmountField(this, u"edtInPay"_s);
    setAmount(edtInPay, entry.income);
    edtOutPay = newAmountField(this, u"edtOutPay"_s);
    setAmount(edtOutPay, entry.expense);
    edtBigo = new QLineEdit(entry.remark, this);
    edtBigo->setObjectName(u"edtBigo"_s);
    edtBigo->setMaxLength(CashBook::kRemarkLength);

    btnSave = new QPushButton(u"저장"_s, this);
    btnSave->setObjectName(u"btnSave"_s);
    // A push button in a QDialog is auto-default by itself, so Enter in a field could press it and
    // save half-typed input.
    btnSave->setAutoDefault(false);
    btnClose = new QPushButton(u"닫기"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    btnClose->setAutoDefault(false);

    auto *fields = new QFormLayout;
    fields->addRow(u"계정코드"_s, edtCode);
    fields->addRow(u"계정명"_s, edtName);
    fields->addRow(u"거래일시"_s, dtpDateTime);
    fields->addRow(u"입금금액"_s, edtInPay);
    fields->addRow(u"지출금액"_s, edtOutPay);
    fields->addRow(u"비고"_s, edtBigo);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    auto *right = new QVBoxLayout;
    right->addLayout(fields);
    right->addStretch();
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(grdTitle);
    layout->addLayout(right, 1);
    resize(640, 380);

    connect(grdTitle, &DataGrid::rowActivated, this, &TFrmAccountEdit::grdTitleActivated);
    connect(btnSave, &QPushButton::clicked, this, &TFrmAccountEdit::btnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmAccountEdit::reject);

    try {
        // When the titles cannot be read, the error is shown and the dialog still opens; the entry
        // keeps the title it came with and can be saved under it.
        grdTitle->setRows(titleRows(AccountTitles(m_dm.Database()).list(AccountTitles::Order::ByKindAndName)));
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"오류 알림"_s);
    }
}

void TFrmAccountEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The focus is set at each show, so the operator can type over the amount straight away.
    focusByKind();
}

void TFrmAccountEdit::grdTitleActivated(int row)
{
    if (row < 0)
        return;
    // Only the title and its kind change here; what was typed for time, amounts and remark stays
    // in the fields.
    m_entry.titleId = grdTitle->value(row, u"GJIDNO"_s).toInt();
    m_kind = grdTitle->value(row, u"GJGUBUN"_s).toString();
    edtCode->setText(QString::number(m_entry.titleId));
    edtName->setText(grdTitle->value(row, u"GJNAME"_s).toString());
    focusByKind();
}

void TFrmAccountEdit::focusByKind()
{
    // Every kind other than income leads to the expense field.
    QLineEdit *field = m_kind == AccountTitle::kIncome() ? edtInPay : edtOutPay;
    field->setFocus();
    field->selectAll();
}

void TFrmAccountEdit::btnSaveClick()
{
    // Must come before the amounts are dereferenced below, because amountOf gives an empty
    // optional for text that is no amount.
    if (refuseUnreadableAmounts(m_dm.asker(), edtInPay, edtOutPay))
        return;
    // Working on a copy leaves m_entry unchanged when the update fails, so saving can be tried
    // again.
    CashEntry entry = m_entry;
    entry.at = dtpDateTime->dateTime();
    entry.income = *amountOf(edtInPay);
    entry.expense = *amountOf(edtOutPay);
    entry.remark = edtBigo->text();
    try {
        // The amount given is the net one: income 5000 and expense 2000 give 3000, an expense of
        // 2000 alone gives -2000. The object lives to the end of the try block and so spans the
        // update.
        const SavingDocument saving(QString(), u"출납 수정"_s, entry.income - entry.expense);
        CashBook(m_dm.Database()).update(m_dm.LogInInfo(), entry, m_opened);
    } catch (const NoRightError &) {
        m_dm.ShowNoRight();
        // Returning without accept keeps the dialog open with everything typed.
        return;
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"오류 알림"_s);
        return;
    }
    accept();
}
