// One main for every test program, then GoogleTest. Window tests get a
// QApplication on the offscreen platform, the others a QCoreApplication;
// config files go to a test-only folder. Programs that use the database
// first make sure it is a test server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <QByteArray>
#include <QDir>
#include <QStandardPaths>
#include <cstdio>
#include <string>

#include "data/db.h"
#ifdef KOBRELAN_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#ifdef KOBRELAN_TEST_SERVER_GUARD
#include "support/test_server.h"
#endif

namespace {

// The test server ctest allocated to this test (the resource file that
// scripts/test.sh writes names each server by its port), so that tests run
// side by side each on a server of its own:
// CTEST_RESOURCE_GROUP_0_DBSERVER=id:<port>,slots:1. 0 without one: a test
// program run by hand uses the built-in port.
unsigned AllocatedPort(bool* malformed) {
    const QByteArray value = qgetenv("CTEST_RESOURCE_GROUP_0_DBSERVER");
    *malformed = false;
    if (value.isEmpty()) {
        return 0;
    }
    bool ok = false;
    unsigned port = 0;
    if (value.startsWith("id:")) {
        port = value.mid(3, value.indexOf(',') - 3).toUInt(&ok);
    }
    *malformed = !ok || port == 0 || port > 65535;
    return *malformed ? 0 : port;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    bool malformed = false;
    if (const unsigned port = AllocatedPort(&malformed); port != 0) {
        kob::data::SetEndpointPortForTests(port);
    } else if (malformed) {
        std::fprintf(stderr, "%s: CTEST_RESOURCE_GROUP_0_DBSERVER names no port: %s\n", argv[0],
                     qgetenv("CTEST_RESOURCE_GROUP_0_DBSERVER").constData());
        return 1;
    }
    // Test mode keeps config files under $HOME/.qttest; a home per build tree
    // and server keeps tests that run side by side, in this tree or another,
    // from sharing one wyf.ini.
    const QByteArray home =
        QByteArray(KOBRELAN_TEST_HOME "/") + QByteArray::number(kob::data::EndpointPort());
    QDir().mkpath(QString::fromUtf8(home));
    qputenv("HOME", home);
    QStandardPaths::setTestModeEnabled(true);
    TestApplication app(argc, argv);
    TestApplication::setApplicationName("kobrelan");
    ::testing::InitGoogleTest(&argc, argv);
#ifdef KOBRELAN_TEST_SERVER_GUARD
    // Listing the tests (as the build does) touches no server.
    if (!GTEST_FLAG_GET(list_tests)) {
        // Without an allocation (ctest without the resource file, or by hand)
        // the programs of this tree on one server take turns, as they share
        // its tables; the lock goes with the process.
        if (qEnvironmentVariableIsEmpty("CTEST_RESOURCE_GROUP_COUNT")) {
            const int lock = open((home + ".lock").constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
            if (lock < 0 || flock(lock, LOCK_EX) != 0) {
                std::fprintf(stderr, "%s: cannot lock %s.lock\n", argv[0], home.constData());
                return 1;
            }
        }
        const std::string refusal = kob::test::RefusalUnlessTestServer(argv[0]);
        if (!refusal.empty()) {
            std::fprintf(stderr, "%s\n", refusal.c_str());
            return 1;
        }
    }
#endif
    return RUN_ALL_TESTS();
}
