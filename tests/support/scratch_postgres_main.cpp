// A PostgreSQL server of a test script's own: prints the client files' settings and "ready",
// then takes "stop" and "start" a line each on stdin (answering "ok" or "failed: …"), and takes
// the server down when stdin ends.
#include <QCoreApplication>
#include <iostream>
#include <string>

#include "tests/support/scratch_postgres.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    try {
        minaton::testing::ScratchPostgres server;
        std::cout << "PGSERVICEFILE=" << server.ServiceFile().toStdString() << '\n'
                  << "PGPASSFILE=" << server.PasswordFile().toStdString() << '\n'
                  << "ready" << std::endl;
        for (std::string line; std::getline(std::cin, line);) {
            try {
                if (line == "stop") server.Stop();
                if (line == "start") server.Start();
                std::cout << "ok" << std::endl;
            } catch (const std::exception& failure) {
                std::cout << "failed: " << failure.what() << std::endl;
            }
        }
    } catch (const std::exception& failure) {
        std::cout << "failed: " << failure.what() << std::endl;
        return 1;
    }
    return 0;
}
