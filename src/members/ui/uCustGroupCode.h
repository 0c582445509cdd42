#pragma once

// The member groups screen ("그룹 관리"): the list of groups with their price
// tier, discount and point rates, and an edit panel for adding and changing
// one, on the shared code-table editor. Opened modally by the navigator.

#include "controls/ui/CodeTableEditor.h"

#include <QDialog>

#include <memory>

class TDm;

class TFrmCustGroupCode : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmCustGroupCode(TDm &dm, QWidget *parent = nullptr);
    ~TFrmCustGroupCode() override;

    DataGrid *grid() const { return m_editor->grid(); }
    // The edit panel is open (a new or an existing group is being edited).
    bool isEditing() const { return m_editor->isEditing(); }

public slots:
    // Drops a pending edit before the screen closes.
    void reject() override;

private:
    // The group's fields in the edit panel, and how they are read and stored.
    class GroupFields;
    std::unique_ptr<GroupFields> m_fields;
    CodeTableEditor *m_editor;
};
