#include "goods/ui/uCustInpay.h"

#include "goods/ui/uMiniPrn.h"
#include "store/AppSettings.h"
#include "store/DateText.h"
#include "store/IniFile.h"
#include "store/SavingDocument.h"
#include "store/StorableAmount.h"
#include "store/uDm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kErrorTitle = u"오류 메세지"_s;
const QString kPrintSection = u"PrnRecipt"_s;
const QString kCloseSection = u"PARENTSCLOSE"_s;
const QString kPointSection = u"POINTADD"_s;
const QString kEnabled = u"ENABLED"_s;
constexpr int kMemoLength = 100;

QLineEdit *amountEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"\\(?-?[0-9,]*(\\.[0-9]*)?\\)?"_s), edit));
    edit->setText(TFrmCustInpay::amountText(Money()));
    // Shown in the field's format once the operator leaves it.
    QObject::connect(edit, &QLineEdit::editingFinished, edit,
                     [edit] { edit->setText(TFrmCustInpay::amountText(TFrmCustInpay::amountOf(edit->text()))); });
    return edit;
}

} // namespace

TFrmCustInpay::TFrmCustInpay(TDm &dm, QWidget *parent) : EmbeddedSale(parent), m_dm(dm)
{
    setWindowTitle(u"입금처리"_s);
    m_print = [this](const TPrnInfo &info) {
        TMiniPrnter printer(m_dm.paths(), m_dm.UserInfo());
        if (!printer.DoMiniPrnter(info))
            m_dm.asker().error(kErrorTitle, printer.errorText());
    };

    auto *lblCaption = new QLabel(windowTitle(), this);
    QFont big = lblCaption->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    lblCaption->setFont(big);

    dtInDate = new QDateEdit(this);
    dtInDate->setObjectName(u"dtInDate"_s);
    dtInDate->setDisplayFormat(kDateFormat.toString());
    dtInDate->setCalendarPopup(true);
    dtInDate->setDate(m_dm.clock().today());
    m_payDay.filledWithToday(dtInDate->date());
    edtCard = amountEdit(this, u"edtCard"_s);
    edtCash = amountEdit(this, u"edtCash"_s);
    edtEtc = amountEdit(this, u"edtEtc"_s);
    edtUsePoint = amountEdit(this, u"edtUsePoint"_s);
    edtMemo = new QLineEdit(this);
    edtMemo->setObjectName(u"edtMemo"_s);
    edtMemo->setMaxLength(kMemoLength);
    edtMemo->setPlaceholderText(u"이곳에 메모 입력하세요."_s);

    auto *form = new QFormLayout;
    form->addRow(u"입금일"_s, dtInDate);
    form->addRow(u"카드입금액"_s, edtCard);
    form->addRow(u"현금입금액"_s, edtCash);
    form->addRow(u"기타금액"_s, edtEtc);
    form->addRow(u"적립금사용"_s, edtUsePoint);
    form->addRow(u"비고"_s, edtMemo);

    btnApply = new QPushButton(u"적용"_s, this);
    btnApply->setObjectName(u"btnApply"_s);
    btnApply->setAutoDefault(false);
    btnCancel = new QPushButton(u"취소"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnCancel->setAutoDefault(false);
    connect(btnApply, &QPushButton::clicked, this, &TFrmCustInpay::btnApplyClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmCustInpay::btnCancelClick);

    chkPrintReceipt = new QCheckBox(u"영수증 인쇄"_s, this);
    chkPrintReceipt->setObjectName(u"chkPrintReceipt"_s);
    chkPointAdd = new QCheckBox(u"포인트적립"_s, this);
    chkPointAdd->setObjectName(u"chkPointAdd"_s);
    chkCloseParent = new QCheckBox(u"적용후 고객화면 닫기"_s, this);
    chkCloseParent->setObjectName(u"chkCloseParent"_s);
    const IniOptions defaults;
    chkPrintReceipt->setChecked(defaults.printReceipt);
    chkPointAdd->setChecked(defaults.pointsOnPayments);
    chkCloseParent->setChecked(defaults.closeMemberAfterSale);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnApply);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    auto *options = new QHBoxLayout;
    options->addWidget(chkPrintReceipt);
    options->addWidget(chkPointAdd);
    options->addWidget(chkCloseParent);
    options->addStretch();

    auto *column = new QVBoxLayout;
    column->addWidget(lblCaption);
    column->addLayout(form);
    column->addLayout(buttons);
    column->addLayout(options);
    column->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(column);
    layout->addStretch();

    for (QWidget *w : {static_cast<QWidget *>(dtInDate), static_cast<QWidget *>(edtCard),
                       static_cast<QWidget *>(edtCash), static_cast<QWidget *>(edtEtc),
                       static_cast<QWidget *>(edtUsePoint), static_cast<QWidget *>(edtMemo)})
        w->installEventFilter(this);
    setFocusProxy(edtCard);
}

