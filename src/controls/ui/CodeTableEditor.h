#pragma once

// The screen part every code table shares (member groups, program codes,
// locker kinds, goods, account titles, employees, favourite addresses): the
// list in the one grid, the buttons "추가", "수정", "삭제", "새로고침", "닫기",
// and an edit panel of typed fields with "적용" and "취소".
//
// The flow: "추가" opens the panel on a new code (shown as a row without an id
// at the end of the list), "수정" on the current one; while the panel is open
// the list and its buttons are disabled. Enter moves to the next field (from
// the last one to "적용"), Down and Up to the next and the previous field,
// also out of spin boxes and lists whose arrows would otherwise step the
// value. "적용" checks the fields, stores the code and reads the list again
// with the stored code current; "취소" and closing the screen drop the edit.
// "삭제" refuses a code in use ("retire it instead"), asks, and deletes.
//
// The screen of one table builds its fields into panel() and form(), names
// their order with setFieldOrder(), and implements CodeTableHooks:
//
//   m_editor = new CodeTableEditor(dm, texts, this);
//   m_editor->setColumns(u"grdGroup"_s, columns, u"CUSTGROUPIDNO"_s, u"CUSTGROUPNAME"_s, u"TFrmCustGroupCode"_s);
//   m_fields = std::make_unique<GroupFields>(dm, *m_editor); // builds its fields into panel() and form(),
//                                                            // calls setHooks(*this) and setFieldOrder()
//   m_editor->readList();
//
// See members/ui/uCustGroupCode.cpp for a whole screen.
//
// A table whose codes have more fields than a panel holds edits them in a
// dialog of its own instead (Options::editInDialog, CodeTableHooks::editInDialog):
// "추가" and "수정" run the dialog, which stores the code itself, and the list is
// read again with the stored code current (office/ui/uEmployee.cpp).

#include "controls/ui/DataGrid.h"
#include "controls/ui/FieldKeys.h"
#include "store/Asker.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

class QFormLayout;
class QGroupBox;
class QPushButton;
class TDm;

// What the screen of one code table plugs into the editor. The calls that
// touch the database throw fb::Error; a store or delete that the operator's
// level does not allow throws NoRightError. The editor reports either.
class CodeTableHooks
{
public:
    virtual ~CodeTableHooks() = default;

    // Reads the codes again and returns one grid row per code, in the order of
    // the grid's columns, the id in the id column.
    virtual QList<QVariantList> readCodes() = 0;
    // Fills the panel's fields with the stored code of the id, or with a new
    // code for id 0.
    virtual void fillFields(int id) = 0;
    // The grid row that stands for the new code while it is edited; the editor
    // leaves its id cell empty.
    virtual QVariantList newCodeRow() = 0;
    // Checks the fields before a store: shows the warning, puts the focus into
    // the field and returns false when the code cannot be stored.
    virtual bool checkFields() = 0;
    // Stores the code of the fields (id 0: a new one) and returns its id.
    virtual int storeFields(int id) = 0;
    // True when members or documents refer to the code.
    virtual bool codeInUse(int id) = 0;
    // Why the code in use cannot be deleted, for a table with more than one
    // reason (asked right after codeInUse() said true); empty text gives the
    // table's inUseWarning.
    virtual QString inUseWarning(int id) { Q_UNUSED(id); return {}; }
    virtual void removeCode(int id) = 0;
    // Options::editInDialog: runs the table's dialog on the code of the id (0:
    // a new one). Returns the id to make current after reading the list again,
    // or nothing when the dialog changed nothing.
    virtual std::optional<int> editInDialog(int id) { Q_UNUSED(id); return std::nullopt; }
};

