/*
 * Lets the operator list, add, change and delete member groups by plugging a set of hooks into the
 * shared code-table editor. The editor owns the grid and the panel; the hooks object puts its
 * input fields into that panel, turns groups into grid rows, and moves values between fields and
 * database. Reading the list also fills a cache from which a group is later copied into the panel,
 * so an edit starts from the values last read. The columns and hooks have to be in place before
 * the first reading of the list.
 */
#include "members/ui/uCustGroupCode.h"

#include "members/CustGroups.h"
#include "store/uDm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kNameLength = 50; // TB_CUSTOMERGROUP.CUSTGROUPNAME
// Position of the price tier in rowOf(), counted from 0: id, name, five rates, then the tier.
constexpr int kTierColumn = 7;

// Two decimals at all times, matching the input boxes: 1.5 becomes "1.50".
QString rateText(double rate)
{
    return QString::number(rate, 'f', 2);
}

// The order of the values must match the columns given to setColumns() in the dialog's
// constructor; a value added here needs a column at the same place there, and kTierColumn may have
// to move.
QVariantList rowOf(const CustGroup &g)
{
    return {g.id,
            g.name,
            rateText(g.cashRate),
            rateText(g.creditRate),
            rateText(g.etcRate),
            rateText(g.dcRate),
            rateText(g.prepaidRate),
            g.dangaType,
            g.progPoint,
            g.notInUse};
}

} // namespace

// Keeps two states: the groups as last read, and a copy of the one being edited. Changes made in
// the fields reach neither until storeFields() builds the group to save.
class TFrmCustGroupCode::GroupFields : public CodeTableHooks
{
public:
    GroupFields(TDm &dm, CodeTableEditor &editor) : m_dm(dm)
    {
        QGroupBox *panel = editor.panel();
        edtName = new QLineEdit(panel);
        edtName->setObjectName(u"edtName"_s);
        edtName->setMaxLength(kNameLength);
        // The four rates share one kind of box: a percentage from 0 to 100 with two decimals. The
        // box clamps a value outside this range when it is set.
        const auto rateBox = [panel](const QString &name) {
            auto *box = new QDoubleSpinBox(panel);
            box->setObjectName(name);
            box->setDecimals(2);
            box->setRange(0, 100);
            box->setButtonSymbols(QAbstractSpinBox::NoButtons);
            box->setAlignment(Qt::AlignRight);
            return box;
        };
        edtCash = rateBox(u"edtCash"_s);
        edtCredit = rateBox(u"edtCredit"_s);
        edtEtc = rateBox(u"edtEtc"_s);
        edtDc = rateBox(u"edtDc"_s);
        cmbDanga = new QComboBox(panel);
        cmbDanga->setObjectName(u"cmbDanga"_s);
        // Editable so that the tier can be typed or left blank; typed text is not added to the
        // list, and checkFields() decides whether it is acceptable.
        cmbDanga->setEditable(true);
        cmbDanga->setInsertPolicy(QComboBox::NoInsert);
        cmbDanga->addItems({u"1"_s, u"2"_s, u"3"_s});
        chkProgPoint = new QCheckBox(u"프로그램 매출 적립함"_s, panel);
        chkProgPoint->setObjectName(u"chkProgPoint"_s);
        chkNotInUse = new QCheckBox(u"사용 안함"_s, panel);
        chkNotInUse->setObjectName(u"chkNotInUse"_s);

        QFormLayout *form = editor.form();
        form->addRow(u"그룹명"_s, edtName);
        form->addRow(u"현금 적립율"_s, edtCash);
        form->addRow(u"카드 적립율"_s, edtCredit);
        form->addRow(u"기타 적립율"_s, edtEtc);
        form->addRow(u"판매 할인율"_s, edtDc);
        form->addRow(u"단가 구분"_s, cmbDanga);
        form->addRow(QString(), chkProgPoint);
        form->addRow(QString(), chkNotInUse);
        editor.setFieldOrder({edtName, edtCash, edtCredit, edtEtc, edtDc, cmbDanga, chkProgPoint, chkNotInUse});
        // Comes last because the editor may call the hooks from here on and they use the fields
        // created above.
        editor.setHooks(*this);
    }

    // Refreshes the cache along with the grid, so fillFields() finds each listed group without
    // another query.
    QList<QVariantList> readCodes() override
    {
        m_groups = CustGroups(m_dm.Database()).list();
        QList<QVariantList> rows;
        for (const CustGroup &g : std::as_const(m_groups))
            rows.append(rowOf(g));
        return rows;
    }

    void fillFields(int id) override
    {
        // A new group starts with an empty name, no tier chosen and the prepaid rate of 100.
        m_edit = CustGroup();
        QString tierText;
        // Id 0 matches no group, so a new one keeps the defaults, as does an id missing from the
        // cache.
        for (const CustGroup &g : std::as_const(m_groups)) {
            if (id != 0 && g.id == id) {
                m_edit = g;
                tierText = QString::number(g.dangaType);
            }
        }
        edtName->setText(m_edit.name);
        edtCash->setValue(m_edit.cashRate);
        edtCredit->setValue(m_edit.creditRate);
        edtEtc->setValue(m_edit.etcRate);
        edtDc->setValue(m_edit.dcRate);
        // Tier 2 selects the second entry. An empty text is not found, which gives index -1 and no
        // selection; the edit text is then set as well, so that a value outside the list would
        // still be visible.
        cmbDanga->setCurrentIndex(cmbDanga->findText(tierText));
        cmbDanga->setEditText(tierText);
        chkProgPoint->setChecked(m_edit.progPoint);
        chkNotInUse->setChecked(m_edit.notInUse);
    }

