// The login check of the window, without the window: reads the operator's
// row by login name on the built-in endpoint, as the login does, and
// compares the password. scripts/install_check.sh runs it against a server
// set up as the README's shop install says.
//   login_check <login name> <password>
// Prints the operator's name and exits 0 when the password matches; exits 1
// when it does not, 2 when the server could not be reached or read.
#include <cstdio>
#include <string>

#include "data/db.h"
#include "operators/operator_statements.h"
#include "platform/core/clock.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: login_check <login name> <password>\n");
        return 64;
    }
    const std::string login_name = argv[1];
    const std::string password = argv[2];
    using Endpoint = kob::data::DbEndpoint;
    kob::SystemClock clock;
    kob::data::Database db(clock);
    kob::data::RecordSet result;
    {
        kob::data::SharedSession session = db.Acquire();
        result = session.Query(kob::OperatorLoginQuery(login_name));
    }
    if (result.Failed()) {
        std::fprintf(stderr, "login_check: could not read the operators as %s on %s:%u\n",
                     Endpoint::kAccount, Endpoint::kHost, Endpoint::kPort);
        return 2;
    }
    // As the window: the first row only; without one the typed password,
    // never empty, cannot match.
    if (password.empty() || result.Text("boss_key") != password) {
        std::fprintf(stderr, "login_check: no operator %s with that password on %s:%u\n",
                     login_name.c_str(), Endpoint::kHost, Endpoint::kPort);
        return 1;
    }
    std::printf("%s\n", result.Text("boss_name").c_str());
    return 0;
}
