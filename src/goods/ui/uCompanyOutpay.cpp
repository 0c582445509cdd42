#include "goods/ui/uCompanyOutpay.h"

#include "goods/Purchases.h"
#include "goods/ui/uCustInpay.h"
#include "store/AppSettings.h"
#include "store/DateText.h"
#include "store/IniFile.h"
#include "store/SavingDocument.h"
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
const QString kCloseSection = u"PARENTBCLOSE"_s;
const QString kEnabled = u"ENABLED"_s;
constexpr int kMemoLength = 100;

// The amount reads and shows as on the payment on account: "12,345", negative "(12,345)".
QString amountText(Money amount)
{
    return TFrmCustInpay::amountText(amount);
}

Money amountOf(const QString &text)
{
    return TFrmCustInpay::amountOf(text);
}

} // namespace

TFrmCompanyOutpay::TFrmCompanyOutpay(TDm &dm, QWidget *parent) : EmbeddedSale(parent), m_dm(dm)
{
    setWindowTitle(u"결제 처리"_s);

    auto *lblCaption = new QLabel(windowTitle(), this);
    QFont big = lblCaption->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    lblCaption->setFont(big);

    dtBuyDate = new QDateEdit(this);
    dtBuyDate->setObjectName(u"dtBuyDate"_s);
    dtBuyDate->setDisplayFormat(kDateFormat.toString());
    dtBuyDate->setCalendarPopup(true);
    dtBuyDate->setDate(m_dm.clock().today());
    m_payDay.filledWithToday(dtBuyDate->date());
    edtOutPay = new QLineEdit(this);
    edtOutPay->setObjectName(u"edtOutPay"_s);
    edtOutPay->setAlignment(Qt::AlignRight);
    // Only an amount goes in; anything else is refused as it is typed.
    edtOutPay->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"\\(?-?[0-9,]*(\\.[0-9]*)?\\)?"_s), edtOutPay));
    edtOutPay->setText(amountText(Money()));
    connect(edtOutPay, &QLineEdit::editingFinished, this,
            [this] { edtOutPay->setText(amountText(amountOf(edtOutPay->text()))); });
    edtMemo = new QLineEdit(this);
    edtMemo->setObjectName(u"edtMemo"_s);
    edtMemo->setMaxLength(kMemoLength);
    edtMemo->setPlaceholderText(u"이곳에 메모 입력하세요."_s);

    auto *form = new QFormLayout;
    form->addRow(u"결제일"_s, dtBuyDate);
    form->addRow(u"결제금액"_s, edtOutPay);
    form->addRow(u"비고"_s, edtMemo);

    btnApply = new QPushButton(u"적용"_s, this);
    btnApply->setObjectName(u"btnApply"_s);
    btnApply->setAutoDefault(false);
    btnCancel = new QPushButton(u"취소"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnCancel->setAutoDefault(false);
    connect(btnApply, &QPushButton::clicked, this, &TFrmCompanyOutpay::btnApplyClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmCompanyOutpay::btnCancelClick);
    chkCloseParent = new QCheckBox(u"적용후 거래처화면 닫기"_s, this);
    chkCloseParent->setObjectName(u"chkCloseParent"_s);
    chkCloseParent->setChecked(IniOptions().closeSupplierAfterBuy);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnApply);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    auto *column = new QVBoxLayout;
    column->addWidget(lblCaption);
    column->addLayout(form);
    column->addLayout(buttons);
    column->addWidget(chkCloseParent);
    column->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(column);
    layout->addStretch();

    for (QWidget *w : {static_cast<QWidget *>(dtBuyDate), static_cast<QWidget *>(edtOutPay),
                       static_cast<QWidget *>(edtMemo)})
        w->installEventFilter(this);
    setFocusProxy(edtOutPay);
}

TFrmCompanyOutpay::~TFrmCompanyOutpay()
{
    writeOptions();
}

void TFrmCompanyOutpay::setNew(int companyId)
{
    m_isEdit = false;
    m_buyCode.clear();
    m_companyId = companyId;
    dtBuyDate->setDate(m_dm.clock().today());
    m_payDay.filledWithToday(dtBuyDate->date());
}

bool TFrmCompanyOutpay::loadPayment(const QString &code)
{
    std::optional<PurchaseRecord> p;
    try {
        p = Purchases(m_dm.Database()).load(code);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return false;
    }
    if (!p)
        return false;
    m_isEdit = true;
    m_opened = p;
    m_buyCode = p->code;
    m_companyId = p->companyId;
    dtBuyDate->setDate(p->at.date());
    m_payDay.filledWithStored();
    edtOutPay->setText(amountText(p->paid));
    edtMemo->setText(p->memo);
    return true;
}

void TFrmCompanyOutpay::showEvent(QShowEvent *event)
{
    EmbeddedSale::showEvent(event);
    if (m_optionsRead)
        return;
    readOptions();
    edtOutPay->setFocus();
    edtOutPay->selectAll();
}

bool TFrmCompanyOutpay::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            if (watched == edtOutPay)
                edtOutPay->setText(amountText(amountOf(edtOutPay->text())));
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return EmbeddedSale::eventFilter(watched, event);
}

void TFrmCompanyOutpay::btnApplyClick()
{
    if (m_finished)
        return;
    PurchaseEntry entry;
    entry.code = m_buyCode;
    entry.companyId = m_companyId;
    entry.at = m_payDay.savingMoment(dtBuyDate->date(), m_dm.clock());
    entry.paid = amountOf(edtOutPay->text());
    entry.memo = edtMemo->text();
    entry.damdang = m_dm.LogInInfo().FUserName;
    try {
        if (m_isEdit) {
            const SavingDocument saving(QString(), u"거래처 결제 수정"_s, entry.paid);
            Purchases(m_dm.Database()).update(m_dm.LogInInfo(), entry, m_opened);
        } else {
            entry.code = m_dm.CreateBuyCode(entry.at.date());
            if (entry.code.isEmpty()) {
                m_dm.asker().error(kErrorTitle, u"매입코드 생성 오류"_s);
                return;
            }
            const SavingDocument saving(QString(), u"거래처 결제"_s, entry.paid);
            Purchases(m_dm.Database()).store(entry);
        }
    } catch (const NoRightError &) {
        m_dm.ShowNoRight();
        return;
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    finish(chkCloseParent->isChecked() ? SaleFinish::SavedCloseOwner : SaleFinish::Saved);
}

void TFrmCompanyOutpay::btnCancelClick()
{
    finish(SaleFinish::Cancelled);
}

void TFrmCompanyOutpay::finish(SaleFinish how)
{
    if (m_finished)
        return;
    m_finished = true;
    writeOptions();
    emit finished(how);
}

void TFrmCompanyOutpay::readOptions()
{
    chkCloseParent->setChecked(IniOptions::read(m_dm.paths().iniFile()).closeSupplierAfterBuy);
    m_optionsRead = true;
}

void TFrmCompanyOutpay::writeOptions()
{
    if (!m_optionsRead)
        return;
    m_optionsRead = false; // once
    const QString path = m_dm.paths().iniFile();
    IniFile ini = IniFile::fromFile(path);
    ini.writeBool(kCloseSection, kEnabled, chkCloseParent->isChecked());
    ini.save(path);
}
