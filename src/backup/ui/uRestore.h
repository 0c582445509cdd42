#pragma once

// "자료 복원": the restore of the standalone database from a local archive
// (.zip) or a server backup (.fbk). The backup becomes a new file beside the
// live database and is checked (the engine's validation, every table read,
// the rows of each shown); only after the operator confirms does it take the
// live database's place, with the database closed meanwhile and the one
// before kept as a dated file beside it. A restore that fails at any step
// leaves the live database as it was. Modal; the navigator closes every child
// window before it opens this one. In shared mode the server's database is
// restored on the server with "pomiadmin restore".

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDm;

class TFrmRestore : public QDialog
{
    Q_OBJECT

public:
    TFrmRestore(TDm &dm, QWidget *parent = nullptr);
    ~TFrmRestore() override;

    // Asks for the backup file, starting at the given folder; empty text when
    // the operator cancels. A file dialog by default; tests give a path.
    void setFileChooser(std::function<QString(const QString &folder)> chooser) { m_chooseFile = std::move(chooser); }

private:
    void btnFileClick();
    void btnRestoreClick();
    // The password box is open only for an archive that has a password.
    void fileChanged();
    void addLog(const QString &line);

    TDm &m_dm;
    std::function<QString(const QString &)> m_chooseFile;
    QLineEdit *m_file;
    QLineEdit *m_password;
    QPlainTextEdit *m_log;
    QLabel *m_status;
    QPushButton *m_restore;
};
