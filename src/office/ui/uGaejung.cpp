/*
 * Lets the operator list, add, change and delete account titles in a modal dialog. The dialog
 * supplies captions, columns and a delete action to the shared code-table editor, while
 * TitleFields puts two input fields into the editor's panel and serves as its hooks. Rows flow
 * from the database through readCodes into m_titles; fillFields copies one of them into m_edit and
 * the widgets, and storeFields combines m_edit with the widgets' contents and saves it. The
 * columns and hooks are set up before the first readList.
 */
#include "office/ui/uGaejung.h"

#include "office/AccountTitles.h"
#include "store/uDm.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kNameLength = 50; // TB_GAEJUNG.GJNAME

// The order of the values must match the columns given to setColumns: GJIDNO, GJNAME, GJGUBUN.
QVariantList rowOf(const AccountTitle &t)
{
    return {t.id, t.name, t.kind};
}

} // namespace

class TFrmGaejung::TitleFields : public CodeTableHooks
{
public:
    TitleFields(TDm &dm, CodeTableEditor &editor) : m_dm(dm)
    {
        QGroupBox *panel = editor.panel();
        edtName = new QLineEdit(panel);
        edtName->setObjectName(u"edtName"_s);
        edtName->setMaxLength(kNameLength);
        cmbGubun = new QComboBox(panel);
        cmbGubun->setObjectName(u"cmbGubun"_s);
        cmbGubun->addItems({AccountTitle::kIncome(), AccountTitle::kExpense()});

        QFormLayout *form = editor.form();
        form->addRow(u"계정명"_s, edtName);
        form->addRow(u"구분"_s, cmbGubun);
        editor.setFieldOrder({edtName, cmbGubun});
        editor.setHooks(*this);
    }

    QList<QVariantList> readCodes() override
    {
        // The titles are kept as well as returned, because fillFields looks the chosen one up here
        // by id without asking the database again.
        m_titles = AccountTitles(m_dm.Database()).list();
        QList<QVariantList> rows;
        for (const AccountTitle &t : std::as_const(m_titles))
            rows.append(rowOf(t));
        return rows;
    }

    void fillFields(int id) override
    {
        // A new title is an expense until the operator says otherwise.
        m_edit = AccountTitle{0, QString(), AccountTitle::kExpense()};
        // Id 0, or an id that is not in the list as last read, matches nothing and leaves the
        // blank expense title in place.
        for (const AccountTitle &t : std::as_const(m_titles))
            if (id != 0 && t.id == id)
                m_edit = t;
        edtName->setText(m_edit.name);
        const int kind = cmbGubun->findText(m_edit.kind);
        // findText gives -1 for a kind that is neither of the two choices; the box then shows the
        // expense kind, and saving writes that, since storeFields takes the kind from the box.
        cmbGubun->setCurrentIndex(kind >= 0 ? kind : cmbGubun->findText(AccountTitle::kExpense()));
    }

    // Uses m_edit as fillFields left it, so for a new title the row is id 0, an empty name and the
    // expense kind, whatever has been typed since.
    QVariantList newCodeRow() override { return rowOf(m_edit); }

    bool checkFields() override { return true; }

    int storeFields(int id) override
    {
        // Works on a copy, so m_edit keeps the values as read even when the save throws.
        AccountTitle title = m_edit;
        title.id = id;
        title.name = edtName->text();
        title.kind = cmbGubun->currentText();
        return AccountTitles(m_dm.Database()).save(m_dm.LogInInfo(), title);
    }

    bool codeInUse(int id) override { return AccountTitles(m_dm.Database()).inUse(id); }

    void removeCode(int id) override { AccountTitles(m_dm.Database()).remove(m_dm.LogInInfo(), id); }

private:
    TDm &m_dm;
    QList<AccountTitle> m_titles;
    AccountTitle m_edit; // the title in the panel; id 0 for a new one

    QLineEdit *edtName;
    QComboBox *cmbGubun;
};

TFrmGaejung::TFrmGaejung(TDm &dm, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(u"계정 만들기"_s);
    setModal(true);

    m_editor = new CodeTableEditor(dm,
                                   {.panelTitle = u"계정 추가 / 수정"_s,
                                    .inUseWarning = u"사용중인 계정은 삭제할 수 없습니다.\r\n"_s,
                                    // The question names no title; the name field below is not a column.
                                    .deleteQuestion = u"선택한 계정을 삭제 할까요?%1"_s,
                                    .storeErrorPrefix = QString(),
                                    .storeErrorIcon = Asker::Icon::Error},
                                   this);
    using Kind = GridColumn::Kind;
    m_editor->setColumns(u"grdGaejung"_s,
                         {{u"GJIDNO"_s, u"계정코드"_s, Kind::Integer, 70},
                          {u"GJNAME"_s, u"계정명"_s, Kind::Text, 180},
                          {u"GJGUBUN"_s, u"구분"_s, Kind::Text, 60}},
                         u"GJIDNO"_s, QString(), u"TFrmGaejung"_s);
    connect(m_editor, &CodeTableEditor::closeRequested, this, &TFrmGaejung::reject);
    // The constructor of TitleFields registers itself with the editor, so this has to come before
    // readList, which needs the hooks to get its rows.
    m_fields = std::make_unique<TitleFields>(dm, *m_editor);

    auto *remove = new QAction(u"계정 삭제"_s, this);
    remove->setObjectName(u"actDelete"_s);
    connect(remove, &QAction::triggered, m_editor, &CodeTableEditor::btnDeleteClick);
    m_editor->grid()->addContextAction(remove);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_editor);
    resize(620, 420);

    m_editor->readList();
}

TFrmGaejung::~TFrmGaejung() = default;

// Esc and the window's close button end here too, as QDialog routes both through reject; the
// editor's own close request is connected to it as well.
void TFrmGaejung::reject()
{
    m_editor->btnCancelClick();
    QDialog::reject();
}
