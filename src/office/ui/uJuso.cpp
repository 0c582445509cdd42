/*
 * Shows the favourite addresses in a child window and lets the operator change them through a
 * separate input dialog. The window sets up the shared code-table editor; AddressCodes is its link
 * to the database and to TFrmJusoInput, and reaches back into the window for the grid and the
 * dialog runner. The hooks must be set before the first readList. Closing goes through
 * closeWindow, and the destructor tells the main window to focus its search box.
 */
#include "office/ui/uJuso.h"

#include "controls/ui/MainMessage.h"
#include "office/Favourites.h"
#include "office/ui/uJusoInput.h"
#include "store/uDm.h"

#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kPlacementSection = u"FrmJuso"_s;

} // namespace

class TFrmJuso::AddressCodes : public DialogCodeTableHooks
{
public:
    AddressCodes(TDm &dm, TFrmJuso &window) : m_dm(dm), m_window(window) {}

    QList<QVariantList> readCodes() override
    {
        QList<QVariantList> rows;
        // The values follow the column order given to setColumns; editInDialog later reads them
        // back from the grid by column name.
        for (const FavouriteAddress &f : Favourites(m_dm.Database()).list())
            rows.append({f.num, f.zipcode, f.juso1, f.juso2});
        return rows;
    }

    void removeCode(int id) override { Favourites(m_dm.Database()).remove(id); }

    // Takes the address from the grid row whose NUM matches, not from the database. With num 0 the
    // loop never runs and the dialog starts from a default address, which makes a new row. Returns
    // nothing when the dialog is not accepted.
    std::optional<int> editInDialog(int num) override
    {
        FavouriteAddress address;
        const DataGrid *grid = m_window.grid();
        for (int row = 0; num > 0 && row < grid->rowCount(); ++row)
            if (grid->value(row, u"NUM"_s).toInt() == num)
                address = {num, grid->value(row, u"ZIPCODE"_s).toString(), grid->value(row, u"JUSO1"_s).toString(),
                           grid->value(row, u"JUSO2"_s).toString()};
        TFrmJusoInput dialog(m_dm, address, &m_window);
        const int result = m_window.m_runDialog ? m_window.m_runDialog(dialog) : dialog.exec();
        if (result != QDialog::Accepted)
            return std::nullopt;
        // For a new row this is the NUM drawn while saving, so it differs from the 0 passed in.
        return dialog.storedNum();
    }

private:
    TDm &m_dm;
    TFrmJuso &m_window;
};

TFrmJuso::TFrmJuso(TDm &dm, QObject *mainWindow, QWidget *parent) : ChildWindow(parent), m_mainWindow(mainWindow)
{
    setWindowTitle(u"자주 사용하는 주소"_s);
    keepPlacement(dm.paths().iniFile(), kPlacementSection);

    m_editor = new CodeTableEditor(dm,
                                   {.panelTitle = QString(),
                                    .inUseWarning = QString(),
                                    .deleteQuestion = u"선택한 주소를 삭제하시겠습니까?"_s,
                                    .storeErrorPrefix = QString(),
                                    .deleteTitle = u"확인"_s},
                                   {.editInDialog = true, .keepRowAfterDelete = true, .buttonsOnTop = true, .closeFirst = true},
                                   this);
    m_editor->setColumns(u"grdJuso"_s,
                         {{u"NUM"_s, u"일련번호"_s, GridColumn::Kind::Integer, 70},
                          {u"ZIPCODE"_s, u"우편번호"_s, GridColumn::Kind::Text, 80},
                          {u"JUSO1"_s, u"주소1"_s, GridColumn::Kind::Text, 320},
                          {u"JUSO2"_s, u"주소2"_s, GridColumn::Kind::Text, 220}},
                         u"NUM"_s, u"JUSO1"_s, u"TFrmJuso"_s);
    m_codes = std::make_unique<AddressCodes>(dm, *this);
    m_editor->setHooks(*m_codes);
    connect(m_editor, &CodeTableEditor::closeRequested, this, &TFrmJuso::closeWindow);
    // Key presses go to the focused table view first, so Esc in the list is caught there by a
    // filter.
    m_editor->grid()->view()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_editor);
    resize(760, 460);

    m_editor->readList();
}

TFrmJuso::~TFrmJuso()
{
    // m_mainWindow is a QPointer, so it is null and not dangling if the main window was destroyed
    // first.
    postMainMessage(m_mainWindow, MainMessageEvent::FocusSearch);
}

bool TFrmJuso::eventFilter(QObject *watched, QEvent *event)
{
    // The event type is tested before the cast, which is valid for key events only. Returning true
    // stops the view from handling Esc as well.
    if (watched == m_editor->grid()->view() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        closeWindow();
        return true;
    }
    return ChildWindow::eventFilter(watched, event);
}
