/*
 * Checks where AppPaths puts the files a desk writes and where it finds those shipped with the
 * programs. The choice of state folder is tested first as a plain function of its four arguments,
 * then the file names that follow from a given pair of folders. The last test passes the program
 * folder alone, so the state folder comes from the environment; a guard object sets POMI_HOME
 * there and restores it, which keeps the tests independent of the caller's environment and of each
 * other.
 */
#include "store/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kPackagedPrograms = u"/usr/lib/pomispt/bin"_s;
const QString kPackagedState = u"/var/lib/pomispt"_s;

// Sets or clears POMI_HOME for one test and puts the old value back.
class HomeVariable
{
public:
    // The old state is read in the initializers, before the body changes the variable. A null
    // value unsets it, while an empty but non-null one such as "" sets it to empty.
    explicit HomeVariable(const QByteArray &value)
        : m_had(qEnvironmentVariableIsSet("POMI_HOME")),
          m_old(qgetenv("POMI_HOME"))
    {
        if (value.isNull())
            qunsetenv("POMI_HOME");
        else
            qputenv("POMI_HOME", value);
    }
    // m_had tells a variable that was unset from one that was set but empty, so either state comes
    // back as it was.
    ~HomeVariable()
    {
        if (m_had)
            qputenv("POMI_HOME", m_old);
        else
            qunsetenv("POMI_HOME");
    }
    // A copy would restore the variable a second time when it is destroyed, perhaps while another
    // guard still needs its own value.
    HomeVariable(const HomeVariable &) = delete;
    HomeVariable &operator=(const HomeVariable &) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST(AppPaths, StateFolderFollowsHomeThenPackagedProgramsElseProgramFolder)
{
    struct Case
    {
        const char *what;
        QString program;
        QString home;
        QString packagedPrograms;
        QString packagedState;
        QString expected;
    };
    const QString cwd = QDir::currentPath();
    // A home folder wins over everything, made absolute and without its trailing slash. Otherwise
    // the packaged state folder applies if the tidied program path equals the packaged one:
    // "/usr/lib/pomispt/./lib/../bin/" does, but "bin2" does not, so comparing prefixes would be
    // wrong. Without a packaged state folder the program folder is used.
    const Case cases[] = {
        {"development build", u"/w/build/run/bin"_s, {}, {}, {}, u"/w/build/run/bin"_s},
        {"package build, program elsewhere", u"/w/build-package/run/bin"_s, {}, kPackagedPrograms, kPackagedState,
         u"/w/build-package/run/bin"_s},
        {"installed program", kPackagedPrograms, {}, kPackagedPrograms, kPackagedState, kPackagedState},
        {"installed program, untidy path", u"/usr/lib/pomispt/./lib/../bin/"_s, {}, kPackagedPrograms,
         kPackagedState, kPackagedState},
        {"a sibling of the packaged folder", u"/usr/lib/pomispt/bin2"_s, {}, kPackagedPrograms, kPackagedState,
         u"/usr/lib/pomispt/bin2"_s},
        {"POMI_HOME in development", u"/w/build/run/bin"_s, u"/srv/desk"_s, {}, {}, u"/srv/desk"_s},
        {"POMI_HOME over the installed layout", kPackagedPrograms, u"/srv/desk/"_s, kPackagedPrograms,
         kPackagedState, u"/srv/desk"_s},
        {"relative POMI_HOME", u"/w/build/run/bin"_s, u"desk"_s, {}, {}, cwd + u"/desk"_s},
        {"packaged programs without a state folder", kPackagedPrograms, {}, kPackagedPrograms, {},
         kPackagedPrograms},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AppPaths::stateFolderFor(c.program, c.home, c.packagedPrograms, c.packagedState), c.expected)
            << c.what;
    }
}

