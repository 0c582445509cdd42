#pragma once

// The member search ("검색"): finds active members by name, telephone,
// workplace or car number and gives the chosen one to whoever opened it.

#include "members/MemberSearch.h"

#include <QDialog>
#include <QString>

#include <functional>

class DataGrid;
class QComboBox;
class QLineEdit;
class QPushButton;
class TDm;

class TFrmFindCustomer : public QDialog
{
    Q_OBJECT

public:
    // Runs a modal dialog and gives its result; QDialog::exec() when empty.
    using DialogRunner = std::function<int(QDialog &)>;

    // The search field last used is restored from pomispt.ini [FINDCUST] INDX.
    explicit TFrmFindCustomer(TDm &dm, QWidget *parent = nullptr);
    ~TFrmFindCustomer() override;

    // Opens the search modally, the text preset as a telephone search when it
    // is not empty. The chosen member id, 0 when none was chosen.
    static int findMember(TDm &dm, const QString &text, QWidget *owner, const DialogRunner &run = {});

    // The search box and the search field. When the screen is shown with the
    // field "전화" and a text, the search runs at once.
    void setSearchText(const QString &text);
    QString searchText() const;
    void setSearchKind(MemberSearchKind kind);
    MemberSearchKind searchKind() const;
    // Puts the text into the search box and chooses the field "전화".
    void presetTelephone(const QString &text);

    // The member of the current row, valid after the screen closed with OK.
    int CustomerId() const { return m_customerId; }
    QString CustomerName() const { return m_customerName; }

    // "검색" (also Enter in the search box). The first screenful of members
    // is shown at once, the rest read right after it (readRest) while the
    // current row stays.
    void btnSearchClick();
    // The rows a search shows before the rest are read.
    static constexpr int kFirstRows = 60;

    DataGrid *grid() const { return m_grid; }
    QLineEdit *searchEdit() const { return m_edit; }
    QComboBox *kindBox() const { return m_kind; }

public slots:
    void done(int result) override;
    // Escape, "닫기" or the window's close box: no result, and the main window
    // gets its search box back, empty.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void chooseRow();
    void showRows(const QList<MemberSearchRow> &rows);
    void readRest(int search, MemberSearchKind kind, const QString &text);

    TDm &m_dm;
    QComboBox *m_kind = nullptr;
    QLineEdit *m_edit = nullptr;
    QPushButton *m_search = nullptr;
    QPushButton *m_close = nullptr;
    DataGrid *m_grid = nullptr;
    int m_customerId = 0;
    QString m_customerName;
    int m_searches = 0; // the rest of an older search is not shown
};
