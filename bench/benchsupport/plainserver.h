#pragma once

// A PulseAudio server as a desktop runs it, for the benchmarks: its default
// settings, a null sink in place of the sound card, and the module that
// suspends an idle sink, with no client keeping it awake. What plays on
// it is read back from the sink's monitor by a recorder that notes when
// the first sound arrives.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace bench {

class PlainSoundServer
{
public:
    // suspendWhenIdle false: the null sink stays up while idle, ticking at its
    // longest latency, as a server without the suspend module runs it.
    explicit PlainSoundServer(bool suspendWhenIdle = true)
    {
        char folder[] = "/tmp/fareboard-plainpulse-XXXXXX";
        if (!mkdtemp(folder))
            return;
        m_folder = folder;
        const std::string socket = m_folder + "/native";
        const std::string native = "module-native-protocol-unix auth-anonymous=1 socket=" + socket;
        const std::string home = "HOME=" + m_folder, runtime = "XDG_RUNTIME_DIR=" + m_folder;
        char *env[] = {const_cast<char *>(home.c_str()), const_cast<char *>(runtime.c_str()), nullptr};
        const char *argv[] = {"pulseaudio",
                              "-n",
                              "--daemonize=no",
                              "--exit-idle-time=-1",
                              "--use-pid-file=no",
                              "--log-target=file:/dev/null",
                              "-L",
                              "module-null-sink sink_name=plain",
                              "-L",
                              native.c_str(),
                              suspendWhenIdle ? "-L" : nullptr,
                              "module-suspend-on-idle",
                              nullptr};
        if (posix_spawnp(&m_server, "pulseaudio", nullptr, nullptr, const_cast<char **>(argv), env) != 0) {
            m_server = 0;
            return;
        }
        for (int waited = 0; waited < 10000 && access(socket.c_str(), F_OK) != 0; waited += 50)
            usleep(50000);
        if (access(socket.c_str(), F_OK) == 0)
            m_name = "unix:" + socket;
    }
    ~PlainSoundServer()
    {
        stopRecorder();
        if (m_server > 0) {
            kill(m_server, SIGTERM);
            waitpid(m_server, nullptr, 0);
        }
        if (!m_folder.empty()) {
            const std::string rm = "rm -rf '" + m_folder + "'";
            if (std::system(rm.c_str()) != 0)
                std::fprintf(stderr, "could not remove %s\n", m_folder.c_str());
        }
    }
    PlainSoundServer(const PlainSoundServer &) = delete;
    PlainSoundServer &operator=(const PlainSoundServer &) = delete;

    const std::string &name() const { return m_name; }

    // Records the sink's monitor from now on.
    bool startRecorder()
    {
        int out[2];
        if (pipe(out) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0, 0);
        const std::string server = "--server=" + m_name;
        const char *argv[] = {"parec",          server.c_str(), "-d",           "plain.monitor",    "--raw",
                              "--format=s16le", "--rate=48000", "--channels=1", "--latency-msec=2", nullptr};
        const int rc = posix_spawnp(&m_recorder, "parec", &actions, nullptr, const_cast<char **>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (rc != 0) {
            close(out[0]);
            m_recorder = 0;
            return false;
        }
        m_pipe = out[0];
        m_reader = std::thread([this] { read(); });
        return true;
    }

    // From now on, the next sound louder than a whisper is noted.
    void arm()
    {
        m_heardAt = 0;
        m_armed = true;
    }
    // Waits for the sound armed for; its arrival at the monitor, or a
    // default time point when none came within `ms`.
    std::chrono::steady_clock::time_point heard(int ms = 10000)
    {
        for (int waited = 0; waited < ms && m_heardAt.load() == 0; ++waited)
            usleep(1000);
        m_armed = false;
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(m_heardAt.load()));
    }

    // Keeps everything the monitor gives from now until takeCapture().
    void startCapture()
    {
        std::lock_guard lock(m_captureMutex);
        m_capture.clear();
        m_capturing = true;
    }
    std::vector<short> takeCapture()
    {
        std::lock_guard lock(m_captureMutex);
        m_capturing = false;
        return std::move(m_capture);
    }

    // The armed sound's arrival so far, without waiting or disarming.
    std::chrono::steady_clock::time_point heardSoFar() const
    {
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(m_heardAt.load()));
    }

    // Processor time of the thread that reads the monitor, which is the
    // benchmark's and not the program's.
    double recorderCpuSeconds()
    {
        clockid_t clock;
        timespec ts{};
        if (!m_reader.joinable() || pthread_getcpuclockid(m_reader.native_handle(), &clock) != 0
            || clock_gettime(clock, &ts) != 0)
            return 0;
        return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
    }

private:
    void read()
    {
        short block[96];
        for (;;) {
            const ssize_t n = ::read(m_pipe, block, sizeof block);
            if (n <= 0)
                return;
            if (m_capturing) {
                std::lock_guard lock(m_captureMutex);
                m_capture.insert(m_capture.end(), block, block + n / 2);
            }
            if (!m_armed || m_heardAt.load() != 0)
                continue;
            for (ssize_t i = 0; i < n / 2; ++i) {
                if (block[i] > 1000 || block[i] < -1000) {
                    m_heardAt = std::chrono::steady_clock::now().time_since_epoch().count();
                    break;
                }
            }
        }
    }
    void stopRecorder()
    {
        if (m_recorder > 0) {
            kill(m_recorder, SIGTERM);
            waitpid(m_recorder, nullptr, 0);
            m_recorder = 0;
        }
        if (m_reader.joinable())
            m_reader.join();
        if (m_pipe >= 0)
            close(m_pipe);
    }

    std::string m_folder;
    std::string m_name;
    pid_t m_server = 0;
    pid_t m_recorder = 0;
    int m_pipe = -1;
    std::thread m_reader;
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_capturing{false};
    std::mutex m_captureMutex;
    std::vector<short> m_capture;
    std::atomic<std::chrono::steady_clock::rep> m_heardAt{0};
};

} // namespace bench