// The hooks of a table edited in a dialog of its own (Options::editInDialog):
// the panel's hooks go unused, and nothing refers to a code unless the table
// says otherwise.
class DialogCodeTableHooks : public CodeTableHooks
{
public:
    void fillFields(int) override {}
    QVariantList newCodeRow() override { return {}; }
    bool checkFields() override { return false; }
    int storeFields(int id) override { return id; }
    bool codeInUse(int) override { return false; }
    std::optional<int> editInDialog(int id) override = 0;
};

class CodeTableEditor : public QWidget
{
    Q_OBJECT

public:
    // The texts of one table.
    struct Texts
    {
        QString panelTitle;      // the edit panel's caption
        QString inUseWarning;    // instead of deleting a code in use
        QString deleteQuestion;  // "%1" stands for the code's name
        QString storeErrorPrefix; // before the database's text when a store fails
        Asker::Icon storeErrorIcon = Asker::Icon::Error;
        QString errorTitle = QStringLiteral("오류 메세지"); // of every database error
        QString deleteTitle = QStringLiteral("삭제 확인");  // of the delete question
    };

    // How a table differs from the usual flow; the defaults are the usual one.
    struct Options
    {
        // "추가" and "수정" run CodeTableHooks::editInDialog; the panel stays hidden.
        bool editInDialog = false;
        // Below level 1 "삭제" says "권한이 없습니다." before asking anything.
        bool refuseDeleteBelowLevel1 = false;
        // After a delete the row at the deleted one's position becomes current
        // (the last row when it was the last), instead of the first.
        bool keepRowAfterDelete = false;
        // The buttons stand above the list, "닫기" first or last.
        bool buttonsOnTop = false;
        bool closeFirst = false;
    };

    CodeTableEditor(TDm &dm, Texts texts, QWidget *parent);
    CodeTableEditor(TDm &dm, Texts texts, Options options, QWidget *parent);

    // The table's side of the editor; set once, before the list is read.
    void setHooks(CodeTableHooks &hooks) { m_hooks = &hooks; }

    // The grid's object name, columns, the fields of the id and of the name
    // (for the delete question), and the section of its stored layout.
    void setColumns(const QString &gridName, const QList<GridColumn> &columns, const QString &idField,
                    const QString &nameField, const QString &layoutSection);
    // The order in which Enter, Down and Up visit the panel's fields.
    void setFieldOrder(const QList<QWidget *> &fields);

    DataGrid *grid() const { return grdCodes; }
    QGroupBox *panel() const { return pnlEdit; }
    // The panel's form; the screen adds its fields here.
    QFormLayout *form() const { return m_form; }

    // The edit panel is open (a new or an existing code is being edited).
    bool isEditing() const { return m_editing; }
    // The id of the current row; 0 when there is none or it is the new code.
    int currentId() const;

    // Re-reads the codes and makes the one with the id current (or the first).
    void readList(int currentId = -1);

signals:
    // "닫기": the screen closes itself (a dialog rejects, a child window closes).
    void closeRequested();

public slots:
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnRefreshClick();
    void btnCloseClick();
    void btnApplyClick();
    void btnCancelClick();

private:
    // Shows the codes read last, and the new code's row while one is added.
    void showRows(int currentId);
    void openPanel(int id);
    void editInDialog(int id);
    void setEditing(bool editing);

    TDm &m_dm;
    CodeTableHooks *m_hooks = nullptr;
    Texts m_texts;
    Options m_options;
    QString m_idField;
    QString m_nameField;
    QList<QVariantList> m_rows; // the codes read last
    int m_editId = 0;           // the code in the panel; 0 for a new one
    bool m_editing = false;
    FieldKeys *m_keys;                      // the panel's fields in the order Enter and the arrows follow

    DataGrid *grdCodes;
    QPushButton *btnAdd;
    QPushButton *btnEdit;
    QPushButton *btnDelete;
    QPushButton *btnRefresh;
    QPushButton *btnClose;
    QGroupBox *pnlEdit;
    QFormLayout *m_form;
    QPushButton *btnApply;
    QPushButton *btnCancel;
};
