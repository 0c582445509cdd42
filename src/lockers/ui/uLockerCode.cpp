/*
 * Puts the locker kinds on the shared code-table editor. LockerFields supplies the hooks:
 * readCodes() loads the kinds into m_kinds, fillFields() copies one of them into m_edit and the
 * widgets, and storeFields() lays the widgets' values over m_edit and saves the result. A new kind
 * is saved first and its lockers are created from the id that save returns, so the two steps can't
 * change places. The window builds the editor, then the fields on its panel, and reads the list
 * last.
 */
#include "lockers/ui/uLockerCode.h"

#include "lockers/LockerCodes.h"
#include "store/FbError.h"
#include "store/uDm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kNameLength = 50; // TB_LOCKERCODE.LOCKERNAME
// Stays below 2,147,483,647, the largest value of the 32-bit int that QSpinBox works with.
constexpr int kMaxAmount = 2000000000;
constexpr int kMaxCount = 99999;

// The values go by position and must keep the order of the columns given to setColumns() in the
// window's constructor.
QVariantList rowOf(const LockerCode &k)
{
    return {k.id, k.name, QVariant::fromValue(k.deposit), QVariant::fromValue(k.rentpay), k.count, k.notInUse};
}

// Shows the busy cursor while it lives.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Qt stacks override cursors, so each one set needs exactly one restore. The destructor also
    // runs when createLockers() throws, before the catch block, so the error message appears
    // without the busy cursor.
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and take away one that somebody else had set.
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

class TFrmLockerCode::LockerFields : public CodeTableHooks
{
public:
    LockerFields(TDm &dm, CodeTableEditor &editor) : m_dm(dm), m_editor(editor)
    {
        // The widgets are children of the editor's panel, which deletes them; the pointers kept
        // here own nothing.
        QGroupBox *panel = editor.panel();
        edtName = new QLineEdit(panel);
        edtName->setObjectName(u"edtName"_s);
        edtName->setMaxLength(kNameLength);
        const auto numberBox = [panel](const QString &name, int maximum) {
            auto *box = new QSpinBox(panel);
            box->setObjectName(name);
            box->setRange(0, maximum);
            box->setButtonSymbols(QAbstractSpinBox::NoButtons);
            box->setAlignment(Qt::AlignRight);
            box->setGroupSeparatorShown(true);
            return box;
        };
        edtCount = numberBox(u"edtCount"_s, kMaxCount);
        edtDeposit = numberBox(u"edtDeposit"_s, kMaxAmount);
        edtRentpay = numberBox(u"edtRentpay"_s, kMaxAmount);
        chkNotInUse = new QCheckBox(u"사용안함"_s, panel);
        chkNotInUse->setObjectName(u"chkNotInUse"_s);

        QFormLayout *form = editor.form();
        form->addRow(u"사물함명"_s, edtName);
        form->addRow(u"수량"_s, edtCount);
        form->addRow(u"보증금"_s, edtDeposit);
        form->addRow(u"월대여료"_s, edtRentpay);
        form->addRow(QString(), chkNotInUse);
        editor.setFieldOrder(fieldOrder(true));
        editor.setHooks(*this);
    }

    QList<QVariantList> readCodes() override
    {
        // The kinds are kept because fillFields() looks them up here instead of asking the
        // database again; a kind opened for editing is as fresh as the last list.
        m_kinds = LockerCodes(m_dm.Database()).list();
        QList<QVariantList> rows;
        for (const LockerCode &k : std::as_const(m_kinds))
            rows.append(rowOf(k));
        return rows;
    }

    void fillFields(int id) override
    {
        // A new kind: empty name, no deposit or rent, 200 lockers, offered.
        m_edit = LockerCode();
        // Id 0 matches nothing on purpose, so a new kind keeps the defaults just set.
        for (const LockerCode &k : std::as_const(m_kinds))
            if (id != 0 && k.id == id)
                m_edit = k;
        edtName->setText(m_edit.name);
        edtCount->setValue(std::clamp(m_edit.count, 0, kMaxCount));
        // The amount is clamped as a 64-bit number before it is narrowed to int: 3,000,000,000
        // shows as 2,000,000,000, where a bare cast would wrap to a negative number.
        edtDeposit->setValue(int(std::clamp<qint64>(m_edit.deposit.wholeUnits(), 0, kMaxAmount)));
        edtRentpay->setValue(int(std::clamp<qint64>(m_edit.rentpay.wholeUnits(), 0, kMaxAmount)));
        chkNotInUse->setChecked(m_edit.notInUse);
        // The lockers exist once the kind is stored: their number stays, and
        // Enter and the arrows pass over it.
        const bool isNew = id == 0;
        edtCount->setEnabled(isNew);
        m_editor.setFieldOrder(fieldOrder(isNew));
    }

    // Relies on m_edit being the blank kind by then, which fillFields(0) makes it.
    QVariantList newCodeRow() override { return rowOf(m_edit); }

    bool checkFields() override
    {
        // Trimming serves the test alone, so a name of blanks is refused; storeFields() takes the
        // text as typed, outer spaces included.
        if (!edtName->text().trimmed().isEmpty())
            return true;
        m_dm.asker().warning(u"알림"_s, u"사물함명은 반드시 입력해야합니다."_s);
        edtName->setFocus();
        return false;
    }

