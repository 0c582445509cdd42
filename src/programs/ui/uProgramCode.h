#pragma once

// The program codes screen ("프로그램 코드 관리"): the list of programs with
// their price, length and usage limits, and an edit panel for adding and
// changing one, on the shared code-table editor. A child window of the main
// window that exists once.

#include "controls/ui/ChildWindow.h"
#include "controls/ui/CodeTableEditor.h"

#include <memory>

class TDm;

class TFrmProgramCode : public ChildWindow
{
    Q_OBJECT

public:
    explicit TFrmProgramCode(TDm &dm, QWidget *parent = nullptr);
    ~TFrmProgramCode() override;

    DataGrid *grid() const { return m_editor->grid(); }
    // The edit panel is open (a new or an existing program is being edited).
    bool isEditing() const { return m_editor->isEditing(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The program's fields in the edit panel, and how they are read and stored.
    class ProgramFields;
    std::unique_ptr<ProgramFields> m_fields;
    CodeTableEditor *m_editor;
};
