// PomiUtil: the maintenance utility beside the desk program.

#include "shell/ui/AppStart.h"
#include "shell/ui/MessageAsker.h"
#include "utility/ui/uMainForm.h"

#include <QApplication>
#include <QTimer>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    beforeApplication();
    QApplication app(argc, argv);
    prepareApplication(app, u"PomiUtil"_s);
    // The utility's window has no title of its own: the window system shows
    // this name in its place.
    QApplication::setApplicationDisplayName(u"포미 유틸리티"_s);

    MessageAsker asker;
    // Only the first argument counts.
    TMainForm main(QApplication::arguments().value(1), QCoreApplication::applicationDirPath(), asker);
    asker.setParent(&main);
    main.show();
    QTimer::singleShot(0, &main, &TMainForm::checkOwnUpdate);
    if (qEnvironmentVariableIsSet("POMI_SMOKE_SECONDS"))
        QTimer::singleShot(qEnvironmentVariableIntValue("POMI_SMOKE_SECONDS") * 1000, &main, &QWidget::close);
    return QApplication::exec();
}
