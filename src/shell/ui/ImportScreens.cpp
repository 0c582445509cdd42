#include "shell/ui/ImportScreens.h"

#include "shell/ui/uMemberImport.h"
#include "shell/ui/uMyMenu.h"

void wireImportScreens(TMyMenu &nav, TDm &dm)
{
    nav.wireModal(MenuOp::MemberImport,
                  [&dm](QWidget *owner) { return std::make_unique<TFrmMemberImport>(dm, owner); });
}
