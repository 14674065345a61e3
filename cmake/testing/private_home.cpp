// Linked into every test program. Under ctest each test already has a home of
// its own in the build tree; a test run by hand would otherwise read, and
// some clear, the user's real settings, passwords and recordings. Such a run
// gets a fresh home before anything else starts, removed when it ends.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

class PrivateHome
{
public:
    PrivateHome()
    {
        if (std::getenv("VESK_TEST_HOME_ISOLATED"))
            return;
        char path[] = "/tmp/vesk-test-home-XXXXXX";
        if (!mkdtemp(path)) {
            std::perror("vesk test: no private home");
            std::abort();
        }
        path_ = path;
        use("HOME", "");
        use("XDG_CONFIG_HOME", "/config");
        use("XDG_DATA_HOME", "/data");
        use("XDG_CACHE_HOME", "/cache");
        use("XDG_RUNTIME_DIR", "/runtime");
    }

    ~PrivateHome()
    {
        if (path_.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    PrivateHome(const PrivateHome &) = delete;
    PrivateHome &operator=(const PrivateHome &) = delete;

private:
    void use(const char *variable, const std::string &sub) const
    {
        const std::string dir = path_ + sub;
        ::mkdir(dir.c_str(), 0700);
        ::setenv(variable, dir.c_str(), 1);
    }

    std::string path_;
};

const PrivateHome privateHome;

} // namespace
