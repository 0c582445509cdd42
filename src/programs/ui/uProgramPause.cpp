/*
 * Shows one program sale and lets its pause be entered as a start date with either an end date or
 * a number of days. loadSale fills the fields and remembers the sale's id in m_pay, which
 * btnApplyClick then stores through ProgramPauseRefund, so a sale must be loaded before applying.
 * The end date and the days are recomputed from each other through text and value signals, with
 * m_syncing breaking the loop. The finished signal tells the embedding screen whether the pause
 * was saved or cancelled. ProgramSaleSummary is the read-only upper part with the memo field.
 */
#include "programs/ui/uProgramPause.h"

#include "programs/ProgramRules.h"
#include "store/DateText.h"
#include "store/SavingDocument.h"
#include "store/uDm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kTimeShown = u"hh:mm"_s;

// NoFocus keeps these fields out of the tab chain and from taking focus on a click, so the
// keyboard moves between the editable fields.
QLineEdit *readOnlyField(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

QLineEdit *dateField(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(u"yyyy-MM-dd"_s);
    return edit;
}

// The date in a field, or an invalid date when IsDateText refuses the text.
QDate fieldDate(const QLineEdit *edit)
{
    if (!IsDateText(edit->text()))
        return {};
    // Spaces are taken out because QDate::fromString matches the format strictly and would return
    // an invalid date for text that still contains them.
    QString compact = edit->text();
    compact.remove(u' ');
    return QDate::fromString(compact, kDateFormat);
}

// An unset date becomes an empty field.
QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(kDateFormat) : QString();
}

} // namespace

// The fields have no setters apart from showSale and setCustInfo; the memo is the one the user can
// edit, and memo() reads it back for saving.
ProgramSaleSummary::ProgramSaleSummary(QWidget *parent) : QWidget(parent)
{
    lblCustomer = new QLabel(this);
    lblCustomer->setObjectName(u"lblCustomer"_s);
    edtProgramName = readOnlyField(u"edtProgramName"_s, this);
    edtMonths = readOnlyField(u"edtMonths"_s, this);
    edtSalePay = readOnlyField(u"edtSalePay"_s, this);
    edtSalePay->setAlignment(Qt::AlignRight);
    edtStartDate = readOnlyField(u"edtStartDate"_s, this);
    edtEndDate = readOnlyField(u"edtEndDate"_s, this);
    edtStartTime = readOnlyField(u"edtStartTime"_s, this);
    edtEndTime = readOnlyField(u"edtEndTime"_s, this);
    edtMemo = new QLineEdit(this);
    edtMemo->setObjectName(u"edtMemo"_s);
    edtMemo->setMaxLength(100);
    edtMemo->setPlaceholderText(u"필요한  메모 이곳에 입력하세요."_s);
    edtMemo->setToolTip(u"필요한  메모 이곳에 입력하세요."_s);

    auto *period = new QHBoxLayout;
    period->addWidget(edtStartDate);
    period->addWidget(new QLabel(u"~"_s, this));
    period->addWidget(edtEndDate);
    auto *times = new QHBoxLayout;
    times->addWidget(edtStartTime);
    times->addWidget(new QLabel(u"~"_s, this));
    times->addWidget(edtEndTime);

    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(lblCustomer);
    form->addRow(u"프로그램"_s, edtProgramName);
    form->addRow(u"개월"_s, edtMonths);
    form->addRow(u"판매금액"_s, edtSalePay);
    form->addRow(u"등록기간"_s, period);
    form->addRow(u"이용시간"_s, times);
    form->addRow(u"비고"_s, edtMemo);
}

void ProgramSaleSummary::setCustInfo(const TCustInfo &info)
{
    // The card number is added in parentheses when there is one, as in "Name (1234)"; without it
    // the name stands alone, with no empty parentheses.
    lblCustomer->setText(info.CardNo.isEmpty() ? info.CustName : info.CustName + u" ("_s + info.CardNo + u")"_s);
}

