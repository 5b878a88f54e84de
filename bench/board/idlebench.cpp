// Processor time of the simulator while nothing happens: the executable in
// fresh processes on a private X display, once with its audio device open
// (a private sound server) and once with the null output (SDL's dummy
// driver, which the engine refuses), each measured over a minute after it
// has settled, next to the same program while a long stop name scrolls.
//
//   bench_idle [SECONDS] [RUNS]

#include "benchsupport/soundserver.h"
#include "procthreads.h"
#include "xdisplay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// Time on a processor of each thread of a process, in nanoseconds (the
// scheduler's own count).
std::map<std::string, long long> threadTimes(pid_t pid)
{
    std::map<std::string, long long> times;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(tasks.c_str());
    if (!dir)
        return times;
    while (dirent *e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        std::ifstream stat(tasks + "/" + e->d_name + "/schedstat");
        long long ns = 0;
        if (stat >> ns)
            times[e->d_name] = ns;
    }
    closedir(dir);
    return times;
}

// User and system time of the whole process, threads that ended included,
// in seconds (in steps of a clock tick, 10 ms).
double processTime(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    long long ticks = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i)
        if (i == 14 || i == 15)
            ticks += std::atoll(field.c_str());
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

// Nanosecond time over the window of the threads that ran in it: those
// alive at its start and end, and those started in it; how many ended in it.
double windowTime(const std::map<std::string, long long> &before, const std::map<std::string, long long> &after,
                  int *ended)
{
    long long ns = 0;
    *ended = 0;
    for (const auto &[tid, t] : after) {
        auto it = before.find(tid);
        ns += t - (it == before.end() ? 0 : it->second);
    }
    for (const auto &[tid, t] : before)
        if (!after.count(tid))
            ++*ended;
    return double(ns) / 1e9;
}

struct Case
{
    const char *title;
    const char *program;
    std::vector<std::string> env; // added to the environment
    std::vector<double> percent; // threads that ran, to the nanosecond
    std::vector<double> wholePercent; // the whole process, in clock ticks
    int ended = 0;
    bool device = false;
};

// Starts every case once, lets them settle, then reads their processor time
// over the same `seconds`, side by side.
void runRound(std::vector<Case> &cases, const std::string &display, double seconds)
{
    std::vector<pid_t> pids;
    for (Case &c : cases) {
        std::vector<std::string> strings;
        for (char **e = environ; *e; ++e)
            if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
                strings.emplace_back(*e);
        strings.push_back("DISPLAY=" + display);
        strings.push_back("QT_QPA_PLATFORM=xcb");
        for (const std::string &e : c.env)
            strings.push_back(e);
        std::vector<char *> env;
        for (std::string &s : strings)
            env.push_back(s.data());
        env.push_back(nullptr);
        char *argv[] = {const_cast<char *>(c.program), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", 0, 0);
        pid_t pid = 0;
        if (posix_spawn(&pid, c.program, &quiet, nullptr, argv, env.data()) != 0)
            pid = 0;
        posix_spawn_file_actions_destroy(&quiet);
        pids.push_back(pid);
    }
    std::this_thread::sleep_for(std::chrono::seconds(5)); // start-up, device, first paints
    std::vector<std::map<std::string, long long>> before;
    std::vector<double> wholeBefore;
    for (size_t i = 0; i < cases.size(); ++i) {
        before.push_back(threadTimes(pids[i]));
        wholeBefore.push_back(processTime(pids[i]));
        // SDL keeps its sound server client while the device sleeps.
        cases[i].device = hasThread(pids[i], "PulseHotplug");
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    for (size_t i = 0; i < cases.size(); ++i) {
        int ended = 0;
        cases[i].percent.push_back(windowTime(before[i], threadTimes(pids[i]), &ended) / seconds * 100);
        cases[i].wholePercent.push_back((processTime(pids[i]) - wholeBefore[i]) / seconds * 100);
        cases[i].ended += ended;
        if (pids[i] > 0) {
            kill(pids[i], SIGKILL);
            waitpid(pids[i], nullptr, 0);
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    bench::PrivateSoundServer server;
    bench::PrivateDisplay x;
    if (x.name().empty()) {
        std::fprintf(stderr, "no X display: Xvfb is not installed or did not start\n");
        return 1;
    }
    std::vector<Case> cases = {
        {"274, audio device open", BENCH_IDLE_EXECUTABLE, {}, {}, {}},
        {"274, null output", BENCH_IDLE_EXECUTABLE, {"SDL_AUDIODRIVER=dummy"}, {}, {}},
        {"reference: the same, a long name scrolling", BENCH_IDLE_SCROLLING, {}, {}, {}},
    };
    for (int r = 0; r < runs; ++r)
        runRound(cases, x.name(), seconds);
    std::printf("Processor time while idle, %d fresh processes each, %.0f s each after 5 s to settle "
                "(sound server %s; X display %s)\n",
                runs, seconds, server.name().empty() ? "the system's" : server.name().c_str(), x.name().c_str());
    const Case &scroll = cases[2];
    std::vector<double> ref = scroll.percent;
    std::sort(ref.begin(), ref.end());
    for (Case &c : cases) {
        std::sort(c.percent.begin(), c.percent.end());
        std::sort(c.wholePercent.begin(), c.wholePercent.end());
        const double med = c.percent[c.percent.size() / 2];
        std::printf("  %-44s %7.4f / %7.4f / %7.4f %% of a core (min/median/max)   whole process in ticks "
                    "%6.3f / %6.3f / %6.3f %%   threads ended meanwhile %d   sound server client %-3s   "
                    "ratio to scrolling %6.4f   target <= 0.05 %%\n",
                    c.title, c.percent.front(), med, c.percent.back(), c.wholePercent.front(),
                    c.wholePercent[c.wholePercent.size() / 2], c.wholePercent.back(), c.ended, c.device ? "yes" : "no",
                    med / ref[ref.size() / 2]);
    }
    return 0;
}
