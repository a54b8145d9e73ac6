// A stand-in for a pupil's program, copied under a program's name. It says "ready" once set up
// and waits. With --block-term it is a program hung past the polite signal: SIGTERM stays
// pending, where a test can see whether one was sent.
#include <signal.h>
#include <unistd.h>

#include <cstring>

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--block-term") == 0) {
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        sigprocmask(SIG_BLOCK, &term, nullptr);
    }
    if (::write(STDOUT_FILENO, "ready\n", 6) != 6) return 1;
    for (;;) ::pause();
}