void ProgramSaleSummary::showSale(const ProgramSaleRow &row)
{
    edtMemo->setText(row.memo);
    edtProgramName->setText(row.programName);
    edtMonths->setText(QString::number(row.months));
    edtSalePay->setText(row.salePay.display());
    edtStartDate->setText(dateText(row.startDate));
    edtEndDate->setText(dateText(row.endDate));
    // A sale without times leaves both fields empty, and each time is tested by itself.
    edtStartTime->setText(row.startTime.isValid() ? row.startTime.toString(kTimeShown) : QString());
    edtEndTime->setText(row.endTime.isValid() ? row.endTime.toString(kTimeShown) : QString());
}

QString ProgramSaleSummary::memo() const
{
    return edtMemo->text();
}

TFrmProgramPause::TFrmProgramPause(TDm &dm, QWidget *parent) : EmbeddedSale(parent), m_dm(dm)
{
    setObjectName(u"FrmProgramPause"_s);
    setWindowTitle(u"프로그램 이용 보류/수정"_s);

    auto *caption = new QLabel(u"프로그램 이용 보류/수정"_s, this);
    caption->setObjectName(u"lblCaption"_s);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);

    pnlSale = new ProgramSaleSummary(this);

    auto *pause = new QGroupBox(this);
    chkPause = new QCheckBox(u"보류"_s, pause);
    chkPause->setObjectName(u"chkPause"_s);
    edtPauseStart = dateField(u"edtPauseStart"_s, pause);
    edtPauseEnd = dateField(u"edtPauseEnd"_s, pause);
    edtPauseDays = new QSpinBox(pause);
    edtPauseDays->setObjectName(u"edtPauseDays"_s);
    // Negative numbers are allowed because the days follow the dates while they are typed, and an
    // end date can stand before the start for a while.
    edtPauseDays->setRange(-9999, 9999);
    edtPauseDays->setSuffix(u" 일"_s);
    auto *pauseForm = new QFormLayout(pause);
    pauseForm->addRow(chkPause);
    pauseForm->addRow(u"보류 시작일"_s, edtPauseStart);
    pauseForm->addRow(u"보류 종료일"_s, edtPauseEnd);
    pauseForm->addRow(u"보류 일수"_s, edtPauseDays);

    btnApply = new QPushButton(u"적용"_s, this);
    btnApply->setObjectName(u"btnApply"_s);
    btnCancel = new QPushButton(u"취소"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnApply);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(pnlSale);
    layout->addWidget(pause);
    layout->addLayout(buttons);
    layout->addStretch();

    setTabOrder(chkPause, edtPauseStart);
    setTabOrder(edtPauseStart, edtPauseEnd);
    setTabOrder(edtPauseEnd, edtPauseDays);
    // The chain enters the shared summary for the memo after the pause fields, although the memo
    // stands above them on the screen.
    setTabOrder(edtPauseDays, pnlSale->memoField());
    setTabOrder(pnlSale->memoField(), btnApply);
    setTabOrder(btnApply, btnCancel);

    // The filter gives Enter and the arrow keys their field-to-field movement in the start date;
    // see eventFilter.
    edtPauseStart->installEventFilter(this);
    // The end follows the start and the days on every change of either; a
    // number typed again over the same value counts once it is entered.
    connect(edtPauseDays, &QSpinBox::valueChanged, this, &TFrmProgramPause::edtPauseDaysChange);
    // valueChanged stays silent when the same number is entered again. editingFinished covers that
    // case, for example to restore the end date from the days after the end was cleared.
    connect(edtPauseDays, &QSpinBox::editingFinished, this, &TFrmProgramPause::edtPauseDaysChange);
    // textChanged, unlike textEdited, also fires for setText, so loading a sale runs the same
    // calculation as typing does.
    connect(edtPauseStart, &QLineEdit::textChanged, this, &TFrmProgramPause::edtPauseDaysChange);
    connect(edtPauseEnd, &QLineEdit::textChanged, this, &TFrmProgramPause::edtPauseEndChange);
    connect(btnApply, &QPushButton::clicked, this, &TFrmProgramPause::btnApplyClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmProgramPause::btnCancelClick);
}

void TFrmProgramPause::setCustInfo(const TCustInfo &info)
{
    m_custInfo = info;
    pnlSale->setCustInfo(info);
}

