/*
 * Edits one supplier's record: opening copies a SupplierRecord into the fields, and saving lays
 * the fields over a copy of that record and hands it to Suppliers. One list of field and member
 * pairs serves both directions, so loading and saving cannot drift apart. The enabled state of the
 * save button is the only mark of unsaved changes: edits switch it on, a successful save switches
 * it off, and closing asks a question while it is on. Two flags keep the screen from reacting to
 * itself, one while fields are being filled and one while the registration number is checked or
 * the cursor is moved.
 */
#include "goods/ui/uCompanyInfo.h"

#include "controls/ui/ChildPlacement.h"
#include "controls/ui/FieldWidths.h"
#include "controls/ui/MainMessage.h"
#include "store/CheckDigits.h"
#include "store/TextWidths.h"
#include "store/uDm.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kPlacementSection = u"FrmCompanyInfo"_s;
const QString kErrorTitle = u"오류 메세지"_s;

QPushButton *plainButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Enter in a field moves on; it must not press a button.
    button->setAutoDefault(false);
    return button;
}

// Drops everything but digits, so "02-123-4567" and "021234567" both give "021234567" and compare
// as the same number.
QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit())
            digits += c;
    }
    return digits;
}

} // namespace

TFrmCompanyInfo::TFrmCompanyInfo(TDm &dm, QObject *mainWindow, QWidget *parent)
    : ChildWindow(parent), m_dm(dm), m_mainWindow(mainWindow)
{
    setWindowTitle(u"거래처 정보"_s);
    keepPlacement(dm.paths().iniFile(), kPlacementSection);
    buildFields();
    limitFieldsToColumns();
}

TFrmCompanyInfo::~TFrmCompanyInfo()
{
    // Sent from the destructor, so the request goes out however the screen ends, but not when
    // closing was refused.
    postMainMessage(m_mainWindow, MainMessageEvent::FocusSearch);
}

// ---------------------------------------------------------------- layout

QLineEdit *TFrmCompanyInfo::line(const QString &column)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(column);
    edit->installEventFilter(this);
    // textEdited fires for typing but not for setText(), so filling the field from a record does
    // not mark it as changed.
    connect(edit, &QLineEdit::textEdited, this, [this] { setChanged(); });
    return edit;
}

// In the telephone fields only a change of the digits counts as a change.
QLineEdit *TFrmCompanyInfo::telLine(const QString &column)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(column);
    edit->installEventFilter(this);
    // textChanged also fires for setText(), which lets the "digits" property follow a loaded
    // number. isModified() is false after setText() and true after typing, so loading only
    // refreshes the property. Typing a hyphen into "02123" leaves the digits at "02123" and does
    // not enable saving.
    connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString &text) {
        const QString digits = digitsOf(text);
        if (digits != edit->property("digits").toString()) {
            edit->setProperty("digits", digits);
            if (edit->isModified())
                setChanged();
        }
    });
    return edit;
}

