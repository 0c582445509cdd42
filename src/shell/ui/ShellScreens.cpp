/*
 * Gives the navigator the functions that build the shell's dialogs, so that a dialog is created
 * only when its function is called. The functions keep references to dm and nav, which must
 * therefore live as long as the wiring is used.
 */
#include "shell/ui/ShellScreens.h"

#include "shell/ui/uAbout.h"
#include "shell/ui/uLogIn.h"
#include "shell/ui/uMyMenu.h"
#include "shell/ui/uUrlDownLoad.h"
#include "shell/ui/uUserInfo.h"
#include "shell/ui/uUserList.h"
#include "store/uDm.h"

#include <QLabel>
#include <QMdiArea>

using namespace Qt::StringLiterals;

void wireShellScreens(TMyMenu &nav, TDm &dm)
{
    nav.wireModal(MenuOp::Login, [&dm](QWidget *owner) { return std::make_unique<TFrmLogIn>(dm, owner); });
    nav.wireModal(MenuOp::UserList, [&dm](QWidget *owner) { return std::make_unique<TFrmUserList>(dm, owner); });
    nav.wireModal(MenuOp::About, [&dm](QWidget *owner) { return std::make_unique<TFrmAbout>(dm, owner); });
    nav.wireModal(MenuOp::UserInfo, [&dm](QWidget *owner) -> std::unique_ptr<QDialog> {
        // A database error raised while the dialog is being constructed is shown here, and a null
        // pointer goes back in place of a dialog.
        try {
            return std::make_unique<TFrmUserInfo>(dm, owner);
        } catch (const fb::Error &e) {
            dm.ShowError(e, u"오류 메세지"_s);
            return nullptr;
        }
    });
    nav.wireDownload([&dm, &nav](const QString &url, const QString &target, const QString &explanation,
                                 bool programFile) {
        // The dialog lives on the stack: its fields are filled before runDialog, and nothing may
        // keep a pointer to it afterwards.
        TFrmUrlDownLoad dialog(dm, nav.mdiArea()->window());
        dialog.wwwURL = url;
        dialog.TargetFileName = target;
        dialog.dspExplain->setText(explanation);
        dialog.setProgramFile(programFile);
        nav.runDialog(dialog);
    });
}
