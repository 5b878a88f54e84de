#pragma once

#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace bench {

// A private X server for the measurement, stopped when it goes.
class PrivateDisplay
{
public:
    PrivateDisplay()
    {
        // From a random start: other programs may run displays of their own.
        const int from = 100 + int(getpid() % 300);
        for (int n = from; n < from + 100 && m_name.empty(); ++n) {
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (access(lock.c_str(), F_OK) == 0 || access(socket.c_str(), F_OK) == 0)
                continue;
            const std::string name = ":" + std::to_string(n);
            char *argv[] = {const_cast<char *>("Xvfb"),         const_cast<char *>(name.c_str()),
                            const_cast<char *>("-screen"),      const_cast<char *>("0"),
                            const_cast<char *>("1280x1024x24"), const_cast<char *>("-nolisten"),
                            const_cast<char *>("tcp"),          nullptr};
            if (posix_spawnp(&m_pid, "Xvfb", nullptr, nullptr, argv, environ) != 0)
                return;
            for (int waited = 0; waited < 10000 && access(socket.c_str(), F_OK) != 0; waited += 50)
                usleep(50000);
            if (access(socket.c_str(), F_OK) == 0)
                m_name = name;
        }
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