void TFrmCompanyInfo::buildFields()
{
    m_sangho = line(u"SANGHO"_s);
    m_sano = line(u"SANO"_s);
    m_uptae = line(u"UPTAE"_s);
    m_jongmok = line(u"JONGMOK"_s);
    m_ceoName = line(u"CEONAME"_s);
    m_zipcode = line(u"ZIPCODE"_s);
    m_juso1 = line(u"JUSO1"_s);
    m_juso2 = line(u"JUSO2"_s);
    m_tel = telLine(u"TEL"_s);
    m_fax = telLine(u"FAX"_s);
    m_damdang = line(u"CDAMDANG"_s);
    m_hp1 = telLine(u"HP1"_s);
    m_hp2 = telLine(u"HP2"_s);
    m_email1 = line(u"EMAIL1"_s);
    m_email2 = line(u"EMAIL2"_s);
    m_onlineNo = line(u"ONLINENO"_s);
    m_bankName = line(u"BANKNAME"_s);
    m_onlineName = line(u"ONLINENAME"_s);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(u"MEMO1"_s);
    m_memo->setTabChangesFocus(true);
    // QPlainTextEdit has no signal for typed changes alone, so the focus tells typing from text
    // set by the program.
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        if (m_memo->hasFocus())
            setChanged();
    });

    auto *form = new QFormLayout;
    form->addRow(u"상호"_s, m_sangho);
    form->addRow(u"등록번호"_s, m_sano);
    form->addRow(u"업태"_s, m_uptae);
    form->addRow(u"종목"_s, m_jongmok);
    form->addRow(u"대표자"_s, m_ceoName);
    form->addRow(u"주소"_s, m_zipcode);
    form->addRow(QString(), m_juso1);
    form->addRow(QString(), m_juso2);
    form->addRow(u"전화번호"_s, m_tel);
    form->addRow(u"팩스번호"_s, m_fax);
    form->addRow(u"담당자"_s, m_damdang);
    form->addRow(u"이동전화"_s, m_hp1);
    form->addRow(u"이동전화"_s, m_hp2);
    form->addRow(u"이메일"_s, m_email1);
    form->addRow(u"이메일"_s, m_email2);
    form->addRow(u"계좌번호"_s, m_onlineNo);
    form->addRow(u"거래은행"_s, m_bankName);
    form->addRow(u"예금주"_s, m_onlineName);
    form->addRow(u"메모"_s, m_memo);

    m_btnSave = plainButton(u"저장"_s, u"btnSave"_s, this);
    m_btnClose = plainButton(u"닫기"_s, u"btnClose"_s, this);
    // Disabled means nothing is unsaved, so a screen that was never filled closes without a
    // question.
    m_btnSave->setEnabled(false);
    connect(m_btnSave, &QPushButton::clicked, this, &TFrmCompanyInfo::btnSaveClick);
    connect(m_btnClose, &QPushButton::clicked, this, &TFrmCompanyInfo::closeWindow);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
}

void TFrmCompanyInfo::limitFieldsToColumns()
{
    // The fields are named after their columns; the store checks again and
    // names the field.
    QHash<QString, int> widths;
    try {
        widths = textColumnWidths(m_dm.Database(), u"TB_COMPANY"_s);
    } catch (const fb::Error &) {
        // A failed read of the widths is not shown; the screen still opens, its fields just get no
        // limit from the columns.
        return;
    }
    ::limitFieldsToColumns(this, widths);
}

// ---------------------------------------------------------------- opening

void TFrmCompanyInfo::openNew(const QString &name)
{
    m_isNew = true;
    SupplierRecord record;
    record.sangho = name;
    showRecord(record);
    setWindowTitle(u"신규 거래처 등록"_s);
    // Must follow showRecord(), which makes setChanged() do nothing while it runs. A new supplier
    // counts as unsaved from the start: it can be saved as it stands, and closing asks first.
    setChanged(true);
    m_sano->setFocus();
}

bool TFrmCompanyInfo::openExisting(int companyId)
{
    std::optional<SupplierRecord> record;
    try {
        record = Suppliers(m_dm.Database()).load(companyId);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
    }
    // A failed read and a missing supplier both end here with the fields and m_company untouched;
    // only the failed read has shown an error.
    if (!record)
        return false;
    m_isNew = false;
    showRecord(*record);
    setWindowTitle(u"거래처 정보"_s);
    setChanged(false);
    m_sangho->setFocus();
    return true;
}

// Pairs each line edit with the member it shows, for showRecord() and record() alike. A new text
// field added here is both loaded and saved. The memo is handled apart because it is not a
// QLineEdit.
std::vector<std::pair<QLineEdit *, QString SupplierRecord::*>> TFrmCompanyInfo::textFields() const
{
    return {{m_sangho, &SupplierRecord::sangho},         {m_sano, &SupplierRecord::sano},
            {m_uptae, &SupplierRecord::uptae},           {m_jongmok, &SupplierRecord::jongmok},
            {m_ceoName, &SupplierRecord::ceoName},       {m_zipcode, &SupplierRecord::zipcode},
            {m_juso1, &SupplierRecord::juso1},           {m_juso2, &SupplierRecord::juso2},
            {m_tel, &SupplierRecord::tel},               {m_fax, &SupplierRecord::fax},
            {m_damdang, &SupplierRecord::damdang},       {m_hp1, &SupplierRecord::hp1},
            {m_hp2, &SupplierRecord::hp2},               {m_email1, &SupplierRecord::email1},
            {m_email2, &SupplierRecord::email2},         {m_onlineNo, &SupplierRecord::onlineNo},
            {m_bankName, &SupplierRecord::bankName},     {m_onlineName, &SupplierRecord::onlineName}};
}

