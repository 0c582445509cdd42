#pragma once

// The goods screen ("상품코드 관리"): every goods item with its barcode,
// purchase price and three sale prices, and an edit panel for adding and
// changing one, on the shared code-table editor. A barcode scanner typing
// into the list finds the goods item with the scanned barcode, or starts a
// new one that carries it. A child window of the main window that exists once.

#include "controls/ui/ChildWindow.h"
#include "controls/ui/CodeTableEditor.h"

#include <memory>

class TDm;

class TFrmGoodsCode : public ChildWindow
{
    Q_OBJECT

public:
    explicit TFrmGoodsCode(TDm &dm, QWidget *parent = nullptr);
    ~TFrmGoodsCode() override;

    DataGrid *grid() const { return m_editor->grid(); }
    // The edit panel is open (a new or an existing goods item is being edited).
    bool isEditing() const { return m_editor->isEditing(); }
    // What the scanner has typed into the list since the last Enter.
    QString scanBuffer() const { return m_scan; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Enter after a scan: the goods item with the barcode, or a new one with it.
    void finishScan();

    // The goods item's fields in the edit panel, and how they are read and stored.
    class GoodsFields;
    TDm &m_dm;
    std::unique_ptr<GoodsFields> m_fields;
    CodeTableEditor *m_editor;
    QString m_scan;
};
