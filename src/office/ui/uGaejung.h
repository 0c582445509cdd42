#pragma once

// The account titles of the cash book ("계정 만들기"): the titles with their
// kind ("수입" or "지출") and an edit panel for adding and changing one, on
// the shared code-table editor. A title that an entry uses is not deleted.
// Opened modally by the cash book.

#include "controls/ui/CodeTableEditor.h"

#include <QDialog>

#include <memory>

class TDm;

class TFrmGaejung : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmGaejung(TDm &dm, QWidget *parent = nullptr);
    ~TFrmGaejung() override;

    DataGrid *grid() const { return m_editor->grid(); }
    bool isEditing() const { return m_editor->isEditing(); }

public slots:
    // Drops a pending edit before the dialog closes.
    void reject() override;

private:
    // The title's fields in the edit panel, and how they are read and stored.
    class TitleFields;
    std::unique_ptr<TitleFields> m_fields;
    CodeTableEditor *m_editor;
};
