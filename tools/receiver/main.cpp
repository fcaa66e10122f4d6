// douse-receiver: the development games service.  See the README's receiver section.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "tools/receiver/Receiver.h"

namespace {
// The handler does nothing but set this flag, which is about all a signal handler may do; the loop
// in main polls it every 100 ms and does the actual shutdown.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// Returns 2 for main to use as its exit status, apart from the 1 given when the receiver cannot
// start.
int Usage(const char* error) {
    std::fprintf(stderr,
                 "douse-receiver: %s\nusage: douse-receiver [--port N] [--db FILE] [--host ADDR] "
                 "[--fail down|slow|500|garbage] [--delay S]\n",
                 error);
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    receiver::Options options;
    // Replaces the empty default of Options, which would keep sessions in memory, so the command
    // stores to a file unless told otherwise.
    options.db = "receiver.sqlite3";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Captures i by reference and moves it on, so the loop does not take the value for an
        // option. It gives nullptr when the option is the last argument.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--help" || a == "-h") {
            std::printf(
                "douse-receiver: accepts Douse session posts on POST /v6/analytics/session, checks each\n"
                "document's members, order and types, stores the valid ones in SQLite and answers 200\n"
                "(400 with the reason otherwise).\n\n"
                "  --port N        port to listen on (default 8765; 0 picks one)\n"
                "  --db FILE       SQLite file of the sessions (default receiver.sqlite3)\n"
                "  --host ADDR     address to listen on (default 127.0.0.1)\n"
                "  --fail MODE     misbehave: down, slow, 500 or garbage\n"
                "  --delay S       seconds a slow answer takes (default 30)\n");
            return 0;
        } else if (a == "--port") {
            if (!(v = next())) return Usage("--port needs a number");
            char* end = nullptr;
            long port = std::strtol(v, &end, 10);
            // In "80x" the parse stops at the x, so *end is not zero and the value is refused.
            if (*end || port < 0 || port > 65535) return Usage("--port needs a number from 0 to 65535");
            options.port = static_cast<int>(port);
        } else if (a == "--db") {
            if (!(v = next()) || !*v) return Usage("--db needs a file");
            options.db = v;
        } else if (a == "--host") {
            if (!(v = next()) || !*v) return Usage("--host needs an address");
            options.host = v;
        } else if (a == "--fail") {
            // ParseFailMode writes into options.fail directly; with a repeated --fail the last one
            // holds.
            if (!(v = next()) || !receiver::ParseFailMode(v, options.fail))
                return Usage("--fail needs down, slow, 500 or garbage");
        } else if (a == "--delay") {
            if (!(v = next())) return Usage("--delay needs seconds");
            char* end = nullptr;
            // Fractions are accepted, so 0.5 means half a second.
            options.slowSeconds = std::strtod(v, &end);
            if (*end || options.slowSeconds < 0) return Usage("--delay needs seconds");
        } else {
            // The temporary string lives until Usage has returned, so its c_str stays valid for
            // the print.
            return Usage(("unknown option " + a).c_str());
        }
    }
    // Runs on the receiver's threads. The flush makes lines appear at once even when stdout is a
    // pipe or file, which is normally buffered in blocks.
    options.log = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    // Installed before Start, so a signal during start-up only sets the flag and the wait loop
    // ends at its first test.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // The receiver gets a copy, so options can still be read for the message below.
    receiver::Receiver r(options);
    if (!r.Start()) {
        std::fprintf(stderr, "douse-receiver: %s\n", r.error().c_str());
        return 1;
    }
    // Prints r.port(), not options.port, because --port 0 leaves the choice to the system.
    std::printf("douse-receiver: listening on http://%s:%d/v (the game: --analytics-url http://%s:%d/v), storing in %s\n",
                options.host.c_str(), r.port(), options.host.c_str(), r.port(), options.db.c_str());
    std::fflush(stdout);
    while (!g_stop) usleep(100 * 1000);
    r.Stop();
    return 0;
}
