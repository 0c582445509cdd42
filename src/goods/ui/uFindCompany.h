#pragma once

// "거래처 선택": the suppliers by name; double click or Enter on one chooses
// it, Escape or "취소" closes without a choice.

#include <QDialog>

class DataGrid;
class QPushButton;
class TDm;

class TFrmFindCompany : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmFindCompany(TDm &dm, QWidget *parent = nullptr);

    // Reads the suppliers; false (the error shown, the list empty) when the
    // database could not be read.
    bool load();
    // The supplier chosen; 0 when none was.
    int chosenId() const { return m_chosenId; }
    DataGrid *grid() const { return m_grid; }

private:
    void chooseRow(int row);

    TDm &m_dm;
    DataGrid *m_grid = nullptr;
    QPushButton *m_btnCancel = nullptr;
    int m_chosenId = 0;
};
