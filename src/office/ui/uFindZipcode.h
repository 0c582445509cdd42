#pragma once

// The address search "우편번호 검색": page 0 "공공 데이터 검색" asks the
// public road-name address service (50 matches a page, "다음 >" appends the
// next page; "등록" keeps the current match as a favourite), page 1
// "즐겨찾기 주소" lists the favourites. A double click or Enter on a row
// closes the dialog with OK; the caller then reads the chosen address.
//
// The request runs in the background: the dialog stays usable, shows the busy
// cursor while it waits, and every failure (a missing setting, no network, a
// time-out, an HTTP error, an answer that cannot be read) is told in the error
// panel under the list.

#include "office/AddressSearch.h"

#include <QDialog>
#include <QList>

#include <optional>

class DataGrid;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TDm;

class TFrmFindZipcode : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmFindZipcode(TDm &dm, QWidget *parent = nullptr);
    ~TFrmFindZipcode() override;

    // The service to ask instead of [Address] of install.conf.
    void setService(const AddressService &service) { m_service = service; }
    AddressFetch *fetch() const { return m_fetch; }

    // The page shown: 0 search, 1 favourites.
    int pageShown() const;
    // The chosen address: from a search match its postcode and the road-name
    // address split at the first "(", from a favourite its three columns.
    QString chosenZipcode() const;
    QString chosenLine1() const;
    QString chosenLine2() const;

    bool isWaiting() const { return m_waiting; }

    int ftotalCount = 0;
    int ftotalpage = 0;
    int fcurrentpage = 0;

    QTabWidget *PgMenu;
    QLineEdit *edtSearch;
    QPushButton *btnSearch;
    QPushButton *btnNext;
    QPushButton *btnAdd;
    QPushButton *btnJusorok;
    QLabel *lblCount;
    QLabel *lblPage;
    QWidget *pnlError;
    QPlainTextEdit *memError;
    DataGrid *grdSearch;
    DataGrid *grdFavourite;

public slots:
    void btnSearchClick();
    void btnNextClick();
    void btnAddClick();
    void btnJusorokClick();
    void done(int result) override;

signals:
    // A request ended (rows listed, the service's message or a failure shown).
    void answered();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void request(int page);
    void answerArrived(const AddressAnswer &answer);
    void showError(const QString &text);
    void keepLastNumbers();
    void setWaiting(bool on);
    void closeResults();
    void openFavourites();
    void pageChanged(int page);
    void chooseRow();
    void restoreLayout(DataGrid *grid, const QString &section) const;
    void saveLayout() const;
    QString iniFile() const;

    TDm &m_dm;
    AddressFetch *m_fetch;
    std::optional<AddressService> m_service;
    QList<AddressRow> m_results;
    bool m_resultsOpen = false;
    bool m_favouritesOpen = false;
    bool m_waiting = false;
    bool m_placed = false;
    // The numbers and "다음 >" before the running request, kept when it fails.
    int m_lastCount = 0;
    int m_lastPages = 0;
    int m_lastPage = 0;
    bool m_lastNext = false;
};
