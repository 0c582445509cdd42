// pomispt: the desk program.

#include "shell/ui/MessageAsker.h"
#include "store/Schema.h"
#include "store/uDm.h"

#include <QApplication>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"pomispt"_s);

    MessageAsker asker;
    SystemClock clock;
    int exitCode = 0;
    {
        // This block ends before fb::shutdownClient(): dm with its database connection must be
        // gone before the client library is shut down.
        TDm::Hooks hooks;
        // Only notes the exit code; main runs on to its end and returns 1. exitCode is held by
        // reference and so is declared outside the block.
        hooks.terminate = [&exitCode] { exitCode = 1; };
        TDm dm(AppPaths(QCoreApplication::applicationDirPath()), asker, clock, hooks);
        QTextStream out(stdout);
        if (dm.DataModuleCreate()) {
            out << u"모드: "_s << (dm.appType() == AppType::Standalone ? u"단독"_s : u"공유"_s) << u'\n'
                << u"데이터베이스: "_s << dm.databaseString() << u'\n'
                << u"구조 버전: "_s << dm.ReadDataVersion() << u'\n'
                << checkSchema(dm.Database()).describe() << u'\n'
                << GetVersionText() << u'\n';
        }
    }
    fb::shutdownClient();
    return exitCode;
}
