#pragma once

// "회원 가져오기": members with their programs and balances from a workbook
// or a CSV file. The operator chooses the file, sees its columns matched to
// the member fields (and changes a match in the grid; the matches are kept in
// pomispt.ini), sees every row's problems and where the groups the database
// lacks go, and stores the good rows in one transaction with a progress bar
// and a cancel that stores nothing (shell/MemberImport.h).

#include "shell/MemberImport.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class TDm;

class TFrmMemberImport : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmMemberImport(TDm &dm, QWidget *parent = nullptr);

    // Asks for the file to read; an empty path chooses none. Tests replace it.
    using FileChooser = std::function<QString(QWidget *parent)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // Reads the file, matches its columns and checks its rows.
    void loadFile(const QString &path);

    void btnOpenClick();
    // Reads the same file again, after the operator fixed it.
    void btnReloadClick();
    void btnImportClick();
    void btnCancelClick();
    // Esc or the window's close while the rows are stored cancels the import.
    void reject() override;

private:
    void fillMapping();
    QList<ImportField> mapping() const;
    void keepMapping() const;
    void checkRows();
    void fillGroups();
    GroupChoices groupChoices() const;
    bool showProgress(int done, int total);

    TDm &m_dm;
    FileChooser m_chooseFile;
    QString m_path;
    ImportSheet m_sheet;
    std::optional<ImportPreview> m_preview;
    bool m_cancelled = false;
    bool m_storing = false;

    QLineEdit *m_fileName;
    QLabel *m_encoding;
    QTableWidget *m_mappingGrid;
    QTableWidget *m_groupGrid;
    QPlainTextEdit *m_report;
    QProgressBar *m_progress;
    QPushButton *m_btnOpen;
    QPushButton *m_btnReload;
    QPushButton *m_btnImport;
    QPushButton *m_btnCancel;
    QPushButton *m_btnClose;
};