TFrmCustInpay::~TFrmCustInpay()
{
    // Closing the screen any way keeps the options it showed.
    writeOptions();
}

void TFrmCustInpay::setCustInfo(const TCustInfo &info)
{
    m_cust = info;
}

void TFrmCustInpay::setReceivable(Money misuPay)
{
    edtCard->setText(amountText(misuPay));
}

bool TFrmCustInpay::loadPayment(const QString &saleCode)
{
    std::optional<CustPayment> p;
    try {
        p = CustInpay(m_dm.Database()).load(saleCode);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return false;
    }
    if (!p)
        return false;
    m_isEdit = true;
    m_opened = p;
    m_saleCode = p->saleCode;
    dtInDate->setDate(p->payDateTime.date());
    m_payDay.filledWithStored();
    edtCard->setText(amountText(p->cardPay));
    edtCash->setText(amountText(p->cashPay));
    edtEtc->setText(amountText(p->etcPay));
    edtUsePoint->setText(amountText(p->usePoint));
    edtMemo->setText(p->memo);
    return true;
}

void TFrmCustInpay::setReceiptPrinter(ReceiptPrinter print)
{
    m_print = std::move(print);
}

QString TFrmCustInpay::amountText(Money amount)
{
    const Money shown = amount.roundedToUnits();
    if (shown < Money())
        return u"("_s + (-shown).display() + u")"_s;
    return shown.display();
}

Money TFrmCustInpay::amountOf(const QString &text)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(u'(') && t.endsWith(u')')) {
        negative = true;
        t = t.mid(1, t.size() - 2);
    }
    const Money value = Money::parse(t).value_or(Money());
    return negative ? -value : value;
}

void TFrmCustInpay::showEvent(QShowEvent *event)
{
    EmbeddedSale::showEvent(event);
    if (m_optionsRead)
        return;
    readOptions();
    edtCard->setFocus();
    edtCard->selectAll();
}

bool TFrmCustInpay::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *w = qobject_cast<QWidget *>(watched);
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (w && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down)) {
            if (auto *edit = qobject_cast<QLineEdit *>(w); edit && edit != edtMemo)
                edit->setText(amountText(amountOf(edit->text())));
            focusNextChild();
            return true;
        }
        if (w && key == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return EmbeddedSale::eventFilter(watched, event);
}

CustPayment TFrmCustInpay::paymentOfFields() const
{
    CustPayment p;
    p.saleCode = m_saleCode;
    p.custNo = m_cust.CustNo;
    p.payDateTime = m_payDay.savingMoment(dtInDate->date(), m_dm.clock());
    p.cardPay = amountOf(edtCard->text());
    p.cashPay = amountOf(edtCash->text());
    p.etcPay = amountOf(edtEtc->text());
    p.usePoint = amountOf(edtUsePoint->text());
    p.bonusPoint = paymentBonusPoint(p, m_cust, chkPointAdd->isChecked());
    p.memo = edtMemo->text();
    p.damdang = m_dm.LogInInfo().FUserName;
    p.lastOrdDate = m_cust.LastOrdDate;
    return p;
}