    // The row is built from m_edit, so fillFields(0) has to have run for it to show a new group's
    // defaults.
    QVariantList newCodeRow() override
    {
        // No tier is chosen yet.
        QVariantList row = rowOf(m_edit);
        row[kTierColumn] = QVariant();
        return row;
    }

    bool checkFields() override
    {
        const QString notice = u"알림"_s;
        if (edtName->text().trimmed().isEmpty()) {
            m_dm.asker().warning(notice, u"그룹명은 반드시 입력해야합니다."_s);
            edtName->setFocus();
            return false;
        }
        // Trimmed in the same way as in storeFields(), so the text accepted here converts to 1, 2
        // or 3 there.
        const QString tier = cmbDanga->currentText().trimmed();
        if (tier != u"1"_s && tier != u"2"_s && tier != u"3"_s) {
            m_dm.asker().warning(notice, u"단가구분은 1,2,3 중 하나를 선택해야합니다."_s);
            cmbDanga->setFocus();
            return false;
        }
        return true;
    }

    int storeFields(int id) override
    {
        // Starts from the edited group and not from an empty one, since the prepaid rate has no
        // input field and would otherwise lose its value on every save.
        CustGroup group = m_edit;
        group.id = id;
        group.name = edtName->text();
        group.cashRate = edtCash->value();
        group.creditRate = edtCredit->value();
        group.etcRate = edtEtc->value();
        group.dcRate = edtDc->value();
        group.dangaType = cmbDanga->currentText().trimmed().toInt();
        group.progPoint = chkProgPoint->isChecked();
        group.notInUse = chkNotInUse->isChecked();
        return CustGroups(m_dm.Database()).save(m_dm.LogInInfo(), group);
    }

    bool codeInUse(int id) override { return CustGroups(m_dm.Database()).inUse(id); }

    void removeCode(int id) override { CustGroups(m_dm.Database()).remove(m_dm.LogInInfo(), id); }

private:
    TDm &m_dm;
    QList<CustGroup> m_groups;
    CustGroup m_edit; // the group in the panel; id 0 for a new one

    QLineEdit *edtName;
    QDoubleSpinBox *edtCash;
    QDoubleSpinBox *edtCredit;
    QDoubleSpinBox *edtEtc;
    QDoubleSpinBox *edtDc;
    QComboBox *cmbDanga;
    QCheckBox *chkProgPoint;
    QCheckBox *chkNotInUse;
};

// The steps depend on each other: the editor is created and given its columns, GroupFields then
// adds its fields and hooks, and readList() comes last because it needs both.
TFrmCustGroupCode::TFrmCustGroupCode(TDm &dm, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(u"그룹 관리"_s);
    setModal(true);

    m_editor = new CodeTableEditor(dm,
                                   {.panelTitle = u"회원 그룹  추가 / 수정"_s,
                                    .inUseWarning = u"사용중인 그룹은 삭제할수 없습니다.\r\n\r\n사용안함으로 하세요."_s,
                                    .deleteQuestion = u"%1 그룹을 정말로 삭제할까요?"_s,
                                    .storeErrorPrefix = u" 저장 에러 : "_s,
                                    .storeErrorIcon = Asker::Icon::Error},
                                   this);
    using Kind = GridColumn::Kind;
    m_editor->setColumns(u"grdGroup"_s,
                         {
                             {u"CUSTGROUPIDNO"_s, u"번호"_s, Kind::Integer, 50},
                             {u"CUSTGROUPNAME"_s, u"그룹명"_s, Kind::Text, 160},
                             {u"CUSTGROUPCASH"_s, u"현금 적립율"_s, Kind::Real, 80},
                             {u"CUSTGROUPCREDIT"_s, u"카드 적립율"_s, Kind::Real, 80},
                             {u"CUSTGROUPETC"_s, u"기타 적립율"_s, Kind::Real, 80},
                             {u"CUSTGROUPDC"_s, u"판매 할인율"_s, Kind::Real, 80},
                             {u"CUSTGROUPPREPAID"_s, u"선불 적립율"_s, Kind::Real, 80, false},
                             {u"CUSTGROUPDANGA"_s, u"단가 구분"_s, Kind::Integer, 70},
                             // Ticked in the edit panel only.
                             {.field = u"PROGPOINT"_s, .caption = u"프로그램 매출 적립함"_s, .kind = Kind::Check,
                              .width = 130, .readOnly = true},
                             {.field = u"CUSTGROUPYN"_s, .caption = u"사용 안함"_s, .kind = Kind::Check, .width = 70,
                              .readOnly = true},
                         },
                         u"CUSTGROUPIDNO"_s, u"CUSTGROUPNAME"_s, u"TFrmCustGroupCode"_s);
    // Routed through the dialog's own reject(), so closing from the editor and closing by Escape
    // both drop a pending edit.
    connect(m_editor, &CodeTableEditor::closeRequested, this, &TFrmCustGroupCode::reject);
    m_fields = std::make_unique<GroupFields>(dm, *m_editor);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_editor);
    resize(900, 420);

    m_editor->readList();
}

// Defined here, where GroupFields is a complete type; the unique_ptr in the header could not
// delete it from its forward declaration.
TFrmCustGroupCode::~TFrmCustGroupCode() = default;

void TFrmCustGroupCode::reject()
{
    // Cancelled before the base class closes the dialog, so the editor is not left in edit mode
    // behind a hidden window.
    m_editor->btnCancelClick();
    QDialog::reject();
}