// m_pay and the fields are changed after the row has been found, so a failed load leaves the
// previous sale in place.
bool TFrmProgramPause::loadSale(int salesCode)
{
    std::optional<ProgramSaleRow> row;
    try {
        row = ProgramPauseRefund(m_dm.Database()).load(salesCode);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"오류 메세지"_s);
        return false;
    }
    if (!row)
        return false;

    m_pay.SALESCODE = row->id;
    m_pay.isEdit = true;
    pnlSale->showSale(*row);
    chkPause->setChecked(row->paused);
    // The start has to be set before the end. Setting it recomputes the end from whatever days the
    // box still holds; the stored end then overwrites that and brings the days into line. In the
    // reverse order the stored end would be lost to the old day count.
    edtPauseStart->setText(dateText(row->pauseStart));
    // The end sets the days, so the stored pause length shows.
    edtPauseEnd->setText(dateText(row->pauseEnd));
    return true;
}

// Sets the end to the start plus the days: 30 January and 3 days give 2 February. While the start
// is incomplete or invalid the end stays as it is, so half-typed dates do no harm to it.
void TFrmProgramPause::edtPauseDaysChange()
{
    if (m_syncing)
        return;
    const QDate start = fieldDate(edtPauseStart);
    if (!start.isValid())
        return;
    // setText emits textChanged at once, which calls edtPauseEndChange; the flag makes that nested
    // call return without touching the days.
    m_syncing = true;
    edtPauseEnd->setText(dateText(start.addDays(edtPauseDays->value())));
    m_syncing = false;
}

// The counterpart of edtPauseDaysChange: with both dates valid, the days are counted from them,
// otherwise they keep their value.
void TFrmProgramPause::edtPauseEndChange()
{
    if (m_syncing)
        return;
    const QDate start = fieldDate(edtPauseStart);
    const QDate end = fieldDate(edtPauseEnd);
    if (!start.isValid() || !end.isValid())
        return;
    // Without the flag, setValue would call edtPauseDaysChange and rewrite the end field under the
    // user's cursor.
    m_syncing = true;
    edtPauseDays->setValue(pauseDayCount(start, end));
    m_syncing = false;
}

// Enter and Down move from the start date to the end date, Up moves back to the check box.
// Returning true consumes the key, so neither the line edit nor a parent widget handles it as
// well.
bool TFrmProgramPause::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtPauseStart && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            edtPauseEnd->setFocus(Qt::TabFocusReason);
            return true;
        case Qt::Key_Up:
            chkPause->setFocus(Qt::BacktabFocusReason);
            return true;
        default:
            break;
        }
    }
    return EmbeddedSale::eventFilter(watched, event);
}

// Both dates have to be valid even when the pause box is unticked, since the entry carries them
// either way. An invalid date or a database error returns without emitting finished, so the screen
// stays open with the input intact.
void TFrmProgramPause::btnApplyClick()
{
    Asker &asker = m_dm.asker();
    const QDate start = fieldDate(edtPauseStart);
    if (!start.isValid()) {
        asker.error(u"보류 시작일 오류"_s, u"보류 기간을 정확히 입력하세요."_s);
        return;
    }
    const QDate end = fieldDate(edtPauseEnd);
    if (!end.isValid()) {
        asker.error(u"보류 종료일 오류"_s, u"보류 기간을 정확히 입력하세요."_s);
        return;
    }

    PauseEntry entry;
    entry.paused = chkPause->isChecked();
    entry.pauseStart = start;
    entry.pauseEnd = end;
    entry.pauseDays = edtPauseDays->value();
    entry.memo = pnlSale->memo();
    try {
        // The object has to be named to live until the end of the try block and so span the save.
        // If applyPause throws, it is destroyed before the catch block shows the error.
        const SavingDocument saving(m_custInfo.CustName, u"프로그램 보류"_s);
        ProgramPauseRefund(m_dm.Database()).applyPause(m_pay.SALESCODE, entry);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"오류 메세지"_s);
        return;
    }
    emit finished(SaleFinish::Saved);
}

void TFrmProgramPause::btnCancelClick()
{
    // Nothing is written to the database here.
    emit finished(SaleFinish::Cancelled);
}