TEST(AppPaths, DevelopmentLayoutKeepsEverythingInTheProgramFolder)
{
    // The trailing slash on the first argument must not make the two folders count as different,
    // or the state layout would apply.
    const AppPaths paths(u"/w/build/run/bin/"_s, u"/w/build/run/bin"_s);
    EXPECT_EQ(paths.programFolder(), u"/w/build/run/bin"_s);
    EXPECT_EQ(paths.stateFolder(), u"/w/build/run/bin"_s);
    EXPECT_EQ(paths.confFile(), u"/w/build/run/bin/pomispt.conf"_s);
    EXPECT_EQ(paths.iniFile(), u"/w/build/run/bin/pomispt.ini"_s);
    EXPECT_EQ(paths.saleInfoFile(), u"/w/build/run/bin/SaleInfo.ini"_s);
    EXPECT_EQ(paths.dormantIniFile(), u"/w/build/run/bin/pomistd.ini"_s);
    EXPECT_EQ(paths.installSettingsFile(), u"/w/build/run/bin/install.conf"_s);
    // The database lies in data beside bin here, not inside it; with a separate state folder it
    // lies in data under that folder.
    EXPECT_EQ(paths.standaloneDatabase(), u"/w/build/run/data/data_pomispt.fdb"_s);
    EXPECT_EQ(paths.libFolder(), u"/w/build/run/bin/lib"_s);
    EXPECT_EQ(paths.file(u"image/mainbg.bmp"_s), u"/w/build/run/bin/image/mainbg.bmp"_s);
}

TEST(AppPaths, StateLayoutWritesUnderTheStateFolderAndFindsProgramsBesideItself)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString bin = root.filePath(u"bin"_s);
    const QString state = root.filePath(u"state"_s);
    ASSERT_TRUE(QDir().mkpath(bin + u"/sound"_s));
    // Opening for writing creates an empty file, which is enough: file() is expected to go by what
    // exists in the program folder.
    QFile program(bin + u"/PomiUtil"_s);
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    QFile shipped(bin + u"/sound/ok.wav"_s);
    ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
    shipped.close();

    const AppPaths paths(bin, state);
    EXPECT_EQ(paths.confFile(), state + u"/pomispt.conf"_s);
    EXPECT_EQ(paths.iniFile(), state + u"/pomispt.ini"_s);
    EXPECT_EQ(paths.saleInfoFile(), state + u"/SaleInfo.ini"_s);
    EXPECT_EQ(paths.dormantIniFile(), state + u"/pomistd.ini"_s);
    EXPECT_EQ(paths.installSettingsFile(), state + u"/install.conf"_s);
    EXPECT_EQ(paths.standaloneDatabase(), state + u"/data/data_pomispt.fdb"_s);
    EXPECT_EQ(paths.libFolder(), bin + u"/lib"_s);
    // What ships with the programs is read where it is; the rest belongs to the desk.
    EXPECT_EQ(paths.file(u"PomiUtil"_s), bin + u"/PomiUtil"_s);
    EXPECT_EQ(paths.file(u"sound/ok.wav"_s), bin + u"/sound/ok.wav"_s);
    // bin/sound exists but holds no call.wav, so the choice is made for each file and not for its
    // folder. A file found in neither place still gets a path under the state folder.
    EXPECT_EQ(paths.file(u"sound/call.wav"_s), state + u"/sound/call.wav"_s);
    EXPECT_EQ(paths.file(u"image/mainbg.bmp"_s), state + u"/image/mainbg.bmp"_s);
}

TEST(AppPaths, ProgramFolderAloneReadsPomiHome)
{
    {
        // The braces matter: with parentheses around QByteArray() this line would declare a
        // function and leave POMI_HOME untouched. Each block ends its guard before the next one
        // starts.
        const HomeVariable home{QByteArray()};
        EXPECT_EQ(AppPaths(u"/w/build/run/bin"_s).stateFolder(), u"/w/build/run/bin"_s);
        EXPECT_EQ(AppPaths(u"/w/build/run/bin"_s).standaloneDatabase(), u"/w/build/run/data/data_pomispt.fdb"_s);
    }
    {
        // Set but empty counts as no home folder.
        const HomeVariable home("");
        EXPECT_EQ(AppPaths(u"/w/build/run/bin"_s).stateFolder(), u"/w/build/run/bin"_s);
    }
    {
        // Only the state moves with POMI_HOME; the program folder stays as passed in.
        const HomeVariable home("/srv/desk");
        const AppPaths paths(u"/w/build/run/bin"_s);
        EXPECT_EQ(paths.programFolder(), u"/w/build/run/bin"_s);
        EXPECT_EQ(paths.confFile(), u"/srv/desk/pomispt.conf"_s);
        EXPECT_EQ(paths.standaloneDatabase(), u"/srv/desk/data/data_pomispt.fdb"_s);
    }
}
