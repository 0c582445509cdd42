// One desk of the code race: draws sales codes for one day on the server and
// prints each result on its own line ("-" for an empty code).

#include "store/uDm.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const QString bin = args[1];
    const QDate day = QDate::fromString(args[2], Qt::ISODate);
    const int draws = args[3].toInt();

    RecordingAsker asker;
    SystemClock clock;
    QTextStream out(stdout);
    {
        TDm dm(AppPaths(bin), asker, clock);
        if (!dm.DataModuleCreate())
            return 1;
        for (int i = 0; i < draws; ++i) {
            const QString code = dm.CreateSalesCode(day);
            out << (code.isEmpty() ? u"-"_s : code) << u'\n';
        }
    }
    out.flush();
    fb::shutdownClient();
    return 0;
}
