#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace bench {

// A private X server for the measurement with one screen of the given size,
// stopped when it goes. The server
// chooses a display number no other server holds (their sockets may be out
// of sight in another mount namespace) and writes it to a pipe.
class PrivateDisplay
{
public:
    explicit PrivateDisplay(const char *screen = "1280x1024x24")
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::string fd = std::to_string(fds[1]);
        char *argv[] = {const_cast<char *>("Xvfb"),
                        const_cast<char *>("-displayfd"),
                        const_cast<char *>(fd.c_str()),
                        const_cast<char *>("-screen"),
                        const_cast<char *>("0"),
                        const_cast<char *>(screen),
                        const_cast<char *>("-nolisten"),
                        const_cast<char *>("tcp"),
                        const_cast<char *>("-nolisten"),
                        const_cast<char *>("unix"),
                        nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // Its notes on the numbers it found taken are of no interest here.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const bool spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (!spawned) {
            m_pid = 0;
            close(fds[0]);
            return;
        }
        // The number comes once the server listens; end of file if it died.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            m_name = ":" + number;
    }
    ~PrivateDisplay()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string &name() const { return m_name; }

private:
    pid_t m_pid = 0;
    std::string m_name;
};

} // namespace bench
