// The private folder of the files and sockets the program makes for itself:
// the runtime folder when it is the user's own and closed, otherwise
// "~/.pomispt" made closed; never a folder someone else owns or a link.

#include "store/OwnUser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// chown takes a bare number, so no account with this id has to exist; it only has to differ from
// the user the tests run as.
constexpr uid_t kNobody = 65534;

// lstat looks at the path itself, so a link would report its own mode and not that of its target.
// A path that can't be read gives 0, which never equals the 0700 the test expects.
mode_t modeOf(const QString &path)
{
    struct stat st{};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The mode is set by chmod after mkpath because the umask would otherwise have a say in it. The
// asserts leave only this helper, not the calling test, and the chown to another user needs root.
void makeFolder(const QString &path, mode_t mode, bool foreign = false)
{
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    if (foreign) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
    }
}

TEST(OwnPrivateFolder, IsTheRuntimeFolderOrAClosedFolderOfOursInTheHome)
{
    enum Runtime { RuntimeUnset, RuntimeOurs0700, RuntimeOurs0755, RuntimeForeign0700, RuntimeLink };
    enum Home { HomeMissing, HomeOurs0755, HomeForeign, HomeLink };
    const struct
    {
        const char *what;
        Runtime runtime;
        Home pomispt;
        const char *expected; // "runtime", "home" or "" for none
        bool needsRoot;
    } cases[] = {
        {"runtime folder of ours, closed", RuntimeOurs0700, HomeMissing, "runtime", false},
        {"no runtime folder: ~/.pomispt is made", RuntimeUnset, HomeMissing, "home", false},
        {"runtime folder open to others", RuntimeOurs0755, HomeMissing, "home", false},
        {"runtime folder of another user", RuntimeForeign0700, HomeMissing, "home", true},
        {"runtime folder through a link", RuntimeLink, HomeMissing, "home", false},
        {"~/.pomispt of ours, open, is closed", RuntimeUnset, HomeOurs0755, "home", false},
        {"~/.pomispt of another user", RuntimeUnset, HomeForeign, "", true},
        {"~/.pomispt a link to a closed folder", RuntimeUnset, HomeLink, "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Giving a folder away with chown takes root, so an ordinary run passes over the two
        // foreign cases and checks the other six.
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        // Each case gets a fresh tree, so a ".pomispt" made by one case can't be found by the
        // next.
        QTemporaryDir root;
        const QString runtime = root.filePath(u"run"_s);
        const QString home = root.filePath(u"home"_s);
        const QString pomispt = home + u"/.pomispt"_s;
        ASSERT_TRUE(QDir().mkpath(home));
        switch (c.runtime) {
        case RuntimeUnset: break;
        case RuntimeOurs0700: makeFolder(runtime, 0700); break;
        case RuntimeOurs0755: makeFolder(runtime, 0755); break;
        case RuntimeForeign0700: makeFolder(runtime, 0700, true); break;
        // The target is our own and 0700, so the link is the only reason left to refuse it.
        case RuntimeLink:
            makeFolder(root.filePath(u"elsewhere"_s), 0700);
            ASSERT_TRUE(QFile::link(root.filePath(u"elsewhere"_s), runtime));
            break;
        }
        switch (c.pomispt) {
        case HomeMissing: break;
        case HomeOurs0755: makeFolder(pomispt, 0755); break;
        case HomeForeign: makeFolder(pomispt, 0700, true); break;
        case HomeLink:
            makeFolder(root.filePath(u"closed"_s), 0700);
            ASSERT_TRUE(QFile::link(root.filePath(u"closed"_s), pomispt));
            break;
        }

        const QString found = ownPrivateFolder(c.runtime == RuntimeUnset ? QString() : runtime, home);

        const QString expected = QString::fromLatin1(c.expected) == u"runtime"_s ? runtime
                                 : QString::fromLatin1(c.expected) == u"home"_s  ? pomispt
                                                                                 : QString();
        EXPECT_EQ(found, expected);
        if (!found.isEmpty()) {
            // For the case that starts at 0755 this shows that the folder was closed, not merely
            // accepted.
            EXPECT_EQ(modeOf(found), mode_t(0700));
            EXPECT_TRUE(isOwnPrivateFolder(found));
        }
    }
}

} // namespace