    int storeFields(int id) override
    {
        // Starting from the kind as it was read carries over whatever the panel doesn't set.
        LockerCode kind = m_edit;
        kind.id = id;
        kind.name = edtName->text();
        kind.deposit = Money::fromUnits(edtDeposit->value());
        kind.rentpay = Money::fromUnits(edtRentpay->value());
        // An existing kind keeps the count it was read with, not the one in the box, which may
        // have been clamped: 120,000 lockers show as 99,999 but are saved as 120,000.
        if (id == 0)
            kind.count = edtCount->value();
        kind.notInUse = chkNotInUse->isChecked();
        LockerCodes codes(m_dm.Database());
        // An error thrown here leaves the method at once, so no lockers are created for a kind
        // that wasn't stored.
        const int stored = codes.save(m_dm.LogInInfo(), kind);
        if (id == 0) {
            // A kind whose lockers could not be made stays, without lockers.
            try {
                BusyCursor busy;
                codes.createLockers(m_dm.LogInInfo(), stored, kind.count);
            } catch (const fb::Error &e) {
                // Neither case is thrown on: the kind itself is already saved, and its id is still
                // returned below. A lost connection just gets no message at this place.
                if (!e.isLostConnection())
                    m_dm.ShowError(e, u"오류 메세지"_s, Asker::Icon::Error, u"에러 "_s);
            }
        }
        return stored;
    }

    // Two reasons keep a kind: a locker rented now, then rentals in its history.
    bool codeInUse(int id) override
    {
        LockerCodes codes(m_dm.Database());
        // Without this, the text of an earlier refusal for history would also be given for a
        // locker that is rented now.
        m_inUseWarning.clear();
        if (codes.hasRentedLocker(id))
            return true;
        if (codes.hasHistory(id)) {
            m_inUseWarning = u"대여한 사물함은 삭제할수 없습니다.\r\n\r\n사용안함으로 하세요."_s;
            return true;
        }
        return false;
    }

    // Gives the reason found by the latest codeInUse() call, whatever the id, so it has to be
    // asked after that call and before the next one.
    QString inUseWarning(int) override { return m_inUseWarning; }

    void removeCode(int id) override { LockerCodes(m_dm.Database()).remove(m_dm.LogInInfo(), id); }

private:
    QList<QWidget *> fieldOrder(bool withCount) const
    {
        if (withCount)
            return {edtName, edtCount, edtDeposit, edtRentpay, chkNotInUse};
        return {edtName, edtDeposit, edtRentpay, chkNotInUse};
    }

    TDm &m_dm;
    CodeTableEditor &m_editor;
    QList<LockerCode> m_kinds;
    LockerCode m_edit; // the kind in the panel; id 0 for a new one
    QString m_inUseWarning; // the reason codeInUse() found, empty for a rented locker

    QLineEdit *edtName;
    QSpinBox *edtCount;
    QSpinBox *edtDeposit;
    QSpinBox *edtRentpay;
    QCheckBox *chkNotInUse;
};

TFrmLockerCode::TFrmLockerCode(TDm &dm, QWidget *parent) : ChildWindow(parent)
{
    setWindowTitle(u"사물함 코드 관리"_s);

    m_editor = new CodeTableEditor(
        dm,
        {.panelTitle = u"사물함 추가 / 수정"_s,
         .inUseWarning = u"사용중인 사물함은 삭제할수 없습니다.\r\n\r\n사용중인 사물함을 회수 하세요."_s,
         .deleteQuestion = u"%1 사물함을 정말로 삭제할까요?"_s,
         .storeErrorPrefix = QString(),
         .storeErrorIcon = Asker::Icon::Warning},
        this);
    using Kind = GridColumn::Kind;
    m_editor->setColumns(u"grdLocker"_s,
                         {
                             {u"LKCODEIDNO"_s, u"코드"_s, Kind::Integer, 50},
                             {u"LOCKERNAME"_s, u"사물함명"_s, Kind::Text, 180},
                             {u"LCDEPOSIT"_s, u"보증금"_s, Kind::Money, 90},
                             {u"LCRENTPAY"_s, u"대여료"_s, Kind::Money, 90},
                             {u"LCQTY"_s, u"수량"_s, Kind::Integer, 60},
                             {.field = u"LCUYN"_s, .caption = u"사용안함"_s, .kind = Kind::Check, .width = 70,
                              .readOnly = true},
                         },
                         u"LKCODEIDNO"_s, u"LOCKERNAME"_s, u"TFrmLockerCode"_s);
    connect(m_editor, &CodeTableEditor::closeRequested, this, &TFrmLockerCode::closeWindow);
    // Needs the finished editor, since the constructor puts its widgets on the editor's panel and
    // form and registers itself as the hooks.
    m_fields = std::make_unique<LockerFields>(dm, *m_editor);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_editor);
    resize(860, 420);

    // Comes last because the columns and the hooks must be in place before rows are read.
    m_editor->readList();
}

// Defined here, where LockerFields is a complete type; the header only declares it, and unique_ptr
// can't delete an incomplete type.
TFrmLockerCode::~TFrmLockerCode() = default;

void TFrmLockerCode::closeEvent(QCloseEvent *event)
{
    // Closing the window first runs the editor's cancel handler, the same way out as leaving the
    // panel without storing.
    m_editor->btnCancelClick();
    QWidget::closeEvent(event);
}
