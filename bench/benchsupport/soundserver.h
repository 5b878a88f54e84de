#pragma once

// A private sound server for the benchmarks: PulseAudio with a null sink,
// so that the programs open a real audio device on any machine, and one
// client that keeps a low-latency stream running, as a desktop's server
// driven by its sound card is: an idle null sink otherwise starts a new
// stream only after its own tick of up to two seconds. Children started
// while it lives find it through PULSE_SERVER. Where PULSE_SERVER is set
// already, that server is used as it is.

#include <cstdio>
#include <cstdlib>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace bench {

class PrivateSoundServer
{
public:
    PrivateSoundServer()
    {
        if (const char *given = std::getenv("PULSE_SERVER"); given && *given) {
            m_name = given;
            return;
        }
        char folder[] = "/tmp/fareboard-pulse-XXXXXX";
        if (!mkdtemp(folder))
            return;
        m_folder = folder;
        const std::string socket = m_folder + "/native";
        const std::string native = "module-native-protocol-unix auth-anonymous=1 socket=" + socket;
        setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 0);
        const std::string home = "HOME=" + m_folder, runtime = "XDG_RUNTIME_DIR=" + m_folder;
        char *env[] = {const_cast<char *>(home.c_str()), const_cast<char *>(runtime.c_str()), nullptr};
        const char *argv[] = {"pulseaudio",
                              "-n",
                              "--daemonize=no",
                              "--exit-idle-time=-1",
                              "--use-pid-file=no",
                              "--disable-shm=yes",
                              "--log-target=file:/dev/null",
                              "-L",
                              "module-null-sink sink_name=bench",
                              "-L",
                              native.c_str(),
                              nullptr};
        if (posix_spawnp(&m_server, "pulseaudio", nullptr, nullptr, const_cast<char **>(argv), env) != 0) {
            m_server = 0;
            return;
        }
        for (int waited = 0; waited < 10000 && access(socket.c_str(), F_OK) != 0; waited += 50)
            usleep(50000);
        if (access(socket.c_str(), F_OK) != 0)
            return;
        m_name = "unix:" + socket;
        setenv("PULSE_SERVER", m_name.c_str(), 1);
        const char *keep[] = {"pacat",        "--latency-msec=20", "--raw",     "--format=float32le",
                              "--rate=48000", "--channels=2",      "/dev/zero", nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", 0, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", 0, 0);
        if (posix_spawnp(&m_keepAlive, "pacat", &quiet, nullptr, const_cast<char **>(keep), environ) != 0)
            m_keepAlive = 0;
        posix_spawn_file_actions_destroy(&quiet);
        // The sink settles on the low latency over its first second.
        usleep(1500000);
    }
    ~PrivateSoundServer()
    {
        for (pid_t pid : {m_keepAlive, m_server}) {
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
        }
        if (!m_folder.empty()) {
            unsetenv("PULSE_SERVER");
            const std::string rm = "rm -rf '" + m_folder + "'";
            if (std::system(rm.c_str()) != 0)
                std::fprintf(stderr, "could not remove %s\n", m_folder.c_str());
        }
    }
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    // The server's address, empty when none could be started.
    const std::string &name() const { return m_name; }

private:
    std::string m_folder;
    std::string m_name;
    pid_t m_server = 0;
    pid_t m_keepAlive = 0;
};

} // namespace bench
