#include "shell/ui/BackupScreens.h"

#include "backup/ui/uBackup.h"
#include "backup/ui/uFtpSetup.h"
#include "backup/ui/uLocalBakup.h"
#include "backup/ui/uRestore.h"
#include "shell/ui/uMyMenu.h"

#include <QDialog>

void wireBackupScreens(TMyMenu &nav, TDm &dm)
{
    const auto ftpAccount = [&nav, &dm](QWidget *parent) {
        TFrmFtpSetup dialog(dm, parent);
        nav.runDialog(dialog);
    };
    nav.wireModal(MenuOp::LocalBackup, [&dm, ftpAccount](QWidget *owner) -> std::unique_ptr<QDialog> {
        auto dialog = std::make_unique<TFrmLocalBakup>(dm, owner);
        dialog->setFtpAccountDialog(ftpAccount);
        return dialog;
    });
    nav.wireModal(MenuOp::Backup, [&dm, ftpAccount](QWidget *owner) -> std::unique_ptr<QDialog> {
        auto dialog = std::make_unique<TFrmBackup>(dm, owner);
        dialog->setFtpAccountDialog(ftpAccount);
        return dialog;
    });
    nav.wireModal(MenuOp::Restore, [&dm](QWidget *owner) -> std::unique_ptr<QDialog> {
        return std::make_unique<TFrmRestore>(dm, owner);
    });
}