void TFrmCustInpay::btnApplyClick()
{
    if (m_finished)
        return;
    // A typed amount a payment cannot store is refused before anything adds them up.
    for (const auto &[caption, edit] : {std::pair{u"카드입금액"_s, edtCard}, std::pair{u"현금입금액"_s, edtCash},
                                        std::pair{u"기타금액"_s, edtEtc}, std::pair{u"적립금사용"_s, edtUsePoint}}) {
        if (refuseUnstorable(m_dm.asker(), caption, amountOf(edit->text()))) {
            edit->setFocus();
            return;
        }
    }
    CustPayment payment = paymentOfFields();
    if (!m_isEdit) {
        payment.saleCode = m_dm.CreateSalesCode(payment.payDateTime.date());
        if (payment.saleCode.isEmpty()) {
            m_dm.asker().error(kErrorTitle, u"판매코드 생성 오류"_s);
            return;
        }
        try {
            const SavingDocument saving(m_cust.CustName, u"입금"_s, payment.inpay());
            CustInpay(m_dm.Database()).store(payment);
        } catch (const fb::Error &e) {
            m_dm.ShowError(e, u"입금 처리 오류"_s);
            return;
        }
    } else {
        try {
            const SavingDocument saving(m_cust.CustName, u"입금 수정"_s, payment.inpay());
            if (!CustInpay(m_dm.Database()).update(payment, m_dm.LogInInfo(), m_opened)) {
                m_dm.asker().error(u"입금 수정 오류"_s, u"수정할 입금 내역이 없습니다."_s);
                return;
            }
        } catch (const NoRightError &) {
            m_dm.ShowNoRight();
            return;
        } catch (const fb::Error &e) {
            m_dm.ShowError(e, u"입금 수정 오류"_s);
            return;
        }
    }
    if (chkPrintReceipt->isChecked())
        printReceipt(payment);
    finish(chkCloseParent->isChecked() ? SaleFinish::SavedCloseOwner : SaleFinish::Saved);
}

void TFrmCustInpay::btnCancelClick()
{
    finish(SaleFinish::Cancelled);
}

void TFrmCustInpay::printReceipt(const CustPayment &payment)
{
    Money bonusPoint;
    Money misupay;
    if (!m_dm.GetCustPointAndMisupay(m_cust.CustNo, bonusPoint, misupay))
        return;
    PaySplit pay;
    pay.cash = payment.cashPay;
    pay.card = payment.cardPay;
    pay.etc = payment.etcPay;
    pay.usePoint = payment.usePoint;
    const TPrnInfo info = memberReceiptInfo(m_cust, misupay, bonusPoint, Money(), pay, m_dm.LogInInfo().FUserName,
                                            payment.payDateTime, payment.saleCode);
    if (m_print)
        m_print(info);
}

void TFrmCustInpay::finish(SaleFinish how)
{
    if (m_finished)
        return;
    m_finished = true;
    writeOptions();
    emit finished(how);
}

void TFrmCustInpay::readOptions()
{
    const IniOptions options = IniOptions::read(m_dm.paths().iniFile());
    chkPrintReceipt->setChecked(options.printReceipt);
    chkPointAdd->setChecked(options.pointsOnPayments);
    chkCloseParent->setChecked(options.closeMemberAfterSale);
    m_optionsRead = true;
}

void TFrmCustInpay::writeOptions()
{
    if (!m_optionsRead)
        return;
    m_optionsRead = false; // once
    const QString path = m_dm.paths().iniFile();
    IniFile ini = IniFile::fromFile(path);
    ini.writeBool(kPrintSection, kEnabled, chkPrintReceipt->isChecked());
    ini.writeBool(kCloseSection, kEnabled, chkCloseParent->isChecked());
    ini.writeBool(kPointSection, kEnabled, chkPointAdd->isChecked());
    ini.save(path);
}
