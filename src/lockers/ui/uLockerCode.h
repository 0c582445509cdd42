#pragma once

// The locker kinds screen ("사물함 코드 관리"): the kinds with their deposit,
// monthly rent and number of lockers, and an edit panel for adding and
// changing one, on the shared code-table editor. Storing a new kind creates
// its lockers; the number is fixed afterwards. A child window of the main
// window that exists once.

#include "controls/ui/ChildWindow.h"
#include "controls/ui/CodeTableEditor.h"

#include <memory>

class TDm;

class TFrmLockerCode : public ChildWindow
{
    Q_OBJECT

public:
    explicit TFrmLockerCode(TDm &dm, QWidget *parent = nullptr);
    ~TFrmLockerCode() override;

    DataGrid *grid() const { return m_editor->grid(); }
    // The edit panel is open (a new or an existing kind is being edited).
    bool isEditing() const { return m_editor->isEditing(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The kind's fields in the edit panel, and how they are read and stored.
    class LockerFields;
    std::unique_ptr<LockerFields> m_fields;
    CodeTableEditor *m_editor;
};
