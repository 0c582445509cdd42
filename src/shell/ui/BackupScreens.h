#pragma once

class TDm;
class TMyMenu;

// Puts the backup dialogs into the navigator: the local backup of standalone
// mode (also shown when the main window closes) and the server backup of
// shared mode, each with the FTP account dialog behind its "계정 설정", and
// the restore "자료 복원".
void wireBackupScreens(TMyMenu &nav, TDm &dm);
