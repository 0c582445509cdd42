// pomispt: the desk program.

#include "controls/ui/MainMessage.h"
#include "shell/ui/AppStart.h"
#include "shell/ui/BackupScreens.h"
#include "shell/ui/DeviceScreens.h"
#include "shell/ui/GoodsScreens.h"
#include "shell/ui/ImportScreens.h"
#include "shell/ui/LockerScreens.h"
#include "shell/ui/MemberScreens.h"
#include "shell/ui/MessageAsker.h"
#include "shell/ui/OfficeScreens.h"
#include "shell/ui/ProgramScreens.h"
#include "shell/ui/ReportScreens.h"
#include "shell/ui/ShellScreens.h"
#include "shell/ui/SingleInstance.h"
#include "shell/ui/StartupLog.h"
#include "shell/ui/uMain.h"
#include "shell/ui/uMyMenu.h"
#include "shell/ui/uSplash.h"
#include "store/uDm.h"
#include "store/ui/uServerInfo.h"

#include <QApplication>
#include <QMdiArea>
#include <QScreen>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A look at the screens for the start-up check (scripts/smoke-run.sh): the
// operations named in POMI_SMOKE_SCREENS ("GoodsCode,Account") open one after
// another, each alone in the window area, and every one is announced on
// stderr once it is on the screen, for a screenshot.
void openSmokeScreens(TMyMenu &nav, QStringList names)
{
    if (names.isEmpty())
        return;
    QTimer::singleShot(2000, &nav, [&nav, names]() mutable {
        nav.mdiArea()->closeAllSubWindows();
        const QString name = names.takeFirst();
        for (int op = 0; op <= int(kLastMenuOp); ++op) {
            if (menuOpName(MenuOp(op)) == name)
                nav.open(MenuOp(op));
        }
        QTimer::singleShot(1000, &nav, [name] { qInfo("smoke-screen: %s", qPrintable(name)); });
        openSmokeScreens(nav, names);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    beforeApplication();
    QApplication app(argc, argv);
    prepareApplication(app, u"pomispt"_s);

    MessageAsker asker;
    SystemClock clock;

    // One instance per user: a second start brings the first to the front.
    // Checked before the database is opened, which the first instance holds.
    SingleInstance instance(SingleInstance::defaultKey());
    if (!instance.acquire()) {
        asker.warning(u"알림"_s, u"이미 실행중입니다.\r\n프로그램을 종료합니다."_s);
        return 0;
    }

    int exitCode = 0;
    {
        auto splash = showSplash(QCoreApplication::applicationDirPath());
        // A question or a message of the start-up (the first start's mode, a
        // database error) would open under the splash, which stays on top.
        asker.setBeforeFirstMessage([&splash] { splash.reset(); });
        bool ending = false;
        TDm::Hooks hooks;
        hooks.terminate = [&ending] {
            ending = true;
            // While the program runs (a lost connection), leave the message loop.
            QTimer::singleShot(0, [] { QCoreApplication::exit(1); });
        };
        hooks.showServerSettings = [&splash](TDm &dm) {
            splash.reset();
            TFrmServerInfo settings(dm);
            settings.exec();
        };
        TDm dm(AppPaths(QCoreApplication::applicationDirPath()), asker, clock, hooks);
        const bool connected = dm.DataModuleCreate();
        if (ending) {
            fb::shutdownClient();
            return 1;
        }

        TFrmMain main(dm);
        asker.setParent(&main);
        wireShellScreens(main.navigator(), dm);
        wireDeviceScreens(main.navigator(), dm);
        wireMemberScreens(main.navigator(), dm, &main);
        wireProgramScreens(main.navigator(), dm, &main);
        wireLockerScreens(main.navigator(), dm);
        wireGoodsScreens(main.navigator(), dm);
        wireReportScreens(main.navigator(), dm);
        wireOfficeScreens(main.navigator(), dm);
        wireBackupScreens(main.navigator(), dm);
        wireImportScreens(main.navigator(), dm);
        QObject::connect(&instance, &SingleInstance::activationRequested, &main, [&main] {
            main.showMaximized();
            main.raise();
            main.activateWindow();
        });
        // Closed at once: finish() would wait up to a second for the main
        // window, which is shown only after the login.
        splash.reset();
        asker.setBeforeFirstMessage(nullptr);
        if (!main.startUp(connected)) {
            fb::shutdownClient();
            return 0;
        }
        // Without a window manager (a kiosk X session) maximising does nothing:
        // take the screen's size first.
        if (const QScreen *screen = main.screen())
            main.setGeometry(screen->availableGeometry());
        StartupLog::watchMainWindow(&main); // POMI_STARTUP_LOG: the start-up figures
        main.showMaximized();
        postMainMessage(&main, MainMessageEvent::OpenNews);
        openSmokeScreens(main.navigator(), qEnvironmentVariable("POMI_SMOKE_SCREENS").split(u',', Qt::SkipEmptyParts));
        if (qEnvironmentVariableIsSet("POMI_SMOKE_SECONDS")) {
            // A start-up check: stay up for the given seconds, then close as the operator would.
            QTimer::singleShot(qEnvironmentVariableIntValue("POMI_SMOKE_SECONDS") * 1000, &main, &QWidget::close);
        }
        exitCode = QApplication::exec();
    }
    fb::shutdownClient();
    return exitCode;
}
