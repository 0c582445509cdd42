/*
 * Shows the employees in a child window and lets a shared CodeTableEditor run the list and its
 * buttons. The editor knows nothing of employees itself: it calls EmployeeCodes, which reads and
 * removes through Employees and opens TFrmEmployeeInput for adding and changing. The constructor
 * sets the columns and hooks first and reads the list last. On closing, the destructor posts a
 * message to the main window.
 */
#include "office/ui/uEmployee.h"

#include "controls/ui/MainMessage.h"
#include "office/Employees.h"
#include "office/ui/uEmployeeInput.h"
#include "store/uDm.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kPlacementSection = u"FrmEmployee"_s;

using Kind = GridColumn::Kind;

// The field names serve twice: they bind the grid's columns, and readCodes picks these same fields
// from the employee list.
QList<GridColumn> employeeColumns()
{
    GridColumn retired{u"EMPRETIRED"_s, u"퇴직"_s, Kind::Check, 40};
    // The check box in the list only displays; the value is changed in the employee dialog.
    retired.readOnly = true;
    return {{u"EMPIDNO"_s, u"일련번호"_s, Kind::Integer, 70},
            {u"EMPNAME"_s, u"성명"_s, Kind::Text, 100},
            {u"EMPTEL"_s, u"전화번호"_s, Kind::Text, 110},
            {u"EMPHP"_s, u"이동전화"_s, Kind::Text, 110},
            {u"EMPJUSO"_s, u"주소"_s, Kind::Text, 220},
            {u"EMPWTYPE"_s, u"고용형태"_s, Kind::Text, 70},
            {u"EMPPAY"_s, u"시급"_s, Kind::Money, 90},
            retired,
            {u"EMPSDATE"_s, u"입사일"_s, Kind::Date, 90},
            {u"EMPEDATE"_s, u"퇴사일"_s, Kind::Date, 90}};
}

} // namespace

// The hooks that tie the editor to the employee table. They keep references to the database module
// and the window, so they must not be used after either is gone.
class TFrmEmployee::EmployeeCodes : public DialogCodeTableHooks
{
public:
    EmployeeCodes(TDm &dm, TFrmEmployee &window) : m_dm(dm), m_window(window) {}

    QList<QVariantList> readCodes() override
    {
        // Fields are picked in the order of the grid's columns, so each value lands under its own
        // caption and a new column needs no change here.
        QStringList fields;
        for (const GridColumn &c : m_window.grid()->columns())
            fields << c.field;
        return Employees(m_dm.Database()).list().pick(fields);
    }

    // Nothing refuses a delete: the employee's time records go with it.
    void removeCode(int id) override { Employees(m_dm.Database()).remove(m_dm.LogInInfo(), id); }

    // Returns nothing when the dialog was cancelled, 0 when the employee no longer exists, and
    // otherwise the id that was stored.
    std::optional<int> editInDialog(int id) override
    {
        EmployeeRecord record;
        // An id of 0 or less skips the load and leaves the record at its defaults, which opens the
        // dialog for a new employee.
        if (id > 0) {
            const std::optional<EmployeeRecord> found = Employees(m_dm.Database()).load(id);
            if (!found)
                return 0; // gone meanwhile: the list is read again
            record = *found;
        }
        TFrmEmployeeInput dialog(m_dm, record, &m_window);
        // A runner set through setDialogRunner takes the place of exec; its result is judged the
        // same way, so it must return QDialog::Accepted for a stored record.
        const int result = m_window.m_runDialog ? m_window.m_runDialog(dialog) : dialog.exec();
        if (result != QDialog::Accepted)
            return std::nullopt;
        return dialog.storedId();
    }

private:
    TDm &m_dm;
    TFrmEmployee &m_window;
};

TFrmEmployee::TFrmEmployee(TDm &dm, QObject *mainWindow, QWidget *parent)
    : ChildWindow(parent), m_mainWindow(mainWindow)
{
    setWindowTitle(u"사원 정보 관리"_s);
    keepPlacement(dm.paths().iniFile(), kPlacementSection);

    m_editor = new CodeTableEditor(dm,
                                   {.panelTitle = QString(),
                                    .inUseWarning = QString(),
                                    .deleteQuestion = u"선택한 사원을 삭제할까요?\r\r근태 기록도 삭제됩니다."_s,
                                    .storeErrorPrefix = QString(),
                                    .errorTitle = u"오류 알림"_s},
                                   {.editInDialog = true,
                                    .refuseDeleteBelowLevel1 = true,
                                    .keepRowAfterDelete = true,
                                    .buttonsOnTop = true},
                                   this);
    m_editor->setColumns(u"grdEmployee"_s, employeeColumns(), u"EMPIDNO"_s, u"EMPNAME"_s, u"TFrmEmployee"_s);
    m_codes = std::make_unique<EmployeeCodes>(dm, *this);
    m_editor->setHooks(*m_codes);
    connect(m_editor, &CodeTableEditor::closeRequested, this, &TFrmEmployee::closeWindow);
    // Activating a row does the same as the edit button. The row number is ignored, because the
    // editor works out itself which employee is meant.
    connect(m_editor->grid(), &DataGrid::rowActivated, m_editor, [this](int) { m_editor->btnEditClick(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_editor);
    resize(900, 500);

    // Comes last, because readCodes takes its fields from the grid's columns and the hooks must
    // already be set.
    m_editor->readList();
}

TFrmEmployee::~TFrmEmployee()
{
    // m_mainWindow is a QPointer, so it reads as null and does not dangle if the main window was
    // destroyed first.
    postMainMessage(m_mainWindow, MainMessageEvent::FocusSearch);
}