void TFrmCompanyInfo::showRecord(const SupplierRecord &record)
{
    // Setting the texts fires the change signals of the telephone and memo fields; the flag makes
    // setChanged() ignore them and is restored when the function returns.
    const QScopedValueRollback loading(m_loading, true);
    m_company = record;
    for (const auto &[edit, column] : textFields())
        edit->setText(record.*column);
    m_memo->setPlainText(record.memo);
}

SupplierRecord TFrmCompanyInfo::record() const
{
    // Starting from the opened record keeps the members that have no field here, the id among
    // them, which would otherwise be lost on saving.
    SupplierRecord record = m_company;
    for (const auto &[edit, column] : textFields())
        record.*column = edit->text();
    record.memo = m_memo->toPlainText();
    return record;
}

// ---------------------------------------------------------------- editing

void TFrmCompanyInfo::setChanged(bool changed)
{
    if (m_loading)
        return;
    m_btnSave->setEnabled(changed);
}

bool TFrmCompanyInfo::registrationNoAccepted()
{
    // The number is optional: an empty or blank field passes without the check of its digits.
    if (m_sano->text().trimmed().isEmpty() || IsValidBusinessNo(m_sano->text()))
        return true;
    // The warning takes the focus from the field; the flag keeps that focus-out from starting a
    // second check and a second warning.
    const QScopedValueRollback checking(m_checkingNo, true);
    m_dm.asker().warning(u"입력 오류"_s, u"사업자 번호가 올바르지 않습니다.\r\n확인하세요."_s);
    return false;
}

bool TFrmCompanyInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_sano && event->type() == QEvent::FocusOut && !m_checkingNo) {
        // A message box or a menu taking the focus is not leaving the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !registrationNoAccepted())
            QTimer::singleShot(0, m_sano, [edit = QPointer<QLineEdit>(m_sano)] {
                if (edit)
                    edit->setFocus();
            });
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress || !qobject_cast<QLineEdit *>(watched))
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Enter and Down go to the next field, Up to the previous one; other keys reach the line edit
    // as usual.
    const bool forward = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
    if (!forward && key != Qt::Key_Up)
        return QWidget::eventFilter(watched, event);
    if (watched == m_sano) {
        // Checked here, so the focus-out that follows finds nothing to say.
        if (!registrationNoAccepted())
            return true;
        const QScopedValueRollback checking(m_checkingNo, true);
        forward ? focusNextChild() : focusPreviousChild();
        return true;
    }
    forward ? focusNextChild() : focusPreviousChild();
    return true;
}

// ---------------------------------------------------------------- saving

void TFrmCompanyInfo::btnSaveClick()
{
    // A name made only of blanks counts as missing.
    if (m_sangho->text().trimmed().isEmpty()) {
        m_dm.asker().error(kErrorTitle, u"상호는 반드시 입력해야합니다."_s);
        // The screen moves the cursor itself: no check of the number on the way.
        const QScopedValueRollback moving(m_checkingNo, true);
        m_sangho->setFocus();
        return;
    }
    SupplierRecord company = record();
    try {
        // The id returned goes into the local copy, and m_company takes that copy over only after
        // success. When saving fails, the typed texts stay, the button stays enabled and the user
        // can try again.
        company.id = Suppliers(m_dm.Database()).save(company);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    m_company = company;
    m_btnSave->setEnabled(false);
    // From here on the screen edits a stored supplier, and the next save carries the id just
    // received.
    if (m_isNew) {
        m_isNew = false;
        setWindowTitle(company.sangho);
    }
    // Emitted last, because a receiver may close this screen: the save button is already off, so
    // closeEvent() asks nothing.
    emit saved(company.id);
}

// ---------------------------------------------------------------- window

void TFrmCompanyInfo::closeEvent(QCloseEvent *event)
{
    if (m_btnSave->isEnabled()
        && !m_dm.asker().confirmLoss(u"종료 확인"_s,
                                  u"저장하지 않은 거래처 정보가 있습니다.\r\n그냥 종료 할까요?"_s)) {
        // Refusing the event keeps the screen open with its changes still marked as unsaved.
        event->ignore();
        return;
    }
    // Nothing is asked twice (the frame closes its widget again).
    m_btnSave->setEnabled(false);
    ChildWindow::closeEvent(event);
}
